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

// Reads the running system afresh.
SystemInfo readSystemInfo();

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
