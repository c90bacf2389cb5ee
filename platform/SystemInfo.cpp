#include "platform/SystemInfo.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <thread>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

#if __has_include(<sched.h>) && defined(__linux__)
#include <sched.h>
#define GLIMBROOK_HAS_AFFINITY 1
#endif
#if __has_include(<sys/utsname.h>)
#include <sys/utsname.h>
#define GLIMBROOK_HAS_UNAME 1
#endif

namespace platform {

namespace {

#ifndef __EMSCRIPTEN__
// The machine's own facts (the web build asks the browser instead).

std::string trim(std::string s) {
    auto blank = [](unsigned char c) { return std::isspace(c) || c == '\0'; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// A small system file's text, trimmed; empty when it cannot be read.
std::string readSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return trim(std::move(text));
}

// PRETTY_NAME of an os-release file: KEY=value lines, the value maybe quoted.
std::string osReleaseName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string v = trim(line.substr(12));
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
            std::string out;
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i] == '\\' && i + 1 < v.size()) ++i;
                out += v[i];
            }
            if (!out.empty()) return out;
        }
    }
    return {};
}

struct Uname {
    std::string sysname, release, machine;
};

Uname readUname() {
    Uname u;
#ifdef GLIMBROOK_HAS_UNAME
    utsname n{};
    if (uname(&n) == 0) {
        u.sysname = n.sysname;
        u.release = n.release;
        u.machine = n.machine;
    }
#endif
    if (u.sysname.empty()) u.sysname = SDL_GetPlatform();
    return u;
}

std::string deviceModel(const Uname& u) {
    // Single-board computers name themselves in the device tree; PCs in DMI.
    std::string model = readSmallFile("/proc/device-tree/model");
    if (model.empty()) {
        const std::string vendor = readSmallFile("/sys/devices/virtual/dmi/id/sys_vendor");
        const std::string product = readSmallFile("/sys/devices/virtual/dmi/id/product_name");
        model = trim(vendor + " " + product);
    }
    return model.empty() ? u.machine : model;
}

std::string operatingSystem(const Uname& u) {
    std::string kernel = u.sysname;
    for (const std::string* part : {&u.release, &u.machine})
        if (!part->empty()) kernel += " " + *part;
    const std::string pretty = osReleaseName();
    return pretty.empty() ? kernel : pretty + ", " + kernel;
}

std::string preferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string out;
    if (locales && locales[0].language) {
        out = locales[0].language;
        if (locales[0].country) out += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    return out;
}

#endif

