#pragma once
// The building blocks of the pages' scene content, shared by the page
// builders: a page canvas laid out in units of a 1080 x 1920 screen, and
// pictures, labels and buttons on it.

#include "engine/Node.h"
#include "engine/ui/Ui.h"

#include <string>
#include <utility>

namespace pagewidgets {

// Pale and gold ink on the blue background, light enough for 4.5:1 there.
inline const engine::Color kPale = engine::Color::rgb(0xeef1ff);
inline const engine::Color kGold = engine::Color::rgb(0xffe68f);
// Dark ink and its muted form, for text on the light panel.
inline const engine::Color kInk = engine::Color::rgb(0x2a2f73);
inline const engine::Color kMuted = engine::Color::rgb(0x565e92);

// The screen in page units (the pages' canvas scale fits 1080 x 1920 inside
// it), and the height of the ad banner's strip at its bottom in those units:
// lists and buttons stay above it.
Float2 pageSize();
float bannerBand();

// A page node named after its class: a canvas over the whole screen with
// the given drawing order, inactive until wired (a page refreshes when it
// becomes active).
engine::Node& pageNode(engine::Node& root, const std::string& name, int order);

// A picture ("" for a plain coloured rectangle).
engine::Node& uiImage(engine::Node& parent, const std::string& name, const std::string& picture, const engine::RectTransform::Layout& l,
                      engine::Color c = engine::Color::white());

// A label: wrapped to its box, and shrunk (down to kMinTextScale of its
// size) when its lines would still leave the box, as titles shrink.
inline constexpr float kMinTextScale = 0.5f;
engine::Node& uiText(engine::Node& parent, const std::string& name, std::string text, float size, const engine::RectTransform::Layout& l,
                     engine::Color c = engine::Color::white(), bool bold = false);

// A page's title box across the top, 120 down and 110 high: the room
// between the two corner buttons (130 across, 110 in from the screen's
// edges) with a gap of 20 each side, as wide as the screen allows.
inline engine::RectTransform::Layout titleBox() {
    constexpr float kInset = 110 + 130 + 20;
    return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-2 * kInset, 110}};
}

// A title on one line: never wrapped, shrunk until it fits its box (as
// far as kTitleMinSize: a long group name must still fit).
inline constexpr float kTitleMinSize = 10;
engine::Node& oneLine(engine::Node& label);

// A picture that is a button, with an optional bold label.
template <typename Fn>
engine::Node& uiButton(engine::Node& parent, const std::string& name, const std::string& picture, const std::string& label, float labelSize,
                       const engine::RectTransform::Layout& l, Fn onClick) {
    engine::Node& b = uiImage(parent, name, picture, l);
    b.addComponent<engine::Button>().addListener(std::move(onClick));
    if (!label.empty()) uiText(b, "label", label, labelSize, engine::ui::stretch(0, 8, 0, 0), engine::Color::white(), true);
    return b;
}

// A small label centred under a button ("" adds none); the icon buttons' captions.
void underLabel(engine::Node& button, const std::string& label, engine::Color c = engine::Color::white());

// A round icon button: the picture "btn_" + icon (scripts/make_art.py draws
// them all in one style) and a small label under it ("" for none).
template <typename Fn>
engine::Node& iconButton(engine::Node& parent, const std::string& name, const std::string& icon, const std::string& label,
                         const engine::RectTransform::Layout& l, Fn onClick) {
    engine::Node& b = uiImage(parent, name, "btn_" + icon, l);
    b.addComponent<engine::Button>().addListener(std::move(onClick));
    underLabel(b, label);
    return b;
}

// The least side, in page units, of the square every button takes a press
// in: 48 CSS pixels on a phone 360 points wide (a page unit is then a third
// of one), and at least 44 on every screen the game lays out.
constexpr float kMinTouch = 144;

// Every button under root (and the templates it clones from) takes a
// press in at least kMinTouch around its middle, however small it is drawn;
// a button that set its own least side (a full-width row) keeps it.
void widenTouchAreas(engine::Node& root);

// A round icon button whose "on" and "off" children are its enabled look and
// its disabled one (the icon greyed, "btn_" + icon + "_off", and a grey label).
engine::Node& onOffButton(engine::Node& parent, const std::string& name, const std::string& icon, const std::string& label,
                          const engine::RectTransform::Layout& l);

} // namespace pagewidgets
