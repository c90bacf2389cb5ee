// Coins: the grant's flight to the counter, the balance rising as each coin
// lands, the counter that follows every change, and the more-coins offer.

#include "game/screens/CoinsController.h"
#include "game/screens/PageBase.h"
#include "tests/help/HelpSession.h"

using namespace help;

namespace {

// Checks coin grants and the more-coins offer by playing them in the headless game. A table row
// goes through a parameterized test that starts a level, grants coins or taps buttons, and
// advances game time before reading balance, labels, sounds and events. Balance, messages, sounds
// and the game manager are global, so a test calls startGame first, which sets the coins and
// clears message connections and played sounds. Listeners are connected after that call, and time
// has to pass before landings are checked.
struct Grant {
    int count;
    // Can be 0 while parts still has one entry: a grant of 3 raises the balance once with no coin
    // in the air.
    int coinsFlying;
    std::vector<int> parts;  // what each landing adds
};

class CoinGrant : public ::testing::TestWithParam<Grant> {};

TEST_P(CoinGrant, CoinsLandOneByOneAndTheEventFollowsTheLast) {
    const Grant g = GetParam();
    auto hp = startGame(true, 7);
    GameHarness& h = *hp;
    std::vector<int> balances;
    // Records each new total, not the amount added; the differences are worked out after the
    // landings.
    engine::ScopedConnection sub = MessageCenter::OnDiamondCntChange.connect([&](int to) {
        balances.push_back(to);
        // The balance is stored before anyone hears of it.
        EXPECT_EQ(ApplicationModel::DiamondCnt(), to);
    });
    bool done = false;
    gm().AddCoins(g.count, GameConstant::PlusCoin, [&] {
        done = true;
        EXPECT_TRUE(eventsNamed(h, GameConstant::CoinObtain).empty()) << "the completion runs before the event";
    });
    // The flying coins are counted after one frame, while all of them are still in the air.
    h.frames(1);
    int flying = 0;
    for (const auto& ch : h.find("PlayPage/coins")->children()) flying += ch->name() == "fly coin" ? 1 : 0;
    EXPECT_EQ(flying, g.coinsFlying);
    h.advance(2.0);
    // A grant without flying coins may raise the balance at once, so an empty list is required
    // only when something flies.
    if (g.coinsFlying > 0) {
        EXPECT_TRUE(balances.empty()) << "no coin lands before its flight ends";
    }
    h.advance(0.8);
    ASSERT_TRUE(done);
    std::vector<int> parts;
    int prev = 7;
    // std::exchange hands back the previous total while storing the new one. For the grant of 12,
    // totals 13 and 19 starting from 7 give parts 6 and 6.
    for (int b : balances) parts.push_back(b - std::exchange(prev, b));
    EXPECT_EQ(parts, g.parts);
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 7 + g.count);
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/coinNumber")), std::to_string(7 + g.count));
    EXPECT_EQ(played("flystar"), static_cast<int>(g.parts.size())) << "each rise is heard";
    if (g.coinsFlying > 0) {
        // Beside the counter, the grant, counted up landing by landing.
        EXPECT_TRUE(active(h, "PlayPage/coins/change"));
        // The figure shows the whole grant, so after ten landings of 5 it reads +50, not +5.
        EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/change/label")), "+" + std::to_string(g.count));
    }
    auto ev = eventsNamed(h, GameConstant::CoinObtain);
    // Must be an ASSERT, because the next lines index ev[0].
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(strParam(ev[0], "product_type"), "extra_coin");
    EXPECT_EQ(intParam(ev[0], "coin_num"), g.count);
    flying = 0;
    h.frames(1);
    for (const auto& ch : h.find("PlayPage/coins")->children()) flying += ch->name() == "fly coin" ? 1 : 0;
    EXPECT_EQ(flying, 0) << "landed coins are gone";
}

// An uneven grant puts its remainder on the last coin: 52 over ten coins is nine of 5, then 7. The
// generated names, such as Grant52In10, must stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(Amounts, CoinGrant,
                         ::testing::Values(Grant{50, 10, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}}, Grant{52, 10, {5, 5, 5, 5, 5, 5, 5, 5, 5, 7}},
                                           Grant{12, 2, {6, 6}}, Grant{3, 0, {3}}),
                         [](const auto& info) { return "Grant" + std::to_string(info.param.count) + "In" + std::to_string(info.param.parts.size()); });

TEST(Coins, TwoGrantsAtOnceBothLandAndAFallingBalanceIsSilent) {
    auto hp = startGame(true, 0);
    GameHarness& h = *hp;
    gm().AddCoins(50, GameConstant::boxeOpenSingle);
    gm().AddCoins(100, GameConstant::BoxOpenCoin);
    h.advance(3.5);
    // Each landing has to add to the current balance; if one flight wrote back a total taken at
    // its start, the sum would miss part of the other grant.
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 150);
    EXPECT_EQ(eventsNamed(h, GameConstant::CoinObtain).size(), 2u);
    // Drops the landing sounds, so the zero below speaks only of the falling balance.
    engine::Audio::resetForTest();
    ApplicationModel::setDiamondCnt(100);
    // No frame runs after the balance is set, so the label has to change within that call.
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/coinNumber")), "100");
    EXPECT_EQ(played("flystar"), 0);
}

