#pragma once
// The support mail: opens the device's mail program with a message to the
// support address, its subject naming the product and its body carrying the
// device facts a reply needs (model, system, language, support id). Every
// part of the link is percent-encoded, so nothing in the address, the
// product name or the device facts can end a field or add one.

#include <string>
#include <string_view>

class SupportMail {
public:
    // What the mail says about the product and the device.
    struct DeviceFacts {
        std::string productName;
        std::string deviceModel;
        std::string operatingSystem;
        std::string systemLanguage;
        std::string deviceUniqueIdentifier;
    };
    // The running platform's facts (empty ones when there is no app).
    static DeviceFacts CurrentDevice();

    // Builds the link from the platform's product and device facts, writes it
    // to the log, opens it through the platform's URL opener and sets the
    // analytics user property "s_id" to the support id.
    static void Send(const std::string& email);

    // "mailto:" address "?subject=" subject "&body=" body, each encoded.
    static std::string Link(std::string_view email, const DeviceFacts& info);
    // URL form encoding of UTF-8 text (letters, digits and "*-._" kept, a
    // space as "+"), then every "+" written as "%20": so a space ends up as
    // "%20" and a "+" of the text as "%2B".
    static std::string Encode(std::string_view text);
    // An address: letters, digits, "-._~" and "@" kept, every other byte
    // percent-encoded, so "?", "&", "#", "," or "%" in it cannot start a
    // field or name another recipient.
    static std::string EncodeAddress(std::string_view email);
    // The first five characters of the device identifier, all of a shorter
    // one, empty for none.
    static std::string SupportId(std::string_view deviceId);
};
