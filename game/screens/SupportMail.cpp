#include "game/screens/SupportMail.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "game/services/StatisticsController.h"

namespace {

bool isAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void percent(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

} // namespace

std::string SupportMail::Encode(std::string_view text) {
    std::string form;
    for (unsigned char c : text) {
        if (isAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            form += static_cast<char>(c);
        else if (c == ' ')
            form += '+';
        else
            percent(form, c);
    }
    std::string out;
    for (char c : form) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string SupportMail::EncodeAddress(std::string_view email) {
    std::string out;
    for (unsigned char c : email) {
        if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@')
            out += static_cast<char>(c);
        else
            percent(out, c);
    }
    return out;
}

std::string SupportMail::SupportId(std::string_view deviceId) {
    // Five characters, not bytes: a UTF-8 sequence is never cut.
    size_t end = 0;
    for (int chars = 0; end < deviceId.size() && chars < 5; ++chars) {
        ++end;
        while (end < deviceId.size() && (static_cast<unsigned char>(deviceId[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(deviceId.substr(0, end));
}

std::string SupportMail::Link(std::string_view email, const DeviceFacts& info) {
    const std::string subject = "Feedback/Suggestion/" + info.productName;
    const std::string body = "Please Enter your message here\n\n\n\n\n~~~~~~~~\n\nPlease Do Not Modify This\n\nModel: " + info.deviceModel +
                             "\n\nOS: " + info.operatingSystem + "\n\nLanguage: " + info.systemLanguage +
                             "\n\nSupport ID: " + SupportId(info.deviceUniqueIdentifier) + "\n\n~~~~~~~~";
    return "mailto:" + EncodeAddress(email) + "?subject=" + Encode(subject) + "&body=" + Encode(body);
}

SupportMail::DeviceFacts SupportMail::CurrentDevice() {
    engine::App* app = engine::App::current();
    if (!app) return {};
    const auto& s = app->platform().systemInfo();
    return {s.productName, s.deviceModel, s.operatingSystem, s.systemLanguage, s.deviceUniqueIdentifier};
}

void SupportMail::Send(const std::string& email) {
    engine::App* app = engine::App::current();
    if (!app) {
        engine::Log::error("support mail: no platform to open it");
        return;
    }
    const DeviceFacts info = CurrentDevice();
    const std::string link = Link(email, info);
    engine::Log::debug(link);
    app->platform().openUrl(link);
    if (StatisticsController::Instance) StatisticsController::Instance->SetUserProperty("s_id", SupportId(info.deviceUniqueIdentifier));
}
