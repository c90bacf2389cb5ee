// The support mail link and the device facts it carries: each field is
// encoded so that whatever the address, the product name or the device
// report, the link keeps exactly one address, one subject and one body,
// and each decodes back to its text.

#include "game/screens/SupportMail.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

std::string decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

TEST(SupportMail, EncodesTextSoOnlyLettersDigitsAndStarDashDotUnderscoreStay) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"Glim brook", "Glim%20brook"},
        {"a+b", "a%2Bb"},
        {"line\nnext", "line%0Anext"},
        {"*-._", "*-._"},
        {"~/:", "%7E%2F%3A"},
        {"?&=#%", "%3F%26%3D%23%25"},
        {"Español 日", "Espa%C3%B1ol%20%E6%97%A5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SupportMail::Encode(c.text), c.encoded) << c.text;
        EXPECT_EQ(decode(c.encoded), c.text);
    }
}

TEST(SupportMail, EncodesTheAddressSoItCannotAddFieldsOrRecipients) {
    const struct {
        const char* email;
        const char* encoded;
    } cases[] = {
        {"support@glimbrook.example", "support@glimbrook.example"},
        {"first.last-x_y~z@a.b", "first.last-x_y~z@a.b"},
        {"help+games@a.b", "help%2Bgames@a.b"},
        {"a@b.c?cc=evil@x.y", "a@b.c%3Fcc%3Devil@x.y"},
        {"a@b.c&body=x", "a@b.c%26body%3Dx"},
        {"a@b.c,evil@x.y", "a@b.c%2Cevil@x.y"},
        {"a b@c.d#frag", "a%20b@c.d%23frag"},
        {"100%@c.d", "100%25@c.d"},
    };
    for (const auto& c : cases) EXPECT_EQ(SupportMail::EncodeAddress(c.email), c.encoded) << c.email;
}

TEST(SupportMail, SupportIdIsTheFirstFiveCharactersOfTheDeviceId) {
    const struct {
        const char* id;
        const char* support;
    } cases[] = {
        {"", ""}, {"abc", "abc"}, {"abcde", "abcde"}, {"9f3c2a71e0b4d5c6", "9f3c2"}, {"äöüßéxyz", "äöüßé"},
    };
    for (const auto& c : cases) EXPECT_EQ(SupportMail::SupportId(c.id), c.support) << c.id;
}

TEST(SupportMail, HostileTextsStayInsideTheirFields) {
    SupportMail::DeviceFacts info;
    info.productName = "Glim brook & Co?subject=x";
    info.deviceModel = "Pixel&body=gotcha";
    info.operatingSystem = "OS 1+1=2 #1 %41";
    info.systemLanguage = "Español";
    info.deviceUniqueIdentifier = "ab";
    const std::string email = "help@a.b?cc=evil@x.y";
    const std::string link = SupportMail::Link(email, info);

    ASSERT_EQ(link.rfind("mailto:", 0), 0u);
    const size_t q = link.find('?');
    ASSERT_NE(q, std::string::npos);
    EXPECT_EQ(link.find('?', q + 1), std::string::npos);
    EXPECT_EQ(link.find('#'), std::string::npos);
    EXPECT_EQ(link.find(' '), std::string::npos);
    EXPECT_EQ(link.find(','), std::string::npos);
    const std::string address = link.substr(7, q - 7);
    const std::string fields = link.substr(q + 1);
    const size_t amp = fields.find('&');
    ASSERT_NE(amp, std::string::npos);
    EXPECT_EQ(fields.find('&', amp + 1), std::string::npos);
    const std::string subject = fields.substr(0, amp), body = fields.substr(amp + 1);
    ASSERT_EQ(subject.rfind("subject=", 0), 0u);
    ASSERT_EQ(body.rfind("body=", 0), 0u);

    EXPECT_EQ(decode(address), email);
    EXPECT_EQ(decode(subject.substr(8)), "Feedback/Suggestion/Glim brook & Co?subject=x");
    EXPECT_EQ(subject.substr(8), "Feedback%2FSuggestion%2FGlim%20brook%20%26%20Co%3Fsubject%3Dx");
    EXPECT_EQ(decode(body.substr(5)),
              "Please Enter your message here\n\n\n\n\n~~~~~~~~\n\nPlease Do Not Modify This\n\nModel: Pixel&body=gotcha\n\n"
              "OS: OS 1+1=2 #1 %41\n\nLanguage: Español\n\nSupport ID: ab\n\n~~~~~~~~");
}

