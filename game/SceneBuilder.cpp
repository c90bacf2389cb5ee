#include "game/SceneBuilder.h"

#include "game/HelpScene.h"

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Ui.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/play/PageWiring.h"
#include "game/screens/CanvasScreenAutoFix.h"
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
    const float tall = 1 / aspect >= MainCameraAutoFix::kThreshold ? 1 / aspect / MainCameraAutoFix::kWideRatio : 1.0f;
    const float h = 2 * SceneBuilder::kCameraHalfHeight * std::max(1.0f, tall);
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
    Node& hint = spriteNode(car, "arrow", "hint_arrow", kOrderHintArrow, {}, 1.2f);
    hint.setActive(false);
    desp.arrowSprite = &hint;
    gm.carPrefab = &car;
}

void buildBoard(Node& root, GameManager& gm) {
    Node& board = root.addChild("Board");
    board.setLocalPosition({0, -0.35f});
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
    uiText(page, "subtitle", "slide the cars, free the red one", 46, ui::at(top, {0, -430}, {1000, 80}), kPale);
    // A small parking scene as the title picture: half-size pictures of a
    // 5 x 5 board (cells of 102 units) and three cars.
    Node& pic = ui::addNode(page, "picture", ui::at(mid, {0, 180}, {550, 550}));
    uiImage(pic, "board", "5X5", ui::stretch());
    auto cell = [](float c, float r) { return Float2{-255 + 102 * c, 255 - 102 * r}; };
    uiImage(pic, "red car", "_2X1redCar_right", ui::at(mid, cell(2, 2.5f), {204, 102}));
    uiImage(pic, "truck", "_1X3", ui::at(mid, cell(4.5f, 1.5f), {102, 306}));
    uiImage(pic, "bus", "_3X1", ui::at(mid, cell(1.5f, 4.5f), {306, 102}));
    uiImage(pic, "exit", "exit-5", ui::at(mid, {265, 0}, {20, 102}));
    uiText(page, "continue", "Continue", 48, ui::at(mid, {0, -240}, {800, 70}), kPale);
    home.currProgress = &uiText(page, "currProgress", "", 96, ui::at(mid, {0, -330}, {900, 120}), kGold, true);
    uiButton(page, "play btn", "button_green", "Play", 84, ui::at(mid, {0, -560}, {600, 180}), [] {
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
    play.currlevelInfo = &uiText(page, "currlevelInfo", "", 84, ui::at(top, {0, -105}, {700, 110}), Color::white(), true);
    uiText(page, "moves title", "MOVES", 40, ui::at(top, {0, -195}, {400, 60}), kPale);
    play.moves = &uiText(page, "moves", "0", 76, ui::at(top, {0, -265}, {400, 90}), kGold, true);
    iconButton(page, "home btn", "home", "", ui::at({0, 1}, {110, -110}, {130, 130}), [] {
        if (PlayPage::Instance) PlayPage::Instance->OnHomeClick();
    });
    uiText(page, "goal", "Drive the red car out", 40, ui::at(top, {0, -372}, {900, 60}), kPale);
    play.undoBtn = &onOffButton(page, "undo btn", "undo", "Undo", ui::at(bottom, {-210, 250}, {140, 140}));
    play.restartBtn = &onOffButton(page, "restart btn", "restart", "Restart", ui::at(bottom, {0, 250}, {140, 140}));
    gm.hintBtn = &iconButton(page, "hint btn", "hint", "Hint", ui::at(bottom, {210, 250}, {140, 140}), [] {});
    // The bottom bar clears the notch area of tall screens.
    for (Node* b : {play.undoBtn, play.restartBtn, gm.hintBtn}) b->addComponent<IosScreenBottom>();
    play.RefreshButtons(0);
}

void buildAdBreak(Node& root, GameManager& gm) {
    Node& ad = pageNode(root, "adBreakGo", 40);
    uiImage(ad, "dim", "", ui::stretch(), Color::black(0.75f)).addComponent<ModalLayer>();
    uiText(ad, "label", "Ad break", 80, ui::at({0.5f, 0.5f}, {}, {800, 120}), Color::white(), true);
    gm.adBreakGo = &ad;
}

} // namespace

void SceneBuilder::Build(Node& root) {
    Node& camNode = root.addChild("Main Camera");
    auto& cam = camNode.addComponent<Camera>();
    cam.halfHeight = kCameraHalfHeight;
    cam.background = Color::rgb(0x2a2f73);
    camNode.addComponent<MainCameraAutoFix>();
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
    SettingPage::Build(root);
    // Popups over every page (the more-coins offer) open on "Canvas".
    Node& overlay = pageNode(root, "Canvas", 50);
    overlay.setActive(true);
    Node* playNode = root.find("PlayPage");
    if (PlayPage* play = playNode ? playNode->getComponent<PlayPage>() : nullptr) HelpScene::Build(*playNode, overlay, gm, *play);
    PageWiring::Connect(root, gm);
    // One line over everything, such as "progress cannot be saved right now".
    NoticeLine::Build(root);
}
