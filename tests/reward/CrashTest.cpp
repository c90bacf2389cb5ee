// The game ending at any moment of a reward box loses no coins: a box left
// unopened gives its base coins at the next start, and coins still flying
// are credited then; what has landed is never credited twice.

#include "tests/reward/RewardSession.h"

#include <climits>
#include <functional>
#include <map>

using namespace reward;

namespace {

const std::string kBox = "BoxResultPage/content/";

// What a store holds of the player's economy when the game ends.
std::map<std::string, int> storedEconomy() {
    std::map<std::string, int> out;
    for (const char* key : {ApplicationModel::kCoinKey, GameManager::kCoinsInFlightKey, BoxResultPage::kBoxDueKey, FinishPage::kProgressKey})
        if (engine::PrefsStore::hasKey(key)) out[key] = engine::PrefsStore::getInt(key);
    return out;
}

// The next start on that store: the balance it begins with.
int balanceAtNextStart(const std::map<std::string, int>& store) {
    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = false;
    GameHarness h(o);
    MessageCenter::resetForTest();
    for (const auto& [key, value] : store) engine::PrefsStore::setInt(key, value);
    SceneBuilder::Build(h.root());
    h.frames(2);
    const int balance = ApplicationModel::DiamondCnt();
    EXPECT_TRUE(h.tapNode("HomePage/play btn"));
    h.frames(2);
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/coinNumber")), std::to_string(balance));
    EXPECT_EQ(engine::PrefsStore::getInt(GameManager::kCoinsInFlightKey), 0) << "credited once";
    EXPECT_EQ(engine::PrefsStore::getInt(BoxResultPage::kBoxDueKey), 0) << "claimed once";
    return balance;
}

struct Ending {
    const char* name;
    std::function<void(GameHarness&)> play;  // from the box's opening to the end of the game
    int balanceBefore;                       // what has landed when the game ends (a lower bound)
    int balanceAfter;                        // at the next start
};

class GameEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(GameEnds, NoCoinOfTheBoxIsLostOrCreditedTwice) {
    const Ending e = GetParam();
    std::map<std::string, int> store;
    {
        auto hp = startAt({9, 20});
        GameHarness& h = *hp;
        finish().Show(1, 9, 7);
        h.advance(2.4);
        ASSERT_TRUE(h.find("BoxResultPage")->activeSelf());
        e.play(h);
        EXPECT_GE(ApplicationModel::DiamondCnt(), e.balanceBefore);
        store = storedEconomy();
        EXPECT_EQ(store[FinishPage::kProgressKey], 0);
    }
    EXPECT_EQ(balanceAtNextStart(store), e.balanceAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, GameEnds,
    ::testing::Values(Ending{"BoxLeftUnopened", [](GameHarness& h) { h.advance(1.0); }, 20, 50},
                      Ending{"VideoWatchedCoinsNotYetLanded",
                             [](GameHarness& h) {
                                 h.advance(3.6);
                                 h.tapNode(kBox + "vedio btn");
                                 h.ads().finishReward(true);
                                 h.advance(1.0);
                             },
                             20, 80},
                      Ending{"HalfTheCoinsLanded",
                             [](GameHarness& h) {
                                 h.advance(3.6);
                                 h.tapNode(kBox + "noThanks btn");
                                 h.advance(2.45);
                             },
                             25, 50},
                      Ending{"AllLandedAndTheNextLevelOn",
                             [](GameHarness& h) {
                                 h.advance(3.6);
                                 h.tapNode(kBox + "noThanks btn");
                                 h.advance(3.0);
                                 EXPECT_EQ(levelLabel(h), "Exercise-2");
                             },
                             50, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored counts far beyond what play makes (another program, a damaged
// file) never wrap the balance: sums stop at the largest int and at 0, and
// each count outside its range gives one error line.
TEST(StoredCoins, HugeOrNegativeCountsSaturate) {
    struct Case {
        const char* name;
        std::map<std::string, int> store;
        int balance;
        int errors;
    };
    const std::string coin = ApplicationModel::kCoinKey, flying = GameManager::kCoinsInFlightKey, box = BoxResultPage::kBoxDueKey;
    const Case cases[] = {
        {"all of an int in flight", {{coin, 100}, {flying, INT_MAX}}, INT_MAX, 0},
        {"a box due on a full balance", {{coin, INT_MAX}, {box, 1}}, INT_MAX, 0},
        {"a huge box mark is one box", {{coin, 100}, {box, INT_MAX}}, 100 + BoxResultPage::kBaseCount, 1},
        {"negative counts", {{coin, -40}, {flying, -9}}, 0, 2},
    };
    for (const auto& c : cases) {
        engine::Log::Capture log;
        EXPECT_EQ(balanceAtNextStart(c.store), c.balance) << c.name;
        EXPECT_EQ(log.errors().size(), static_cast<size_t>(c.errors)) << c.name;
    }
}

} // namespace
