#include "apps/levels/Commands.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct ToolRun {
    int code;
    std::string out, err;
};

ToolRun check(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = LevelsTool::check(args, out, err);
    return {code, out.str(), err.str()};
}

} // namespace

TEST(LevelsCheck, ListsEveryFailingLevel) {
    TempDir dir;
    const auto path = dir / "cat.json";
    // Level 0 is right (3 moves); level 1 claims 2; level 2 has the wrong lvid
    // and a target car walled in by a car of its own row; group "Empty" is empty;
    // in "Bad" a car fills one cell.
    std::ofstream(path) << R"({"G":[)"
                           R"({"x":6,"y":3,"width":6,"height":6,"lvid":1,"data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"minSteps":3,"blockCount":5},)"
                           R"({"x":6,"y":3,"width":6,"height":6,"lvid":2,"data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"minSteps":2,"blockCount":5},)"
                           R"({"x":6,"y":3,"width":6,"height":6,"lvid":7,"data":[[0,0,0,0,0,0],[0,0,0,0,0,0],[0,1,1,0,2,2],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0]],"minSteps":1,"blockCount":2}],)"
                           R"("Empty":[],"Bad":[{"x":6,"y":3,"width":6,"height":6,"lvid":1,"data":[[0,0,0,0,0,0],[0,0,0,0,0,0],[0,1,1,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,2],[0,0,0,0,0,0]],"minSteps":1,"blockCount":2}]})";
    const ToolRun r = check({path.string()});
    EXPECT_EQ(r.code, 1);
    for (const char* want : {"group \"G\" level 1: \"minSteps\" is 2, the optimum is 3", "group \"G\" level 2: \"lvid\" is 7, expected 3",
                             "group \"G\" level 2: the target car cannot reach the exit", "group \"Empty\": has no levels",
                             "group \"Bad\" level 0: car 2 fills 1 cells"})
        EXPECT_NE(r.out.find(want), std::string::npos) << "missing: " << want << "\n" << r.out;
    EXPECT_EQ(r.out.find("group \"G\" level 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("5 failures"), std::string::npos) << r.out;
}

TEST(LevelsCheck, SameListingOnAnyNumberOfThreads) {
    TempDir dir;
    const auto path = dir / "cat.json";
    // Right levels and wrong ones (minSteps off by one, the target walled in)
    // in turn, in two groups.
    const std::string good = R"("data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"blockCount":5)";
    const std::string walled = R"("data":[[0,0,0,0,0,0],[0,0,0,0,0,0],[0,1,1,0,2,2],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0]],"blockCount":2)";
    std::string text = "{";
    for (int g = 0; g < 2; ++g) {
        text += (g ? ",\"H\":[" : "\"G\":[");
        for (int i = 0; i < 12; ++i) {
            const std::string body = i % 5 == 4 ? walled + R"(,"minSteps":1)" : good + (i % 3 == 1 ? R"(,"minSteps":2)" : R"(,"minSteps":3)");
            text += std::string(i ? "," : "") + R"({"x":6,"y":3,"width":6,"height":6,"lvid":)" + std::to_string(i + 1) + "," + body + "}";
        }
        text += "]";
    }
    std::ofstream(path) << text << "}";
    auto listing = [&](const char* threads) {
        ToolRun r = check({path.string(), "--threads", threads});
        EXPECT_EQ(r.code, 1) << threads << " threads";
        // All but the time at the end of the last line.
        return r.out.substr(0, r.out.rfind(" ("));
    };
    const std::string one = listing("1");
    EXPECT_NE(one.find("group \"H\" level 10: \"minSteps\" is 2, the optimum is 3"), std::string::npos) << one;
    EXPECT_NE(one.find("group \"G\" level 9: the target car cannot reach the exit"), std::string::npos) << one;
    EXPECT_NE(one.find("24 levels in 2 groups, 10 failures"), std::string::npos) << one;
    for (const char* threads : {"2", "5", "64"}) EXPECT_EQ(listing(threads), one) << threads << " threads";
}

TEST(LevelsCheck, UsageAndUnreadableFiles) {
    EXPECT_EQ(check({}).code, 2);
    EXPECT_EQ(check({"a", "b"}).code, 2);
    for (const char* bad : {"0", "abc", "-2", "1025"}) EXPECT_EQ(check({"cat.json", "--threads", bad}).code, 2) << bad;
    EXPECT_EQ(check({"cat.json", "--threads"}).code, 2);
    EXPECT_EQ(check({"--help"}).code, 0);
    const ToolRun r = check({"/nonexistent/levels.json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos);
    TempDir dir;
    std::ofstream(dir / "broken.json") << "{\"G\":[";
    EXPECT_EQ(check({(dir / "broken.json").string()}).code, 1);
}
