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

// A sample solves about one level in N, picked by the seed; the rules are
// still checked on every level.
TEST(LevelsCheck, SampleSolvesSeededLevelsAndChecksEveryRule) {
    TempDir dir;
    const auto path = dir / "cat.json";
    // 60 levels, each claiming 2 moves (the optimum is 3); level 30 has the wrong lvid.
    const std::string body = R"("data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"blockCount":5,"minSteps":2)";
    std::string text = "{\"G\":[";
    for (int i = 0; i < 60; ++i)
        text += std::string(i ? "," : "") + R"({"x":6,"y":3,"width":6,"height":6,"lvid":)" + std::to_string(i == 30 ? 99 : i + 1) + "," + body + "}";
    std::ofstream(path) << text << "]}";
    auto run = [&](const char* seed) {
        ToolRun r = check({path.string(), "--sample", "4", "--seed", seed, "--threads", "2"});
        EXPECT_EQ(r.code, 1);
        return r.out.substr(0, r.out.rfind(" ("));
    };
    const std::string a = run("1");
    EXPECT_NE(a.find("group \"G\" level 30: \"lvid\" is 99, expected 31"), std::string::npos) << a;
    size_t wrong = 0;
    for (size_t at = 0; (at = a.find("the optimum is 3", at)) != std::string::npos; ++at) ++wrong;
    EXPECT_GT(wrong, 5u) << a;
    EXPECT_LT(wrong, 25u) << a;
    EXPECT_NE(a.find("(" + std::to_string(wrong) + " solved: a sample of one in 4, seed 1), " + std::to_string(wrong + 1) + " failures"), std::string::npos) << a;
    EXPECT_EQ(run("1"), a);
    EXPECT_NE(run("2"), a);
    // The whole catalogue without --sample: every level fails its optimum.
    const ToolRun all = check({path.string(), "--threads", "2"});
    EXPECT_NE(all.out.find("60 levels in 1 groups, 61 failures"), std::string::npos) << all.out;
    for (const char* bad : {"0", "x"}) EXPECT_EQ(check({path.string(), "--sample", bad}).code, 2) << bad;
    EXPECT_EQ(check({path.string(), "--seed", "-1"}).code, 2);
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
