#include "game/screens/DailyScene.h"

#include "engine/Strings.h"
#include "engine/ui/Ui.h"
#include "game/screens/DailyEntry.h"
#include "game/screens/DailyNav.h"
#include "game/screens/DailyPage.h"
#include "game/screens/DateText.h"
#include "game/screens/PageWidgets.h"

using namespace engine;
using namespace pagewidgets;

namespace {

constexpr int kOrderDaily = 33;
const Float2 kTop{0.5f, 1}, kMid{0.5f, 0.5f};
// The calendar: cells of 136 units, 144 apart, so a finger's square
// around one (with the widened touch areas) presses that day alone.
constexpr float kCell = 136;
constexpr float kPitch = 144;
// Top edges below the page's top (ui::at's pivot is its anchor, the top middle).
constexpr float kWeekdaysTop = -790;
constexpr float kGridTop = -846;

float column(int c) { return static_cast<float>(c - 3) * kPitch; }

Node& dayCell(Node& parent, int i) {
    const int row = i / 7, col = i % 7;
    const Float2 at{column(col), kGridTop - (kPitch - kCell) / 2 - static_cast<float>(row) * kPitch};
    Node& cell = uiImage(parent, "day" + std::to_string(i), "level_white", ui::at(kTop, at, {kCell, kCell}));
    // A day that cannot be played shows by its faded tile (DailyPage); its
    // number stays readable in both looks, so the button is not dimmed too.
    cell.addComponent<Button>().disabledTint = Color::white();
    uiText(cell, "num", "", 54, ui::stretch(0, 48, 0, 6), kInk, true);
    Node& slot = ui::addNode(cell, "slot", ui::stretch());
    Node& stars = ui::addNode(cell, "stars", ui::stretch());
    for (int k = 0; k < 3; ++k) {
        const auto l = ui::at({0.5f, 0}, {static_cast<float>(k - 1) * 38, k == 1 ? 30.0f : 26.0f}, {36, 36});
        uiImage(slot, "slot" + std::to_string(k), "star", l, Color::rgb(0x2a2f73, 0.18f));
        uiImage(stars, "s" + std::to_string(k), "star", l);
    }
    return cell;
}

void buildPage(Node& root) {
    Node& page = pageNode(root, "DailyPage", kOrderDaily);
    auto& daily = page.addComponent<DailyPage>();
    uiImage(page, "bg", "background", ui::stretch()).addComponent<ModalLayer>();
    oneLine(uiText(page, "title", tr("daily.title"), 84, titleBox(), Color::white(), true));
    iconButton(page, "return btn", "back", "", ui::at({0, 1}, {110, -110}, {130, 130}), [] {
        if (DailyPage::Instance) DailyPage::Instance->OnReturnClick();
    });

    // Today: its day and difficulty, its result, Play, and the streaks.
    daily.dayTitle = &oneLine(uiText(page, "day", "", 64, ui::at(kTop, {0, -255}, {960, 84}), Color::white(), true));
    daily.dayState = &oneLine(uiText(page, "state", "", 46, ui::at(kTop, {0, -340}, {960, 60}), kPale));
    daily.streakLine = &oneLine(uiText(page, "streak", "", 44, ui::at(kTop, {0, -400}, {960, 60}), kGold, true));
    uiButton(page, "play btn", "button_green", tr("home.play"), 72, ui::at(kTop, {0, -490}, {500, 130}), [] {
        if (DailyPage::Instance) DailyPage::Instance->OnPlayToday();
    });

    // The calendar: the month between its two arrows, the weekdays, the days.
    daily.prevBtn = &iconButton(page, "prev btn", "prev", "", ui::at(kTop, {-400, -650}, {130, 130}), [] {
        if (DailyPage::Instance) DailyPage::Instance->OnPrevMonth();
    });
    daily.monthTitle = &oneLine(uiText(page, "month", "", 58, ui::at(kTop, {0, -670}, {560, 90}), Color::white(), true));
    daily.nextBtn = &iconButton(page, "next btn", "next", "", ui::at(kTop, {400, -650}, {130, 130}), [] {
        if (DailyPage::Instance) DailyPage::Instance->OnNextMonth();
    });
    Node& heads = ui::addNode(page, "weekdays", ui::stretch());
    for (int c = 0; c < 7; ++c) oneLine(uiText(heads, "wd" + std::to_string(c), DateText::weekday(c), 38, ui::at(kTop, {column(c), kWeekdaysTop}, {kCell, 50}), kPale, true));
    Node& grid = ui::addNode(page, "calendar", ui::stretch());
    for (int i = 0; i < DailyPage::kCells; ++i) daily.cells.push_back(&dayCell(grid, i));
    daily.dayTile = Sprite::load("level_white");
    daily.todayTile = Sprite::load("level_yellow");
}

// Right of the levels button, under Play, and wider than it: a calendar,
// "Daily · Hard" and today's state under it.
void buildEntry(Node& home) {
    Node& b = uiButton(home, "daily btn", "button_daily", "", 0, ui::at(kMid, {190, -730}, {540, 130}), [] { DailyNav::openFromHome(); });
    // The icon's left edge sits 58 in (ui::at puts its pivot, the left edge, on the anchor);
    // the two lines start clear of its right edge at 138.
    uiImage(b, "icon", "btn_calendar", ui::at({0, 0.5f}, {58, 4}, {80, 80}));
    Node& title = oneLine(uiText(b, "title", "", 46, ui::stretch(146, 60, 24, 10), Color::white(), true));
    Node& state = oneLine(uiText(b, "state", "", 34, ui::stretch(146, 14, 24, 70), kGold, true));
    // Home is already up when the entry is made: filled now, and on every showing after.
    auto& entry = b.addComponent<DailyEntry>();
    entry.title = &title;
    entry.state = &state;
    entry.refresh();
}

} // namespace

void DailyScene::Build(Node& root) {
    buildPage(root);
    if (Node* home = root.tryFind("HomePage")) buildEntry(*home);
}
