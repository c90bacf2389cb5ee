// The level source's JSON form: reading it with every field checked, and
// writing it back (the generator's output).

#include "game/progress/LevelSourceConverter.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace LevelSourceConverter {

using nlohmann::json;
using ordered_json = nlohmann::ordered_json;
// ---------------------------------------------------------------- reading the source

namespace {

class SourceReader {
public:
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where.empty() ? what : where + ": " + what;
        return false;
    }

    // Used fields must have the right type when present; ignored ones are
    // taken when they fit and skipped otherwise.
    bool readInt(const json& obj, const char* name, int& out, bool used, const std::string& where) {
        auto it = obj.find(name);
        if (it == obj.end()) return true;
        if (it->is_number_integer()) {
            const auto v = it->get<int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(v);
                return true;
            }
            return used ? fail(where, "\"" + std::string(name) + "\" is out of range") : true;
        }
        return used ? fail(where, "\"" + std::string(name) + "\" is not an integer") : true;
    }
    bool readString(const json& obj, const char* name, std::string& out, bool used, const std::string& where) {
        auto it = obj.find(name);
        if (it == obj.end()) return true;
        if (it->is_string()) {
            out = it->get<std::string>();
            return true;
        }
        return used ? fail(where, "\"" + std::string(name) + "\" is not a string") : true;
    }
    static void readBool(const json& obj, const char* name, bool& out) {
        auto it = obj.find(name);
        if (it != obj.end() && it->is_boolean()) out = it->get<bool>();
    }
    // The object at obj[name]; nullptr when missing or not an object.
    static const json* object(const json& obj, const char* name) {
        auto it = obj.find(name);
        return it != obj.end() && it->is_object() ? &*it : nullptr;
    }
    const json* requiredList(const json& obj, const char* name, const std::string& where) {
        auto it = obj.find(name);
        if (it == obj.end()) {
            fail(where, "the list \"" + std::string(name) + "\" is missing");
            return nullptr;
        }
        if (!it->is_array()) {
            fail(where, "\"" + std::string(name) + "\" is not a list");
            return nullptr;
        }
        return &*it;
    }

    bool readLevel(const json& j, ParseData::Level& lv, const std::string& where) {
        if (!j.is_object()) return fail(where, "is not an object");
        readString(j, "key", lv.key, false, where);
        if (!readInt(j, "num", lv.num, true, where) || !readInt(j, "width", lv.width, true, where) ||
            !readInt(j, "height", lv.height, true, where) || !readInt(j, "x", lv.x, true, where) ||
            !readInt(j, "y", lv.y, true, where) || !readInt(j, "blockcount", lv.blockcount, true, where))
            return false;
        readInt(j, "movecount", lv.movecount, false, where);
        readBool(j, "challengeLevel", lv.challengeLevel);
        if (auto it = j.find("level"); it != j.end()) {
            if (!it->is_array()) return fail(where, "\"level\" is not a list");
            for (size_t k = 0; k < it->size(); ++k) {
                if (!(*it)[k].is_string()) return fail(where, "\"level\" entry " + std::to_string(k) + " is not a string");
                lv.level.push_back((*it)[k].get<std::string>());
            }
        }
        const json* sol = requiredList(j, "solution", where);
        if (!sol) return false;
        for (const auto& s : *sol) lv.solution.push_back(s.is_string() ? s.get<std::string>() : s.dump());
        if (const json* rec = object(j, "record")) {
            readBool(*rec, "locked", lv.record.locked);
            readBool(*rec, "isPerfect", lv.record.isPerfect);
            readBool(*rec, "isReward", lv.record.isReward);
            readInt(*rec, "bestmove", lv.record.bestmove, false, where);
            readInt(*rec, "starCount", lv.record.starCount, false, where);
        }
        return true;
    }

    bool readPackage(const json& j, ParseData::Package& p, const std::string& where) {
        if (!j.is_object()) return fail(where, "is not an object");
        readString(j, "key", p.key, false, where);
        readInt(j, "num", p.num, false, where);
        readString(j, "name", p.name, false, where);
        if (!readString(j, "display", p.display, true, where)) return false;
        if (!j.contains("display")) return fail(where, "\"display\" (the group name) is missing");
        readInt(j, "needstar", p.needstar, false, where);
        readBool(j, "newpackage", p.newpackage);
        readBool(j, "isLockedAllLevel", p.isLockedAllLevel);
        readString(j, "packageGroupName", p.packageGroupName, false, where);
        readString(j, "blockColor", p.blockColor, false, where);
        readBool(j, "isLive", p.isLive);
        readInt(j, "starCount", p.starCount, false, where);
        readInt(j, "clearCount", p.clearCount, false, where);
        readInt(j, "perfectCount", p.perfectCount, false, where);
        if (const json* rec = object(j, "record")) {
            readInt(*rec, "page", p.record.page, false, where);
            readBool(*rec, "locked", p.record.locked);
            readBool(*rec, "isShowPackageBtn", p.record.isShowPackageBtn);
        }
        const json* tables = object(j, "levelTables");
        if (!tables) return fail(where, "\"levelTables\" is missing or not an object");
        if (auto it = tables->find("pages"); it != tables->end() && it->is_array()) {
            for (const auto& pg : *it) {
                if (!pg.is_object()) continue;
                ParseData::Page page;
                readInt(pg, "num", page.num, false, where);
                readString(pg, "title", page.title, false, where);
                p.levelTables.pages.push_back(std::move(page));
            }
        }
        const json* levels = requiredList(*tables, "levels", where + " levelTables");
        if (!levels) return false;
        p.levelTables.levels.resize(levels->size());
        for (size_t i = 0; i < levels->size(); ++i)
            if (!readLevel((*levels)[i], p.levelTables.levels[i], where + " level " + std::to_string(i))) return false;
        return true;
    }
};

} // namespace

