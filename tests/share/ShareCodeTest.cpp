#include "game/board/LevelCatalogue.h"
#include "game/board/ShareCode.h"
#include "game/solver/LevelSolve.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::filesystem::path kAssets = GLIMBROOK_SOURCE_ASSETS;

const LevelCatalogue& shipped(const char* file) {
    static std::map<std::string, LevelCatalogue> cache;
    auto it = cache.find(file);
    if (it == cache.end()) {
        std::string why;
        auto cat = LevelCatalogue::readFile(kAssets / "Resources" / "tessaroo" / file, &why);
        EXPECT_TRUE(cat) << why;
        it = cache.emplace(file, cat ? *cat : LevelCatalogue{}).first;
    }
    return it->second;
}

// A board drawn row by row: '.' free, '1' the target car, other digits and
// letters cars (numbered as written).
LevelDesp board(std::vector<std::string> rows, int x, int y) {
    LevelDesp lv;
    lv.height = static_cast<int>(rows.size());
    lv.width = static_cast<int>(rows[0].size());
    lv.data = IntGrid(lv.height, lv.width);
    for (int r = 0; r < lv.height; ++r)
        for (int c = 0; c < lv.width; ++c) {
            const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const int v = ch == '.' ? 0 : ch <= '9' ? ch - '0' : ch - 'A' + 10;
            lv.data(r, c) = v;
            lv.blockCount = std::max(lv.blockCount, v);
        }
    lv.x = x, lv.y = y, lv.lvid = 1;
    return lv;
}

} // namespace

// Every shipped board, catalogue and daily pool, gives a code that reads back
// as the same board; codes are short, link-safe and tell boards apart.
TEST(ShareCode, EveryShippedBoardRoundTrips) {
    std::set<std::string> codes;
    size_t boards = 0, longest6x6 = 0;
    for (const char* file : {"levelsData.json", "dailyPool.json"})
        for (const LevelGroup& g : shipped(file).groups)
            for (const LevelDesp& lv : g.levels) {
                std::string why;
                const auto code = ShareCode::encode(lv, &why);
                ASSERT_TRUE(code) << g.name << " " << lv.lvid << ": " << why;
                for (char c : *code) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << *code;
                EXPECT_EQ((*code)[0], ShareCode::kVersion);
                EXPECT_LE(code->size(), ShareCode::kMaxLength);
                if (lv.width == 6 && lv.height == 6) longest6x6 = std::max(longest6x6, code->size());
                auto back = ShareCode::decode(*code, &why);
                ASSERT_TRUE(back) << g.name << " " << lv.lvid << " " << *code << ": " << why;
                LevelDesp expect = lv;
                expect.lvid = 1;
                expect.minSteps = 0;
                ASSERT_EQ(*back, expect) << g.name << " " << lv.lvid << " " << *code;
                codes.insert(*code);
                ++boards;
            }
    EXPECT_LE(longest6x6, 24u);
    // The pool holds no catalogue level and no board twice.
    EXPECT_EQ(codes.size(), boards);
}

// A code opens as a playable board with the solver's optimum, the shipped
// minSteps for shipped boards (a sample across the catalogue).
TEST(ShareCode, OpenedCodeCarriesTheOptimum) {
    const auto& cat = shipped("levelsData.json");
    for (const LevelGroup& g : cat.groups)
        for (size_t i = 0; i < g.levels.size(); i += 97) {
            const LevelDesp& lv = g.levels[i];
            std::string why;
            auto opened = LevelSolve::openCode(*ShareCode::encode(lv), &why);
            ASSERT_TRUE(opened) << why;
            EXPECT_EQ(opened->minSteps, lv.minSteps) << g.name << " " << lv.lvid;
        }
}

// Boards of every size and exit side, the cars in any numbering: the code
// reads back with the cars numbered in reading order.
TEST(ShareCode, SizesAndSidesRoundTrip) {
    struct Case {
        std::vector<std::string> rows;
        int x, y;
    };
    const Case cases[] = {
        {{".....", ".....", "11...", ".....", "....."}, 5, 3},
        {{"2....", "2....", "..11.", "33...", "....."}, 1, 3},
        {{"..1...", "..1...", "..23..", "..23..", "...3..", "......"}, 3, 1},
        {{".......", ".......", "...2...", "...2...", "...1...", "...1...", "333...."}, 4, 7},
        {{"........", "........", "........", ".11.....", "........", "........", "........", "33322..."}, 8, 4},
        {{"......", "......", "11....", "......", "......", "......"}, 6, 3},
    };
    for (const Case& c : cases) {
        LevelDesp lv = board(c.rows, c.x, c.y);
        std::string why;
        auto code = ShareCode::encode(lv, &why);
        ASSERT_TRUE(code) << c.rows[0] << ": " << why;
        auto back = ShareCode::decode(*code, &why);
        ASSERT_TRUE(back) << *code << ": " << why;
        EXPECT_EQ(back->width, lv.width);
        EXPECT_EQ(back->height, lv.height);
        EXPECT_EQ(back->x, lv.x);
        EXPECT_EQ(back->y, lv.y);
        EXPECT_EQ(exitSideOf(*back), exitSideOf(lv));
        EXPECT_EQ(ShareCode::encode(*back), code) << "one board, one code";
    }
}

