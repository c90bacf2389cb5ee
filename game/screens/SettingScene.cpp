// The settings popup's scene content: a dimmed screen that keeps every
// touch from the home page below, and a panel with the language row, the seven switch rows,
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

// The popup's rows are 660 units wide; their touch areas are 137 tall (a
// finger's square, 44 CSS pixels, is 137 page units in the desktop window
// as it opens on a 1366 x 768 laptop and less elsewhere) and they stand as
// far apart, so a finger's square around one row stays clear of the next.
// The buttons under the rows keep kMinTouch (144), so the links stand
// kButtonPitch below the last row and the About line as far below them.
// The close button sits at the panel's top left, beside the title and clear
// of the rows, so nothing but the title stands above the first row.
constexpr float kRowWidth = 660;
constexpr float kRowTouch = 137;
constexpr float kRowPitch = 137;
constexpr float kRowHeight = 120;
constexpr float kButtonPitch = 141;
constexpr float kFirstRow = 582;  // 757 over a page's middle
// The panel's top 20 units under a 1920-unit page's top; its picture's
// shadow takes the lowest part, so it reaches well below the About line.
constexpr Float2 kPanelAt{0, 175};
constexpr Float2 kPanelSize{940, 1530};

float rowY(int i) { return kFirstRow - kRowPitch * static_cast<float>(i); }

Node& rowNode(Node& bg, const std::string& name, float y) {
    Node& row = uiImage(bg, name, "settings_row", ui::at(kMid, {0, y}, {kRowWidth, kRowHeight}));
    row.addComponent<Button>().minTouch = kRowTouch;
    return row;
}

// A switch row: the whole row is the button; "toggle_on" and "toggle_off"
// are the two looks of its switch.
template <typename Fn>
Node& switchRow(Node& bg, const std::string& name, const std::string& icon, const std::string& label, float y, Fn onClick) {
    Node& row = rowNode(bg, name, y);
    row.getComponent<Button>()->addListener(std::move(onClick));
    // Pinned at the row's left and right edges: positions are the gaps to them.
    uiImage(row, "icon", icon, ui::at({0, 0.5f}, {30, 0}, {104, 104}));
    // A long label shrinks to its box rather than run under the switch.
    Node& text = oneLine(uiText(row, "label", label, 54, ui::at({0, 0.5f}, {152, 0}, {284, 90}), kInk, true));
    text.getComponent<Text>()->alignment = Text::Align::MiddleLeft;
    uiImage(row, "toggle_on", "toggle_on", ui::at({1, 0.5f}, {-28, 0}, {180, 101}));
    uiImage(row, "toggle_off", "toggle_off", ui::at({1, 0.5f}, {-28, 0}, {180, 101})).setActive(false);
    return row;
}

} // namespace

SettingPage& SettingPage::Build(Node& root) {
    // Above the home page (30), below the ad break (40) and the overlay canvas (50).
    Node& page = pageNode(root, "SettingPage", 35);
    auto& setting = page.addComponent<SettingPage>();
    Node& dim = uiImage(page, "dim", "", ui::stretch(), Color::black(0.6f));
    auto& popup = dim.addComponent<Popup>();
    Node& bg = uiImage(page, "bg", "panel", ui::at(kMid, kPanelAt, kPanelSize));
    popup.panel = &bg;

    oneLine(uiText(bg, "title", tr("settings.title"), 80, ui::at({0.5f, 1}, {0, -11}, {460, 110}), kInk, true));
    uiButton(bg, "close btn", "close", "", 0, ui::at({0, 1}, {22, -18}, {96, 96}), [&setting] { setting.OnCloseClick(); });
    // The rows, then the two links and the About line (see kRowPitch). The
    // close button keeps clear of the home page's settings button under it
    // (at the other side), the About line's touch area above its Play.
    // The language row: its name on the left, the language's own name on the right; a tap moves to the next.
    Node& lang = rowNode(bg, "language", rowY(0));
    lang.getComponent<Button>()->addListener([&setting] { setting.OnLanguageClick(); });
    uiText(lang, "label", tr("settings.language"), 54, ui::at({0, 0.5f}, {40, 0}, {280, 90}), kInk, true).getComponent<Text>()->alignment =
        Text::Align::MiddleLeft;
    Node& langName = uiText(lang, "value", Strings::languageName(Strings::language()), 50, ui::at({1, 0.5f}, {-40, 0}, {300, 90}), kInk, false);
    langName.getComponent<Text>()->alignment = Text::Align::MiddleRight;
    switchRow(bg, "vibrations", "icon_vibrate", tr("settings.vibration"), rowY(1), [&setting] { setting.OnVibrateClick(); });
    switchRow(bg, "music", "icon_sound", tr("settings.sound"), rowY(2), [&setting] { setting.OnMusicClick(); });
    switchRow(bg, "marks", "icon_marks", tr("settings.marks"), rowY(3), [&setting] { setting.OnMarksClick(); });
    switchRow(bg, "dark", "icon_moon", tr("settings.dark"), rowY(4), [&setting] { setting.OnDarkClick(); });
    switchRow(bg, "left handed", "icon_hand", tr("settings.left_handed"), rowY(5), [&setting] { setting.OnLeftHandedClick(); });
    switchRow(bg, "reduced motion", "icon_motion", tr("settings.reduced_motion"), rowY(6), [&setting] { setting.OnReducedMotionClick(); });
    switchRow(bg, "moves to go", "icon_togo", tr("settings.moves_to_go"), rowY(7), [&setting] { setting.OnMovesToGoClick(); });
    // The two links side by side under the switches.
    const float links = rowY(7) - kButtonPitch;
    // Their words shrink to fit, clear of the buttons' round ends.
    Node& privacy = uiButton(bg, "privacy btn", "button_blue", "", 0, ui::at(kMid, {-170, links}, {320, 124}), [&setting] { setting.OnPrivacyClik(); });
    oneLine(uiText(privacy, "label", tr("settings.privacy"), 40, ui::stretch(22, 8, 22, 0), Color::white(), true));
    Node& contact = uiButton(bg, "contact btn", "button_green", "", 0, ui::at(kMid, {170, links}, {320, 124}), [&setting] { setting.OnContactUs(); });
    oneLine(uiText(contact, "label", tr("settings.contact"), 40, ui::stretch(22, 8, 22, 0), Color::white(), true));
    // One small line at the panel's foot: the version and the licence; a
    // tap opens the About page with the libraries and fonts we ship. It
    // stays above the home page's Play button under the dim, which takes
    // the taps there.
    Node& about = oneLine(uiText(bg, "about", SettingPage::AboutLine(), 32, ui::at(kMid, {0, links - kButtonPitch}, {640, 44}), kInk, false));
    about.getComponent<Text>()->raycastTarget = true;  // a label takes no touch; this one is a link
    about.addComponent<Button>().addListener([&setting] { setting.OnAboutClick(); });

    // The home page's settings button (its cog icon is drawn with the others) opens this popup.
    if (Node* homeNode = root.childNamed("HomePage"))
        if (auto* home = homeNode->getComponent<HomePage>()) home->settingPage = &setting;
    return setting;
}