std::optional<ParseData::Data> readSource(std::string_view text, std::string* why) {
    SourceReader r;
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    auto failed = [&](const std::string& msg) -> std::optional<ParseData::Data> {
        if (why) *why = msg;
        return std::nullopt;
    };
    if (doc.is_discarded()) return failed("the level source is not valid JSON");
    if (!doc.is_object()) return failed("the level source is not a JSON object");
    const json* tables = SourceReader::object(doc, "packageTables");
    if (!tables) return failed("\"packageTables\" is missing or not an object");
    const json* packages = r.requiredList(*tables, "packages", "packageTables");
    if (!packages) return failed(r.error);
    ParseData::Data data;
    data.packageTables.packages.resize(packages->size());
    for (size_t i = 0; i < packages->size(); ++i)
        if (!r.readPackage((*packages)[i], data.packageTables.packages[i], "package " + std::to_string(i)))
            return failed(r.error);
    return data;
}

// ---------------------------------------------------------------- writing a source

std::string writeSource(const ParseData::Data& data) {
    std::string out = "{\"packageTables\":{\"packages\":[\n";
    const auto& packages = data.packageTables.packages;
    for (size_t pi = 0; pi < packages.size(); ++pi) {
        const ParseData::Package& p = packages[pi];
        ordered_json head;
        head["key"] = p.key;
        head["num"] = p.num;
        head["name"] = p.name;
        head["display"] = p.display;
        head["needstar"] = p.needstar;
        head["newpackage"] = p.newpackage;
        head["isLockedAllLevel"] = p.isLockedAllLevel;
        head["packageGroupName"] = p.packageGroupName;
        head["blockColor"] = p.blockColor;
        head["isLive"] = p.isLive;
        head["starCount"] = p.starCount;
        head["clearCount"] = p.clearCount;
        head["perfectCount"] = p.perfectCount;
        head["record"] = ordered_json{{"page", p.record.page}, {"locked", p.record.locked}, {"isShowPackageBtn", p.record.isShowPackageBtn}};
        std::string h = head.dump();
        h.pop_back(); // reopen the object for levelTables
        out += h;
        ordered_json pages = ordered_json::array();
        for (const auto& pg : p.levelTables.pages) pages.push_back(ordered_json{{"num", pg.num}, {"title", pg.title}});
        out += ",\"levelTables\":{\"pages\":" + pages.dump() + ",\"levels\":[\n";
        for (size_t li = 0; li < p.levelTables.levels.size(); ++li) {
            const ParseData::Level& l = p.levelTables.levels[li];
            ordered_json j;
            j["key"] = l.key;
            j["num"] = l.num;
            j["width"] = l.width;
            j["height"] = l.height;
            j["x"] = l.x;
            j["y"] = l.y;
            j["level"] = l.level;
            j["blockcount"] = l.blockcount;
            j["movecount"] = l.movecount;
            j["solution"] = l.solution;
            j["challengeLevel"] = l.challengeLevel;
            j["record"] = ordered_json{{"locked", l.record.locked},     {"isPerfect", l.record.isPerfect},
                                       {"isReward", l.record.isReward}, {"bestmove", l.record.bestmove},
                                       {"starCount", l.record.starCount}};
            out += j.dump();
            out += li + 1 < p.levelTables.levels.size() ? ",\n" : "\n";
        }
        out += "]}}";
        out += pi + 1 < packages.size() ? ",\n" : "\n";
    }
    out += "]}}\n";
    return out;
}

} // namespace LevelSourceConverter