// A code packed by hand, field by field (low end first, each with its
// radix), so each check of the reader can be reached on its own.
std::string pack(const std::vector<std::pair<unsigned, unsigned>>& fields) {
    uint64_t n = 0; // enough for the few cars of these boards
    for (size_t i = fields.size(); i-- > 0;) n = n * fields[i].second + fields[i].first;
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    do {
        out.insert(out.begin(), digits[static_cast<int>(n % 62)]);
        n /= 62;
    } while (n != 0);
    return std::string(1, ShareCode::kVersion) + out;
}

// 6 x 6 fields: board, side (0 left, 1 right, 2 top, 3 bottom), target's
// first cell, then cars as (kind, cell) with kinds 0 across 2, 1 across 3,
// 2 upright 2, 3 upright 3.
std::string board6(unsigned side, unsigned target, const std::vector<std::pair<unsigned, unsigned>>& cars,
                   std::vector<std::pair<unsigned, unsigned>> extra = {}) {
    std::vector<std::pair<unsigned, unsigned>> f = {{1, 4}, {1, 4}, {side, 4}, {static_cast<unsigned>(cars.size()), 18}, {target, 36}};
    for (auto [kind, cell] : cars) f.push_back({kind * 36 + cell, 144});
    for (auto e : extra) f.push_back(e);
    return pack(f);
}

TEST(ShareCode, HandPackedCodeReads) {
    // Target across row 3 from column 1, an upright car in column 5: the
    // helper above agrees with the game's reader.
    std::string why;
    auto lv = LevelSolve::openCode(board6(1, 12, {{3, 5}}), &why);
    ASSERT_TRUE(lv) << why;
    EXPECT_EQ(lv->minSteps, 2);
    EXPECT_EQ(lv->data(2, 0), 1);
    EXPECT_EQ(lv->data(2, 5), 2);
    EXPECT_EQ(lv->x, 6);
    EXPECT_EQ(lv->y, 3);
}

// Bad codes are refused with one line saying why, never a crash.
TEST(ShareCode, BadCodesAreRefused) {
    const std::string good = board6(1, 12, {{3, 5}});
    struct Case {
        std::string code;
        const char* says;
    };
    const Case cases[] = {
        {"", "empty"},
        {"1", "holds no board"},
        {"2" + good.substr(1), "version '2'"},
        {good + "-", "not a letter or a digit"},
        {good.substr(0, 3) + "%" + good.substr(3), "character 4 is not"},
        {"1" + std::string(60, 'z'), "more than 48"},
        {"10" + good.substr(1), "zero digit"},
        {board6(1, 5, {}), "the target car at (row 1, column 6) runs off"},
        {board6(1, 12, {{1, 4}}), "car 2 at (row 1, column 5) runs off"},
        {board6(1, 12, {{3, 33}}), "car 2 at (row 6, column 4) runs off"},
        {board6(1, 12, {{2, 13}}), "car 2 at (row 3, column 2) overlaps the target car"},
        {board6(1, 12, {{2, 3}, {0, 8}}), "car 3 at (row 2, column 3) overlaps car 2"},
        {board6(1, 12, {{2, 20}, {2, 5}}), "reading order"},
        {board6(1, 12, {{3, 5}}, {{1, 7}}), "runs on past its last car"},
        {board6(2, 0, {}), "target car must lie horizontally"},
        {board6(1, 12, {{0, 16}}), "no way out"},
        {board6(1, 16, {}), "already at the exit"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(LevelSolve::openCode(c.code, &why)) << c.code;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_EQ(why.rfind("share code: ", 0), 0u) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.code << ": " << why;
    }
}

TEST(ShareCode, LinksCarryTheCode) {
    EXPECT_EQ(ShareCode::link("1Abc"), "index.html#p=1Abc");
    EXPECT_EQ(ShareCode::link("1Abc", "https://example.org/play/"), "https://example.org/play/#p=1Abc");
    for (const char* text : {"1Abc", "#p=1Abc", "p=1Abc", "index.html#p=1Abc", "https://example.org/x/index.html#p=1Abc&x=2"})
        EXPECT_EQ(ShareCode::codeOfLink(text), "1Abc") << text;
}

TEST(ShareText, NamesMovesAndBestAndTheLink) {
    EXPECT_EQ(ShareCode::shareText(14, 12, "index.html#p=1Abc"),
              "Glimbrook \xE2\x80\x94 I freed the red car in 14 moves (best 12). Can you? index.html#p=1Abc");
    EXPECT_EQ(ShareCode::shareText(1, 1, "L"), "Glimbrook \xE2\x80\x94 I freed the red car in 1 move (best 1). Can you? L");
}
