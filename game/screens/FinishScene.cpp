#include "game/screens/FinishScene.h"

#include "engine/ui/Ui.h"
#include "engine/Strings.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/FinishPageEffect.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/RatingPage.h"
#include "game/screens/ReplayPage.h"
#include "game/screens/SettingPage.h"
#include "game/screens/SupportMail.h"
#include "game/services/StoreReview.h"

using namespace engine;
using namespace pagewidgets;

namespace {

const Float2 kMid{0.5f, 0.5f};

// Drawing orders: over the play page (10), under the ad break (40); the
// rating prompt over everything but the popups of "Canvas".
constexpr int kFinishOrder = 20;
constexpr int kBoxOrder = 25;
constexpr int kRateOrder = 45;
// The finish card sits this much lower than the page's middle (clear of the
// play page's goal line); the rating prompt covering it follows.
constexpr float kCardDrop = 60;

// The finish card's panel. The rating prompt's panel covers it whole, a
// little larger all round (the tag on the card's top edge too), so no part
// of the card (its title above all) shows cut off under the prompt.
constexpr Float2 kCardAt{0, -30};
constexpr Float2 kCardSize{820, 1120};
constexpr Float2 kNoteTag{340, 66};
constexpr float kPromptOverCard = kNoteTag.y / 2 + 10;

// The white panel behind a page's content.
Node& panel(Node& parent, const RectTransform::Layout& l) { return uiImage(parent, "panel", "panel_tall", l); }

Node& slicedBar(Node& parent, const std::string& name, const std::string& picture, const RectTransform::Layout& l) {
    Node& b = uiImage(parent, name, picture, l);
    auto* img = b.getComponent<Image>();
    img->type = Image::Type::Sliced;
    img->border = {30, 30, 30, 30};
    return b;
}

// The ten-star bar with the box icon at its end that fills with it.
void buildStarBar(Node& page, FinishPage& fin) {
    Node& bar = ui::addNode(page, "progress", ui::at(kMid, {0, -125}, {640, 170}));
    // Over the track, clear of the box icon's bow at its right.
    oneLine(uiText(bar, "caption", tr("finish.bar_caption"), 36, ui::at(kMid, {-70, 66}, {480, 50}), kMuted));
    Node& track = slicedBar(bar, "progress", "bar_track", ui::at(kMid, {-70, -5}, {480, 56}));
    auto& slider = track.addComponent<Slider>();
    slider.interactable = false;
    Node& fill = slicedBar(track, "fill", "bar_fill", ui::stretch());
    slider.fillRect = NodeRef(&fill);
    slider.setValueWithoutNotify(0);
    fin.progressSlider = &track;
    fin.progressDesp = &uiText(bar, "progressDesp", "0/10", 42, ui::at(kMid, {-70, -68}, {200, 56}), kInk, true);
    // The box icon: a faint box under one that fills from the bottom.
    Node& box = ui::addNode(bar, "box", ui::at(kMid, {250, 0}, {140, 140}));
    uiImage(box, "empty", "reward_box", ui::stretch(), Color::rgb(0x2a2f73, 0.18f));
    Node& boxFill = uiImage(box, "boxFill", "reward_box", ui::stretch());
    auto* img = boxFill.getComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Vertical;
    img->fillOrigin = 0;
    img->setFillAmount(0);
    fin.boxFill = &boxFill;
    fin.boxOpened = Sprite::load("reward_box_open");
}

// The player's moves beside the best line, under the count: a row of marks
// each, the player's coloured by the review, and its line in words. Built
// with kStripMarks marks a row, placed and shown by FinishPage::ShowReview.
void buildStrip(Node& page, FinishPage& fin) {
    Node& strip = ui::addNode(page, "strip", ui::at(kMid, {0, -95}, {740, 170}));
    const struct {
        const char* name;
        const char* label;
        float y;
    } rows[] = {{"you", "finish.strip_you", 50}, {"best", "finish.strip_best", 0}};
    for (const auto& r : rows) {
        Node& label = oneLine(uiText(strip, std::string(r.name) + " label", tr(r.label), 34, ui::at(kMid, {-305, r.y}, {130, 46}), kMuted, true));
        label.getComponent<Text>()->alignment = Text::Align::MiddleRight;
        Node& row = ui::addNode(strip, r.name, ui::at(kMid, {50, r.y}, {560, 44}));
        for (int i = 0; i < FinishPage::kStripMarks; ++i) uiImage(row, "m" + std::to_string(i), "strip_mark", ui::at({0, 0.5f}, {0, 0}, {30, 30})).setActive(false);
    }
    oneLine(uiText(strip, "line", "", 36, ui::at(kMid, {0, -58}, {740, 50}), kInk, false));
    strip.setActive(false);
    fin.strip = &strip;
}

FinishPage& buildFinishPage(Node& root) {
    Node& page = pageNode(root, "FinishPage", kFinishOrder);
    auto& fin = page.addComponent<FinishPage>();
    uiImage(page, "dim", "", ui::stretch(), Color::black(0.55f)).addComponent<ModalLayer>();
    // A tap on the card (or around it) while the bar fills finishes the bar
    // at once; the page's own buttons take their taps first.
    auto& tap = page.addComponent<Button>();
    tap.pressedScale = 1;
    tap.pressedTint = Color::white();
    tap.addListener([] {
        if (FinishPage::Instance) FinishPage::Instance->FinishNow();
    });
    // Down to below the replay button under retry and next.
    fin.cardPanel = &panel(page, ui::at(kMid, kCardAt, kCardSize));
    // A soft glow behind the stars.
    uiImage(page, "glow", "light", ui::at(kMid, {0, 300}, {700, 380}), kGold.withAlpha(0.8f));
    uiText(page, "title", tr("finish.title"), 74, ui::at(kMid, {0, 445}, {760, 100}), kInk, true);
    Node& stars = ui::addNode(page, "stars", ui::at(kMid, {0, 290}, {560, 200}));
    // A faint slot under each star shows the stars not earned.
    auto starAt = [](int i) { return Float2{static_cast<float>(i - 1) * 170, i == 1 ? 25.0f : 0.0f}; };
    for (int i = 0; i < 3; ++i) uiImage(stars, "slot" + std::to_string(i), "star", ui::at(kMid, starAt(i), {150, 150}), Color::rgb(0x2a2f73, 0.15f));
    for (int i = 0; i < 3; ++i) uiImage(stars, "star" + std::to_string(i), "star", ui::at(kMid, starAt(i), {150, 150}));
    fin.starsTr = &stars;
    uiText(page, "moves title", tr("finish.moves"), 44, ui::at(kMid, {-150, 130}, {280, 60}), kMuted);
    fin.moves = &uiText(page, "moves", "0", 80, ui::at(kMid, {-150, 50}, {280, 100}), kInk, true);
    uiText(page, "best title", tr("finish.minimum"), 44, ui::at(kMid, {150, 130}, {280, 60}), kMuted);
    fin.best = &uiText(page, "best", "0", 80, ui::at(kMid, {150, 50}, {280, 100}), kInk, true);
    // A tag on the card's top edge when the level was passed with help: the
    // bomb's, or a skip.
    fin.note = &uiImage(page, "note", "price_tag", ui::at(kMid, kCardAt + Float2{0, kCardSize.y / 2}, kNoteTag));
    if (auto* tag = fin.note->getComponent<Image>()) {
        // Round ends kept, the middle stretched.
        tag->type = Image::Type::Sliced;
        tag->border = {30, 0, 30, 0};
    }
    uiText(*fin.note, "label", "", 36, ui::stretch(10, 4, 10, 0), kInk, true);
    fin.note->setActive(false);
    buildStrip(page, fin);
    buildStarBar(page, fin);
    // The celebration bursts from behind the stars, over the card, under the buttons.
    Node& eff = ui::addNode(page, "finishEff", ui::at(kMid, {0, 290}, {0, 0}));
    eff.addComponent<FinishPageEffect>();
    eff.setActive(false);
    fin.finishEff = &eff;
    fin.retry = &uiButton(page, "retry btn", "button_blue", tr("finish.retry"), 54, ui::at(kMid, {-180, -340}, {320, 100}), [] {
        if (FinishPage::Instance) FinishPage::Instance->Retry();
    });
    fin.next = &uiButton(page, "next btn", "button_green", tr("finish.next"), 54, ui::at(kMid, {180, -340}, {320, 100}), [] {
        if (FinishPage::Instance) FinishPage::Instance->Next();
    });
    // The replay of the best solution: a wider pill under retry and next, its
    // play sign drawn at the left end of the picture and the words beside it,
    // far enough down that each takes a finger apart from the two above.
    fin.showBest = &uiButton(page, "show best btn", "button_best", "", 0, ui::at(kMid, {FinishPage::kShowBestBesideShare, -492}, {480, 114}), [] {
        if (FinishPage::Instance) FinishPage::Instance->ShowBest();
    });
    // One line beside the icon, shrunk when long ("Лучшее решение").
    oneLine(uiText(*fin.showBest, "label", tr("finish.show_best"), 50, ui::stretch(110, 10, 20, 0), Color::white(), true));
    // Share beside it: the result as a line with the board's link.
    fin.share = &uiButton(page, "share btn", "button_blue", "", 0, ui::at(kMid, {245, -492}, {230, 114}), [] {
        if (FinishPage::Instance) FinishPage::Instance->Share();
    });
    oneLine(uiText(*fin.share, "label", tr("finish.share"), 46, ui::stretch(14, 8, 14, 0), Color::white(), true));
    // The whole card a little low, so its top edge stays clear under the
    // play page's goal line on every screen (their pages are 1920 high or more).
    for (const auto& child : page.children())
        if (auto* rt = child->name() != "dim" ? RectTransform::of(*child) : nullptr) rt->setAnchoredPosition(rt->anchoredPosition() + Float2{0, -kCardDrop});
    // What moves down when the strip takes its room under the count.
    for (Node* n : {page.childNamed("progress"), fin.retry, fin.next, fin.showBest, fin.share})
        if (n) fin.belowStrip.emplace_back(n, RectTransform::of(*n)->anchoredPosition());
    fin.cardAt = RectTransform::of(*fin.cardPanel)->anchoredPosition();
    fin.cardSize = kCardSize;
    return fin;
}

Node& buildBoxResultPage(Node& root) {
    Node& page = pageNode(root, "BoxResultPage", kBoxOrder);
    auto& box = page.addComponent<BoxResultPage>();
    Node& dim = uiImage(page, "dim", "", ui::stretch(), Color::black(0.7f));
    dim.addComponent<ModalLayer>();
    box.dim = &dim;
    Node& content = ui::addNode(page, "content", ui::stretch());
    content.addComponent<CanvasGroup>();
    box.content = &content;
    panel(content, ui::at(kMid, {0, 40}, {840, 1060}));
    uiText(content, "title", tr("box.title"), 84, ui::at(kMid, {0, 480}, {780, 110}), kInk, true);
    uiText(content, "subtitle", tr("box.subtitle"), 44, ui::at(kMid, {0, 395}, {780, 60}), kMuted);
    uiImage(content, "glow", "light", ui::at(kMid, {0, 180}, {620, 520}), kGold.withAlpha(0.9f));
    uiImage(content, "box", "reward_box", ui::at(kMid, {0, 175}, {380, 380}));
    Node& reward = ui::addNode(content, "reward", ui::at(kMid, {0, -90}, {400, 120}));
    uiImage(reward, "coin", "coin", ui::at(kMid, {-115, 0}, {110, 110}));
    box.coinBase = &uiText(reward, "coinBase", "+30", 96, ui::at(kMid, {60, 0}, {240, 120}), kInk, true);
    Node& video = uiButton(content, "vedio btn", "button_green", "", 0, ui::at(kMid, {0, -260}, {600, 160}), [&box] { box.OnVedioclick(); });
    uiText(video, "label", tr("box.double"), 54, ui::stretch(0, 10, 0, 0), Color::white(), true);
    // A plain light button with dark words: it reads at a glance, and the video stays the bright choice.
    box.noThanksBtn = &uiButton(content, "noThanks btn", "button_plain", tr("box.no_thanks"), 52, ui::at(kMid, {0, -412}, {460, 108}),
                                [&box] { box.OnNoThanksclick(); });
    if (auto* t = box.noThanksBtn->childNamed("label")->getComponent<Text>()) t->setColor(kInk);
    return page;
}

void buildRatePrompt(Node& root) {
    Node& page = pageNode(root, "RateUs", kRateOrder);
    auto& rating = page.addComponent<RatingPage>();
    // The service lives as long as its prompt, on the same node.
    auto& review = page.addComponent<StoreReview>();
    // Feedback goes out as the prepared support mail of the settings popup.
    review.supportMail = SupportMail::Send;
    review.prompt = [&rating](std::function<void(StoreReview::Answer)> onAnswer) { rating.Open(std::move(onAnswer)); };
    uiImage(page, "dim", "", ui::stretch(), Color::black(0.6f)).addComponent<ModalLayer>();
    Node& bg = panel(page, ui::at(kMid, kCardAt + Float2{0, -kCardDrop}, kCardSize + Float2{2, 2} * kPromptOverCard));
    bg.setName("bg");
    const Float2 top{0.5f, 1};
    uiImage(bg, "glow", "light", ui::at(top, {0, -380}, {700, 340}), kGold.withAlpha(0.6f));
    uiText(bg, "title", tr("rate.title"), 60, ui::at(top, {0, -115}, {760, 100}), kInk, true);
    uiText(bg, "text", tr("rate.text"), 40, ui::at(top, {0, -215}, {760, 60}), kMuted);
    for (int i = 0; i < 5; ++i)
        uiImage(bg, "star" + std::to_string(i), "star", ui::at(top, {static_cast<float>(i - 2) * 135, i == 2 ? -370.0f : -390.0f}, {115, 115}));
    using A = StoreReview::Answer;
    uiButton(bg, "rate btn", "button_green", tr("rate.rate"), 56, ui::at(top, {0, -640}, {560, 130}), [&rating] { rating.Answer(A::Rate); });
    uiButton(bg, "feedback btn", "button_blue", tr("rate.feedback"), 48, ui::at(top, {0, -800}, {560, 115}), [&rating] { rating.Answer(A::Feedback); });
    uiButton(bg, "later btn", "button_blue", tr("rate.later"), 42, ui::at(top, {-150, -965}, {280, 100}), [&rating] { rating.Answer(A::Postpone); });
    uiButton(bg, "never btn", "button_blue", tr("rate.never"), 42, ui::at(top, {150, -965}, {280, 100}), [&rating] { rating.Answer(A::Refuse); });
}

} // namespace

void FinishScene::Build(Node& root) {
    FinishPage& fin = buildFinishPage(root);
    fin.boxResultPage = &buildBoxResultPage(root);
    ReplayPage::Build(root);
    buildRatePrompt(root);
}
