// The fast catalogue reader for write()'s own compact form.

#include "game/board/LevelCatalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>


namespace {

// The catalogue exactly as write() lays it out (the shipped file is made by
// it): no spaces, members in the writer's order, plain ASCII group names,
// integers as std::to_string writes them, every grid at least one cell wide
// and its rows of one length. Read by walking the text; anything else, even
// valid JSON, is left to the general reader, so a document read here gives
// what the general reader gives, and a broken one its error.
class CompactReader {
public:
    explicit CompactReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<LevelCatalogue> read() {
        LevelCatalogue cat;
        if (!eat('{')) return std::nullopt;
        if (!eat('}')) {
            do {
                if (!group(cat)) return std::nullopt;
            } while (eat(','));
            if (!eat('}')) return std::nullopt;
        }
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
        if (p_ != end_) return std::nullopt;
        return cat;
    }

private:
    bool eat(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool eat(std::string_view lit) {
        if (static_cast<size_t>(end_ - p_) < lit.size() || std::string_view(p_, lit.size()) != lit) return false;
        p_ += lit.size();
        return true;
    }

    // -?(0|[1-9][0-9]*) within an int; "-0" is left to the general reader.
    bool integer(int& out) {
        const bool negative = eat('-');
        if (p_ == end_ || *p_ < '0' || *p_ > '9' || (*p_ == '0' && negative)) return false;
        if (*p_ == '0') {
            ++p_;
            out = 0;
            return p_ == end_ || *p_ < '0' || *p_ > '9';
        }
        int64_t v = 0;
        int digits = 0;
        for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
            if (++digits > 10) return false;
            v = v * 10 + (*p_ - '0');
        }
        if (negative) v = -v;
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }

    bool group(LevelCatalogue& cat) {
        if (!eat('"')) return false;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c > 0x7E || c == '\\') return false;
            ++p_;
        }
        const std::string_view name(start, static_cast<size_t>(p_ - start));
        if (!eat("\":[") || cat.find(name)) return false;
        LevelGroup g{std::string(name), {}};
        if (!eat(']')) {
            do {
                if (!level(g.levels.emplace_back())) return false;
            } while (eat(','));
            if (!eat(']')) return false;
        }
        cat.add(std::move(g));
        return true;
    }

    bool level(LevelDesp& lv) {
        if (!(eat("{\"x\":") && integer(lv.x) && eat(",\"y\":") && integer(lv.y) && eat(",\"width\":") && integer(lv.width) &&
              eat(",\"height\":") && integer(lv.height) && eat(",\"lvid\":") && integer(lv.lvid) && eat(",\"data\":[")))
            return false;
        cells_.clear();
        size_t rows = 0, cols = 0;
        do {
            if (!eat('[')) return false;
            const size_t before = cells_.size();
            do {
                if (!integer(cells_.emplace_back())) return false;
            } while (eat(','));
            if (!eat(']')) return false;
            const size_t n = cells_.size() - before;
            if (rows++ == 0) cols = n;
            else if (n != cols) return false;
        } while (eat(','));
        if (!(eat("],\"minSteps\":") && integer(lv.minSteps) && eat(",\"blockCount\":") && integer(lv.blockCount) && eat('}')))
            return false;
        if (rows > static_cast<size_t>(std::numeric_limits<int>::max()) || cols > static_cast<size_t>(std::numeric_limits<int>::max()))
            return false;
        IntGrid g(static_cast<int>(rows), static_cast<int>(cols));
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < cols; ++c) g(static_cast<int>(r), static_cast<int>(c)) = cells_[r * cols + c];
        lv.data = std::move(g);
        return true;
    }

    const char* p_;
    const char* end_;
    std::vector<int> cells_;
};

} // namespace

std::optional<LevelCatalogue> LevelCatalogue::parseCompact(std::string_view text) { return CompactReader(text).read(); }
