#include "game/board/BoardGrid.h"
#include "game/board/LevelCatalogue.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The worked 6 x 6 layout: exit on the right border in the third row.
const char* kWorked =
    R"({"x":6,"y":3,"width":6,"height":6,"lvid":1,"data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"minSteps":3,"blockCount":5})";

std::string catalogueOf(const std::string& levelJson) { return R"({"Exercise":[)" + levelJson + "]}"; }

LevelDesp worked() {
    std::string why;
    auto cat = LevelCatalogue::parse(catalogueOf(kWorked), &why);
    EXPECT_TRUE(cat) << why;
    return cat->groups.at(0).levels.at(0);
}

} // namespace

TEST(LevelCatalogue, ReadsTheWorkedLayout) {
    const LevelDesp lv = worked();
    EXPECT_EQ(lv.x, 6);
    EXPECT_EQ(lv.y, 3);
    EXPECT_EQ(lv.width, 6);
    EXPECT_EQ(lv.height, 6);
    EXPECT_EQ(lv.minSteps, 3);
    EXPECT_EQ(lv.blockCount, 5);
    EXPECT_EQ(lv.data(0, 5), 3);
    EXPECT_EQ(lv.data(4, 3), 5);
    EXPECT_EQ(exitCellOf(lv), (Int2{5, 2}));
    EXPECT_EQ(exitSideOf(lv), ExitSide::Right);
    EXPECT_EQ(checkLevel(lv), std::nullopt);
}

TEST(LevelCatalogue, KeepsDocumentOrderIgnoresUnknownAndDefaultsMissing) {
    std::string why;
    auto cat = LevelCatalogue::parse(
        R"({"Zeta":[{"lvid":1,"extra":{"a":[1,{"b":2}]},"note":"hi"}],"Alpha":[],"Mid":[{"width":3}]})", &why);
    ASSERT_TRUE(cat) << why;
    ASSERT_EQ(cat->groups.size(), 3u);
    EXPECT_EQ(cat->groups[0].name, "Zeta");
    EXPECT_EQ(cat->groups[1].name, "Alpha");
    EXPECT_EQ(cat->groups[2].name, "Mid");
    EXPECT_EQ(cat->indexOf("Mid"), 2);
    EXPECT_EQ(cat->indexOf("Nope"), -1);
    const LevelDesp& z = cat->groups[0].levels.at(0);
    EXPECT_EQ(z.lvid, 1);
    EXPECT_EQ(z.width, 0);
    EXPECT_TRUE(z.data.empty());
    EXPECT_EQ(cat->groups[2].levels.at(0).width, 3);
}

TEST(LevelCatalogue, WriteIsCompactInFieldOrderAndRoundTrips) {
    std::string why;
    auto cat = LevelCatalogue::parse(catalogueOf(kWorked), &why);
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->write(), catalogueOf(kWorked));
    auto again = LevelCatalogue::parse(cat->write(), &why);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->groups[0].levels, cat->groups[0].levels);
}

TEST(LevelCatalogue, MalformedDocumentsNameTheProblem) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "not valid JSON at byte"},
        {"{\"Exercise\":[", "not valid JSON at byte"},
        {"[1,2]", "the document is not a JSON object"},
        {R"({"Exercise":{}})", "group \"Exercise\" is not an array"},
        {R"({"Exercise":5})", "group \"Exercise\" is not an array"},
        {R"({"Exercise":[7]})", "group \"Exercise\" level 0 is not an object"},
        {R"({"Exercise":[{"width":"6"}]})", "group \"Exercise\" level 0: \"width\" is not an integer"},
        {R"({"Exercise":[{"x":1.5}]})", "group \"Exercise\" level 0: \"x\" is not an integer"},
        {R"({"Exercise":[{"lvid":99999999999}]})", "group \"Exercise\" level 0: \"lvid\" is out of range"},
        {R"({"Exercise":[{"data":[[1,2],[3]]}]})", "group \"Exercise\" level 0: \"data\" row 1 has 1 cells, row 0 has 2"},
        {R"({"Exercise":[{"data":[1,2]}]})", "group \"Exercise\" level 0: \"data\" row 0 is not an array"},
        {R"({"Exercise":[{"data":[["a"]]}]})", "group \"Exercise\" level 0: \"data\" holds a value that is not an integer"},
        {R"({"A":[],"A":[]})", "group \"A\" appears twice"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(LevelCatalogue::parse(c.text, &why)) << c.text;
        EXPECT_EQ(why.rfind(c.expected, 0), 0u) << c.text << " gave: " << why;
    }
}

