// What a screen reader hears: the words for a car, a move count and a
// result; a hint's step; a level solved by keys with the spoken words alone telling where
// the cars stand; the pages and the focused buttons named as the keys move.

#include "engine/Script.h"
#include "game/screens/AccessText.h"
#include "tests/play/PlaySession.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

using namespace play;

namespace {

TEST(AccessWords, CarsInWords) {
    const struct {
        AccessText::CarWords car;
        const char* words;
    } cases[] = {
        {{"blue", 3, true, 3, 2, 0, 2}, "Blue truck, column 3, rows 2 to 4, can move down 2"},
        {{"orange", 2, false, 1, 4, 0, 3}, "Orange car, row 4, columns 1 to 2, can move right 3"},
        {{"red", 2, false, 2, 3, 1, 2}, "Red car, row 3, columns 2 to 3, can move left 1 or right 2"},
        {{"light blue", 2, true, 6, 5, 4, 0}, "Light blue car, column 6, rows 5 to 6, can move up 4"},
        {{"green", 3, false, 4, 1, 0, 0}, "Green truck, row 1, columns 4 to 6, cannot move"},
    };
    for (const auto& c : cases) EXPECT_EQ(AccessText::car(c.car), c.words);
    EXPECT_EQ(AccessText::moves(1), "1 move");
    EXPECT_EQ(AccessText::moves(0), "0 moves");
    EXPECT_EQ(AccessText::finished(3, 1, 2, "Bomb used"), "Solved in 3 moves, 1 star. The best is 2. Bomb used.");
    EXPECT_EQ(AccessText::button("setting btn", "", -1), "Settings, button");
    EXPECT_EQ(AccessText::button("music", "Sound", 0), "Sound, off, button");
}

struct Spoken : ::testing::Test {
    std::unique_ptr<GameHarness> h;
    void SetUp() override {
        h.reset();
        h = gameOn(kLevels);
        h->frames(1);
    }
    // Runs key commands and returns what was announced meanwhile, a line each.
    std::string keys(const std::string& text) {
        h->platform().clearAnnouncements();
        const engine::ScriptParse p = engine::parseScript(text);
        EXPECT_TRUE(p.ok()) << p.error;
        engine::ScriptRunner r(h->app(), p.commands);
        for (int i = 0; i < 20000 && !r.finished(); ++i) {
            r.beforeFrame();
            if (!r.finished()) h->frames(1);
        }
        EXPECT_EQ(r.exitCode(), 0) << r.error();
        h->advance(0.3);
        return said();
    }
    std::string said() const {
        std::string out;
        for (const std::string& s : h->platform().announcements()) out += s + "\n";
        return out;
    }
};

// Level T-1: 6 x 6, exit on the right of the third row; the target car on
// that row, an upright truck (car 2) across its way in the fifth column,
// a truck and a car on the top row, a car on the bottom row.
TEST_F(Spoken, ALevelIsSolvedByKeysFromTheWordsAlone) {
    h->platform().clearAnnouncements();
    openLevel(*h, 0);
    h->frames(1);
    EXPECT_EQ(said(), "Level T 1. A 6 by 6 board, the exit on the right of row 3, 5 cars. Tab chooses a car, the arrows move it.\n");
    // Tab goes through the cars in reading order, each in words.
    const std::string tour = keys("key Tab\nkey Tab\nkey Tab\nkey Tab\n");
    EXPECT_EQ(tour, "Green truck, row 1, columns 1 to 3, cannot move\n"
                    "Yellow truck, row 1, columns 4 to 6, cannot move\n"
                    "Red car, row 3, columns 2 to 3, can move left 1 or right 1\n"
                    "Orange truck, column 5, rows 3 to 5, can move up 1 or down 1\n");
    // Down a cell: the truck's new place, and the way out opens.
    EXPECT_EQ(keys("key Down\n"), "Orange truck, column 5, rows 4 to 6, can move up 2 The red car's way out is free: press Enter to drive it out.\n");
    // Enter counts the truck's run and the drive-out, and the finish page gives the result.
    EXPECT_EQ(keys("key Return\nwait 3\n"), "2 moves\nSolved in 2 moves, 3 stars. The best is 2.\n");
}

// A paid hint's step is said once its square shows: the truck, down a cell.
TEST_F(Spoken, AHintsStepIsSaid) {
    ApplicationModel::setDiamondCnt(500);
    openLevel(*h, 0);
    h->frames(1);
    const std::string hint = keys("key H\nwait 1\n");
    EXPECT_NE(hint.find("Hint: move the orange truck down 1."), std::string::npos) << hint;
    // Tab then chooses the hinted car, and its step ends the walk-through's words.
    EXPECT_EQ(keys("key Tab\n"), "Orange truck, column 5, rows 3 to 5, can move up 1 or down 1\n");
}

TEST_F(Spoken, PagesAndFocusedButtonsAreNamed) {
    // Home's buttons in reading order; Enter on the cog opens the settings.
    EXPECT_EQ(keys("key Tab\nkey Tab\n"), "Settings, button\nPlay, button\n");
    const std::string opened = keys("key Shift+Tab\nkey Return\n");
    EXPECT_NE(opened.find("Settings\n"), std::string::npos) << opened;
    // A switch says its state, and says it again when pressed (close and the
    // language row come first).
    const std::string row = keys("key Tab\nkey Tab\nkey Tab\n");
    EXPECT_NE(row.find("Vibration, on, button"), std::string::npos) << row;
    EXPECT_NE(keys("key Return\n").find("Vibration, off, button"), std::string::npos);
}

} // namespace
