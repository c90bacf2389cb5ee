#include "game/screens/AccessText.h"

#include "engine/Strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

using engine::Strings;

namespace AccessText {

namespace {

// "light blue" -> "light_blue", as the tables' keys name the colours.
std::string colourKey(std::string_view colour) {
    std::string key(colour);
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

std::string capitalised(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// "down 2" in the player's language: the way ("up", "down", "left",
// "right") and how many cells.
std::string way(std::string_view direction, int cells) { return Strings::saidCount("speech." + std::string(direction), cells); }

} // namespace

std::string car(const CarWords& c) {
    const std::string name = Strings::said((c.length >= 3 ? "speech.truck." : "speech.car.") + colourKey(c.colour));
    const int first = c.vertical ? c.row : c.column;
    const engine::StringArgs span{{"column", std::to_string(c.column)},
                                  {"row", std::to_string(c.row)},
                                  {"from", std::to_string(first)},
                                  {"to", std::to_string(first + c.length - 1)}};
    const std::string place = Strings::said(c.vertical ? "speech.place_vertical" : "speech.place_horizontal", span);
    std::string ways;
    if (c.backFree > 0) ways = way(c.vertical ? "up" : "left", c.backFree);
    if (c.forwardFree > 0) {
        const std::string forward = way(c.vertical ? "down" : "right", c.forwardFree);
        ways = ways.empty() ? forward : Strings::said("speech.either", {{"first", ways}, {"second", forward}});
    }
    const std::string moving = ways.empty() ? Strings::said("speech.cannot_move") : Strings::said("speech.can_move", {{"ways", ways}});
    return Strings::said("speech.car_line", {{"car", name}, {"place", place}, {"ways", moving}});
}

std::string levelOpened(std::string_view group, int level, int width, int height, std::string_view side, int line, int cars) {
    return boardOpened(Strings::said("speech.level", {{"group", std::string(group)}, {"level", std::to_string(level)}}), width, height, side, line, cars);
}

std::string boardOpened(std::string_view title, int width, int height, std::string_view side, int line, int cars) {
    const std::string exit = Strings::saidCount("speech.exit." + std::string(side), line);
    const std::string board =
        Strings::saidCount("speech.board", cars, {{"width", std::to_string(width)}, {"height", std::to_string(height)}, {"exit", exit}});
    return Strings::said("speech.opened", {{"title", std::string(title)}, {"board", board}});
}

std::string moves(int count) { return Strings::saidCount("speech.moves", count); }

std::string hint(std::string_view colour, int length, std::string_view direction, int cells) {
    // The car in the form the tutorial's sentence gives it (the object case).
    const std::string name = Strings::said((length >= 3 ? "tutor.truck." : "tutor.car.") + colourKey(colour));
    return Strings::said("speech.hint", {{"car", name}, {"way", way(direction, cells)}});
}

std::string wayOutFree() { return Strings::said("speech.way_out"); }

std::string finished(int movesUsed, int stars, int best, std::string_view note) {
    std::string out = Strings::said("speech.finished", {{"moves", moves(movesUsed)}, {"stars", Strings::saidCount("speech.stars", stars)}, {"best", std::to_string(best)}});
    if (!note.empty()) out = Strings::said("speech.note", {{"text", out}, {"note", std::string(note)}});
    return out;
}

std::string page(std::string_view pageNode, std::string_view detail) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kNames{{
        {"HomePage", "home"},
        {"DailyPage", "daily"},
        {"ModelsPage", "groups"},
        {"LevelsPage", "levels"},
        {"SettingPage", "settings"},
        {"BoxResultPage", "box"},
        {"RateUs", "rate"},
        {"ReplayPage", "replay"},
        {"FinishPage", "finish"},
        {"adBreakGo", "ad"},
    }};
    std::string name(pageNode);
    for (const auto& [node, key] : kNames)
        if (node == pageNode) name = Strings::said("speech.page." + std::string(key));
    if (detail.empty()) return name;
    if (pageNode == "LevelsPage") return Strings::said("speech.levels_of", {{"group", std::string(detail)}});
    return Strings::said("speech.page_detail", {{"page", name}, {"detail", std::string(detail)}});
}

std::string button(std::string_view nodeName, std::string_view label, int switchState) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kIcons{{
        {"home btn", "home"},
        {"prev btn", "month_before"},
        {"next btn", "month_after"},
        {"return btn", "back"},
        {"setting btn", "settings"},
        {"close btn", "close"},
        {"plus btn", "more_coins"},
        {"show best btn", "show_best"},
        {"vedio btn", "video"},
    }};
    std::string out(label);
    if (out.empty())
        for (const auto& [node, key] : kIcons)
            if (node == nodeName) out = Strings::said("speech.icon." + std::string(key));
    if (out.empty()) {
        // A button we have no words for: its node's name without " btn".
        out = std::string(nodeName);
        if (out.ends_with(" btn")) out.resize(out.size() - 4);
        out = capitalised(out);
    }
    if (switchState >= 0) out = Strings::said(switchState ? "speech.switch_on" : "speech.switch_off", {{"name", out}});
    return Strings::said("speech.button", {{"name", out}});
}

} // namespace AccessText
