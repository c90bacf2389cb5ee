// The game ending at any moment of a reward box loses no coins: a box left
// unopened gives its base coins at the next start, and coins still flying
// are credited then; what has landed is never credited twice, wherever the
// game ends: after any write the store commits, the next start (and a start
// after one that ends in its turn) gives the balance the player is owed.

#include "tests/reward/RewardSession.h"

#include <climits>
#include <functional>
#include <map>
#include <vector>

using namespace reward;

namespace {

const std::string kBox = "BoxResultPage/content/";
using Economy = std::map<std::string, int>;

// What a store holds of the player's economy.
Economy economyIn(engine::PrefsBackend& store) {
    Economy out;
    for (const char* key : {ApplicationModel::kCoinKey, GameManager::kCoinsInFlightKey, BoxResultPage::kBoxDueKey, FinishPage::kProgressKey})
        if (auto v = store.findInt(key)) out[key] = *v;
    return out;
}
Economy storedEconomy() { return economyIn(engine::PrefsStore::backend()); }

// The store in memory, noting the economy it would hold on disk after each
// write it commits (each change made outside a batch, and each outermost
// batch at its end): the states a game killed at any moment leaves.
class Commits final : public engine::PrefsBackend {
public:
    explicit Commits(std::vector<Economy>& states) : states_(states) {}
    std::optional<int> findInt(std::string_view key) override { return inner_.findInt(key); }
    std::optional<std::string> findString(std::string_view key) override { return inner_.findString(key); }
    void setInt(std::string_view key, int value) override { inner_.setInt(key, value), commit(); }
    void setString(std::string_view key, std::string_view value) override { inner_.setString(key, value), commit(); }
    bool hasKey(std::string_view key) override { return inner_.hasKey(key); }
    void deleteKey(std::string_view key) override { inner_.deleteKey(key), commit(); }
    void deleteAll() override { inner_.deleteAll(), commit(); }
    void beginBatch() override { ++depth_; }
    void endBatch() override {
        if (depth_ > 0 && --depth_ == 0) commit();
    }

private:
    void commit() {
        if (depth_ > 0) return;
        Economy now = economyIn(inner_);
        if (states_.empty() || states_.back() != now) states_.push_back(std::move(now));
    }
    engine::MemoryPrefs inner_;
    std::vector<Economy>& states_;
    int depth_ = 0;
};

std::string describe(const Economy& e) {
    std::string out;
    for (const auto& [key, value] : e) out += (out.empty() ? "" : ", ") + key + " " + std::to_string(value);
    return "{" + out + "}";
}

// The next start on that store: the balance it begins with. With `again`,
// the start is also ended after each write it commits, and the start after
// that must give the same balance (each store once: starts are the slow part).
int balanceAtNextStart(const Economy& store, bool again = true) {
    static std::map<Economy, int> known;
    if (auto it = known.find(store); it != known.end() && again) return it->second;
    std::vector<Economy> states;
    int balance = 0;
    {
        GameHarness::Options o;
        o.buildScene = false;
        o.drawing = false;
        GameHarness h(o);
        engine::PrefsStore::use(std::make_unique<Commits>(states));
        MessageCenter::resetForTest();
        for (const auto& [key, value] : store) engine::PrefsStore::setInt(key, value);
        states.clear();
        SceneBuilder::Build(h.root());
        h.frames(2);
        balance = ApplicationModel::DiamondCnt();
        EXPECT_TRUE(h.tapNode("HomePage/play btn"));
        h.frames(2);
        EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/coinNumber")), std::to_string(balance));
        EXPECT_EQ(engine::PrefsStore::getInt(GameManager::kCoinsInFlightKey), 0) << "credited once";
        EXPECT_EQ(engine::PrefsStore::getInt(BoxResultPage::kBoxDueKey), 0) << "claimed once";
    }
    if (again) {
        for (const Economy& s : states)
            EXPECT_EQ(balanceAtNextStart(s, false), balance) << "a start that ends with " << describe(s) << " in the store, from " << describe(store);
        known[store] = balance;
    }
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
    Economy store;
    std::vector<Economy> states;
    {
        Start from{9, 20};
        from.store = [&states] { return std::make_unique<Commits>(states); };
        auto hp = startAt(from);
        GameHarness& h = *hp;
        finish().Show(1, 9, 7);
        h.advance(2.4);
        ASSERT_TRUE(h.find("BoxResultPage")->activeSelf());
        states.clear();
        e.play(h);
        EXPECT_GE(ApplicationModel::DiamondCnt(), e.balanceBefore);
        store = storedEconomy();
        EXPECT_EQ(store[FinishPage::kProgressKey], 0);
    }
    EXPECT_EQ(balanceAtNextStart(store), e.balanceAfter);
    // Ended after any write on the way: the box is still owed (its base
    // coins), or its grant is, never both.
    const int unopened = 20 + BoxResultPage::kBaseCount;
    int before = unopened;
    for (const Economy& s : states) {
        const int balance = balanceAtNextStart(s);
        EXPECT_TRUE(balance == unopened || balance == e.balanceAfter) << "the game ended with " << describe(s) << ": " << balance << " at the next start";
        EXPECT_GE(balance, before) << "the game ended with " << describe(s);
        before = balance;
    }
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
        EXPECT_EQ(balanceAtNextStart(c.store, false), c.balance) << c.name;
        EXPECT_EQ(log.errors().size(), static_cast<size_t>(c.errors)) << c.name;
    }
}

} // namespace
