#pragma once
// What the solver core needs from its host: a random source for the Zobrist
// keys and a place for its log lines. Keeps the core free of the engine.

#include <cstdint>
#include <functional>
#include <string_view>

namespace Klotski {

enum class LogLevel { Debug, Error };

struct SolverHooks {
    // One uniformly drawn 32-bit key per call.
    std::function<int32_t()> random;
    // The keys change no result, only how states spread over the visited
    // set. With this set, a solver takes the keys of the last solver on its
    // thread that drew them for the same board size and number of shape
    // types, and draws from random only when there are none: a host that
    // needs no fresh draws per solve spares their cost.
    bool reuseKeys = false;
    // One log line per call; may be empty to drop the lines.
    std::function<void(LogLevel, std::string_view)> log;

    void debug(std::string_view text) const {
        if (log) log(LogLevel::Debug, text);
    }
    void error(std::string_view text) const {
        if (log) log(LogLevel::Error, text);
    }
};

} // namespace Klotski
