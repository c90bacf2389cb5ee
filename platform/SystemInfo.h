#pragma once
// What the application and the device say about themselves: the product
// name, the device model, the operating system, the system language and a
// device identifier. The support mail carries them so a reply can tell
// which device a report came from.

#include <string>
#include <string_view>

namespace platform {

struct SystemInfo {
    std::string productName = "Glimbrook";
    std::string deviceModel;      // the machine's maker and model, else its processor kind
    std::string operatingSystem;  // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64"
    std::string systemLanguage;   // the language's English name ("English"), "Unknown" when not known
    // Stable for this product on this machine; empty when the system has no
    // machine id. Derived from the machine id, never the id itself.
    std::string deviceUniqueIdentifier;
};

// Reads the running system afresh (in a browser: browserSystemInfo over
// what the browser says).
SystemInfo readSystemInfo();

// What a browser says of itself, for the web build, which has no machine to
// read: the user agent's browser with its major version and the kind of
// device as the model ("Chrome 120 on an Android phone"), its operating
// system ("Android 14", "iOS 17.2", "Windows 10 or 11"), the browser's
// language ("en-GB": "English") and the identifier the page made for this
// game in this browser (empty when the browser keeps none).
SystemInfo browserSystemInfo(std::string_view userAgent, std::string_view language, std::string_view deviceId);

// The cores this process may run on: its CPU affinity (taskset, a
// container's cpuset), which the count of the machine's cores ignores;
// at least 1.
unsigned usableCores();

// The English name of a locale's language: "de_DE.UTF-8", "pt-BR" and "en"
// give "German", "Portuguese" and "English"; "C", "" and unknown codes give
// "Unknown".
std::string languageName(std::string_view locale);

// 16 lowercase hex digits derived from the machine id and the product name,
// so two products on one machine get unrelated identifiers; empty for an
// empty machine id.
std::string productDeviceId(std::string_view machineId, std::string_view productName);

} // namespace platform
