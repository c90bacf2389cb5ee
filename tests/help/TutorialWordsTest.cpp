// The first level's words: a line under the header names the car to move
// by its colour and kind and says which way, step by step; the header and
// the bottom bar are dimmed with the board while a step shows over the
// dark overlay.

#include "game/screens/PageBase.h"
#include "tests/help/HelpSession.h"

using namespace help;

namespace {

std::string line(GameHarness& h) { return PageBase::labelText(h.find("PlayPage/tutor/line")); }

// The overlay's solid middle covers the board's picture, frame and all;
// its soft edge lies outside it.
bool maskHidesTheBoard() {
    const engine::Bounds m = gm().hintMask->getComponent<engine::SpriteRenderer>()->bounds();
    const engine::Bounds solid{m.center, m.size * 0.84f};
    const engine::Bounds board = gm().parkBoard->getComponent<engine::SpriteRenderer>()->bounds();
    return solid.contains(board.min()) && solid.contains(board.max());
}

TEST(TutorialWords, SayWhatToDoAtEachStepUntilTheRedCarLeaves) {
    auto hp = startGame(false, 0);
    GameHarness& h = *hp;
    ASSERT_EQ(ApplicationModel::currModelName(), "Welcome");
    EXPECT_FALSE(active(h, "PlayPage/tutor")) << "no words before the tutorial starts";
    EXPECT_TRUE(active(h, "PlayPage/goal"));
    h.advance(1.0);
    // Welcome-1: the red car steps aside for the light blue truck, which
    // makes room for the green one below the orange truck in the red car's way.
    const std::vector<std::string> words = {"Drag the red car right", "Now drag the light blue truck up", "Now drag the green truck left",
                                            "Now drag the orange truck down", "Now drive the red car out"};
    ASSERT_EQ(gm().hints.hintSequeue.size(), words.size()) << "the later steps and the end action";
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(i);
        h.advance(0.35);
        ASSERT_TRUE(active(h, "PlayPage/tutor/line"));
        EXPECT_EQ(line(h), words[i]);
        EXPECT_FALSE(active(h, "PlayPage/goal")) << "the words stand in the goal's place";
        const bool last = i + 1 == words.size();
        EXPECT_EQ(active(h, "PlayPage/tutor/bands"), !last) << "the header dims with the dark overlay only";
        EXPECT_TRUE(maskHidesTheBoard());
        followStep(h);
    }
    // The last step's touch on the red car, its way free, drove it out.
    EXPECT_FALSE(gm().isTutorSolving());
    EXPECT_TRUE(gm().success());
    EXPECT_FALSE(active(h, "PlayPage/tutor")) << "the words go with the red car";
    EXPECT_TRUE(active(h, "PlayPage/goal"));
}

} // namespace