// The compact path takes only the writer's own form and reads it as the JSON
// reader does; everything else (valid or not) goes to the JSON reader, so
// parse gives the same catalogue or the same error either way.
TEST(LevelCatalogue, CompactPathTakesOnlyTheWritersFormAndAgreesWithJson) {
    const std::string w = kWorked;
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = catalogueOf(w);
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        std::string text;
        bool compact; // read by the compact path
    };
    const Case cases[] = {
        {catalogueOf(w), true},
        {catalogueOf(w) + "\n", true},
        {"{}", true},
        {R"({"A":[],"B b-1":[]})", true},
        {with("\"x\":6", "\"x\":-6"), true},
        {with("\"lvid\":1", "\"lvid\":2147483647"), true},
        {with("\"lvid\":1", "\"lvid\":-2147483648"), true},
        {with("[0,0,0,0,0,0]]", "[0,0,0,0,0,0],[7,0,0,0,0,0]]"), true},
        {" " + catalogueOf(w), false},                                  // a space before
        {with("{\"x\":6,", "{ \"x\":6,"), false},                      // a space inside
        {catalogueOf(w) + "x", false},                                  // text after the end
        {with("\"x\":6,\"y\":3", "\"y\":3,\"x\":6"), false},          // members in another order
        {with("\"minSteps\":3", "\"minSteps\":3,\"extra\":1"), false},   // a member more
        {with("\"x\":6", "\"x\":-0"), false},
        {with("\"x\":6", "\"x\":06"), false},                          // not JSON
        {with("\"x\":6", "\"x\":6.0"), false},
        {with("\"x\":6", "\"x\":6e0"), false},
        {with("\"lvid\":1", "\"lvid\":2147483648"), false},            // out of range
        {with("\"lvid\":1", "\"lvid\":99999999999"), false},
        {with("[0,0,0,0,0,0]]", "[0,0,0,0,0]]"), false},              // a short row
        {with("\"data\":[[2,2,0,0,0,3],", "\"data\":[[],"), false},      // an empty row
        {R"({"A":[{"x":1,"y":1,"width":0,"height":0,"lvid":1,"data":[],"minSteps":0,"blockCount":0}]})", false},
        {with("Exercise", "Ex\\u0065rcise"), false},                   // an escape in a name
        {with("Exercise", "Übung"), false},                            // beyond ASCII
        {R"({"A":[],"A":[]})", false},                                 // a group twice
        {with("]}", "]"), false},                                      // cut short
    };
    for (const auto& c : cases) {
        const auto fast = LevelCatalogue::parseCompact(c.text);
        EXPECT_EQ(fast.has_value(), c.compact) << c.text;
        std::string jsonWhy, parseWhy;
        const auto json = LevelCatalogue::parseJson(c.text, &jsonWhy);
        const auto parsed = LevelCatalogue::parse(c.text, &parseWhy);
        ASSERT_EQ(parsed.has_value(), json.has_value()) << c.text;
        EXPECT_EQ(parseWhy, jsonWhy) << c.text;
        if (fast) {
            ASSERT_TRUE(json) << c.text << " gave " << jsonWhy;
            EXPECT_TRUE(*fast == *json) << c.text;
        }
        if (parsed && json) {
            EXPECT_TRUE(*parsed == *json) << c.text;
        }
    }
}

TEST(LevelCheck, FindsEachBrokenInvariant) {
    struct Case {
        const char* name;
        std::function<void(LevelDesp&)> breakIt;
        const char* expected; // start of the reason
    };
    const Case cases[] = {
        {"width disagrees with data", [](LevelDesp& l) { l.width = 7; }, "\"data\" is 6 rows of 6 cells"},
        {"tiny board", [](LevelDesp& l) { l.height = 1; }, "the board is 6 x 1 cells; the game plays boards of 5 x 5 to 8 x 8"},
        {"value above blockCount", [](LevelDesp& l) { l.data(5, 0) = 9; }, "cell (row 5, column 0) holds 9"},
        {"negative value", [](LevelDesp& l) { l.data(5, 0) = -1; }, "cell (row 5, column 0) holds -1"},
        {"car missing", [](LevelDesp& l) { l.data(3, 0) = l.data(4, 0) = 0; }, "car 4 is missing"},
        {"one-cell car", [](LevelDesp& l) { l.data(4, 0) = 0; }, "car 4 fills 1 cells"},
        {"four-cell car", [](LevelDesp& l) { l.data(4, 2) = 5; }, "car 5 fills 4 cells"},
        {"bent car", [](LevelDesp& l) { l.data(4, 5) = 0, l.data(5, 4) = 5; }, "car 5 is not a straight line"},
        {"split car", [](LevelDesp& l) { l.data(0, 1) = 0, l.data(0, 3) = 2; }, "car 2 is not a straight line"},
        {"exit off the board", [](LevelDesp& l) { l.x = 7; }, "the exit (x 7, y 3) is outside the board"},
        {"exit inside", [](LevelDesp& l) { l.x = 3, l.y = 3; }, "the exit (x 3, y 3) is not on the border"},
        {"target long", [](LevelDesp& l) { l.data(2, 3) = 1; }, "the target car (1) is 3 cells long"},
        {"target off the exit row", [](LevelDesp& l) { l.y = 4; }, "the target car is not in the exit's row"},
        {"target across a top exit", [](LevelDesp& l) { l.x = 2, l.y = 1; }, "the target car must lie vertically"},
        {"no cars", [](LevelDesp& l) { l.blockCount = 0; }, "\"blockCount\" is 0"},
    };
    for (const auto& c : cases) {
        LevelDesp lv = worked();
        c.breakIt(lv);
        auto why = checkLevel(lv);
        ASSERT_TRUE(why) << c.name;
        EXPECT_EQ(why->rfind(c.expected, 0), 0u) << c.name << " gave: " << *why;
    }
}

