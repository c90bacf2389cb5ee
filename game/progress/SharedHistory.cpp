#include "game/progress/SharedHistory.h"

#include "engine/PrefsStore.h"
#include "game/board/ShareCode.h"

#include <charconv>
#include <sstream>

namespace {

// A code as a share code is spelt: its version first, then letters and digits.
bool codeLooksRight(std::string_view code) {
    if (code.size() < 2 || code.size() > ShareCode::kMaxLength || code.front() != ShareCode::kVersion) return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool inRange(const SharedHistory::Entry& e) {
    // Moves may fall below the best: a car bombed off the board shortens the way.
    return codeLooksRight(e.code) && e.moves >= 0 && e.moves <= SharedHistory::kMaxMoves && e.stars >= 0 && e.stars <= 3 && e.best >= 0 &&
           e.best <= SharedHistory::kMaxMoves;
}

bool readInt(std::string_view s, int& out) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// One line: "CODE MOVES STARS BEST".
bool parseLine(std::string_view line, SharedHistory::Entry& e) {
    std::string_view parts[4];
    for (auto& part : parts) {
        const size_t sp = line.find(' ');
        part = line.substr(0, sp);
        line = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
    }
    if (!line.empty()) return false;
    e.code = std::string(parts[0]);
    return readInt(parts[1], e.moves) && readInt(parts[2], e.stars) && readInt(parts[3], e.best) && inRange(e);
}

} // namespace

std::vector<SharedHistory::Entry> SharedHistory::entries() {
    const std::string text = engine::PrefsStore::getString(kKey);
    std::vector<Entry> out;
    std::string_view rest = text;
    while (!rest.empty() && out.size() < kMax) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        Entry e;
        if (parseLine(line, e)) out.push_back(std::move(e));
    }
    return out;
}

bool SharedHistory::record(const Entry& e) {
    if (!inRange(e)) return false;
    std::vector<Entry> list = entries();
    list.insert(list.begin(), e);
    if (list.size() > kMax) list.resize(kMax);
    std::ostringstream text;
    for (const Entry& x : list) text << x.code << ' ' << x.moves << ' ' << x.stars << ' ' << x.best << '\n';
    engine::PrefsStore::setString(kKey, text.str());  // one key: one write, one transaction
    return true;
}
