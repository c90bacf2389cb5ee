#include "game/board/LevelCatalogue.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

// ---------------------------------------------------------------- lookup

const LevelGroup* LevelCatalogue::find(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : &groups[static_cast<size_t>(i)];
}

int LevelCatalogue::indexOf(std::string_view name) const {
    // A catalogue has a few dozen groups at most: a scan is all it needs.
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return static_cast<int>(i);
    return -1;
}

void LevelCatalogue::add(LevelGroup group) { groups.push_back(std::move(group)); }

size_t LevelCatalogue::levelCount() const {
    size_t n = 0;
    for (const auto& g : groups) n += g.levels.size();
    return n;
}


// ---------------------------------------------------------------- reading

std::optional<LevelCatalogue> LevelCatalogue::parse(std::string_view text, std::string* why) {
    if (auto fast = parseCompact(text)) return fast;
    return parseJson(text, why);
}

// The board builds without the engine, so it reads its file itself, with
// the reasons the engine's text reader gives.
std::optional<LevelCatalogue> LevelCatalogue::readFile(const std::filesystem::path& path, std::string* why) {
    auto failed = [why](std::string reason) -> std::optional<LevelCatalogue> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return failed("is a folder, not a file");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(std::string("cannot be read: ") + (errno ? std::strerror(errno) : "cannot be opened"));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return failed("cannot be read: the read failed");
    return parse(text.str(), why);
}

// ---------------------------------------------------------------- writing

std::string LevelCatalogue::write() const {
    std::string out;
    out.reserve(levelCount() * 200 + 64);
    out += '{';
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const auto& g = groups[gi];
        if (gi) out += ',';
        out += nlohmann::json(g.name).dump();
        out += ":[";
        for (size_t li = 0; li < g.levels.size(); ++li) {
            const LevelDesp& l = g.levels[li];
            if (li) out += ',';
            out += "{\"x\":" + std::to_string(l.x) + ",\"y\":" + std::to_string(l.y) + ",\"width\":" + std::to_string(l.width) +
                   ",\"height\":" + std::to_string(l.height) + ",\"lvid\":" + std::to_string(l.lvid) + ",\"data\":[";
            for (int r = 0; r < l.data.rows(); ++r) {
                out += r ? ",[" : "[";
                for (int c = 0; c < l.data.cols(); ++c) {
                    if (c) out += ',';
                    out += std::to_string(l.data(r, c));
                }
                out += ']';
            }
            out += "],\"minSteps\":" + std::to_string(l.minSteps) + ",\"blockCount\":" + std::to_string(l.blockCount) + '}';
        }
        out += ']';
    }
    out += '}';
    return out;
}

