#include "platform/Platform.h"

#include "platform/PlatformLog.h"

namespace platform {

void Platform::openUrl(const std::string& url) {
    if (opener_) {
        opener_(url);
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