// The digits (and dots or underscores, as dots) right after `token` in s; empty when none.
std::string versionAfter(std::string_view s, std::string_view token) {
    const size_t at = s.find(token);
    if (at == std::string_view::npos) return {};
    std::string out;
    for (size_t i = at + token.size(); i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            out += c;
        else if ((c == '.' || c == '_') && !out.empty() && out.back() != '.')
            out += '.';
        else
            break;
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

std::string major(std::string v) { return v.substr(0, v.find('.')); }

bool has(std::string_view s, std::string_view token) { return s.find(token) != std::string_view::npos; }

std::string browserOf(std::string_view ua) {
    // Most browsers also name the engines they are built on: the first
    // match in this order is the browser itself.
    static const std::pair<const char*, const char*> kTokens[] = {
        {"EdgA/", "Edge"}, {"EdgiOS/", "Edge"}, {"Edg/", "Edge"}, {"OPR/", "Opera"}, {"SamsungBrowser/", "Samsung Internet"},
        {"FxiOS/", "Firefox"}, {"Firefox/", "Firefox"}, {"CriOS/", "Chrome"}, {"HeadlessChrome/", "Chrome (headless)"},
        {"Chromium/", "Chromium"}, {"Chrome/", "Chrome"},
    };
    for (const auto& [token, name] : kTokens)
        if (has(ua, token)) {
            const std::string v = major(versionAfter(ua, token));
            return v.empty() ? name : std::string(name) + " " + v;
        }
    if (has(ua, "Safari/") && has(ua, "Version/")) return "Safari " + major(versionAfter(ua, "Version/"));
    return "An unknown browser";
}

std::string deviceKindOf(std::string_view ua) {
    if (has(ua, "iPhone")) return "an iPhone";
    if (has(ua, "iPad")) return "an iPad";
    if (has(ua, "Android")) return has(ua, "Mobile") ? "an Android phone" : "an Android tablet";
    if (has(ua, "Mobile")) return "a phone";
    return "a computer";
}

std::string systemOf(std::string_view ua) {
    if (has(ua, "iPhone") || has(ua, "iPad")) {
        const std::string v = versionAfter(ua, " OS ");
        const char* name = has(ua, "iPad") ? "iPadOS" : "iOS";
        return v.empty() ? name : std::string(name) + " " + v;
    }
    if (has(ua, "Android")) {
        const std::string v = versionAfter(ua, "Android ");
        return v.empty() ? "Android" : "Android " + v;
    }
    if (has(ua, "Windows NT")) {
        const std::string v = versionAfter(ua, "Windows NT ");
        // Windows 11 still says 10.0.
        if (v == "10.0") return "Windows 10 or 11";
        if (v == "6.3") return "Windows 8.1";
        if (v == "6.2") return "Windows 8";
        if (v == "6.1") return "Windows 7";
        return v.empty() ? "Windows" : "Windows NT " + v;
    }
    if (has(ua, "CrOS")) return "ChromeOS";
    if (has(ua, "Mac OS X")) {
        const std::string v = versionAfter(ua, "Mac OS X ");
        return v.empty() ? "macOS" : "macOS " + v;
    }
    if (has(ua, "Linux")) {
        for (const char* arch : {"x86_64", "aarch64", "armv7l", "i686"})
            if (has(ua, arch)) return std::string("Linux ") + arch;
        return "Linux";
    }
    return "Unknown";
}

#ifdef __EMSCRIPTEN__
// The browser's user agent and language and this game's identifier in this
// browser, one a line. The identifier is 16 random hex digits made once and
// kept in the site's local storage; where the browser keeps nothing it is
// empty.
EM_JS(char*, gb_browser_facts, (), {
    var id = "";
    try {
        id = window.localStorage.getItem("glimbrook_support_id") || "";
        if (id.length !== 16 || !/^[0-9a-f]{16}/.test(id)) {
            var bytes = new Uint8Array(8);
            window.crypto.getRandomValues(bytes);
            id = Array.prototype.map.call(bytes, function(b) { return (b + 256).toString(16).slice(1); }).join("");
            window.localStorage.setItem("glimbrook_support_id", id);
        }
    } catch (e) {
        id = "";
    }
    var text = (navigator.userAgent || "") + "\n" + (navigator.language || "") + "\n" + id;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
#endif

} // namespace

SystemInfo browserSystemInfo(std::string_view userAgent, std::string_view language, std::string_view deviceId) {
    SystemInfo info;
    info.deviceModel = browserOf(userAgent) + " on " + deviceKindOf(userAgent);
    info.operatingSystem = systemOf(userAgent);
    info.systemLanguage = languageName(language);
    info.deviceUniqueIdentifier = std::string(deviceId);
    return info;
}

std::string languageName(std::string_view locale) {
    // The language code ends at the first '_', '-', '.' or '@'.
    std::string code, rest;
    size_t i = 0;
    for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i])));
    for (; i < locale.size(); ++i) rest += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i])));

    if (code == "zh") {
        const bool traditional = rest.find("HANT") != std::string::npos || rest.find("TW") != std::string::npos ||
                                 rest.find("HK") != std::string::npos || rest.find("MO") != std::string::npos;
        return traditional ? "Chinese (Traditional)" : "Chinese (Simplified)";
    }
    static const std::array<std::pair<const char*, const char*>, 46> names{{
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"bn", "Bengali"},
        {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},     {"el", "Greek"},
        {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},   {"eu", "Basque"},     {"fa", "Persian"},
        {"fi", "Finnish"},    {"fo", "Faroese"},    {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},
        {"hr", "Croatian"},   {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
        {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"ms", "Malay"},
        {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},
        {"sr", "Serbian"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    }};
    for (const auto& [c, name] : names)
        if (code == c) return name;
    return "Unknown";
}

std::string productDeviceId(std::string_view machineId, std::string_view productName) {
    if (machineId.empty()) return {};
    // FNV-1a over "product:machine id": the same machine gives each product
    // its own identifier, and the machine id itself never leaves the device.
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
    };
    mix(productName);
    mix(":");
    mix(machineId);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

SystemInfo readSystemInfo() {
#ifdef __EMSCRIPTEN__
    char* facts = gb_browser_facts();
    std::string text = facts ? facts : "";
    std::free(facts);
    const size_t a = text.find('\n'), b = a == std::string::npos ? a : text.find('\n', a + 1);
    if (b != std::string::npos) return browserSystemInfo(text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1));
    return browserSystemInfo(text, "", "");
#else
    SystemInfo info;
    const Uname u = readUname();
    info.deviceModel = deviceModel(u);
    info.operatingSystem = operatingSystem(u);
    info.systemLanguage = languageName(preferredLocale());
    std::string machineId = readSmallFile("/etc/machine-id");
    if (machineId.empty()) machineId = readSmallFile("/var/lib/dbus/machine-id");
    info.deviceUniqueIdentifier = productDeviceId(machineId, info.productName);
    return info;
#endif
}

unsigned usableCores() {
#ifdef GLIMBROOK_HAS_AFFINITY
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

} // namespace platform
