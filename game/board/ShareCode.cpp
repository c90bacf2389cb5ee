/*
 * Packs a level into one large number, written in base 62 after a version character, and reads it
 * back. From the low end the number holds width, height, exit side, the count of other cars, the
 * target's cell and a field for each other car. encode builds it from the high end with mulAdd and
 * decode peels it from the low end with divMod, so field order and radices must match in both.
 * encode also decodes its own result before returning it. link and codeOfLink wrap a code in a
 * link and take it out again.
 */
#include "game/board/ShareCode.h"

#include "game/board/BoardGrid.h"
#include "game/board/LevelCatalogue.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ShareCode {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr uint32_t kBase = 62;

// Must agree with the order of kDigits, which encode writes from: '7' is 7, 'B' is 11 and 'a' is
// 36.
int digitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

// An unsigned number of any size, 32-bit limbs from the low end, with the
// two operations a mixed-radix number needs.
struct BigNumber {
    // Zero is the empty list and the top limb is never zero, which zero() depends on; this holds
    // as long as mulAdd is not given a mul of 0.
    std::vector<uint32_t> limbs;

    bool zero() const { return limbs.empty(); }
    // Turns the number into number * mul + add. The largest limb times the largest mul plus the
    // largest carry still fits in 64 bits.
    void mulAdd(uint32_t mul, uint32_t add) {
        uint64_t carry = add;
        for (uint32_t& l : limbs) {
            const uint64_t v = static_cast<uint64_t>(l) * mul + carry;
            l = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) limbs.push_back(static_cast<uint32_t>(carry));
    }
    // Divides in place and returns the remainder.
    uint32_t divMod(uint32_t d) {
        // Long division from the top limb down. rem stays below d, so each quotient fits in one
        // limb; d must not be zero. For 21, divMod(4) returns 1 and leaves 5.
        uint64_t rem = 0;
        for (size_t i = limbs.size(); i-- > 0;) {
            const uint64_t v = (rem << 32) | limbs[i];
            limbs[i] = static_cast<uint32_t>(v / d);
            rem = v % d;
        }
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
        return static_cast<uint32_t>(rem);
    }
};

// Car kinds after the target car: length 2 or 3, across or up and down.
struct Kind {
    int length;
    bool horizontal;
};
// The index is written into codes, so this order is part of the format. encode works it out as 0
// or 2 for the direction, plus 1 for length 3.
constexpr Kind kKinds[] = {{2, true}, {3, true}, {2, false}, {3, false}};

// decode casts this number back, so reordering ExitSide would change what existing codes mean.
int sideIndex(ExitSide s) { return static_cast<int>(s); }

// The fields in the order they sit in the number, low end first.
struct Field {
    // Has to stay below radix, or the excess spills into the next field up.
    uint32_t value;
    uint32_t radix;
};

struct Car {
    int cell;   // first cell, row * width + column
    int kind;   // index in kKinds
};

// Cell 15 on a board 6 wide reads as row 3, column 4.
std::string cellName(int cell, int width) {
    return "(row " + std::to_string(cell / width + 1) + ", column " + std::to_string(cell % width + 1) + ")";
}

} // namespace

