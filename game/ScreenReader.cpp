#include "game/ScreenReader.h"

#include "engine/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/Text.h"
#include "game/board/BoardRules.h"
#include "game/board/CarPalette.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/AccessText.h"
#include "game/screens/FinishPage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/PageBase.h"
#include "game/screens/TutorBanner.h"

#include <array>

using namespace engine;

namespace {

// Pages and popups, the topmost first: the first one shown is what the
// player is on. Popups are named by their title.
constexpr std::array<const char*, 12> kPages{"Canvas",    "RateUs",       "SettingPage", "BoxResultPage", "ReplayPage", "FinishPage",
                                             "adBreakGo", "PlayPage/tip", "PlayPage",    "LevelsPage",    "ModelsPage", "HomePage"};

bool shown(const Node* n) { return n && n->activeInHierarchy() && !n->isDestroying(); }

std::string titleOf(const Node& n) {
    if (const Node* t = n.tryFind("bg/title"))
        if (auto* text = t->getComponent<Text>()) return text->text;
    return {};
}

// The first text of a button that says something (its label or caption).
std::string labelOf(const Node& n) {
    if (auto* t = n.getComponent<Text>(); t && !t->text.empty()) return t->text;
    for (const auto& c : n.children())
        if (c->activeSelf())
            if (std::string s = labelOf(*c); !s.empty()) return s;
    return {};
}

// The line above the board: the tutorial's words while they show, else the level's goal.
std::string goalLine() {
    if (TutorBanner* banner = TutorBanner::Instance; banner && banner->showing()) return PageBase::labelText(banner->line);
    App* app = App::current();
    if (!app) return {};
    // The moves-to-go counter stands in the goal line's place when it is on.
    if (Node* toGo = app->root().tryFind("PlayPage/to go"); toGo && toGo->activeSelf()) return PageBase::labelText(toGo);
    return PageBase::labelText(app->root().tryFind("PlayPage/goal"));
}

} // namespace

std::string ScreenReader::describe(const CarBlockDesp& car, const GameManager& gm) {
    AccessText::CarWords w;
    w.colour = CarPalette::colourName(car.blockValue);
    w.length = static_cast<int>(car.holders.size());
    w.vertical = car.direction.y != 0;
    if (!car.holders.empty()) {
        w.column = car.holders.front().x + 1;
        w.row = car.holders.front().y + 1;
        const Int2 backStep = w.vertical ? Int2{0, -1} : Int2{-1, 0};
        w.backFree = BoardRules::freeRun(gm.play().map, car.holders.front(), backStep);
        w.forwardFree = BoardRules::freeRun(gm.play().map, car.holders.back(), Int2{-backStep.x, -backStep.y});
    }
    return AccessText::car(w);
}

std::string ScreenReader::pageNow(std::string& words) {
    App* app = App::current();
    if (!app) return {};
    Node& root = app->root();
    for (const char* path : kPages) {
        Node* n = root.tryFind(path);
        if (!shown(n)) continue;
        if (std::string_view(path) == "Canvas") {
            // The overlay is always on; a popup on it is any shown child with a title.
            Node* top = nullptr;
            for (const auto& c : n->children())
                if (shown(c.get()) && !titleOf(*c).empty()) top = c.get();
            if (!top) continue;
            if (page_ != "Canvas/" + top->name()) words = titleOf(*top);
            return "Canvas/" + top->name();
        }
        if (page_ == path) return path;
        const std::string_view name(path);
        if (name == "PlayPage") {
            const PlayState& p = gm_.play();
            const ExitSide side = BoardRules::exitSide(p.escapeP, p.width);
            static constexpr std::array<const char*, 4> kSide{"left", "right", "top", "bottom"};
            const bool across = side == ExitSide::Left || side == ExitSide::Right;
            const char* sideName = kSide[static_cast<size_t>(side)];
            const int line = (across ? p.escapeP.y : p.escapeP.x) + 1;
            const int cars = static_cast<int>(gm_.allBlocks.size());
            words = gm_.flow.shared().active()
                        ? AccessText::boardOpened(gm_.flow.shared().title(), p.width, p.height, sideName, line, cars)
                        : AccessText::levelOpened(PageBase::groupTitle(ApplicationModel::currModelName()), ApplicationModel::currLevelIndex() + 1, p.width, p.height, sideName,
                                                  line, cars);
        } else if (name == "LevelsPage") {
            const LevelsPage* l = n->getComponent<LevelsPage>();
            words = AccessText::page(name, l ? PageBase::groupTitle(l->currGroupName) : std::string());
        } else if (name == "PlayPage/tip") {
            words = titleOf(*n);
        } else {
            words = AccessText::page(name, {});
        }
        return path;
    }
    return {};
}

