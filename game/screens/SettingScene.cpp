// The settings popup's scene content: a dimmed screen that keeps every
// touch from the home page below, and a panel with the language row, the six switch rows,
// the privacy and contact buttons, the About line and the close button.

#include "engine/ui/Popup.h"
#include "engine/ui/Ui.h"
#include "engine/Strings.h"
#include "game/screens/HomePage.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/SettingPage.h"

using namespace engine;
using namespace pagewidgets;

namespace {

const Float2 kMid{0.5f, 0.5f};

// A switch row: the whole row is the button; "toggle_on" and "toggle_off"
// are the two looks of its switch.
template <typename Fn>
Node& switchRow(Node& bg, const std::string& name, const std::string& icon, const std::string& label, float y, Fn onClick) {
    Node& row = uiImage(bg, name, "settings_row", ui::at(kMid, {0, y}, {700, 126}));
    row.addComponent<Button>().addListener(std::move(onClick));
    // Pinned at the row's left and right edges: positions are the gaps to them.
    uiImage(row, "icon", icon, ui::at({0, 0.5f}, {36, 0}, {104, 104}));
    // A long label shrinks to its box rather than run under the switch.
    Node& text = oneLine(uiText(row, "label", label, 54, ui::at({0, 0.5f}, {172, 0}, {300, 90}), kInk, true));
    text.getComponent<Text>()->alignment = Text::Align::MiddleLeft;
    uiImage(row, "toggle_on", "toggle_on", ui::at({1, 0.5f}, {-36, 0}, {180, 101}));
    uiImage(row, "toggle_off", "toggle_off", ui::at({1, 0.5f}, {-36, 0}, {180, 101})).setActive(false);
    return row;
}

} // namespace

SettingPage& SettingPage::Build(Node& root) {
    // Above the home page (30), below the ad break (40) and the overlay canvas (50).
    Node& page = pageNode(root, "SettingPage", 35);
    auto& setting = page.addComponent<SettingPage>();
    Node& dim = uiImage(page, "dim", "", ui::stretch(), Color::black(0.6f));
    auto& popup = dim.addComponent<Popup>();
    Node& bg = uiImage(page, "bg", "panel", ui::at(kMid, {0, 195}, {840, 1436}));
    popup.panel = &bg;

    oneLine(uiText(bg, "title", tr("settings.title"), 80, ui::at({0.5f, 1}, {0, -50}, {430, 110}), kInk, true));
    uiButton(bg, "close btn", "close", "", 0, ui::at({1, 1}, {-100, -50}, {96, 96}), [&setting] { setting.OnCloseClick(); });
    // Everything below the title is 143 units apart: a finger's square around
    // one control (132 pixels on a 360-point phone, where the panel is drawn
    // a little smaller) stays clear of its neighbour's widened touch area
    // (kMinTouch, 144). The close button keeps left of and below the home
    // page's settings button under it, the About line above its Play.
    // The language row: its name on the left, the language's own name on the right; a tap moves to the next.
    Node& lang = uiImage(bg, "language", "settings_row", ui::at(kMid, {0, 477}, {700, 126}));
    lang.addComponent<Button>().addListener([&setting] { setting.OnLanguageClick(); });
    uiText(lang, "label", tr("settings.language"), 54, ui::at({0, 0.5f}, {40, 0}, {300, 90}), kInk, true).getComponent<Text>()->alignment =
        Text::Align::MiddleLeft;
    Node& langName = uiText(lang, "value", Strings::languageName(Strings::language()), 50, ui::at({1, 0.5f}, {-40, 0}, {340, 90}), kInk, false);
    langName.getComponent<Text>()->alignment = Text::Align::MiddleRight;
    switchRow(bg, "vibrations", "icon_vibrate", tr("settings.vibration"), 334, [&setting] { setting.OnVibrateClick(); });
    switchRow(bg, "music", "icon_sound", tr("settings.sound"), 191, [&setting] { setting.OnMusicClick(); });
    switchRow(bg, "marks", "icon_marks", tr("settings.marks"), 48, [&setting] { setting.OnMarksClick(); });
    switchRow(bg, "dark", "icon_moon", tr("settings.dark"), -95, [&setting] { setting.OnDarkClick(); });
    switchRow(bg, "left handed", "icon_hand", tr("settings.left_handed"), -238, [&setting] { setting.OnLeftHandedClick(); });
    switchRow(bg, "reduced motion", "icon_motion", tr("settings.reduced_motion"), -381, [&setting] { setting.OnReducedMotionClick(); });
    // The two links side by side under the switches.
    uiButton(bg, "privacy btn", "button_blue", tr("settings.privacy"), 40, ui::at(kMid, {-195, -524}, {370, 124}), [&setting] { setting.OnPrivacyClik(); });
    uiButton(bg, "contact btn", "button_green", tr("settings.contact"), 40, ui::at(kMid, {195, -524}, {370, 124}), [&setting] { setting.OnContactUs(); });
    // One small line at the panel's foot: the version and the licence; a
    // tap opens the About page with the libraries and fonts we ship. It
    // stays above the home page's Play button under the dim, which takes
    // the taps there.
    Node& about = oneLine(uiText(bg, "about", SettingPage::AboutLine(), 32, ui::at(kMid, {0, -667}, {640, 44}), kInk, false));
    about.getComponent<Text>()->raycastTarget = true;  // a label takes no touch; this one is a link
    about.addComponent<Button>().addListener([&setting] { setting.OnAboutClick(); });

    // The home page's settings button (its cog icon is drawn with the others) opens this popup.
    if (Node* homeNode = root.childNamed("HomePage"))
        if (auto* home = homeNode->getComponent<HomePage>()) home->settingPage = &setting;
    return setting;
}
