#include "game/screens/AccessText.h"

#include <array>
#include <cctype>
#include <utility>

namespace AccessText {

namespace {

std::string capitalised(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::string span(const char* one, const char* many, int from, int length) {
    if (length <= 1) return std::string(one) + " " + std::to_string(from);
    return std::string(many) + " " + std::to_string(from) + " to " + std::to_string(from + length - 1);
}

} // namespace

std::string car(const CarWords& c) {
    std::string out = capitalised(c.colour) + (c.length >= 3 ? " truck" : " car") + ", ";
    if (c.vertical)
        out += "column " + std::to_string(c.column) + ", " + span("row", "rows", c.row, c.length);
    else
        out += "row " + std::to_string(c.row) + ", " + span("column", "columns", c.column, c.length);
    const char* back = c.vertical ? "up" : "left";
    const char* forward = c.vertical ? "down" : "right";
    std::string ways;
    if (c.backFree > 0) ways = std::string(back) + " " + std::to_string(c.backFree);
    if (c.forwardFree > 0) ways += (ways.empty() ? "" : " or ") + std::string(forward) + " " + std::to_string(c.forwardFree);
    return out + (ways.empty() ? ", cannot move" : ", can move " + ways);
}

std::string levelOpened(std::string_view group, int level, int width, int height, std::string_view side, int line, int cars) {
    return boardOpened("Level " + std::string(group) + " " + std::to_string(level), width, height, side, line, cars);
}

std::string boardOpened(std::string_view title, int width, int height, std::string_view side, int line, int cars) {
    const bool across = side == "left" || side == "right";
    return std::string(title) + ". A " + std::to_string(width) + " by " + std::to_string(height) +
           " board, the exit on the " + std::string(side) + (across ? " of row " : " of column ") + std::to_string(line) + ", " +
           std::to_string(cars) + " cars. Tab chooses a car, the arrows move it.";
}

std::string moves(int count) { return count == 1 ? "1 move" : std::to_string(count) + " moves"; }

std::string hint(std::string_view colour, int length, std::string_view way, int cells) {
    return "Hint: move the " + std::string(colour) + (length >= 3 ? " truck " : " car ") + std::string(way) + " " + std::to_string(cells) + ".";
}

std::string wayOutFree() { return "The red car's way out is free: press Enter to drive it out."; }

std::string finished(int movesUsed, int stars, int best, std::string_view note) {
    std::string out = "Solved in " + moves(movesUsed) + ", " + std::to_string(stars) + (stars == 1 ? " star" : " stars") + ". The best is " +
                      std::to_string(best) + ".";
    if (!note.empty()) out += " " + std::string(note) + ".";
    return out;
}

std::string page(std::string_view pageNode, std::string_view detail) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kNames{{
        {"HomePage", "Home"},
        {"DailyPage", "Daily puzzle"},
        {"ModelsPage", "Groups"},
        {"LevelsPage", "Levels"},
        {"SettingPage", "Settings"},
        {"BoxResultPage", "Reward box"},
        {"RateUs", "Rate the game"},
        {"ReplayPage", "Best solution replay"},
        {"FinishPage", "Level solved"},
        {"adBreakGo", "Ad break"},
    }};
    std::string name(pageNode);
    for (const auto& [node, words] : kNames)
        if (node == pageNode) name = words;
    if (detail.empty()) return name;
    return name + (pageNode == "LevelsPage" ? " of " : ". ") + std::string(detail);
}

std::string button(std::string_view nodeName, std::string_view label, int switchState) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kIcons{{
        {"home btn", "Home"},
        {"prev btn", "Month before"},
        {"next btn", "Month after"},
        {"return btn", "Back"},
        {"setting btn", "Settings"},
        {"close btn", "Close"},
        {"plus btn", "More coins"},
        {"show best btn", "Show the best solution"},
        {"vedio btn", "Watch a video"},
    }};
    std::string out(label);
    if (out.empty())
        for (const auto& [node, words] : kIcons)
            if (node == nodeName) out = words;
    if (out.empty()) {
        // A button we have no words for: its node's name without " btn".
        out = std::string(nodeName);
        if (out.ends_with(" btn")) out.resize(out.size() - 4);
        out = capitalised(out);
    }
    if (switchState >= 0) out += switchState ? ", on" : ", off";
    return out + ", button";
}

} // namespace AccessText
