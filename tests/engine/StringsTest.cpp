/*
 * Checks text lookup, plural forms, the choice of language and the shipped translation tables.
 * Tests of the rules write small tables into a temporary folder, make it the resource root and
 * then look texts up; the tests of shipped data leave the root alone and read the real tables. The
 * chosen language, the loaded tables and the list of missing keys are shared by the whole process,
 * so the fixture puts them back after each test.
 */
#include "engine/Json.h"
#include "engine/Resources.h"
#include "engine/Strings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <regex>
#include <set>

using namespace engine;

namespace {

// A language switch and the tables read are global: every test leaves English.
struct StringsTest : ::testing::Test {
    // The test's own TempDir is already destroyed when this runs, so the root must not go on
    // pointing there. Resetting Strings as well makes the next test read its tables afresh.
    void TearDown() override {
        Resources::setRootForTest({});
        Strings::resetForTest();
    }
};

// Writes a small English and Russian pair. "only.en" is left out of the Russian table to force the
// fallback, and "pair" names its placeholders in the opposite order. Each stream is a temporary
// that closes at the end of its statement, so the files are complete on return.
void writeTables(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "Resources/strings");
    std::ofstream(dir / "Resources/strings/languages.json") << R"([{"code": "en", "name": "English"}, {"code": "ru", "name": "Русский"}])";
    std::ofstream(dir / "Resources/strings/en.json")
        << R"({"a": "Apple", "only.en": "English only", "n": {"one": "{n} move", "other": "{n} moves"}, "pair": "{a} and {b}"})";
    std::ofstream(dir / "Resources/strings/ru.json")
        << R"({"a": "Яблоко", "n": {"one": "{n} ход", "few": "{n} хода", "many": "{n} ходов", "other": "{n} хода"}, "pair": "{b} и {a}"})";
}

// Gives a null value when the table is missing and a discarded one when it doesn't parse, since
// the false turns exceptions off. Neither is an object, so the callers' is_object check catches
// both.
nlohmann::json shipped(const std::string& code) {
    const auto text = Resources::loadText("strings/" + code);
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// Collects the names without their braces: "{a} and {b}" gives a and b. Being a set, it ignores
// order and repeats, so a translation may move a placeholder freely.
std::set<std::string> placeholders(const std::string& text) {
    static const std::regex p(R"(\{([a-z_]+)\})");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), p); it != std::sregex_iterator(); ++it) out.insert((*it)[1]);
    return out;
}

} // namespace

TEST_F(StringsTest, LooksUpFillsPlaceholdersAndFallsBackToEnglishNotingTheGap) {
    TempDir dir;
    writeTables(dir.path());
    Resources::setRootForTest(dir.path());
    EXPECT_EQ(tr("a"), "Apple");
    EXPECT_EQ(tr("pair", {{"a", "1"}, {"b", "2"}}), "1 and 2");
    EXPECT_TRUE(Strings::missingKeys().empty());

    ASSERT_TRUE(Strings::setLanguage("ru"));
    EXPECT_EQ(tr("a"), "Яблоко");
    EXPECT_EQ(tr("pair", {{"a", "1"}, {"b", "2"}}), "2 и 1");  // placeholders move with the words
    EXPECT_EQ(tr("only.en"), "English only");
    EXPECT_EQ(tr("nowhere"), "nowhere");
    // Keys are listed with their language and in sorted order, not in order of lookup: "only.en"
    // was asked for first. A key that falls back to English is noted just like one found nowhere.
    EXPECT_EQ(Strings::missingKeys(), (std::vector<std::string>{"ru:nowhere", "ru:only.en"}));

    // An unknown code is refused and leaves the current language in force.
    EXPECT_FALSE(Strings::setLanguage("xx"));
    EXPECT_EQ(Strings::language(), "ru");
}

TEST_F(StringsTest, PluralFormsFollowEachLanguagesRule) {
    TempDir dir;
    writeTables(dir.path());
    Resources::setRootForTest(dir.path());
    EXPECT_EQ(Strings::plural("n", 1), "1 move");
    EXPECT_EQ(Strings::plural("n", 0), "0 moves");
    ASSERT_TRUE(Strings::setLanguage("ru"));
    // The last digits decide: 21 ends in 1 and takes "one", 24 takes "few", but 11, 12 and 111
    // take "many" in spite of their last digit.
    const std::pair<long, const char*> ru[] = {{1, "1 ход"}, {21, "21 ход"}, {3, "3 хода"}, {24, "24 хода"}, {5, "5 ходов"}, {11, "11 ходов"}, {12, "12 ходов"}, {111, "111 ходов"}};
    for (const auto& [n, want] : ru) EXPECT_EQ(Strings::plural("n", n), want) << n;
}

