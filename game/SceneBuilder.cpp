#include "game/SceneBuilder.h"

#include "game/HelpScene.h"
#include "game/ScreenReader.h"

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/ui/Ui.h"
#include "engine/Strings.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/play/PageWiring.h"
#include "game/screens/CanvasScreenAutoFix.h"
#include "game/screens/DailyScene.h"
#include "game/screens/DarkTheme.h"
#include "game/screens/EditorPage.h"
#include "game/screens/HandedLayout.h"
#include "game/screens/FinishScene.h"
#include "game/screens/HomePage.h"
#include "game/screens/IosScreenBottom.h"
#include "game/screens/LevelsScene.h"
#include "game/screens/MainCameraAutoFix.h"
#include "game/screens/NoticeLine.h"
#include "game/screens/PageBase.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/PlayPage.h"
#include "game/screens/SettingPage.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace pagewidgets;

namespace {

// Drawing orders, bottom to top. Cars draw at 0 and their hint arrows at 10
// (the hint work raises the pointed car to 70 over the mask at 60).
constexpr int kOrderBackground = -100;
constexpr int kOrderBoard = -20;
constexpr int kOrderRoad = -15;
constexpr int kOrderExit = -12;
constexpr int kOrderCar = 0;
constexpr int kOrderCarTip = 1;
constexpr int kOrderCarLight = 2;
constexpr int kOrderHintArrow = 10;
constexpr int kOrderExitArrow = 12;
constexpr int kOrderHintMask = 60;
constexpr int kOrderHintSquare = 69;

// The play page's bands, in page units: the header (level, moves, coins,
// goal line) reaches this far down from the top; the button row's round
// buttons (140 across) carry a caption reaching 26 below them and the
// hint's price tag 30 above, and the row keeps a gap over the ad banner.
constexpr float kHeaderDepth = 455;
constexpr float kRowButton = 140;
constexpr float kRowCaption = 26;
constexpr float kRowTag = 30;
constexpr float kRowGap = 16;
const char* const kRowButtons[] = {"bomb btn", "undo btn", "restart btn", "hint btn", "skip btn"};

// The bottom edge of the button row's buttons (their anchor and pivot)
// above the page's bottom edge, before the notch lift.
float rowBottom() { return bannerBand() + kRowGap + kRowCaption; }

// The board's height in the world: the middle of the band between the
// header and the button row (lifted on notched screens), so the space above
// and below it is the same on every screen shape.
float boardCentreY() {
    const Int2 screen{Screen::width(), Screen::height()};
    const Float2 page = pageSize();
    const float lift = IosScreenBottom::lifts(screen) ? IosScreenBottom::kLift : 0;
    const float rowTop = rowBottom() + lift + kRowButton + kRowTag;
    const float headerBottom = page.y - kHeaderDepth;
    const float fromMiddle = (rowTop + headerBottom) / 2 - page.y / 2;  // page units
    const float halfHeight = MainCameraAutoFix::fittedHalfHeight(SceneBuilder::kCameraHalfHeight, screen);
    return fromMiddle / page.y * 2 * halfHeight;
}

// Board sizes and heights we ship pictures for.
constexpr int kMinCells = 4;
constexpr int kMaxCells = 8;

Node& spriteNode(Node& parent, const std::string& name, const std::string& picture, int order, Float2 pos = {}, float scale = 1) {
    Node& n = parent.addChild(name);
    n.addComponent<SpriteRenderer>(Sprite::load(picture), order);
    n.setLocalPosition(pos);
    n.setLocalScale(scale);
    return n;
}

// A full-view sheet: a picture stretched over the widest screen at the
// camera's height (as the camera fitter will set it on tall screens).
Node& sheet(Node& parent, const std::string& name, const std::string& picture, int order, Color tint = Color::white()) {
    Node& n = spriteNode(parent, name, picture, order);
    auto* sr = n.getComponent<SpriteRenderer>();
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    const float fitted = MainCameraAutoFix::fittedHalfHeight(SceneBuilder::kCameraHalfHeight, {Screen::width(), Screen::height()});
    const float h = 2 * std::max(SceneBuilder::kCameraHalfHeight, fitted);
    sr->setSize({std::max(h * 1080.0f / 1920.0f, h * aspect) + 0.2f, h + 0.2f});
    sr->setColor(tint);
    return n;
}

void buildCarTemplate(Node& parent, GameManager& gm) {
    Node& car = spriteNode(parent, "carPrefab", "_2X1", kOrderCar);
    car.setActive(false);
    car.addComponent<BoxCollider>().fitToSprite();
    auto& desp = car.addComponent<CarBlockDesp>();
    desp._1X2 = Sprite::load("_1X2");
    desp._1X3 = Sprite::load("_1X3");
    desp._3X1 = Sprite::load("_3X1");
    desp._2X1 = Sprite::load("_2X1");
    desp._2X1redCar_left = Sprite::load("_2X1redCar_left");
    desp._2X1redCar_right = Sprite::load("_2X1redCar_right");
    desp._1X2redCar_down = Sprite::load("_1X2redCar_down");
    desp._1X2redCar_up = Sprite::load("_1X2redCar_up");
    desp.render = &car;
    // Car pictures span 2.55 units a cell at scale 1; the lights sit on the
    // front end, facing the exit.
    Node& tip = spriteNode(car, "tip", "tip", kOrderCarTip, {0, 0}, 1.6f);
    tip.setActive(false);
    desp.tip = &tip;
    const struct {
        const char* name;
        Float2 pos;
    } lights[] = {{"_light_left", {-2.35f, 0}}, {"_light_right", {2.35f, 0}}, {"_light_up", {0, 2.35f}}, {"_light_down", {0, -2.35f}}};
    for (const auto& l : lights) spriteNode(car, l.name, "light", kOrderCarLight, l.pos, 1.5f).setActive(false);
    // The roof mark (shown by the car-marks setting): dark ink on a white
    // disc, readable on every body colour; its order follows the car's.
    Node& mark = spriteNode(car, "mark", "mark_disc", kOrderCar + 3);
    mark.setActive(false);
    mark.addChild("label").addComponent<TextRenderer>("", 0.9f, Color::rgb(0x1f2430), true);
    desp.mark = &mark;
    desp.markDisc = Sprite::load("mark_disc");
    desp.markStar = Sprite::load("mark_star");
    Node& hint = spriteNode(car, "arrow", "hint_arrow", kOrderHintArrow, {}, 1.2f);
    hint.setActive(false);
    desp.arrowSprite = &hint;
    gm.carPrefab = &car;
}

void buildBoard(Node& root, GameManager& gm) {
    Node& board = root.addChild("Board");
    board.setLocalPosition({0, boardCentreY()});
    gm.parkBoard = &spriteNode(board, "parkBoard", "6X6", kOrderBoard);
    Node& moveZone = board.addChild("moveZone");
    gm.moveZone = &moveZone;
    gm.roard = &spriteNode(moveZone, "roard", "road", kOrderRoad);
    gm.escapeImg = &spriteNode(moveZone, "escapeImg", "exit-6", kOrderExit);
    Node& arrow = spriteNode(moveZone, "arrow", "arrow", kOrderExitArrow);
    arrow.setActive(false);
    gm.arrow = &arrow;
    // The hint overlay shares the cars' frame, so its square is placed in car coordinates.
    Node& mask = spriteNode(moveZone, "hintMask", "hint_veil", kOrderHintMask);
    mask.getComponent<SpriteRenderer>()->setSize({11.5f, 11.5f});
    mask.getComponent<SpriteRenderer>()->setColor(Color::black(0.7f));
    spriteNode(mask, "hint squar", "hint_square", kOrderHintSquare).setActive(false);
    mask.setActive(false);
    gm.hintMask = &mask;

    for (int w = kMinCells; w <= kMaxCells; ++w)
        for (int h = kMinCells; h <= kMaxCells; ++h)
            if (auto s = Sprite::load(std::to_string(w) + "X" + std::to_string(h))) gm.boards.push_back(std::move(s));
    for (int h = kMinCells; h <= kMaxCells; ++h)
        if (auto s = Sprite::load("exit-" + std::to_string(h))) gm.escapeImgs.push_back(std::move(s));
}

// ---- pages: one canvas each, laid out in units of a 1080 x 1920 screen

void buildHomePage(Node& root) {
    Node& page = pageNode(root, "HomePage", 30);
    auto& home = page.addComponent<HomePage>();
    // Full screen: nothing under the home page takes a touch.
    uiImage(page, "bg", "background", ui::stretch()).addComponent<ModalLayer>();
    const Float2 top{0.5f, 1}, mid{0.5f, 0.5f};
    uiText(page, "title", "Glimbrook", 150, ui::at(top, {0, -250}, {1000, 200}), Color::white(), true);
    // Clear of the title's glyphs even in the CJK face, which stands taller.
    uiText(page, "subtitle", tr("home.subtitle"), 46, ui::at(top, {0, -440}, {1000, 80}), kPale);
    // A small parking scene as the title picture: half-size pictures of a
    // 5 x 5 board (cells of 102 units) and three cars.
    // Drawn at 0.9 and a little low, so it keeps clear of the subtitle on
    // the squarer screens (a tablet, the desktop window).
    Node& pic = ui::addNode(page, "picture", ui::at(mid, {0, 150}, {550, 550}));
    pic.setLocalScale(0.9f);
    uiImage(pic, "board", "5X5", ui::stretch());
    auto cell = [](float c, float r) { return Float2{-255 + 102 * c, 255 - 102 * r}; };
    uiImage(pic, "red car", "_2X1redCar_right", ui::at(mid, cell(2, 2.5f), {204, 102}));
    uiImage(pic, "truck", "_1X3", ui::at(mid, cell(4.5f, 1.5f), {102, 306}));
    uiImage(pic, "bus", "_3X1", ui::at(mid, cell(1.5f, 4.5f), {306, 102}));
    uiImage(pic, "exit", "exit-5", ui::at(mid, {265, 0}, {20, 102}));
    uiText(page, "continue", tr("home.continue"), 48, ui::at(mid, {0, -230}, {800, 70}), kPale);
    home.currProgress = &oneLine(uiText(page, "currProgress", "", 96, ui::at(mid, {0, -330}, {900, 120}), kGold, true));
    uiButton(page, "play btn", "button_green", tr("home.play"), 84, ui::at(mid, {0, -560}, {600, 180}), [] {
        if (HomePage::Instance) HomePage::Instance->OnPlayClick();
    });
    iconButton(page, "setting btn", "settings", "", ui::at({1, 1}, {-110, -110}, {130, 130}), [] {
        if (HomePage::Instance) HomePage::Instance->OnSettingClick();
    });
    page.setActive(true);
}

void buildPlayPage(Node& root, GameManager& gm) {
    Node& page = pageNode(root, "PlayPage", 10);
    auto& play = page.addComponent<PlayPage>();
    const Float2 top{0.5f, 1}, bottom{0.5f, 0};
    // Level title between the home and levels buttons, level with them.
    play.currlevelInfo = &oneLine(uiText(page, "currlevelInfo", "", 84, titleBox(), Color::white(), true));
    // The move count a little left of the middle, clear of the coin counter on its right.
    // Narrow enough to stay left of the coin counter; a long word shrinks.
    uiText(page, "moves title", tr("play.moves"), 40, ui::at(top, {-50, -240}, {240, 54}), kPale);
    play.moves = &uiText(page, "moves", "0", 76, ui::at(top, {-50, -295}, {300, 90}), kGold, true);
    iconButton(page, "home btn", "home", "", ui::at({0, 1}, {110, -110}, {130, 130}), [] {
        if (PlayPage::Instance) PlayPage::Instance->OnHomeClick();
    });
    play.goal = &uiText(page, "goal", tr("play.goal"), 40, ui::at(top, {0, -395}, {900, 60}), kPale);
    // The moves-to-go counter, when switched on, stands in the goal line's place.
    play.toGo = &oneLine(uiText(page, "to go", "", 44, ui::at(top, {0, -395}, {900, 60}), kGold, true));
    play.toGo->setActive(false);
    const float row = rowBottom();
    play.undoBtn = &onOffButton(page, "undo btn", "undo", tr("play.undo"), ui::at(bottom, {-210, row}, {kRowButton, kRowButton}));
    play.restartBtn = &onOffButton(page, "restart btn", "restart", tr("play.restart"), ui::at(bottom, {0, row}, {kRowButton, kRowButton}));
    gm.hintBtn = &iconButton(page, "hint btn", "hint", tr("play.hint"), ui::at(bottom, {210, row}, {kRowButton, kRowButton}), [] {});
    // The bottom bar clears the notch area of tall screens.
    for (Node* b : {play.undoBtn, play.restartBtn, gm.hintBtn}) b->addComponent<IosScreenBottom>();
    play.RefreshButtons(0);
}

void buildAdBreak(Node& root, GameManager& gm) {
    Node& ad = pageNode(root, "adBreakGo", 40);
    uiImage(ad, "dim", "", ui::stretch(), Color::black(0.75f)).addComponent<ModalLayer>();
    uiText(ad, "label", tr("play.ad_break"), 80, ui::at({0.5f, 0.5f}, {}, {800, 120}), Color::white(), true);
    gm.adBreakGo = &ad;
}

} // namespace