std::optional<std::string> encode(const LevelDesp& lv, std::string* why) {
    auto fail = [why](std::string msg) -> std::optional<std::string> {
        if (why) *why = std::move(msg);
        return std::nullopt;
    };
    if (auto bad = checkLevel(lv)) return fail(*bad);
    const int w = lv.width, h = lv.height, cells = w * h;
    const ExitSide side = exitSideOf(lv);
    const auto blocks = BoardGrid::getAllBlocks(lv.data, lv.blockCount, w, h);
    int target = -1;
    std::vector<Car> cars;
    for (const Block& b : blocks) {
        const Int2 first = b.indexHolder.front();
        const int cell = first.y * w + first.x;
        if (b.value == 1) {
            // Only the target's cell is kept: decode takes its length as 2 and its direction from
            // the exit side.
            target = cell;
            continue;
        }
        const int n = static_cast<int>(b.indexHolder.size());
        cars.push_back({cell, (b.horizontal() ? 0 : 2) + (n == 3 ? 1 : 0)});
    }
    // decode insists on this order, so a board gives the same code however its cars were numbered.
    // The decoded cars are numbered from 2 in reading order, which may differ from lv.
    std::sort(cars.begin(), cars.end(), [](const Car& a, const Car& b) { return a.cell < b.cell; });

    // The size sits lowest because the later radices depend on it: on 6 by 6 they are 18 for the
    // count and 36 for the target. Cars take at least two cells and the target is left out of the
    // count, so the count stays below cells / 2.
    std::vector<Field> fields = {{static_cast<uint32_t>(w - kMinBoardSide), 4},
                                 {static_cast<uint32_t>(h - kMinBoardSide), 4},
                                 {static_cast<uint32_t>(sideIndex(side)), 4},
                                 {static_cast<uint32_t>(cars.size()), static_cast<uint32_t>(cells / 2)},
                                 {static_cast<uint32_t>(target), static_cast<uint32_t>(cells)}};
    // Kind and cell share a field: on 36 cells, an upright car of length 2 at cell 15 is 2 * 36 +
    // 15 = 87, and 87 / 36 and 87 % 36 give back 2 and 15.
    for (const Car& c : cars) fields.push_back({static_cast<uint32_t>(c.kind * cells + c.cell), static_cast<uint32_t>(4 * cells)});

    BigNumber n;
    // The last field goes in first, so the width ends up at the low end, where decode's first
    // divMod finds it.
    for (size_t i = fields.size(); i-- > 0;) n.mulAdd(fields[i].radix, fields[i].value);
    std::string digits;
    while (!n.zero()) digits.push_back(kDigits[n.divMod(kBase)]);
    // The loop above writes nothing for the number zero, yet decode needs at least one digit after
    // the version.
    if (digits.empty()) digits = "0";
    std::reverse(digits.begin(), digits.end());
    std::string code = kVersion + digits;
    // The exit a code can say is the border cell in the target car's line;
    // a level whose exit sits elsewhere has no code.
    auto back = decode(code, why);
    // decode has already put its reason in why, so fail is not called here.
    if (!back) return std::nullopt;
    if (back->x != lv.x || back->y != lv.y) return fail("the exit is not where a code can put it");
    return code;
}

