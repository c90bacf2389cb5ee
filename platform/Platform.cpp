#include "platform/Platform.h"

#include "platform/PlatformLog.h"

#include <cctype>

namespace platform {

bool Platform::isOpenableLink(std::string_view url) {
    auto hasScheme = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return hasScheme("https:") || hasScheme("mailto:");
}

void Platform::openUrl(const std::string& url) {
    if (opener_) {
        opener_(url);
        return;
    }
    // The system opener would run any scheme (file:, javascript:, a program's
    // own): the game only ever opens web pages and mail.
    if (!isOpenableLink(url)) {
        platform::logError("not opening " + url + ": only https: and mailto: links open");
        return;
    }
    systemOpenUrl(url);
}

std::string Platform::fileUrl(const std::filesystem::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : std::filesystem::absolute(file).lexically_normal().generic_string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

void Platform::openShippedPage(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        platform::logError("not opening the page " + file.string() + ": it is not a file of the game");
        return;
    }
    if (opener_) {
        opener_(fileUrl(file));
        return;
    }
    systemOpenPage(file);
}

const SystemInfo& Platform::systemInfo() {
    if (!systemInfo_) systemInfo_ = readSystemInfo();
    return *systemInfo_;
}

bool Platform::prefersDarkTheme() {
    if (!prefersDark_) prefersDark_ = systemPrefersDark();
    return *prefersDark_;
}

bool Platform::prefersReducedMotion() { return prefersReduced_ ? *prefersReduced_ : systemPrefersReducedMotion(); }

void Platform::announce(const std::string& text) {
    if (text.empty()) return;
    if (announced_.size() >= kAnnouncementsKept) announced_.erase(announced_.begin());
    announced_.push_back(text);
    systemAnnounce(text);
}

Platform::ShareOutcome Platform::share(const std::string& text, const std::string& url) {
    const ShareOutcome out = systemShare(text, url);
    if (shares_.size() >= kSharesKept) shares_.erase(shares_.begin());
    shares_.push_back({text, url, out});
    platform::logDebug(std::string("share ") + (out == ShareOutcome::Sheet ? "sheet" : out == ShareOutcome::Copied ? "copied" : "failed") + ": " + text);
    return out;
}

bool Platform::gtkThemeIsDark(std::string_view theme) {
    // "NAME" or "NAME:VARIANT"; dark themes also ship as "NAME-dark".
    auto lower = [](std::string_view v) {
        std::string out(v);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const size_t colon = theme.rfind(':');
    if (colon != std::string_view::npos) return lower(theme.substr(colon + 1)) == "dark";
    const std::string name = lower(theme);
    return name.size() > 5 && name.ends_with("-dark");
}

void Platform::hapticSelection() { platform::logDebug("haptic selection"); }

namespace {
std::string& textLanguageValue() {
    static std::string code = "en";
    return code;
}
} // namespace

void setTextLanguage(std::string_view code) { textLanguageValue() = std::string(code); }
const std::string& textLanguage() { return textLanguageValue(); }

} // namespace platform
