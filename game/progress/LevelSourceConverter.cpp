#include "game/progress/LevelSourceConverter.h"

#include "engine/Log.h"
#include "game/board/BoardRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace LevelSourceConverter {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- base64

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = makeDecodeTable();

} // namespace

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        if (last) {
            if (text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        }
        uint32_t group = 0;
        for (int j = 0; j < 4; ++j) {
            const char ch = text[i + static_cast<size_t>(j)];
            if (j >= 4 - pad) {
                group <<= 6; // a padding character of the final group
                continue;
            }
            const int v = kDecode[static_cast<unsigned char>(ch)];
            if (v < 0) return std::nullopt; // includes '=' anywhere but at the very end
            group = (group << 6) | static_cast<uint32_t>(v);
        }
        // Bits that the padding leaves unused must be zero, so every byte
        // sequence has exactly one encoding.
        if (pad == 1 && (group & 0xFFu) != 0) return std::nullopt;
        if (pad == 2 && (group & 0xFFFFu) != 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(group >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(group >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(group));
    }
    return out;
}

std::string encodeBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

// ---------------------------------------------------------------- board

void takePosition(IntGrid& board, int index, int value, int width, int height) {
    if (width <= 0) return; // the converter never passes an empty board
    const int row = height - 1 - index / width;
    const int col = index % width;
    if (row >= 0 && row < height && col >= 0 && col < width && board.inside(row, col)) {
        board(row, col) = value;
        return;
    }
    engine::Log::debug(std::to_string(row) + " " + std::to_string(col) + " the block is out board ");
}


// ---------------------------------------------------------------- conversion

std::optional<LevelCatalogue> convert(const ParseData::Data& data, std::string* why) {
    auto failed = [&](const std::string& msg) -> std::optional<LevelCatalogue> {
        if (why) *why = msg;
        return std::nullopt;
    };
    LevelCatalogue cat;
    const auto& packages = data.packageTables.packages;
    for (size_t pi = 0; pi < packages.size(); ++pi) {
        const ParseData::Package& p = packages[pi];
        if (cat.find(p.display))
            return failed("package " + std::to_string(pi) + ": the group name \"" + p.display + "\" is used by an earlier package");
        LevelGroup group{p.display, {}};
        group.levels.reserve(p.levelTables.levels.size());
        for (size_t li = 0; li < p.levelTables.levels.size(); ++li) {
            const ParseData::Level& src = p.levelTables.levels[li];
            const std::string where = "package \"" + p.display + "\" level " + std::to_string(li);
            // A board of no cells cannot be addressed (and the index arithmetic
            // divides by the width); cell indices are single bytes anyway.
            if (src.width < 1 || src.height < 1 || src.width > 64 || src.height > 64)
                return failed(where + ": the board is " + std::to_string(src.width) + " x " + std::to_string(src.height) +
                              " cells (1 to 64 each way)");
            IntGrid board(src.height, src.width, 0);
            for (size_t k = 0; k < src.level.size(); ++k) {
                auto bytes = decodeBase64(src.level[k]);
                if (!bytes) return failed(where + ": car string " + std::to_string(k) + " (\"" + src.level[k] + "\") is not valid base64");
                if (bytes->empty()) break; // the remaining strings are not read
                for (uint8_t b : *bytes) takePosition(board, b, static_cast<int>(k) + 1, src.width, src.height);
            }
            LevelDesp lv;
            lv.x = src.x;
            lv.y = src.y;
            lv.width = src.width;
            lv.height = src.height;
            lv.lvid = src.num + 1;
            lv.data = std::move(board);
            lv.minSteps = static_cast<int>(src.solution.size());
            lv.blockCount = src.blockcount;
            group.levels.push_back(std::move(lv));
        }
        cat.add(std::move(group));
    }
    return cat;
}

std::optional<LevelCatalogue> convertText(std::string_view sourceText, std::string* why) {
    auto data = readSource(sourceText, why);
    if (!data) return std::nullopt;
    return convert(*data, why);
}

// ---------------------------------------------------------------- checks before writing

std::optional<std::string> replaySolution(const LevelDesp& lv, const std::vector<std::string>& solution) {
    IntGrid map = lv.data;
    auto cellsOf = [&](int car) {
        std::vector<Int2> cells; // row by row, so the first is the top or left end
        for (int r = 0; r < map.rows(); ++r)
            for (int c = 0; c < map.cols(); ++c)
                if (map(r, c) == car) cells.push_back({c, r});
        return cells;
    };
    for (size_t i = 0; i < solution.size(); ++i) {
        const std::string& m = solution[i];
        const std::string move = "move " + std::to_string(i + 1) + " \"" + m + "\"";
        size_t p = 0;
        while (p < m.size() && std::isdigit(static_cast<unsigned char>(m[p]))) ++p;
        const size_t letter = p;
        if (letter == 0 || letter > 3 || letter + 1 >= m.size() || m.size() - letter - 1 > 3)
            return move + " is not CAR DIRECTION CELLS (such as 4D2)";
        const char dir = m[letter];
        bool digits = true;
        for (size_t k = letter + 1; k < m.size(); ++k) digits = digits && std::isdigit(static_cast<unsigned char>(m[k]));
        const Int2 step = dir == 'U' ? Int2{0, -1} : dir == 'D' ? Int2{0, 1} : dir == 'L' ? Int2{-1, 0} : dir == 'R' ? Int2{1, 0} : Int2{0, 0};
        if (!digits || step == Int2{0, 0}) return move + " is not CAR DIRECTION CELLS (such as 4D2)";
        const int car = std::stoi(m.substr(0, letter));
        const int cells = std::stoi(m.substr(letter + 1));
        const std::vector<Int2> at = cellsOf(car);
        if (car < 1 || at.empty()) return move + ": there is no car " + std::to_string(car);
        if (cells < 1) return move + " slides no cell";
        const bool horizontal = at.front().y == at.back().y;
        if (horizontal != (step.y == 0)) return move + " slides car " + std::to_string(car) + " across its axis";
        const Int2 lead = step.x + step.y > 0 ? at.back() : at.front();
        if (BoardRules::freeRun(map, lead, step) < cells)
            return move + " runs car " + std::to_string(car) + " into another car or off the board";
        std::vector<Int2> to;
        for (Int2 c : at) to.push_back(c + step * cells);
        BoardRules::updateMap(map, to, at);
    }
    const auto exit = BoardRules::escapeHolders(exitCellOf(lv), lv.width, lv.height);
    std::vector<Int2> target = cellsOf(1);
    const bool out = target.size() == 2 && std::is_permutation(target.begin(), target.end(), exit.begin());
    if (!out) return "the solution (" + std::to_string(solution.size()) + " moves) does not bring the target car to the exit";
    return std::nullopt;
}

std::optional<std::string> checkConversion(const ParseData::Data& data, const LevelCatalogue& cat) {
    // Cells convert cannot place: it logs them and goes on, so the car comes
    // out short or another car's cell is overwritten.
    for (const ParseData::Package& p : data.packageTables.packages)
        for (size_t li = 0; li < p.levelTables.levels.size(); ++li) {
            const ParseData::Level& src = p.levelTables.levels[li];
            const std::string where = "package \"" + p.display + "\" level " + std::to_string(li);
            std::vector<int> owner(static_cast<size_t>(std::max(0, src.width * src.height)), 0);
            for (size_t k = 0; k < src.level.size(); ++k) {
                const auto bytes = decodeBase64(src.level[k]);
                if (!bytes || bytes->empty()) break; // convert has reported bad base64; an empty string ends the cars
                const int car = static_cast<int>(k) + 1;
                for (uint8_t b : *bytes) {
                    if (b >= owner.size())
                        return where + ": car " + std::to_string(car) + " has cell " + std::to_string(b) + ", off the " +
                               std::to_string(src.width) + " x " + std::to_string(src.height) + " board";
                    if (owner[b] != 0)
                        return where + ": cars " + std::to_string(owner[b]) + " and " + std::to_string(car) + " both take cell " +
                               std::to_string(b);
                    owner[b] = car;
                }
            }
        }
    // The game's own start check, in its words, with the group named as the
    // package it came from.
    if (auto bad = checkCatalogue(cat)) return bad->rfind("group ", 0) == 0 ? "package " + bad->substr(6) : *bad;
    const auto& packages = data.packageTables.packages;
    for (size_t pi = 0; pi < packages.size() && pi < cat.groups.size(); ++pi)
        for (size_t li = 0; li < packages[pi].levelTables.levels.size() && li < cat.groups[pi].levels.size(); ++li)
            if (auto bad = replaySolution(cat.groups[pi].levels[li], packages[pi].levelTables.levels[li].solution))
                return "package \"" + packages[pi].display + "\" level " + std::to_string(li) + ": " + *bad;
    return std::nullopt;
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string* why) {
    const fs::path tmp = path.parent_path() / (path.filename().string() + ".tmp-" + std::to_string(::getpid()));
    auto failed = [&](const std::string& msg) {
        std::error_code ec;
        fs::remove(tmp, ec);
        if (why) *why = msg;
        return false;
    };
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return failed("cannot create " + tmp.string());
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) return failed("cannot write " + tmp.string());
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) return failed("cannot replace " + path.string() + ": " + ec.message());
    return true;
}

fs::path tryParseData(std::string_view sourceText, const fs::path& dataDir, std::string* why, Checks checks) {
    std::string reason;
    auto failed = [&](const std::string& msg) {
        engine::Log::error("level conversion failed: " + msg);
        if (why) *why = msg;
        return fs::path();
    };
    auto data = readSource(sourceText, &reason);
    if (!data) return failed(reason);
    auto cat = convert(*data, &reason);
    if (!cat) return failed(reason);
    if (checks == Checks::Full)
        if (auto bad = checkConversion(*data, *cat)) return failed(*bad);
    const fs::path folder = dataDir / kOutputFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failed("cannot create " + folder.string() + ": " + ec.message());
    const fs::path out = folder / kOutputFile;
    if (!writeFileAtomically(out, cat->write(), &reason)) return failed(reason);
    engine::Log::debug("level conversion wrote " + std::to_string(cat->levelCount()) + " levels in " +
                       std::to_string(cat->groups.size()) + " groups to " + out.string());
    return out;
}


} // namespace LevelSourceConverter
