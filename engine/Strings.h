#pragma once
// The texts the player reads, one table per language: the resource
// "strings/<code>" (assets/Resources/strings/<code>.json), a JSON object of
// key -> text, or key -> {plural category -> text} where a count appears.
// Placeholders are named in braces ("{moves}"). The list of languages with
// each one's own name is the resource "strings/languages".
//
// A key the current language lacks falls back to English, and one English
// lacks shows as the key itself; both are remembered (missingKeys) so tests
// catch them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct Language {
    std::string code;  // "en", "pt-BR", "zh-CN"
    std::string name;  // in the language itself: "Deutsch"
};

using StringArgs = std::vector<std::pair<std::string_view, std::string>>;

// Where a shown text came from, so a label can be looked up again in
// another language: the key, its arguments and, for plural forms, the count.
struct TextSource {
    std::string key;
    std::vector<std::pair<std::string, std::string>> args;
    bool counted = false;
    long n = 0;
    bool operator==(const TextSource&) const = default;
};

class Strings {
public:
    // The shipped languages in menu order (English first).
    static const std::vector<Language>& languages();
    static bool known(std::string_view code);
    // Switches the table; false (and no change) for a code not shipped.
    // The pseudo-language kPseudo is taken too, though never listed.
    static bool setLanguage(std::string_view code);

    // A pseudo-language for layout checks: every English text lengthened by
    // at least 40 % in accented letters the fonts draw, placeholders kept.
    static constexpr std::string_view kPseudo = "en-XA";
    static std::string lengthened(std::string_view english);
    static const std::string& language();
    static std::string languageName(std::string_view code);

    // The shipped language for a list of system preferences, best first
    // ("de-AT", "pt_BR.UTF-8", "zh-Hans-CN", "C"); English when none fits.
    static std::string pickLanguage(const std::vector<std::string>& preferred);

    static std::string get(std::string_view key);
    static std::string format(std::string_view key, const StringArgs& args);
    // The form for count n by the language's plural rule; {n} is n itself.
    static std::string plural(std::string_view key, long n, const StringArgs& args = {});
    static bool has(std::string_view key);
    // The same lookups for words that are said, never shown (a screen
    // reader's): not remembered for sourceOf, so they take no room.
    static std::string said(std::string_view key, const StringArgs& args = {});
    static std::string saidCount(std::string_view key, long n, const StringArgs& args = {});

    // The lookup that last gave exactly this text since the language was set,
    // or an empty source; render gives a source's text in the current language.
    static TextSource sourceOf(const std::string& text);
    static std::string render(const TextSource& source);

    // The CLDR plural category of a whole number in a language:
    // "one", "few", "many" or "other".
    static std::string pluralCategory(std::string_view code, long n);
    // The categories a language's plural texts must give.
    static std::vector<std::string> pluralCategories(std::string_view code);

    // Keys looked up since the last clear that the language lacked.
    static std::vector<std::string> missingKeys();
    static void clearMissing();
    // Drops the loaded tables (the next lookup reads the files again).
    static void resetForTest();

private:
    static std::string pluralText(std::string_view key, long n, const StringArgs& args);
};

// Shorthands for the game's texts.
inline std::string tr(std::string_view key) { return Strings::get(key); }
inline std::string tr(std::string_view key, const StringArgs& args) { return Strings::format(key, args); }

// Fills {name} placeholders; an unknown name stays as written.
std::string fillPlaceholders(std::string_view text, const StringArgs& args);

} // namespace engine
