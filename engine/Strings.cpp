#include "engine/Strings.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace engine {

namespace {

struct Entry {
    std::string text;                          // a plain text
    std::map<std::string, std::string> forms;  // or plural forms by category
};
using Table = std::map<std::string, Entry, std::less<>>;

struct State {
    bool listed = false;
    std::vector<Language> languages;
    std::string current = "en";
    std::map<std::string, Table, std::less<>> tables;
    std::set<std::string> missing;
    std::map<std::string, TextSource, std::less<>> given;  // text -> the lookup that gave it
};

State& state() {
    static State s;
    return s;
}

const std::string& remember(std::string text, TextSource source) {
    auto& slot = state().given[text];
    slot = std::move(source);
    return state().given.find(text)->first;
}

TextSource sourceFor(std::string_view key, const StringArgs& args, bool counted, long n) {
    TextSource s{std::string(key), {}, counted, n};
    for (const auto& [name, value] : args) s.args.emplace_back(std::string(name), value);
    return s;
}

const std::vector<Language>& listed() {
    State& s = state();
    if (s.listed) return s.languages;
    s.listed = true;
    if (auto text = Resources::loadText("strings/languages")) {
        const auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_array())
            for (const auto& l : doc)
                if (l.is_object() && l.contains("code") && l["code"].is_string() && l.contains("name") && l["name"].is_string())
                    s.languages.push_back({l["code"].get<std::string>(), l["name"].get<std::string>()});
        if (s.languages.empty()) Log::error("strings/languages: not a list of {\"code\", \"name\"}");
    }
    if (s.languages.empty()) s.languages.push_back({"en", "English"});
    return s.languages;
}

const Table& table(std::string_view code) {
    State& s = state();
    if (auto it = s.tables.find(code); it != s.tables.end()) return it->second;
    if (code == Strings::kPseudo) {
        Table made = table("en");
        for (auto& [key, e] : made) {
            e.text = Strings::lengthened(e.text);
            for (auto& [cat, form] : e.forms) form = Strings::lengthened(form);
        }
        return s.tables[std::string(code)] = std::move(made);
    }
    Table& t = s.tables[std::string(code)];
    const std::string name = "strings/" + std::string(code);
    auto text = Resources::loadText(name);
    if (!text) return t;
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::error(name + ": not a JSON object of texts");
        return t;
    }
    for (const auto& [key, value] : doc.items()) {
        Entry e;
        if (value.is_string()) {
            e.text = value.get<std::string>();
        } else if (value.is_object()) {
            for (const auto& [cat, form] : value.items())
                if (form.is_string()) e.forms[cat] = form.get<std::string>();
        } else {
            Log::error(name + ": \"" + key + "\" is neither a text nor plural forms");
            continue;
        }
        t.emplace(key, std::move(e));
    }
    return t;
}