// CLDR's categories for whole numbers.
TEST_F(StringsTest, PluralCategoriesMatchCldr) {
    struct Case {
        const char* code;
        long n;
        const char* cat;
    };
    // The rows sit where languages part: 0 is "one" in French and Brazilian Portuguese but "other"
    // in English and Spanish, and 21 is "many" in Polish while 101 is "one" in Russian.
    const Case cases[] = {
        {"en", 1, "one"},    {"en", 0, "other"},   {"en", 2, "other"},  {"de", 1, "one"},     {"tr", 1, "one"},   {"tr", 5, "other"},
        {"fr", 0, "one"},    {"fr", 1, "one"},     {"fr", 2, "other"},  {"pt-BR", 0, "one"},  {"pt-BR", 1, "one"}, {"es", 0, "other"},
        {"ru", 1, "one"},    {"ru", 101, "one"},   {"ru", 11, "many"},  {"ru", 2, "few"},     {"ru", 14, "many"}, {"ru", 22, "few"},
        {"ru", 0, "many"},   {"pl", 1, "one"},     {"pl", 21, "many"},  {"pl", 22, "few"},    {"pl", 12, "many"}, {"pl", 0, "many"},
        {"ja", 1, "other"},  {"zh-CN", 1, "other"}, {"ko", 1, "other"}, {"id", 1, "other"},
    };
    for (const Case& c : cases) EXPECT_EQ(Strings::pluralCategory(c.code, c.n), c.cat) << c.code << " " << c.n;
}

TEST_F(StringsTest, SystemPreferencesPickAShippedLanguage) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Resources/strings");
    std::ofstream(dir / "Resources/strings/languages.json")
        << R"([{"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"}, {"code": "pt-BR", "name": "Português"},)"
        << R"( {"code": "fr", "name": "Français"}, {"code": "ja", "name": "日本語"}, {"code": "zh-CN", "name": "简体中文"},)"
        << R"( {"code": "ko", "name": "한국어"}, {"code": "id", "name": "Bahasa Indonesia"}])";
    Resources::setRootForTest(dir.path());
    // Preferences are tried in order. Case, encoding and script parts don't matter, and pt-PT
    // settles for pt-BR. zh-TW does not settle for zh-CN, so the next choice, ja, wins. With no
    // match, or no preferences, English is used.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"de-AT", "en"}, "de"},        {{"pt_BR.UTF-8"}, "pt-BR"},  {{"pt-PT"}, "pt-BR"},       {{"zh-Hans-CN"}, "zh-CN"},
        {{"zh_CN.UTF-8"}, "zh-CN"},     {{"zh-TW", "ja"}, "ja"},     {{"C", "fr_FR@euro"}, "fr"}, {{"xx", "yy"}, "en"},
        {{}, "en"},                     {{"KO-kr"}, "ko"},           {{"nb-NO", "id-ID"}, "id"},
    };
    for (const auto& [prefs, want] : cases) EXPECT_EQ(Strings::pickLanguage(prefs), want) << (prefs.empty() ? "" : prefs[0]);
}

