// What a screen reader hears: the words for a car, a move count and a
// result, in English and in other languages' word order, cases and plural
// forms; a hint's step; a level solved by keys with the spoken words alone
// telling where the cars stand; a car chosen and moved by touch; the pages
// and the focused buttons named as the keys move.

#include "engine/Script.h"
#include "engine/Strings.h"
#include "game/screens/AccessText.h"
#include "tests/play/PlaySession.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

#include <functional>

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

// The same phrases in other languages: the tables' word order, the case a
// sentence needs and each count's plural form (Russian and Polish one, few
// and many; Japanese none).
TEST(AccessWords, OtherLanguagesOrderAndInflectTheirOwnWay) {
    struct Case {
        const char* lang;
        std::function<std::string()> say;
        const char* words;
    };
    const Case cases[] = {
        {"ru", [] { return AccessText::car({"blue", 3, true, 3, 2, 0, 2}); }, "Синий грузовик, столбец 3, ряды с 2 по 4, можно сдвинуть вниз на 2 клетки"},
        {"ru", [] { return AccessText::car({"red", 2, false, 2, 3, 1, 5}); },
         "Красная машина, ряд 3, столбцы с 2 по 3, можно сдвинуть влево на 1 клетку или вправо на 5 клеток"},
        {"ru", [] { return AccessText::levelOpened("Пристань", 3, 6, 6, "right", 3, 21); },
         "Уровень Пристань 3. Поле 6 на 6, выход справа в ряду 3, 21 машина. Tab выбирает машину, стрелки двигают её."},
        {"ru", [] { return AccessText::finished(22, 1, 14, "Бомба"); }, "Решено за 22 хода, 1 звезда. Лучший результат: 14. Бомба."},
        {"pl", [] { return AccessText::moves(1) + "|" + AccessText::moves(4) + "|" + AccessText::moves(12) + "|" + AccessText::moves(22); },
         "1 ruch|4 ruchy|12 ruchów|22 ruchy"},
        {"pl", [] { return AccessText::finished(5, 2, 5, ""); }, "Rozwiązane: 5 ruchów, 2 gwiazdki. Najlepszy wynik: 5."},
        {"de", [] { return AccessText::hint("light blue", 3, "down", 2); }, "Tipp: Schieb den hellblauen Lkw 2 Felder nach unten."},
        {"de", [] { return AccessText::car({"white", 2, false, 1, 6, 0, 1}); }, "Weißes Auto, Reihe 6, Spalten 1 bis 2, kann 1 Feld nach rechts fahren"},
        {"fr", [] { return AccessText::moves(0) + "|" + AccessText::moves(2); }, "0 coup|2 coups"},
        {"ja", [] { return AccessText::car({"green", 3, false, 4, 1, 0, 0}); }, "緑のトラック、1行目、4〜6列目、動かせない"},
        {"ja", [] { return AccessText::button("music", "サウンド", 1); }, "サウンド、オン、ボタン"},
        {"ko", [] { return AccessText::hint("orange", 2, "up", 1); }, "힌트: 주황색 차를 위로 1칸 옮기세요."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::Strings::setLanguage(c.lang));
        engine::Strings::clearMissing();
        EXPECT_EQ(c.say(), c.words) << c.lang;
        EXPECT_EQ(engine::Strings::missingKeys(), std::vector<std::string>{}) << c.lang;
    }
    engine::Strings::resetForTest();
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

// A finger's choice is said as it touches the car, and the car's new place
// after its move with the count, as the keys' choice is.
TEST_F(Spoken, ACarChosenAndMovedByTouchIsSaid) {
    openLevel(*h, 0);
    h->frames(1);
    h->platform().clearAnnouncements();
    dragCar(*h, 2, {0, -1});
    h->advance(0.5);
    EXPECT_EQ(said(), "Orange truck, column 5, rows 3 to 5, can move up 1 or down 1\n"
                      "1 move Orange truck, column 5, rows 4 to 6, can move up 2 The red car's way out is free: press Enter to drive it out.\n");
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