std::optional<LevelDesp> decode(std::string_view code, std::string* why) {
    auto fail = [why](std::string msg) -> std::optional<LevelDesp> {
        if (why) *why = "share code: " + std::move(msg);
        return std::nullopt;
    };
    if (code.empty()) return fail("the code is empty");
    if (code.size() > kMaxLength)
        return fail("the code is " + std::to_string(code.size()) + " characters long, more than " + std::to_string(kMaxLength));
    // The digits are cast to unsigned further down without another test, so a -1 has to be caught
    // here.
    for (size_t i = 0; i < code.size(); ++i)
        if (digitOf(code[i]) < 0) return fail("character " + std::to_string(i + 1) + " is not a letter or a digit");
    if (code[0] != kVersion) return fail(std::string("the code is of version '") + code[0] + "', not one this game reads");
    if (code.size() < 2) return fail("the code holds no board");
    // A zero in front would not change the number, so refusing it leaves one spelling for each
    // number; a lone zero passes.
    if (code[1] == '0' && code.size() > 2) return fail("the code starts with a zero digit");

    BigNumber n;
    for (size_t i = 1; i < code.size(); ++i) n.mulAdd(kBase, static_cast<uint32_t>(digitOf(code[i])));

    LevelDesp lv;
    lv.width = static_cast<int>(n.divMod(4)) + kMinBoardSide;
    lv.height = static_cast<int>(n.divMod(4)) + kMinBoardSide;
    const int w = lv.width, h = lv.height, cells = w * h;
    const auto side = static_cast<ExitSide>(n.divMod(4));
    const int others = static_cast<int>(n.divMod(static_cast<uint32_t>(cells / 2)));
    const int target = static_cast<int>(n.divMod(static_cast<uint32_t>(cells)));
    lv.data = IntGrid(h, w);
    lv.blockCount = others + 1;
    lv.lvid = 1;

    // Places a car of `length` cells from `cell`; false (with why) when it
    // leaves the board or meets another car.
    std::string problem;
    auto place = [&](int value, int cell, int length, bool horizontal) {
        const int r = cell / w, c = cell % w;
        const std::string car = value == 1 ? "the target car" : "car " + std::to_string(value);
        // Tested before a cell is touched, as the loop below would otherwise index past the row or
        // column. Length 3 from column 4 of 6 gives 7, which is over.
        if ((horizontal ? c : r) + length > (horizontal ? w : h)) {
            problem = car + " at " + cellName(cell, w) + " runs off the " + std::to_string(w) + " x " + std::to_string(h) + " board";
            return false;
        }
        for (int k = 0; k < length; ++k) {
            // A refused car may leave some of its cells written; both callers then fail, and the
            // grid goes with them.
            int& at = lv.data(horizontal ? r : r + k, horizontal ? c + k : c);
            if (at != 0) {
                problem = car + " at " + cellName(cell, w) + " overlaps " + (at == 1 ? std::string("the target car") : "car " + std::to_string(at));
                return false;
            }
            at = value;
        }
        return true;
    };

    const bool sideways = side == ExitSide::Left || side == ExitSide::Right;
    if (!place(1, target, 2, sideways)) return fail(problem);
    // Below the first cell, so that a car at cell 0 passes the order test.
    int lastCell = -1;
    for (int v = 2; v <= lv.blockCount; ++v) {
        // Once the number is used up divMod keeps returning 0, which reads as kind 0 at cell 0; a
        // second such field fails the order test.
        const int field = static_cast<int>(n.divMod(static_cast<uint32_t>(4 * cells)));
        const int cell = field % cells;
        const Kind kind = kKinds[field / cells];
        if (cell <= lastCell) return fail("the cars are not listed in reading order");
        lastCell = cell;
        if (!place(v, cell, kind.length, kind.horizontal)) return fail(problem);
    }
    if (!n.zero()) return fail("the code runs on past its last car");

    const int tr = target / w, tc = target % w;
    switch (side) {
    case ExitSide::Left: lv.x = 1, lv.y = tr + 1; break;
    case ExitSide::Right: lv.x = w, lv.y = tr + 1; break;
    case ExitSide::Top: lv.x = tc + 1, lv.y = 1; break;
    case ExitSide::Bottom: lv.x = tc + 1, lv.y = h; break;
    }
    if (auto bad = checkLevel(lv)) return fail(*bad);
    // A vertical target car in a corner column reads as a side exit.
    if (exitSideOf(lv) != side) return fail("the target car's exit is in a corner the board cannot tell apart");
    return lv;
}

std::string link(std::string_view code, std::string_view page) {
    return std::string(page) + "#p=" + std::string(code);
}

std::string_view codeOfLink(std::string_view text) {
    const size_t at = text.rfind("p=");
    if (at == std::string_view::npos) return text;
    // A "p=" counts only at the start or right after # or &; otherwise the text is returned whole,
    // as a bare code is.
    if (at != 0 && text[at - 1] != '#' && text[at - 1] != '&') return text;
    // "page#p=abc&x=1" gives "abc". The result is a view into the caller's text and must not
    // outlive it.
    text.remove_prefix(at + 2);
    const size_t end = text.find_first_of("&#");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

std::string shareText(int moves, int best, std::string_view link) {
    return "Glimbrook \u2014 I freed the red car in " + std::to_string(moves) + (moves == 1 ? " move" : " moves") + " (best " +
           std::to_string(best) + "). Can you? " + std::string(link);
}

} // namespace ShareCode
