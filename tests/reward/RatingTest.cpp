// The rating prompt after a solved level of the first group (from its second
// level on): each answer, where it leads, and whether the game asks again.

#include "game/screens/SupportMail.h"
#include "game/services/StoreReview.h"
#include "tests/reward/RewardSession.h"

#include <optional>

using namespace reward;

namespace {

StoreReview& review() { return *StoreReview::Instance; }

bool promptOpen(GameHarness& h) { return h.find("RateUs")->activeSelf(); }

// A solved level of "Welcome" (index 0 is its first level).
void finishWelcome(GameHarness& h, int index) {
    gm().GotoLevel("Welcome", index);
    h.frames(2);
    finish().Show(1, 8, 8);
    h.frames(2);
}

struct Rating {
    const char* name;
    const char* button;
    StoreReview::Store store;
    bool mailHook;
    std::optional<std::string> opened;  // the link handed to the platform
    std::optional<std::string> mailedTo;
    bool asksAgain;
    bool preparedMail = false; // opened: the settings popup's prepared support mail
};

class RatingAnswer : public ::testing::TestWithParam<Rating> {};

TEST_P(RatingAnswer, LeadsWhereItSaysAndIsKept) {
    const Rating r = GetParam();
    auto hp = startAt({});
    GameHarness& h = *hp;
    std::vector<std::string> opened, mailed;
    h.platform().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    review().store = r.store;
    if (r.mailHook) review().supportMail = [&](const std::string& to) { mailed.push_back(to); };
    finishWelcome(h, 1);
    ASSERT_TRUE(promptOpen(h));
    ASSERT_TRUE(h.tapNode(std::string("RateUs/bg/") + r.button));
    h.frames(1);
    EXPECT_FALSE(promptOpen(h));
    EXPECT_EQ(played("Click"), 1);
    std::vector<std::string> expected;
    if (r.opened) expected.push_back(*r.opened);
    if (r.preparedMail) expected.push_back(SupportMail::Link(GameLinks::SupportEmail, SupportMail::CurrentDevice()));
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(mailed, r.mailedTo ? std::vector<std::string>{*r.mailedTo} : std::vector<std::string>{});
    EXPECT_EQ(engine::PrefsStore::getInt(StoreReview::kNeverAskKey), r.asksAgain ? 0 : 1);
    // The finish page goes on under the prompt.
    h.advance(2.5);
    EXPECT_TRUE(h.find("FinishPage/next btn")->activeSelf());
    // Later levels: asked again only after a postpone, and not at once.
    int promptsLater = 0;
    for (int i = 2; i <= 5; ++i) {
        finishWelcome(h, i);
        if (promptOpen(h)) {
            ++promptsLater;
            EXPECT_EQ(i, 2 + StoreReview::kChancesBetweenPrompts) << "a put-off prompt waits its turn";
            h.tapNode("RateUs/bg/later btn");
        }
    }
    EXPECT_EQ(promptsLater, r.asksAgain ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RatingAnswer,
    ::testing::Values(Rating{"RateOnAndroid", "rate btn", StoreReview::Store::GooglePlay, false, "market://details?id=app.glimbrook.game", {}, false},
                      Rating{"RateOnIos", "rate btn", StoreReview::Store::AppStore, false,
                             "https://apps.apple.com/app/id6738145290?action=write-review", {}, false},
                      Rating{"RateWithNoStoreOpensTheGamesPage", "rate btn", StoreReview::Store::None, false, "https://glimbrook.app", {}, false},
                      Rating{"Feedback", "feedback btn", StoreReview::Store::None, true, {}, "support@glimbrook.app", false},
                      Rating{"FeedbackAsTheSupportMail", "feedback btn", StoreReview::Store::None, false, {}, {}, false, true},
                      Rating{"Refuse", "never btn", StoreReview::Store::None, false, {}, {}, false},
                      Rating{"Postpone", "later btn", StoreReview::Store::None, false, {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RatingPrompt, OnlyFromTheFirstGroupsSecondLevelOn) {
    auto hp = startAt({});
    GameHarness& h = *hp;
    finish().Show(3, 8, 8);  // Exercise-1
    h.frames(2);
    EXPECT_FALSE(promptOpen(h));
    finishWelcome(h, 0);
    EXPECT_FALSE(promptOpen(h));
    finishWelcome(h, 1);
    EXPECT_TRUE(promptOpen(h));
}

} // namespace
