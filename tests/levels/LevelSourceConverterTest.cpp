#include "game/play/GameManager.h"
#include "game/progress/LevelSourceConverter.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/UserData.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace LevelSourceConverter;

// The worked 6 x 6 layout, as the game's catalogue writes it.
const char* kWorkedLine =
    R"({"Exercise":[{"x":6,"y":3,"width":6,"height":6,"lvid":1,"data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"minSteps":3,"blockCount":5}]})";

// The same layout as a level source: cell indices from the bottom row.
std::string source(const std::string& levels, const std::string& display = "Exercise") {
    return R"({"packageTables":{"packages":[{"key":"p","num":0,"display":")" + display +
           R"(","needstar":3,"record":{"page":1},"levelTables":{"pages":[{"num":0,"title":"a"}],"levels":[)" + levels + "]}}]}}";
}
const std::string kWorkedLevel =
    R"({"key":"k","num":0,"width":6,"height":6,"x":6,"y":3,"level":["ExQ=","Hh8=","Ix0X","DAY=","CQoL"],"blockcount":5,"movecount":9,"solution":["a","b","c"],"challengeLevel":false})";

std::string readAll(const fs::path& p) {
    auto t = engine::readTextFile(p);
    return t ? *t : std::string("<missing>");
}

} // namespace

TEST(Base64, DecodesStrictly) {
    EXPECT_EQ(decodeBase64("ExQ="), (std::vector<uint8_t>{19, 20}));
    EXPECT_EQ(decodeBase64("Ix0X"), (std::vector<uint8_t>{35, 29, 23}));
    EXPECT_EQ(decodeBase64("Bw=="), (std::vector<uint8_t>{7}));
    EXPECT_EQ(decodeBase64(""), (std::vector<uint8_t>{}));
    for (const char* bad : {"ExQ", "ExR=", "Bx==", "Ex!=", "E===", "ExQ=ExQ=", "=xQ=", "Ex=Q", "ExQ=\n", " ExQ", "Ex-_"})
        EXPECT_EQ(decodeBase64(bad), std::nullopt) << bad;
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, {0}, {255, 1}, {1, 2, 3}, {0, 35, 63, 64}})
        EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes);
}

TEST(TakePosition, CountsCellsFromTheBottomRow) {
    struct Case {
        int width, height, index, row, col;
    };
    for (const Case c : {Case{6, 6, 0, 5, 0}, Case{6, 6, 35, 0, 5}, Case{5, 6, 7, 4, 2}, Case{6, 6, 19, 2, 1}}) {
        IntGrid board(c.height, c.width, 0);
        takePosition(board, c.index, 9, c.width, c.height);
        IntGrid expected(c.height, c.width, 0);
        expected(c.row, c.col) = 9;
        EXPECT_EQ(board, expected) << "index " << c.index;
    }
}

TEST(TakePosition, LogsACellOutsideTheBoardAndWritesNothing) {
    engine::Log::Capture log;
    IntGrid board(6, 6, 0);
    takePosition(board, 36, 2, 6, 6);
    EXPECT_EQ(board, IntGrid(6, 6, 0));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"-1 0 the block is out board "}));
}

TEST(Convert, WorkedLayoutGivesTheCatalogueLine) {
    std::string why;
    auto cat = convertText(source(kWorkedLevel), &why);
    ASSERT_TRUE(cat) << why;
    EXPECT_EQ(cat->write(), kWorkedLine);
}

TEST(Convert, LevelFieldsAndShortCarLists) {
    // num 0 with four solution entries; the second car string empty, so the
    // third is never read; a level with no car list; an out-of-board cell.
    const std::string levels =
        R"({"num":0,"width":6,"height":6,"x":6,"y":3,"level":["ExQ=","","Hh8="],"blockcount":3,"solution":["1","2","3","4"]},)"
        R"({"num":1,"width":5,"height":6,"x":5,"y":2,"blockcount":0,"solution":[]},)"
        R"({"num":2,"width":6,"height":6,"x":6,"y":3,"level":["ExQ=","JA=="],"blockcount":2,"solution":["1"]})";
    engine::Log::Capture log;
    std::string why;
    auto cat = convertText(source(levels), &why);
    ASSERT_TRUE(cat) << why;
    const auto& lv = cat->groups.at(0).levels;
    ASSERT_EQ(lv.size(), 3u);
    EXPECT_EQ(lv[0].lvid, 1);
    EXPECT_EQ(lv[0].minSteps, 4);
    EXPECT_EQ(lv[0].blockCount, 3);
    IntGrid onlyTarget(6, 6, 0);
    onlyTarget(2, 1) = onlyTarget(2, 2) = 1;
    EXPECT_EQ(lv[0].data, onlyTarget);
    EXPECT_EQ(lv[1].lvid, 2);
    EXPECT_EQ(lv[1].data, IntGrid(6, 5, 0));
    EXPECT_EQ(lv[1].x, 5);
    EXPECT_EQ(lv[1].y, 2);
    EXPECT_EQ(lv[2].data, onlyTarget);
    EXPECT_TRUE(log.contains("-1 0 the block is out board "));
}