// Found by CatalogueFuzz: a blockCount of 766666666 sized the per-car table
// of the check at 15 GB and ran out of memory.
TEST(LevelCheck, RefusesMoreCarsThanTheBoardHoldsBeforeCountingThem) {
    for (int count : {19, 766666666, INT_MAX}) {
        LevelDesp lv = worked();
        lv.blockCount = count;
        auto why = checkLevel(lv);
        ASSERT_TRUE(why) << count;
        EXPECT_EQ(*why, "\"blockCount\" is " + std::to_string(count) + ", more cars than a 6 x 6 board holds");
    }
    LevelDesp full = worked();
    full.blockCount = 18; // as many two-cell cars as 36 cells hold: checked car by car
    auto why = checkLevel(full);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "car 6 is missing from the grid");
}

TEST(LevelCheck, AcceptsExitsOnEverySide) {
    // A 5 x 5 board, target car vertical in column 2, exits top and bottom.
    LevelDesp lv(1, 1, 2, IntGrid(5, 5));
    lv.width = 5, lv.height = 5;
    lv.data(1, 2) = lv.data(2, 2) = 1;
    lv.data(0, 0) = lv.data(0, 1) = 2;
    lv.x = 3, lv.y = 1;
    EXPECT_EQ(exitSideOf(lv), ExitSide::Top);
    EXPECT_EQ(checkLevel(lv), std::nullopt);
    lv.y = 5;
    EXPECT_EQ(exitSideOf(lv), ExitSide::Bottom);
    EXPECT_EQ(checkLevel(lv), std::nullopt);
    // The same board turned: horizontal target, exit on the left.
    LevelDesp h = worked();
    h.x = 1;
    EXPECT_EQ(exitSideOf(h), ExitSide::Left);
    EXPECT_EQ(checkLevel(h), std::nullopt);
}

TEST(LevelCheck, CatalogueNamesGroupAndIndex) {
    std::string why;
    auto cat = LevelCatalogue::parse(R"({"Exercise":[)" + std::string(kWorked) + "," + kWorked + "]}", &why);
    ASSERT_TRUE(cat);
    EXPECT_EQ(checkCatalogue(*cat), "group \"Exercise\" level 1: \"lvid\" is 1, expected 2");
    cat->groups[0].levels[1].lvid = 2;
    EXPECT_EQ(checkCatalogue(*cat), std::nullopt);
    cat->groups[0].levels[1].data(0, 0) = 0;
    EXPECT_EQ(checkCatalogue(*cat), "group \"Exercise\" level 1: car 2 fills 1 cells (cars are 2 or 3 cells long)");
    cat->add(LevelGroup{"Empty", {}});
    cat->groups[0].levels[1].data(0, 0) = 2;
    EXPECT_EQ(checkCatalogue(*cat), "group \"Empty\" has no levels");
}