// A paid hint shows what it cost by the counter, then the figure goes; a
// grant after it starts its own figure.
TEST(Coins, TheCounterShowsWhatAHintCostAndWhatAGrantBrings) {
    auto hp = startGame(true, 120);
    GameHarness& h = *hp;
    EXPECT_FALSE(active(h, "PlayPage/coins/change"));
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    h.frames(1);
    ASSERT_EQ(ApplicationModel::DiamondCnt(), 70);
    EXPECT_TRUE(active(h, "PlayPage/coins/change"));
    // The sign is U+2212, the true minus, not an ASCII hyphen. The escape takes exactly four hex
    // digits, so 50 stays as text.
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/change/label")), "\u221250");
    h.advance(CoinsController::kChangeHold + CoinsController::kChangeLeave + 0.1);
    EXPECT_FALSE(active(h, "PlayPage/coins/change"));
    gm().AddCoins(30, GameConstant::boxeOpenSingle);
    // Long enough for the coins to land, yet short enough that the figure has not left. It reads
    // +30, so the earlier cost of 50 is not mixed in.
    h.advance(2.8);
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/change/label")), "+30");
    h.advance(CoinsController::kChangeHold + CoinsController::kChangeLeave + 0.1);
    EXPECT_FALSE(active(h, "PlayPage/coins/change"));
}

TEST(Coins, ATemplateThatIsNoUiObjectCompletesAtOnceAndGrantsNothing) {
    auto hp = startGame(true, 10);
    GameHarness& h = *hp;
    engine::Node* saved = gm().flyCoinPrefab;
    engine::Node plain("not ui");
    // The manager now points at a local node, so the old template must be put back before this
    // test returns. The checks in between are EXPECTs, so a failed one still reaches that line.
    gm().flyCoinPrefab = &plain;
    bool done = false;
    gm().AddCoins(50, GameConstant::PlusCoin, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 10);
    EXPECT_TRUE(h.log().contains("the fly coin template must be a canvas object (with a RectTransform), and so must its target"));
    gm().flyCoinPrefab = saved;
}

struct Offer {
    bool ready;
    // Three states: true is watched to the end, false is closed early, and empty means no video
    // plays.
    std::optional<bool> earned;  // how the video ends, when one plays
    int coinsAfter;
    bool offerStaysOpen;
};

class MoreCoinsOffer : public ::testing::TestWithParam<Offer> {};

TEST_P(MoreCoinsOffer, TheVideoGrantsFiftyOnlyWhenWatchedToTheEnd) {
    const Offer o = GetParam();
    auto hp = startGame(true, 0);
    GameHarness& h = *hp;
    ASSERT_TRUE(h.tapNode("PlayPage/coins/plus btn"));
    EXPECT_EQ(played("Click"), 1);
    // Guards child(1) below; the template is child 0 and the open copy comes after it.
    ASSERT_EQ(h.find("Canvas")->childCount(), 2u) << "the template and its open copy";
    engine::Node* offer = &h.find("Canvas")->child(1);
    ASSERT_TRUE(offer->activeSelf());
    h.ads().rewardLoaded = o.ready;
    // With a video ready this tap removes the open copy, so the offer pointer must not be used
    // afterwards.
    ASSERT_TRUE(h.tapNode("Canvas/" + offer->name() + "/bg/vedio btn"));
    h.frames(1);
    EXPECT_EQ(h.find("Canvas")->childCount(), o.offerStaysOpen ? 2u : 1u);
    EXPECT_EQ(h.ads().rewardShowing(), o.ready);
    // Tests whether a value is present, not whether it is true: a video closed early holds false
    // and still has to be finished here.
    if (o.earned) h.ads().finishReward(*o.earned);
    h.advance(3.0);
    EXPECT_EQ(ApplicationModel::DiamondCnt(), o.coinsAfter);
    EXPECT_EQ(eventsNamed(h, GameConstant::CoinObtain).size(), o.coinsAfter > 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Videos, MoreCoinsOffer,
                         ::testing::Values(Offer{true, true, 50, false}, Offer{true, false, 0, false}, Offer{false, std::nullopt, 0, true}),
                         [](const auto& info) {
                             const Offer& o = info.param;
                             // The ready check comes first because the row without a video has an
                             // empty earned, which must not be dereferenced.
                             return std::string(!o.ready ? "NoVideoReady" : *o.earned ? "WatchedToTheEnd" : "ClosedEarly");
                         });

TEST(Coins, TheOfferClosesAndDoesNotOpenDuringAHint) {
    // 50 coins exactly cover the hint tapped later; with fewer, the walk-through would not start.
    auto hp = startGame(true, 50);
    GameHarness& h = *hp;
    ASSERT_TRUE(h.tapNode("PlayPage/coins/plus btn"));
    engine::Node* offer = &h.find("Canvas")->child(1);
    ASSERT_TRUE(h.tapNode("Canvas/" + offer->name() + "/bg/close btn"));
    h.frames(1);
    EXPECT_EQ(h.find("Canvas")->childCount(), 1u);
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    ASSERT_TRUE(gm().isTutorSolving());
    // The tap itself still lands; what shows the refusal is that Canvas keeps only its template.
    ASSERT_TRUE(h.tapNode("PlayPage/coins/plus btn"));
    h.frames(1);
    EXPECT_EQ(h.find("Canvas")->childCount(), 1u);
    // A counter that goes away records an opportunity for the extra-coin video.
    h.ads().calls.clear();
    h.find("PlayPage")->setActive(false);
    EXPECT_EQ(std::count(h.ads().calls.begin(), h.ads().calls.end(), "IsRewardReady extra_coin glimbrook"), 1);
}

} // namespace
