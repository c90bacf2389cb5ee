// libFuzzer target: any bytes as the puzzle text glimbrook-solve reads on
// standard input, through the tool itself (the board parser and the solver).
// Must never crash; exit code 0 or 1, and one "moves=" line for each line the
// parser (or, for a line holding a share code, the code's reader) takes. Each
// parsed board is also checked on its own: cars inside the 6 x 6 board, on no
// wall and on no other car, the target car first.

#include "apps/solve/SolveTool.h"
#include "game/board/ShareCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// Every block of a parsed board covers cells of the board that no other
// block covers.
void checkBoard(const SolveTool::TextPuzzle& p) {
    const auto& pr = p.problem;
    check(pr.boardSize.x == 6 && pr.boardSize.y == 6);
    check(p.letterOf.size() == p.vertical.size() && p.letterOf.size() >= 2 && p.letterOf[1] == 'A');
    std::vector<int> used(36, 0);
    int escape = 0;
    for (const auto& b : pr.blocks) {
        escape += b.isEscapeBlock;
        check(b.shape.x >= 1 && b.shape.y >= 1);
        for (int dx = 0; dx < b.shape.x; ++dx)
            for (int dy = 0; dy < b.shape.y; ++dy) {
                const int x = b.position.x + dx, y = b.position.y + dy;
                check(x >= 0 && x < 6 && y >= 0 && y < 6);
                check(++used[static_cast<size_t>(y * 6 + x)] == 1);
            }
    }
    check(escape == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    size_t parsed = 0;
    std::istringstream lines(text);
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        if (const auto code = SolveTool::shareCodeIn(line); !code.empty()) {
            if (ShareCode::decode(code, &why)) ++parsed;
            else check(!why.empty());
            continue;
        }
        auto p = SolveTool::parseBoard(line, &why);
        if (!p) {
            check(!why.empty());
            continue;
        }
        checkBoard(*p);
        ++parsed;
    }

    std::istringstream in(text);
    std::ostringstream out, err;
    const int code = SolveTool::run({"--moves"}, in, out, err);
    check(code == 0 || code == 1);
    size_t results = 0;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) {
        check(line.rfind("moves=", 0) == 0);
        ++results;
    }
    check(results == parsed);
    return 0;
}