TEST(SystemInfo, LanguageNamesFromLocales) {
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        {"en", "English"},        {"en_US.UTF-8", "English"},  {"de_DE.UTF-8", "German"},
        {"pt-BR", "Portuguese"},  {"FR", "French"},           {"sr@latin", "Serbian"},
        {"zh_CN", "Chinese (Simplified)"}, {"zh_TW.UTF-8", "Chinese (Traditional)"}, {"zh-Hant-HK", "Chinese (Traditional)"},
        {"C", "Unknown"},         {"C.UTF-8", "Unknown"},     {"", "Unknown"},   {"xx_YY", "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::languageName(c.locale), c.name) << c.locale;
}

TEST(SystemInfo, DeviceIdIsStablePerProductAndHidesTheMachineId) {
    const std::string machine = "4c4c4544003510518038b4c04f4e3732";
    const std::string id = platform::productDeviceId(machine, "Glimbrook");
    ASSERT_EQ(id.size(), 16u);
    for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c))) << id;
    EXPECT_EQ(platform::productDeviceId(machine, "Glimbrook"), id);
    EXPECT_NE(platform::productDeviceId(machine, "Other game"), id);
    EXPECT_NE(platform::productDeviceId("4c4c4544003510518038b4c04f4e3733", "Glimbrook"), id);
    EXPECT_EQ(machine.find(id.substr(0, 5)), std::string::npos);
    EXPECT_EQ(platform::productDeviceId("", "Glimbrook"), "");
}

TEST(SystemInfo, TheRunningSystemNamesItsOsAndAnswersTheSameTwice) {
    const platform::SystemInfo a = platform::readSystemInfo(), b = platform::readSystemInfo();
    EXPECT_FALSE(a.operatingSystem.empty());
    EXPECT_FALSE(a.deviceModel.empty());
    EXPECT_FALSE(a.systemLanguage.empty());
    EXPECT_TRUE(a.deviceUniqueIdentifier.empty() || a.deviceUniqueIdentifier.size() == 16u) << a.deviceUniqueIdentifier;
    EXPECT_EQ(a.deviceUniqueIdentifier, b.deviceUniqueIdentifier);
    EXPECT_EQ(a.operatingSystem, b.operatingSystem);
}

} // namespace

// In a browser the facts are the user agent's: the browser and its major
// version on a kind of device, and its operating system (never the wasm
// machine's "wasm32" and "Emscripten").
TEST(SystemInfo, BrowsersNameThemselvesAndTheirSystem) {
    const struct {
        const char* ua;
        const char* model;
        const char* os;
    } cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.6099.144 Mobile Safari/537.36",
         "Chrome 120 on an Android phone", "Android 14"},
        {"Mozilla/5.0 (Linux; Android 13; SM-X700) AppleWebKit/537.36 (KHTML, like Gecko) SamsungBrowser/23.0 Chrome/115.0.0.0 Safari/537.36",
         "Samsung Internet 23 on an Android tablet", "Android 13"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_2_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1",
         "Safari 17 on an iPhone", "iOS 17.2.1"},
        {"Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) CriOS/119.0.6045.169 Mobile/15E148 Safari/604.1",
         "Chrome 119 on an iPad", "iPadOS 16.6"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91",
         "Edge 120 on a computer", "Windows 10 or 11"},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:121.0) Gecko/20100101 Firefox/121.0", "Firefox 121 on a computer", "macOS 10.15"},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/120.0.6099.224 Safari/537.36",
         "Chrome (headless) 120 on a computer", "Linux x86_64"},
        {"Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36",
         "Chrome 120 on a computer", "ChromeOS"},
        {"", "An unknown browser on a computer", "Unknown"},
    };
    for (const auto& c : cases) {
        const platform::SystemInfo info = platform::browserSystemInfo(c.ua, "en-GB", "0a1b2c3d4e5f6789");
        EXPECT_EQ(info.deviceModel, c.model) << c.ua;
        EXPECT_EQ(info.operatingSystem, c.os) << c.ua;
    }
    const platform::SystemInfo info = platform::browserSystemInfo(cases[0].ua, "pt-BR", "0a1b2c3d4e5f6789");
    EXPECT_EQ(info.systemLanguage, "Portuguese");
    EXPECT_EQ(SupportMail::SupportId(info.deviceUniqueIdentifier), "0a1b2");
    EXPECT_EQ(platform::browserSystemInfo(cases[0].ua, "", "").deviceUniqueIdentifier, "");
}
