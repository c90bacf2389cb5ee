#include "platform/Platform.h"

#include "platform/PlatformLog.h"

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

const SystemInfo& Platform::systemInfo() {
    if (!systemInfo_) systemInfo_ = readSystemInfo();
    return *systemInfo_;
}

void Platform::hapticSelection() { platform::logDebug("haptic selection"); }

} // namespace platform
