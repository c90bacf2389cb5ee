#include "game/HelpScene.h"

#include "engine/Animator.h"
#include "engine/Sprite.h"
#include "engine/ui/Ui.h"
#include "engine/Strings.h"
#include "game/board/GameConstant.h"
#include "game/play/GameManager.h"
#include "game/screens/CoinsController.h"
#include "game/screens/IosScreenBottom.h"
#include "game/screens/PageBase.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/PlayPage.h"
#include "game/screens/TutorBanner.h"

using namespace engine;

namespace {
const Color kInk = Color::rgb(0x2a2f73), kMuted = Color::rgb(0x565e92), kGold = Color::rgb(0xffe68f);
const Float2 kMid{0.5f, 0.5f};

Node& image(Node& parent, const std::string& name, const std::string& picture, const RectTransform::Layout& l, Color c = Color::white()) {
    Node& n = ui::addNode(parent, name, l);
    n.addComponent<Image>(picture.empty() ? nullptr : Sprite::load(picture), c);
    return n;
}

// The pages' labels: wrapped, and shrunk to fit when a language says more.
Node& text(Node& parent, const std::string& name, std::string s, float size, const RectTransform::Layout& l, Color c, bool bold = false) {
    return pagewidgets::uiText(parent, name, std::move(s), size, l, c, bold);
}

template <typename Fn>
Node& button(Node& parent, const std::string& name, const std::string& picture, const std::string& label, float size, const RectTransform::Layout& l,
             Fn onClick) {
    Node& b = image(parent, name, picture, l);
    b.addComponent<Button>().addListener(onClick);
    if (!label.empty()) text(b, "label", label, size, ui::stretch(0, 8, 0, 0), Color::white(), true);
    return b;
}

GameManager* gm() { return GameManager::Instance; }

// The hint button's attention look: a gold ring that swells and fades
// around the icon, and a price tag (a coin and "50") that bobs above it,
// clear of the bulb, of the ring at rest and of the label under the button.
void buildHintAttention(Node& hint) {
    Node& glow = image(hint, "light mask", "glow_ring", ui::at(kMid, {}, {150, 150}), kGold.withAlpha(0.6f));
    glow.setSiblingIndex(0);
    glow.setActive(false);
    // The tag floats above the ring at its widest (the ring swells by 1.3),
    // its bob kept inside the room between the row and the board.
    Node& pop = image(hint, "pop", "price_tag", ui::at(kMid, {0, 150}, {98, 46}));
    image(pop, "coin", "coin", ui::at({0, 0.5f}, {19, 1}, {30, 30}));
    Node& price = text(pop, "price", "50", 27, ui::stretch(48, 4, 2, 0), kInk, true);
    price.getComponent<Text>()->alignment = Text::Align::MiddleLeft;
    pop.setActive(false);
    AnimState s;
    s.name = "hint";
    s.length = 1.2f;
    s.loop = true;
    s.tracks.push_back({"light mask", AnimProperty::ScaleX, {{0, 1}, {0.6f, 1.3f}, {1.2f, 1}}});
    s.tracks.push_back({"light mask", AnimProperty::ScaleY, {{0, 1}, {0.6f, 1.3f}, {1.2f, 1}}});
    s.tracks.push_back({"light mask", AnimProperty::Alpha, {{0, 0.7f}, {0.6f, 0.15f}, {1.2f, 0.7f}}});
    s.tracks.push_back({"pop", AnimProperty::PositionY, {{0, 150}, {0.6f, 158}, {1.2f, 150}}});
    auto& anim = hint.addComponent<Animator>();
    anim.addState(std::move(s));
    anim.setEnabled(false);
}

// A dialog over a dimmed screen: "bg" holds the title, the line of text, a
// picture of what it offers (`sign`: a coin, a video) and the close button;
// the caller adds its other buttons to "bg".
Node& dialog(Node& parent, const std::string& name, const std::string& title, const std::string& line, const std::string& sign) {
    Node& d = ui::addNode(parent, name, ui::stretch());
    image(d, "dim", "", ui::stretch(), Color::black(0.6f)).addComponent<ModalLayer>();
    Node& bg = image(d, "bg", "panel", ui::at(kMid, {0, 40}, {820, 640}));
    // The title keeps clear of the close button in the corner, both sides alike.
    text(bg, "title", title, 70, ui::at({0.5f, 1}, {0, -90}, {520, 100}), kInk, true);
    text(bg, "text", line, 44, ui::at({0.5f, 1}, {0, -210}, {740, 120}), kMuted);
    image(bg, sign, sign, ui::at(kMid, {0, -45}, {110, 110}));
    Node& close = image(bg, "close btn", "close", ui::at({1, 1}, {-50, -50}, {90, 90}));
    close.addComponent<Button>();
    d.setActive(false);
    return d;
}
} // namespace

