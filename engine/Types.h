#pragma once
// Small value types shared by the engine, the game and the solver core:
// the grid here, the two vectors from platform/ValueTypes.h (the bottom
// layer draws and points with them too). Header-only, standard library
// only, so the solver can use them alone.

#include "platform/ValueTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// A rows x columns grid of ints indexed [row, column]: dimension 0 counts rows
// (the level height), dimension 1 counts columns (the level width).
class IntGrid {
public:
    IntGrid() = default;
    IntGrid(int rows, int cols, int32_t fill = 0)
        : rows_(rows < 0 ? 0 : rows), cols_(cols < 0 ? 0 : cols),
          cells_(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), fill) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Length of dimension 0 (rows) or 1 (columns).
    int getLength(int dim) const { return dim == 0 ? rows_ : cols_; }
    bool empty() const { return cells_.empty(); }
    bool inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

    int32_t& operator()(int row, int col) { return cells_[index(row, col)]; }
    int32_t operator()(int row, int col) const { return cells_[index(row, col)]; }
    // Cell by (x = column, y = row).
    int32_t& at(Int2 cell) { return (*this)(cell.y, cell.x); }
    int32_t at(Int2 cell) const { return (*this)(cell.y, cell.x); }

    const std::vector<int32_t>& cells() const { return cells_; }
    bool operator==(const IntGrid&) const = default;

private:
    size_t index(int row, int col) const { return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col); }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<int32_t> cells_;
};

inline std::ostream& operator<<(std::ostream& os, const IntGrid& g) {
    os << g.rows() << 'x' << g.cols() << " [";
    for (int r = 0; r < g.rows(); ++r) {
        os << (r ? " [" : "[");
        for (int c = 0; c < g.cols(); ++c) os << (c ? "," : "") << g(r, c);
        os << ']';
    }
    return os << ']';
}
