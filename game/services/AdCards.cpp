#include "game/services/AdCards.h"

#include "engine/Sprite.h"
#include "engine/Theme.h"
#include "engine/Strings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using engine::Color;
using engine::Painter;
using engine::Rect;

namespace AdCards {

namespace {

// Keys of the string table; the words are looked up where they are drawn.
const std::array<Words, kCount> kWords{{
    {"ad.best.title", "ad.best.line1", "ad.best.line2", "ad.best.banner", "star"},
    {"ad.dark.title", "ad.dark.line1", "ad.dark.line2", "ad.dark.banner", "icon_moon"},
    {"ad.keys.title", "ad.keys.line1", "ad.keys.line2", "ad.keys.banner", "key_cap", "Tab"},
    {"ad.marks.title", "ad.marks.line1", "ad.marks.line2", "ad.marks.banner", "icon_marks"},
    {"ad.pause.title", "ad.pause.line1", "ad.pause.line2", "ad.pause.banner", "btn_hint"},
}};

// The colours of a small board drawn in rectangles, in each look (none of
// them is in the dark look's colour table, so the day board stays a day
// board on the dark card).
struct BoardLook {
    uint32_t frame, well, cell;
};
constexpr BoardLook kDay{0x4a5a9a, 0x28315e, 0x5d6cae};
constexpr BoardLook kNight{0x343c62, 0x10142a, 0x2c3458};
constexpr uint32_t kRing = 0xffd23a;
// The key caps' letters and the marks' numbers.
constexpr uint32_t kKeyInk = 0x27305c;
constexpr uint32_t kMarkInk = 0x1f2430;

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
float smooth(double v) {
    const float k = clamp01(v);
    return k * k * (3 - 2 * k);
}

// A 6 x 6 board in a square; cells are counted from the top left.
struct Mini {
    Rect r;
    float cell = 0, inset = 0;
    Rect cells(float col, float row, float w, float h) const {
        return {r.x + inset + col * cell, r.y + inset + row * cell, w * cell, h * cell};
    }
};

Mini miniBoard(Painter& p, Rect r, const BoardLook& look) {
    Mini m{r, 0, r.w * 0.045f};
    m.cell = (r.w - 2 * m.inset) / 6;
    p.fillRect(r, Color::rgb(look.frame));
    p.fillRect({r.x + m.inset * 0.6f, r.y + m.inset * 0.6f, r.w - m.inset * 1.2f, r.h - m.inset * 1.2f}, Color::rgb(look.well));
    const float gap = m.cell * 0.06f;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            const Rect c = m.cells(static_cast<float>(col), static_cast<float>(row), 1, 1);
            p.fillRect({c.x + gap, c.y + gap, c.w - 2 * gap, c.h - 2 * gap}, Color::rgb(look.cell));
        }
    // The exit on the right of the third row.
    const Rect exit = m.cells(6, 2, 0, 1);
    p.fillRect({exit.x, exit.y + gap, m.inset, exit.h - 2 * gap}, Color::rgb(0x7ee0a0));
    return m;
}

const BoardLook& lookNow() { return engine::Theme::on() ? kNight : kDay; }

void car(Painter& p, const Mini& m, const char* picture, float col, float row, float w, float h, float alpha = 1) {
    if (auto s = engine::Sprite::load(picture)) p.drawSprite(*s, m.cells(col, row, w, h), Color::white().withAlpha(alpha));
}

void sprite(Painter& p, const char* picture, const Rect& r, Color tint = Color::white()) {
    if (auto s = engine::Sprite::load(picture)) p.drawSprite(*s, r, tint);
}

Rect around(const Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

void ring(Painter& p, const Rect& r, float width, Color c) {
    p.fillRect({r.x, r.y, r.w, width}, c);
    p.fillRect({r.x, r.y + r.h - width, r.w, width}, c);
    p.fillRect({r.x, r.y, width, r.h}, c);
    p.fillRect({r.x + r.w - width, r.y, width, r.h}, c);
}

// A square on the left of the area, as tall as it.
Rect leftSquare(const Rect& a) { return {a.x, a.y, a.h, a.h}; }

// The level the cards play on: a few cars round the red one.
void otherCars(Painter& p, const Mini& m) {
    car(p, m, "_3X1_c0", 1, 0, 3, 1);
    car(p, m, "_1X3_c4", 5, 3, 1, 3);
    car(p, m, "_2X1_c2", 1, 5, 2, 1);
}

// Show best: the board replays itself (the blocking car steps aside, the
// red car drives out) beside the button that starts it, with its count.
void showBest(Painter& p, const Rect& a, double t) {
    const Mini m = miniBoard(p, leftSquare(a), lookNow());
    otherCars(p, m);
    const float down = smooth((t - 0.6) / 0.6) * 2;
    car(p, m, "_1X2_c1", 3, 1 + down, 1, 2);
    const float out = smooth((t - 1.6) / 0.9) * 4;
    car(p, m, "_2X1redCar_right", out, 2, 2, 1, 1 - clamp01((t - 2.3) / 0.4));
    const float right = a.x + a.h + (a.w - a.h) / 2;
    const float bw = std::min(a.w - a.h - a.h * 0.1f, a.h * 0.85f);
    // The button, pressed at the start of each loop.
    const float press = t < 0.35 ? 0.94f : 1.0f;
    const Rect b{right - bw * press / 2, a.y + a.h * 0.28f, bw * press, bw * press * 180 / 760};
    sprite(p, "button_best", b);
    const int shown = t < 1.2 ? (t < 0.6 ? 0 : 1) : 2;
    // The count as wide as the button at most (longer languages shrink it).
    const std::string count = engine::tr("ad.card_move", {{"move", std::to_string(shown)}, {"total", "2"}});
    p.drawText(count, {right, a.y + a.h * 0.62f}, p.fitText(count, a.h * 0.1f, bw, true), Color::rgb(kKeyInk), true);
}

// The dark look: the same board by day and by night, the switch between
// them flipping; the look not chosen is veiled.
void darkLook(Painter& p, const Rect& a, double t) {
    const bool night = std::fmod(t, kLoopSeconds) >= kLoopSeconds / 2;
    const float side = std::min(a.h * 0.78f, a.w * 0.4f);
    const float gap = (a.w - 2 * side) / 3;
    const Rect day{a.x + gap, a.y, side, side}, dark{a.x + 2 * gap + side, a.y, side, side};
    for (const auto& [r, look] : {std::pair{day, kDay}, std::pair{dark, kNight}}) {
        const Mini m = miniBoard(p, r, look);
        otherCars(p, m);
        car(p, m, "_1X2_c1", 3, 1, 1, 2);
        car(p, m, "_2X1redCar_right", 0, 2, 2, 1);
    }
    const Color veil = engine::Theme::on() ? Color::rgb(0x242a48, 0.6f) : Color::rgb(0xffffff, 0.6f);
    p.fillRect(night ? day : dark, veil);
    const float sw = a.h * 0.22f;
    const Rect switchAt{a.x + a.w / 2 - sw / 2, a.y + side + (a.h - side - sw * 0.56f) / 2, sw, sw * 0.56f};
    sprite(p, night ? "toggle_on" : "toggle_off", switchAt);
    const float moon = sw * 0.56f;
    sprite(p, "icon_moon", {switchAt.x + sw + moon * 0.3f, switchAt.y, moon, moon});
}

// Keyboard play: Tab rings a car, the right arrow moves it a cell at a
// time; the key pressed sinks.
void keyboard(Painter& p, const Rect& a, double t) {
    const Mini m = miniBoard(p, leftSquare(a), lookNow());
    otherCars(p, m);
    car(p, m, "_2X1redCar_right", 0, 2, 2, 1);
    const int pressed = t < 0.5 ? -1 : t < 1.3 ? 0 : t < 2.1 ? 2 : t < 2.9 ? 2 : -1;
    const float steps = smooth((t - 1.3) / 0.25) + smooth((t - 2.1) / 0.25);
    const Rect chosen = m.cells(3, 3 - steps, 1, 2);
    car(p, m, "_1X2_c1", 3, 3 - steps, 1, 2);
    if (t >= 0.5) ring(p, around(chosen, m.cell * 0.06f), std::max(2.0f, m.cell * 0.09f), Color::rgb(kRing));
    // The keys: Tab above, the arrows below.
    const float k = std::min(a.h * 0.3f, (a.w - a.h) / 3.6f);
    const float left = a.x + a.h + (a.w - a.h - 3 * k * 1.08f) / 2;
    struct Key {
        const char* label;
        float col, row;
    };
    const Key keys[] = {{"Tab", 0, 0}, {"\u2190", 0, 1.1f}, {"\u2191", 1.08f, 1.1f}, {"\u2193", 2.16f, 1.1f}, {"Enter", 1.08f, 0}};
    for (int i = 0; i < 5; ++i) {
        const bool down = (pressed == 0 && i == 0) || (pressed == 2 && i == 2);
        const bool wide = i == 0 || i == 4;
        const float w = wide ? k * (i == 4 ? 2.08f : 1) : k;
        const Rect r{left + keys[i].col * k, a.y + a.h * 0.12f + keys[i].row * k + (down ? k * 0.06f : 0), w, k};
        sprite(p, "key_cap", r, down ? Color::rgb(0xd8dcf0) : Color::white());
        p.drawText(keys[i].label, {r.x + r.w / 2, r.y + r.h * 0.44f}, k * (wide ? 0.3f : 0.42f), Color::rgb(kKeyInk), true);
    }
}

// The marks: a number pops onto each car, a star onto the red one.
void marks(Painter& p, const Rect& a, double t) {
    const Mini m = miniBoard(p, leftSquare(a), lookNow());
    otherCars(p, m);
    car(p, m, "_1X2_c1", 3, 1, 1, 2);
    car(p, m, "_2X1redCar_right", 0, 2, 2, 1);
    struct Mark {
        const char* number;
        float col, row;
    };
    const Mark on[] = {{nullptr, 1, 2.5f}, {"2", 2.5f, 0.5f}, {"3", 3.5f, 2}, {"4", 5.5f, 4.5f}, {"5", 2, 5.5f}};
    for (int i = 0; i < 5; ++i) {
        const float pop = smooth((t - 0.4 - 0.35 * i) / 0.2);
        if (pop <= 0) continue;
        const float d = m.cell * 0.7f * pop;
        const Rect c = m.cells(on[i].col, on[i].row, 0, 0);
        const Rect disc{c.x - d / 2, c.y - d / 2, d, d};
        sprite(p, on[i].number ? "mark_disc" : "mark_star", disc);
        if (on[i].number && pop >= 1) p.drawText(on[i].number, disc.center(), d * 0.5f, Color::rgb(kMarkInk), true);
    }
    // The setting's own row picture beside the board.
    const float s = std::min(a.h * 0.4f, (a.w - a.h) * 0.6f);
    sprite(p, "icon_marks", {a.x + a.h + (a.w - a.h - s) / 2, a.y + (a.h - s) / 2, s, s});
}

// The free tip: after a pause the arrow shows the move and its square, and
// the car follows it.
void freeTip(Painter& p, const Rect& a, double t) {
    const Mini m = miniBoard(p, leftSquare(a), lookNow());
    otherCars(p, m);
    car(p, m, "_2X1redCar_right", 0, 2, 2, 1);
    const float down = smooth((t - 2.6) / 0.5) * 2;
    if (t >= 1.2 && t < 2.6) {
        sprite(p, "hint_square", m.cells(3, 3, 1, 2), Color::white().withAlpha(0.9f));
        const float bob = static_cast<float>(std::sin((t - 1.2) * 7)) * m.cell * 0.12f;
        const Rect c = m.cells(3, 0.1f, 1, 1);
        sprite(p, "hint_arrow", {c.x + c.w * 0.15f, c.y + bob, c.w * 0.7f, c.w * 0.875f});
    }
    car(p, m, "_1X2_c1", 3, 1 + down, 1, 2);
    // A clock of the pause beside the board: the seconds waited.
    const float right = a.x + a.h + (a.w - a.h) / 2;
    const int waited = std::min(3, static_cast<int>(t / 0.4));
    p.drawText(std::to_string(waited) + " s", {right, a.y + a.h * 0.5f}, a.h * 0.2f, Color::rgb(kKeyInk), true);
    const float s = a.h * 0.3f;
    sprite(p, "btn_hint", {right - s / 2, a.y + a.h * 0.05f, s, s});
}

} // namespace

const Words& words(int card) { return kWords[static_cast<size_t>(((card % kCount) + kCount) % kCount)]; }

void drawPicture(Painter& p, int card, const Rect& area, double t) {
    const double loop = std::fmod(std::max(0.0, t), kLoopSeconds);
    switch (((card % kCount) + kCount) % kCount) {
    case 0: showBest(p, area, loop); break;
    case 1: darkLook(p, area, loop); break;
    case 2: keyboard(p, area, loop); break;
    case 3: marks(p, area, loop); break;
    default: freeTip(p, area, loop); break;
    }
}

} // namespace AdCards