void SceneBuilder::Build(Node& root) {
    Node& camNode = root.addChild("Main Camera");
    auto& cam = camNode.addComponent<Camera>();
    cam.halfHeight = kCameraHalfHeight;
    cam.background = Color::rgb(DarkTheme::kLightSky);
    camNode.addComponent<MainCameraAutoFix>();
    camNode.addComponent<DarkTheme>();
    sheet(root, "Background", "background", kOrderBackground);

    Node& gmNode = root.addChild("GameManager");
    auto& gm = gmNode.addComponent<GameManager>();
    buildCarTemplate(gmNode, gm);
    buildBoard(root, gm);
    buildPlayPage(root, gm);
    FinishScene::Build(root);
    buildAdBreak(root, gm);
    buildHomePage(root);
    LevelsScene::Build(root);
    DailyScene::Build(root);
    EditorPage::Build(root);
    SettingPage::Build(root);
    // Popups over every page (the more-coins offer) open on "Canvas".
    Node& overlay = pageNode(root, "Canvas", 50);
    overlay.setActive(true);
    Node* playNode = root.find("PlayPage");
    if (PlayPage* play = playNode ? playNode->getComponent<PlayPage>() : nullptr) {
        HelpScene::Build(*playNode, overlay, gm, *play);
        // The whole row (the bomb and skip buttons come with the help scene) on one line over the banner.
        for (const char* name : kRowButtons)
            if (Node* b = playNode->tryFind(name))
                if (auto* rt = RectTransform::of(*b)) rt->setAnchoredPosition({rt->anchoredPosition().x, rowBottom()});
        // Left-handed play: the button row, the corner buttons and the coin
        // counter change sides (the move count with it, to stay clear of it).
        auto& hand = playNode->addComponent<HandedLayout>();
        hand.mirrored.assign(std::begin(kRowButtons), std::end(kRowButtons));
        for (const char* name : {"home btn", "return btn", "coins", "moves title", "moves"}) hand.mirrored.emplace_back(name);
    }
    PageWiring::Connect(root, gm);
    root.addChild("ScreenReader").addComponent<ScreenReader>(gm);
    // One line over everything, such as "progress cannot be saved right now".
    NoticeLine::Build(root);
    widenTouchAreas(root);
}