TEST(Convert, RejectsBrokenSources) {
    struct Case {
        const char* name;
        std::string text;
        const char* mentions;
    };
    const std::string twoPackages =
        R"({"packageTables":{"packages":[{"display":"A","levelTables":{"levels":[]}},{"display":"A","levelTables":{"levels":[]}}]}})";
    const Case cases[] = {
        {"not json", "{\"packageTables\":", "JSON"},
        {"no package list", R"({"packageTables":{}})", "packages"},
        {"no level list", R"({"packageTables":{"packages":[{"display":"A","levelTables":{}}]}})", "levels"},
        {"no solution list", source(R"({"num":0,"width":6,"height":6,"x":6,"y":3,"level":["ExQ="]})"), "solution"},
        {"bad base64", source(R"({"num":0,"width":6,"height":6,"x":6,"y":3,"level":["ExQ"],"solution":[]})"), "base64"},
        {"same display twice", twoPackages, "\"A\""},
        {"empty board", source(R"({"num":0,"width":0,"height":6,"x":6,"y":3,"level":["ExQ="],"solution":[]})"), "0 x 6"},
        {"width not a number", source(R"({"num":0,"width":"6","height":6,"solution":[]})"), "width"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(convertText(c.text, &why)) << c.name;
        EXPECT_NE(why.find(c.mentions), std::string::npos) << c.name << ": " << why;
    }
}

TEST(TryParseData, WritesTheCatalogueBelowTheDataFolder) {
    TempDir dir;
    const fs::path out = tryParseData(source(kWorkedLevel), dir.path());
    EXPECT_EQ(out, dir.path() / "Resources" / "tessaroo" / "levelsData.json");
    EXPECT_EQ(readAll(out), kWorkedLine);
    // Nothing else is left in the folder (no temporary file).
    int files = 0;
    for (const auto& e : fs::directory_iterator(out.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(TryParseData, AFailedRunKeepsTheEarlierFile) {
    TempDir dir;
    ASSERT_FALSE(tryParseData(source(kWorkedLevel), dir.path()).empty());
    const fs::path out = dir.path() / "Resources" / "tessaroo" / "levelsData.json";
    engine::Log::Capture log;
    std::string why;
    EXPECT_TRUE(tryParseData(source(R"({"num":0,"width":6,"height":6,"level":["E!Q="],"solution":[]})"), dir.path(), &why).empty());
    EXPECT_NE(why.find("base64"), std::string::npos);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(readAll(out), kWorkedLine);
}

TEST(TryParseData, AFailedRunWritesNoFile) {
    TempDir dir;
    engine::Log::Capture log;
    EXPECT_TRUE(tryParseData("not json", dir.path()).empty());
    EXPECT_FALSE(fs::exists(dir.path() / "Resources" / "tessaroo" / "levelsData.json"));
}

TEST(TryParseData, ReadsTheSourceResourceIntoTheDataFolder) {
    TempDir dir;
    fs::create_directories(dir.path() / "assets" / "Resources");
    std::ofstream(dir.path() / "assets" / "Resources" / "SlideCrateGo_tessaroo.json") << source(kWorkedLevel);
    engine::Resources::setRootForTest(dir.path() / "assets");
    engine::UserData::setOverride(dir.path() / "data");
    GameManager().tryParseData();
    engine::Resources::setRootForTest({});
    engine::UserData::setOverride({});
    EXPECT_EQ(readAll(dir.path() / "data" / "Resources" / "tessaroo" / "levelsData.json"), kWorkedLine);
    // With no source resource: one error line and no file.
    engine::Log::Capture log;
    fs::remove_all(dir.path() / "data");
    engine::Resources::setRootForTest(dir.path() / "nothing");
    engine::UserData::setOverride(dir.path() / "data");
    GameManager().tryParseData();
    engine::Resources::setRootForTest({});
    engine::UserData::setOverride({});
    ASSERT_FALSE(log.errors().empty());
    EXPECT_EQ(log.errors().back(), "level conversion failed: the level source \"SlideCrateGo_tessaroo\" cannot be read");
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "Resources" / "tessaroo" / "levelsData.json"));
}

namespace {
// The worked layout with a chosen exit column, car strings and solution; its
// optimal solution is 5L2 3D3 1R3.
std::string workedLevel(int x, const std::string& cars, const std::string& solution) {
    return R"({"key":"k","num":0,"width":6,"height":6,"x":)" + std::to_string(x) + R"(,"y":3,"level":[)" + cars +
           R"(],"blockcount":5,"solution":[)" + solution + "]}";
}
const std::string kWorkedCars = R"("ExQ=","Hh8=","Ix0X","DAY=","CQoL")";
const std::string kWorkedSolution = R"("5L2","3D3","1R3")";
} // namespace

TEST(ReplaySolution, FollowsTheBoardRulesToTheExit) {
    const auto cat = convertText(source(workedLevel(6, kWorkedCars, kWorkedSolution)), nullptr);
    ASSERT_TRUE(cat);
    const LevelDesp& lv = cat->groups[0].levels[0];
    struct Case {
        std::vector<std::string> solution;
        const char* problem; // nullptr: escapes
    };
    const Case cases[] = {
        {{"5L2", "3D3", "1R3"}, nullptr},
        {{"5L1", "5L1", "3D3", "1R1", "1R2"}, nullptr},
        {{"5L2", "3D3"}, "the solution (2 moves) does not bring the target car to the exit"},
        {{}, "the solution (0 moves) does not bring the target car to the exit"},
        {{"1R3"}, "move 1 \"1R3\" runs car 1 into another car or off the board"},
        {{"5L2", "3D4"}, "move 2 \"3D4\" runs car 3 into another car or off the board"},
        {{"2L1"}, "move 1 \"2L1\" runs car 2 into another car or off the board"},
        {{"1U1"}, "move 1 \"1U1\" slides car 1 across its axis"},
        {{"9R1"}, "move 1 \"9R1\": there is no car 9"},
        {{"5L0"}, "move 1 \"5L0\" slides no cell"},
        {{"a"}, "move 1 \"a\" is not CAR DIRECTION CELLS (such as 4D2)"},
        {{"5X2"}, "move 1 \"5X2\" is not CAR DIRECTION CELLS (such as 4D2)"},
        {{"5L2x"}, "move 1 \"5L2x\" is not CAR DIRECTION CELLS (such as 4D2)"},
        {{"L2"}, "move 1 \"L2\" is not CAR DIRECTION CELLS (such as 4D2)"},
    };
    for (const Case& c : cases) {
        const auto problem = replaySolution(lv, c.solution);
        if (c.problem)
            EXPECT_EQ(problem, std::string(c.problem));
        else
            EXPECT_EQ(problem, std::nullopt) << *problem;
    }
}

// Sources the game would refuse once converted (or whose solution is no
// solution): the checked conversion names package and level and leaves the
// earlier catalogue byte for byte.
TEST(TryParseData, CheckedConversionRefusesLevelsTheGameRefuses) {
    TempDir dir;
    const fs::path out = tryParseData(source(workedLevel(6, kWorkedCars, kWorkedSolution)), dir.path(), nullptr, Checks::Full);
    ASSERT_FALSE(out.empty());
    const std::string before = readAll(out);
    ASSERT_EQ(before, kWorkedLine);
    struct Case {
        const char* name;
        std::string level;
        const char* why;
    };
    const Case cases[] = {
        {"exit outside the board", workedLevel(7, kWorkedCars, kWorkedSolution), "the exit (x 7, y 3) is outside the board"},
        {"no target car", workedLevel(6, R"("","Hh8=","Ix0X","DAY=","CQoL")", kWorkedSolution), "car 1 is missing from the grid"},
        // Cell 40 is off the board; convert would drop it and leave a car of two.
        {"car off the board", workedLevel(6, R"("ExQ=","Hh8=","Ix0X","DAY=","Cgso")", kWorkedSolution),
         "car 5 has cell 40, off the 6 x 6 board"},
        {"cars on one cell", workedLevel(6, R"("ExQ=","Hh8=","Ix0X","AAY=","BgcI")", kWorkedSolution), "cars 4 and 5 both take cell 6"},
        {"no solution", workedLevel(6, kWorkedCars, R"("5L2","3D3")"),
         "the solution (2 moves) does not bring the target car to the exit"},
        {"blocked move", workedLevel(6, kWorkedCars, R"("1R3","5L2","3D3")"), "move 1 \"1R3\" runs car 1 into another car"},
    };
    for (const Case& c : cases) {
        engine::Log::Capture log;
        std::string why;
        EXPECT_TRUE(tryParseData(source(c.level, "Town"), dir.path(), &why, Checks::Full).empty()) << c.name;
        EXPECT_EQ(why.rfind("package \"Town\" level 0: ", 0), 0u) << c.name << ": " << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(log.errors().size(), 1u) << c.name;
        EXPECT_EQ(readAll(out), before) << c.name;
    }
    // The car with a cell off the board passes the catalogue check once
    // converted (the cell is dropped, a car of two is left): only the check
    // of the source's cells finds it.
    const auto shortCar = convertText(source(cases[2].level), nullptr);
    ASSERT_TRUE(shortCar);
    EXPECT_EQ(checkCatalogue(*shortCar), std::nullopt);
    int files = 0;
    for (const auto& e : fs::directory_iterator(out.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(WriteSource, ReadsBackToTheSameRecords) {
    std::string why;
    auto data = readSource(source(kWorkedLevel), &why);
    ASSERT_TRUE(data) << why;
    const std::string text = writeSource(*data);
    auto again = readSource(text, &why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(writeSource(*again), text);
    const auto& p = again->packageTables.packages.at(0);
    EXPECT_EQ(p.needstar, 3);
    EXPECT_EQ(p.record.page, 1);
    EXPECT_EQ(p.levelTables.pages.at(0).title, "a");
    EXPECT_EQ(p.levelTables.levels.at(0).movecount, 9);
    EXPECT_EQ(convert(*again, &why)->write(), kWorkedLine);
}