TEST(BoardGrid, ExtractsCarsInNumberAndScanOrder) {
    const LevelDesp lv = worked();
    const IntGrid map = BoardGrid::copyMap(lv.data, lv.width, lv.height);
    EXPECT_EQ(map, lv.data);
    const auto blocks = BoardGrid::getAllBlocks(map, lv.blockCount, lv.width, lv.height);
    ASSERT_EQ(blocks.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(blocks[static_cast<size_t>(i)].value, i + 1);
    EXPECT_EQ(blocks[0].indexHolder, (std::vector<Int2>{{1, 2}, {2, 2}}));
    EXPECT_EQ(blocks[0].direct(), (Int2{1, 0}));
    EXPECT_EQ(blocks[0].directions(), (std::array<int, 2>{1, 3}));
    EXPECT_EQ(blocks[2].indexHolder, (std::vector<Int2>{{5, 0}, {5, 1}, {5, 2}}));
    EXPECT_EQ(blocks[2].direct(), (Int2{0, 1}));
    EXPECT_EQ(blocks[2].shape(), (std::array<int, 2>{1, 3}));
    EXPECT_EQ(blocks[2].directions(), (std::array<int, 2>{0, 2}));
    EXPECT_EQ(blocks[4].shape(), (std::array<int, 2>{3, 1}));
}

TEST(BoardGrid, SkippedAndOutOfRangeNumbersGiveNoCar) {
    IntGrid map = worked().data;
    map(3, 0) = map(4, 0) = 0; // car 4 gone
    map(5, 0) = map(5, 1) = 9; // above blockCount
    const auto blocks = BoardGrid::getAllBlocks(map, 5, 6, 6);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[3].value, 5);
    // copyMap keeps the out-of-range cells occupied, and fits any source size.
    const IntGrid copy = BoardGrid::copyMap(map, 6, 6);
    EXPECT_EQ(copy(5, 0), 9);
    const IntGrid wider = BoardGrid::copyMap(map, 7, 6);
    EXPECT_EQ(wider.cols(), 7);
    EXPECT_EQ(wider(0, 6), 0);
}

// Boards the game cannot lay out and draw are refused with their size, from
// a grid that agrees with them (they once showed an empty 6 x 6 board).
TEST(LevelCheck, BoardsOutsideFiveToEightCellsAreRefused) {
    for (Int2 size : {Int2{4, 6}, Int2{6, 4}, Int2{9, 9}, Int2{6, 9}, Int2{1000, 1000}}) {
        LevelDesp lv(1, 1, 1, IntGrid(size.y, size.x));
        lv.width = size.x, lv.height = size.y;
        lv.data(2, 0) = lv.data(2, 1) = 1;
        lv.x = size.x, lv.y = 3;
        auto why = checkLevel(lv);
        ASSERT_TRUE(why) << size.x << "x" << size.y;
        EXPECT_EQ(*why, "the board is " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                            " cells; the game plays boards of 5 x 5 to 8 x 8");
    }
    for (int side : {5, 8}) {
        LevelDesp lv(1, 1, 1, IntGrid(side, side));
        lv.width = lv.height = side;
        lv.data(2, 0) = lv.data(2, 1) = 1;
        lv.x = side, lv.y = 3;
        EXPECT_EQ(checkLevel(lv), std::nullopt) << side;
    }
}

// The README's limits: at most 24 groups (three pages of eight) and 500
// levels a group, refused before any level is looked at; and what the game
// needs to start: an "Exercise" group with a level.
TEST(LevelCheck, CatalogueLimitsAndTheGroupTheGameStartsIn) {
    const LevelDesp lv = worked();
    auto groupOf = [&](const std::string& name, int levels) {
        LevelGroup g{name, {}};
        for (int i = 0; i < levels; ++i) {
            g.levels.push_back(lv);
            g.levels.back().lvid = i + 1;
        }
        return g;
    };
    LevelCatalogue cat;
    cat.add(groupOf("Exercise", 500));
    for (int g = 1; g < 24; ++g) cat.add(groupOf("G" + std::to_string(g), 1));
    EXPECT_EQ(checkCatalogue(cat), std::nullopt);
    EXPECT_EQ(checkGameCatalogue(cat), std::nullopt);
    cat.add(groupOf("G24", 1));
    EXPECT_EQ(checkCatalogue(cat), "25 groups, more than the 24 the group list shows");
    EXPECT_EQ(checkGameCatalogue(cat), checkCatalogue(cat));

    LevelCatalogue big;
    big.add(groupOf("Exercise", 501));
    EXPECT_EQ(checkCatalogue(big), "group \"Exercise\" has 501 levels, more than 500 a group");

    LevelCatalogue noExercise;
    noExercise.add(groupOf("Welcome", 2));
    EXPECT_EQ(checkCatalogue(noExercise), std::nullopt) << "a package of levels to convert needs no Exercise";
    EXPECT_EQ(checkGameCatalogue(noExercise), "no group \"Exercise\" with a level");
    EXPECT_EQ(checkGameCatalogue(LevelCatalogue{}), "the catalogue has no groups");
}