void HelpScene::Build(Node& page, Node& overlay, GameManager& g, PlayPage& play) {
    const Float2 bottom{0.5f, 0};
    if (auto* b = play.undoBtn ? play.undoBtn->getComponent<Button>() : nullptr) b->setListener([] { if (gm()) gm()->OnUndoClick(); });
    if (auto* b = play.restartBtn ? play.restartBtn->getComponent<Button>() : nullptr) b->setListener([] { if (gm()) gm()->OnRestartClick(); });
    if (g.hintBtn) {
        if (auto* b = g.hintBtn->getComponent<Button>()) b->setListener([] { if (gm()) gm()->OnHintClick(); });
        buildHintAttention(*g.hintBtn);
    }
    Node& bomb = pagewidgets::iconButton(page, "bomb btn", "bomb", tr("play.bomb"), ui::at(bottom, {-420, 250}, {140, 140}), [] { if (gm()) gm()->OnBombClick(); });
    Node& skip = pagewidgets::iconButton(page, "skip btn", "skip", tr("play.skip"), ui::at(bottom, {420, 250}, {140, 140}), [] { if (gm()) gm()->OnSkipClick(); });
    for (Node* b : {&bomb, &skip}) b->addComponent<IosScreenBottom>();
    g.bombBtn = &bomb;
    // Shown while an earned bomb waits for its car, just above the buttons.
    Node& bombTip = text(page, "bomb tip", tr("play.bomb_tip"), 46, ui::at(bottom, {0, 360}, {900, 64}), kGold, true);
    bombTip.addComponent<IosScreenBottom>();
    bombTip.setActive(false);
    g.bombTip = &bombTip;

    // The coin counter, right of the move count; its coin picture is where flying coins land.
    // Low enough that the plus's touch area stays clear of the levels button's.
    Node& coins = ui::addNode(page, "coins", ui::at({1, 1}, {-175, -265}, {290, 100}));
    image(coins, "bg", "button_blue", ui::stretch());
    // ui::at puts a node's pivot on its anchor: the coin's left edge and the
    // plus button's right edge sit just inside the pill, and the number fits
    // between them, shrinking for a long balance.
    image(coins, "_flycoin_anchor", "coin", ui::at({0, 0.5f}, {8, 0}, {86, 86}));
    Node& number = text(coins, "coinNumber", "0", 50, ui::at(kMid, {0, 0}, {104, 80}), Color::white(), true);
    if (auto* t = number.getComponent<Text>()) {
        t->bestFit = true;
        t->minSize = 22;
    }
    auto& counter = coins.addComponent<CoinsController>();
    counter.coinNumber = &number;
    // The change, just under the pill ("\u221250", "+30"): a white tag (slate in
    // the dark look) with the figure in green or red.
    Node& change = ui::addNode(coins, "change", ui::at({0.5f, 0}, {0, -48}, {170, 76}));
    change.addComponent<CanvasGroup>();
    image(change, "bg", "price_tag", ui::stretch());
    text(change, "label", "", 44, ui::stretch(0, 8, 0, 0), Color::rgb(CoinsController::kGainInk), true);
    change.setActive(false);
    counter.change = &change;
    pagewidgets::iconButton(coins, "plus btn", "plus", "", ui::at({1, 0.5f}, {-10, 0}, {76, 76}), [&counter] { counter.OnPlusClick(); });
    // The tutorial's words and bands, over the header and the bottom bar but under the popups.
    TutorBanner::Build(page);

    Node& fly = image(page, "flyCoin", "coin", ui::at(kMid, {}, {90, 90}));
    fly.setActive(false);
    g.flyCoinPrefab = &fly;

    // A hint for a video: the dialog shows a video, not a coin (no coins are paid).
    Node& tip = dialog(page, "tip", tr("play.hint_title"), tr("play.hint_text"), "icon_video");
    Node& tipBg = *tip.find("bg");
    button(tipBg, "vedio btn", "button_green", tr("play.watch"), 54, ui::at(kMid, {0, -200}, {420, 120}), [] {});
    button(tipBg, "consume coin btn", "button_blue", engine::Strings::plural("play.coins_price", GameConstant::HintPrice), 50, ui::at(kMid, {0, -200}, {420, 120}), [] {}).setActive(false);
    play.tip = &tip;

    Node& offer = dialog(overlay, "moreCoinstips", tr("play.more_coins_title"), engine::Strings::plural("play.more_coins_text", GameConstant::CoinCountFromVedio), "coin");
    button(*offer.find("bg"), "vedio btn", "button_green", tr("play.watch"), 54, ui::at(kMid, {0, -200}, {420, 120}), [] {});
    counter.moreCoinstips = &offer;
}