// The shipped tables: every language has every English key, as text where
// English has text and with its own plural categories where English counts,
// keeping each placeholder.
TEST_F(StringsTest, ShippedTablesGiveEveryKeyInEveryLanguage) {
    const auto en = shipped("en");
    ASSERT_TRUE(en.is_object());
    ASSERT_GE(Strings::languages().size(), 13u);
    for (const Language& lang : Strings::languages()) {
        const auto t = shipped(lang.code);
        ASSERT_TRUE(t.is_object()) << lang.code;
        for (const auto& [key, value] : en.items()) {
            // Has to stop the test on failure: t is const, and reading an absent key from a const
            // JSON object is undefined.
            ASSERT_TRUE(t.contains(key)) << lang.code << " lacks " << key;
            const auto& v = t[key];
            if (value.is_string()) {
                ASSERT_TRUE(v.is_string()) << lang.code << " " << key;
                EXPECT_FALSE(v.get<std::string>().empty()) << lang.code << " " << key;
                EXPECT_EQ(placeholders(v.get<std::string>()), placeholders(value.get<std::string>())) << lang.code << " " << key;
                continue;
            }
            ASSERT_TRUE(v.is_object()) << lang.code << " " << key << " needs plural forms";
            std::set<std::string> cats;
            for (const auto& [cat, form] : v.items()) {
                cats.insert(cat);
                ASSERT_TRUE(form.is_string()) << lang.code << " " << key << " " << cat;
                // Every form is held against English "other", so a "one" form that spells the
                // number out and drops {n} fails too.
                EXPECT_EQ(placeholders(form.get<std::string>()), placeholders(value["other"].get<std::string>())) << lang.code << " " << key << " " << cat;
            }
            const auto need = Strings::pluralCategories(lang.code);
            // Compares whole sets, so a surplus category fails as well as a missing one.
            EXPECT_EQ(cats, std::set<std::string>(need.begin(), need.end())) << lang.code << " " << key;
        }
        for (const auto& [key, value] : t.items()) EXPECT_TRUE(en.contains(key)) << lang.code << " has " << key << ", which English lacks";
    }
}

// The pseudo-language: every English text at least 40 % longer in accented
// letters, its placeholders whole, its plural forms kept; the layout walk
// runs it through every page.
TEST_F(StringsTest, ThePseudoLanguageLengthensEveryTextAndKeepsItsPlaceholders) {
    // Every second letter is doubled, and the count runs on across the placeholder: P, a and x
    // double, l and y don't, so five letters become eight.
    EXPECT_EQ(Strings::lengthened("Play {n}x"), "Þþĺááý {n}ẋẋ");
    const auto codePoints = [](const std::string& s) {
        size_t n = 0;
        // Skips UTF-8 continuation bytes, since size() would count an accented letter twice or
        // more and make any text look long enough.
        for (unsigned char c : s) n += (c & 0xc0) != 0x80;
        return n;
    };
    static const std::regex named(R"(\{[a-z_]+\})");
    const auto en = shipped("en");
    ASSERT_TRUE(en.is_object());
    ASSERT_TRUE(Strings::setLanguage(Strings::kPseudo));
    EXPECT_EQ(Strings::language(), Strings::kPseudo);
    for (const auto& [key, value] : en.items()) {
        std::vector<std::string> texts;
        if (value.is_string()) texts.push_back(value.get<std::string>());
        else
            for (const auto& [cat, form] : value.items()) texts.push_back(form.get<std::string>());
        for (const std::string& english : texts) {
            const std::string pseudo = Strings::lengthened(english);
            EXPECT_EQ(placeholders(pseudo), placeholders(english)) << key;
            // Every letter outside the placeholders counts 1.4 times.
            size_t letters = 0;
            for (char c : std::regex_replace(english, named, "")) letters += std::isalpha(static_cast<unsigned char>(c)) != 0;
            // The 1.4 rule in whole numbers. "Play {n}x" has 9 code points and 5 letters, its
            // pseudo text 12 code points: 120 against 90 + 20.
            EXPECT_GE(codePoints(pseudo) * 10, codePoints(english) * 10 + letters * 4) << key << ": " << pseudo;
            const std::string bare = std::regex_replace(pseudo, named, "");
            EXPECT_EQ(bare.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << key << ": " << pseudo;
        }
        // tr without values leaves placeholders standing, so it must equal the lengthened text
        // itself. A plural is lengthened first and filled afterwards, which keeps the number
        // plain.
        if (value.is_string()) EXPECT_EQ(tr(key), Strings::lengthened(value.get<std::string>())) << key;
        else EXPECT_EQ(Strings::plural(key, 1), fillPlaceholders(Strings::lengthened(value["one"].get<std::string>()), {{"n", "1"}})) << key;
    }
    EXPECT_TRUE(Strings::missingKeys().empty());
    // Never listed: the settings' row and --languages offer only real ones.
    for (const Language& l : Strings::languages()) EXPECT_NE(l.code, Strings::kPseudo);
}