// The entry for key in the current language, else English; null when neither has it.
const Entry* lookup(std::string_view key) {
    State& s = state();
    const Table& t = table(s.current);
    if (auto it = t.find(key); it != t.end()) return &it->second;
    s.missing.insert(s.current + ":" + std::string(key));
    if (s.current != "en") {
        const Table& en = table("en");
        if (auto it = en.find(key); it != en.end()) return &it->second;
    }
    return nullptr;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

const std::vector<Language>& Strings::languages() { return listed(); }

bool Strings::known(std::string_view code) {
    const auto& ls = listed();
    return std::any_of(ls.begin(), ls.end(), [&](const Language& l) { return l.code == code; });
}

bool Strings::setLanguage(std::string_view code) {
    if (!known(code) && code != kPseudo) return false;
    state().current = std::string(code);
    state().given.clear();
    platform::setTextLanguage(code);
    return true;
}

const std::string& Strings::language() { return state().current; }

std::string Strings::lengthened(std::string_view english) {
    // Each ASCII letter becomes an accented one of Latin-1 (two bytes of
    // UTF-8), and a word of n letters gains ceil(0.4 n) more, spread through
    // it, so long words grow as well as sentences. Placeholders stay whole.
    static constexpr std::string_view kLower[26] = {"á", "ƀ", "ç", "ð", "é", "ƒ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ɱ",
                                                    "ñ", "ö", "þ", "ǫ", "ŕ", "š", "ţ", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
    static constexpr std::string_view kUpper[26] = {"Å", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ĺ", "Ṁ",
                                                    "Ñ", "Ö", "Þ", "Ǫ", "Ŕ", "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
    auto letter = [](char c) -> std::string_view {
        if (c >= 'a' && c <= 'z') return kLower[c - 'a'];
        if (c >= 'A' && c <= 'Z') return kUpper[c - 'A'];
        return {};
    };
    std::string out;
    size_t i = 0;
    while (i < english.size()) {
        if (english[i] == '{') {
            const size_t end = english.find('}', i);
            if (end != std::string_view::npos) {
                out += english.substr(i, end + 1 - i);
                i = end + 1;
                continue;
            }
        }
        if (letter(english[i]).empty()) {
            out += english[i++];
            continue;
        }
        size_t j = i;
        while (j < english.size() && !letter(english[j]).empty()) ++j;
        const size_t n = j - i;
        for (size_t k = 0; k < n; ++k) {
            const std::string_view l = letter(english[i + k]);
            out += l;
            // ceil(0.4 (k + 1)) > ceil(0.4 k): one more letter here.
            if ((2 * (k + 1) + 4) / 5 > (2 * k + 4) / 5) out += letter(static_cast<char>(std::tolower(static_cast<unsigned char>(english[i + k]))));
        }
        i = j;
    }
    return out;
}

std::string Strings::languageName(std::string_view code) {
    for (const auto& l : listed())
        if (l.code == code) return l.name;
    return std::string(code);
}

std::string Strings::pickLanguage(const std::vector<std::string>& preferred) {
    const auto& ls = listed();
    for (const std::string& raw : preferred) {
        // "pt_BR.UTF-8@euro" -> "pt-br"; script and region parts kept for the match below.
        std::string tag = lower(raw.substr(0, raw.find_first_of(".@")));
        std::replace(tag.begin(), tag.end(), '_', '-');
        if (tag.empty() || tag == "c" || tag == "posix") continue;
        const std::string base = tag.substr(0, tag.find('-'));
        // Chinese: a traditional script or region is not ours to claim.
        if (base == "zh") {
            const bool traditional = tag.find("hant") != std::string::npos || tag.find("-tw") != std::string::npos ||
                                     tag.find("-hk") != std::string::npos || tag.find("-mo") != std::string::npos;
            if (traditional) continue;
        }
        for (const auto& l : ls)
            if (lower(l.code) == tag) return l.code;
        for (const auto& l : ls)
            if (lower(l.code).substr(0, lower(l.code).find('-')) == base) return l.code;
    }
    return "en";
}

namespace {
std::string plainText(std::string_view key) {
    const Entry* e = lookup(key);
    if (!e) return std::string(key);
    if (e->forms.empty()) return e->text;
    auto it = e->forms.find("other");
    return it != e->forms.end() ? it->second : e->forms.begin()->second;
}
} // namespace

std::string Strings::get(std::string_view key) { return remember(plainText(key), sourceFor(key, {}, false, 0)); }

std::string Strings::format(std::string_view key, const StringArgs& args) {
    return remember(fillPlaceholders(plainText(key), args), sourceFor(key, args, false, 0));
}

std::string Strings::plural(std::string_view key, long n, const StringArgs& args) {
    std::string text = pluralText(key, n, args);
    return remember(std::move(text), sourceFor(key, args, true, n));
}

std::string Strings::said(std::string_view key, const StringArgs& args) { return fillPlaceholders(plainText(key), args); }

std::string Strings::saidCount(std::string_view key, long n, const StringArgs& args) { return pluralText(key, n, args); }

TextSource Strings::sourceOf(const std::string& text) {
    const auto& given = state().given;
    auto it = given.find(text);
    return it != given.end() ? it->second : TextSource{};
}

std::string Strings::render(const TextSource& source) {
    StringArgs args;
    for (const auto& [name, value] : source.args) args.emplace_back(name, value);
    return source.counted ? plural(source.key, source.n, args) : format(source.key, args);
}

std::string Strings::pluralText(std::string_view key, long n, const StringArgs& args) {
    StringArgs all = args;
    all.emplace_back("n", std::to_string(n));
    const Entry* e = lookup(key);
    if (!e) return fillPlaceholders(key, all);
    if (e->forms.empty()) return fillPlaceholders(e->text, all);
    // A fallen-back English entry takes English's rule.
    const Table& own = table(state().current);
    const bool ownEntry = own.find(key) != own.end();
    const std::string cat = pluralCategory(ownEntry ? state().current : "en", n);
    auto it = e->forms.find(cat);
    if (it == e->forms.end()) it = e->forms.find("other");
    if (it == e->forms.end()) it = e->forms.begin();
    return fillPlaceholders(it->second, all);
}

bool Strings::has(std::string_view key) {
    const Table& t = table(state().current);
    return t.find(key) != t.end();
}

std::string Strings::pluralCategory(std::string_view code, long n) {
    const std::string base(code.substr(0, code.find('-')));
    const long i = n < 0 ? -n : n;
    if (base == "ja" || base == "zh" || base == "ko" || base == "id") return "other";
    if (base == "fr" || base == "pt") return i <= 1 ? "one" : "other";  // 0 and 1 take the singular
    if (base == "ru") {
        if (i % 10 == 1 && i % 100 != 11) return "one";
        if (i % 10 >= 2 && i % 10 <= 4 && (i % 100 < 12 || i % 100 > 14)) return "few";
        return "many";
    }
    if (base == "pl") {
        if (i == 1) return "one";
        if (i % 10 >= 2 && i % 10 <= 4 && (i % 100 < 12 || i % 100 > 14)) return "few";
        return "many";
    }
    return i == 1 ? "one" : "other";  // en, de, es, it, tr
}

std::vector<std::string> Strings::pluralCategories(std::string_view code) {
    const std::string base(code.substr(0, code.find('-')));
    if (base == "ja" || base == "zh" || base == "ko" || base == "id") return {"other"};
    if (base == "ru" || base == "pl") return {"one", "few", "many", "other"};  // other: fractions
    return {"one", "other"};
}

std::vector<std::string> Strings::missingKeys() {
    const auto& m = state().missing;
    return {m.begin(), m.end()};
}

void Strings::clearMissing() { state().missing.clear(); }

void Strings::resetForTest() {
    State& s = state();
    s = State{};
    platform::setTextLanguage(s.current);
}

std::string fillPlaceholders(std::string_view text, const StringArgs& args) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        auto it = std::find_if(args.begin(), args.end(), [&](const auto& a) { return a.first == name; });
        if (it != args.end()) out += it->second;
        else out.append(text.substr(open, close - open + 1));
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

} // namespace engine