void ScreenReader::boardWords(std::vector<std::string>& parts) {
    if (gm_.play().currMoves != moves_) {
        if (moves_ >= 0) parts.push_back(AccessText::moves(gm_.play().currMoves));
        moves_ = gm_.play().currMoves;
    }
    // The car the keys chose, else the one last touched: a finger's choice
    // is said as it touches, and its place again once its move is made.
    CarBlockDesp* car = gm_.keys.chosen();
    if (car) {
        touched_ = {};
    } else {
        if (CarBlockDesp* held = gm_.input.selectedCar) touched_ = NodeRef(&held->node());
        Node* last = touched_.get();
        car = last && !last->isDestroying() ? last->getComponent<CarBlockDesp>() : nullptr;
    }
    Node* carNode = car ? &car->node() : nullptr;
    if (carNode != car_.get() || (car && car->holders != carCells_)) {
        // A car driving out is left unsaid: the result follows.
        if (car && gm_.userCanInput()) parts.push_back(describe(*car, gm_));
        car_ = carNode ? NodeRef(carNode) : NodeRef();
        carCells_ = car ? car->holders : std::vector<Int2>{};
    }
    const bool wayOut = gm_.play().redCarCanEscape && gm_.userCanInput();
    if (wayOut && !wayOut_) parts.push_back(AccessText::wayOutFree());
    wayOut_ = wayOut;
}

// The walk-through's step (a hint, or the tutorial) once its square shows,
// and the goal line above the board when it changes (the tutorial's words).
void ScreenReader::hintWords(std::vector<std::string>& parts) {
    const std::string text = goalLine();
    if (text != goal_ && !goal_.empty() && !text.empty()) parts.push_back(text);
    goal_ = text;
    const CarBlockDesp* car = gm_.isTutorSolving() ? gm_.hints.currTutorCar : nullptr;
    const std::vector<Int2> target = car ? car->tutorTargetHolders : std::vector<Int2>{};
    if (target == hintTarget_) return;
    hintTarget_ = target;
    if (target.empty() || car->holders.empty()) return;
    const bool vertical = car->direction.y != 0;
    const int by = vertical ? target.front().y - car->holders.front().y : target.front().x - car->holders.front().x;
    if (by == 0) return;
    const char* way = vertical ? (by > 0 ? "down" : "up") : (by > 0 ? "right" : "left");
    parts.push_back(AccessText::hint(CarPalette::colourName(car->blockValue), static_cast<int>(car->holders.size()), way, by > 0 ? by : -by));
}

void ScreenReader::update(float) {
    App* app = App::current();
    if (!app) return;
    std::vector<std::string> parts;
    std::string pageWords;
    const std::string page = pageNow(pageWords);
    // The result is said as the finish page opens, even under a popup that
    // opens with it (the rating prompt); it then names the page too.
    Node* finishNode = app->root().tryFind("FinishPage");
    const bool finish = shown(finishNode);
    if (finish && !finishShown_) {
        if (const FinishPage* f = finishNode->getComponent<FinishPage>(); f && !f->resultWords.empty()) {
            parts.push_back(f->resultWords);
            if (page == "FinishPage") pageWords.clear();
        }
    }
    finishShown_ = finish;
    if (page != page_) {
        page_ = page;
        if (!pageWords.empty()) parts.push_back(pageWords);
        if (page == "PlayPage") {
            // The level's words cover its start: what follows is news.
            moves_ = gm_.play().currMoves;
            car_ = {};
            touched_ = {};
            carCells_.clear();
            wayOut_ = gm_.play().redCarCanEscape && gm_.userCanInput();
            goal_ = goalLine();
            hintTarget_.clear();
        }
    }
    if (page_ == "PlayPage") hintWords(parts);
    if (page_ == "PlayPage" && !gm_.keys.onButtons()) boardWords(parts);
    Button* focus = KeyboardFocus::focused();
    Node* focusNode = focus ? &focus->node() : nullptr;
    const Node* on = focusNode ? focusNode->childNamed("toggle_on") : nullptr;
    const int state = on ? (on->activeSelf() ? 1 : 0) : -1;
    // A new focus, or the focused switch pressed.
    if (focusNode != focused_.get() || state != focusedState_) {
        focused_ = focusNode ? NodeRef(focusNode) : NodeRef();
        focusedState_ = state;
        if (focusNode) parts.push_back(AccessText::button(focusNode->name(), labelOf(*focusNode), state));
    }
    if (parts.empty()) return;
    std::string line;
    for (const std::string& p : parts) line += (line.empty() ? "" : " ") + p;
    app->platform().announce(line);
}
