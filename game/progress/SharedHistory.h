#pragma once
// The results of shared puzzles (boards opened from a share code that are no
// catalogue level), newest first, the last kMax kept. Each result is one
// write of the store; the catalogue's progress, the star bar and the coins
// are left alone. A stored list that does not read back (damaged, or from a
// later version) is read as far as its lines are whole and in range.

#include <string>
#include <string_view>
#include <vector>

class SharedHistory {
public:
    struct Entry {
        std::string code;
        int moves = 0;  // the moves that count (a skip: the best)
        int stars = 0;  // 0 to 3
        int best = 0;   // the board's fewest moves, from the solver
        bool operator==(const Entry&) const = default;
    };

    static std::vector<Entry> entries();
    // Adds a result at the front (dropping the oldest past kMax); false, with
    // nothing stored, for a result out of range.
    static bool record(const Entry& e);

    static constexpr const char* kKey = "shared_history";
    static constexpr size_t kMax = 50;
    static constexpr int kMaxMoves = 100000;
};
