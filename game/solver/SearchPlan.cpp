/*
 * Turns a Setup into the tables a search reads: the padded board, each movable block's key field
 * and directions, the goal value, and either the car masks or the hash tables. build first
 * flattens the problem with describe and compares it with the last one planned; on a match it
 * redoes just the start key, and the hashes if the keys changed on a board that is not a car
 * board. Otherwise it rebuilds in order: blocks and fields, classes, goal, then planCars or
 * planHashes, then planStart. decode, hashOf and samePattern work from the finished tables.
 */
#include "game/solver/SearchPlan.h"

#include <algorithm>
#include <bit>

namespace Klotski {

namespace {

// Accepts exactly one non-zero component of size 1, so {0,0}, {1,1} and {2,0} fail. build skips
// directions that fail, and a block left with none is treated as a wall.
bool isUnitAxis(Int2 d) { return (d.x == 0) != (d.y == 0) && d.x >= -1 && d.x <= 1 && d.y >= -1 && d.y <= 1; }

// Bit of a unit direction: +x 1, -x 2, +y 4, -y 8.
int dirBit(Int2 d) { return d.x > 0 ? 1 : d.x < 0 ? 2 : d.y > 0 ? 4 : 8; }

} // namespace

// The list decides whether build may reuse its tables, so whatever build reads from the Setup must
// appear here, apart from the keys (compared separately) and the places that planStart handles.
// Block and direction counts come before their items, so two different problems cannot flatten to
// the same list.
void SearchPlan::describe(const Setup& s, std::vector<int32_t>& out) const {
    out.clear();
    out.insert(out.end(), {s.width, s.height, s.typeCount, static_cast<int32_t>(s.paths), s.escapePoint.x, s.escapePoint.y,
                           static_cast<int32_t>(s.blocks.size())});
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const BlockDesp& b = s.blocks[i];
        out.insert(out.end(), {b.shape.x, b.shape.y, s.types[i], b.isEscapeBlock ? 1 : 0, static_cast<int32_t>(b.directions.size())});
        int dirMask = 0;
        for (Int2 d : b.directions) {
            out.insert(out.end(), {d.x, d.y});
            if (isUnitAxis(d)) dirMask |= dirBit(d);
        }
        // A wall is part of the base board; a block moving along one axis
        // keeps its line.
        if (dirMask == 0)
            out.insert(out.end(), {b.position.x, b.position.y});
        else if ((dirMask & 12) == 0)
            out.push_back(b.position.y);
        else if ((dirMask & 3) == 0)
            out.push_back(b.position.x);
    }
}

void SearchPlan::planStart(const Setup& s) {
    startPositions.clear();
    for (const BlockDesp& b : s.blocks) startPositions.push_back(b.position);
    startKey.assign(words, 0);
    // The used bit makes the last word non-zero even when every block has value 0, which tells
    // such a key from an empty slot.
    startKey[words - 1] = kUsed;
    for (size_t m = 0; m < mcount; ++m) {
        const Mov& mv = movs[m];
        const Int2 at = s.blocks[static_cast<size_t>(mv.stateIndex)].position;
        // On a board 6 wide (pw 8), a block sliding along row 2 from column 3 has pad 28 and base
        // 25, so its value is 3; for a vertical block the stride of 8 turns rows into single
        // steps. The value is not masked, so the start place must lie within the block's range or
        // it would spill into other fields.
        startKey[static_cast<size_t>(mv.word)] |= static_cast<uint64_t>((pad(at.x, at.y) - mv.base) / mv.stride) << mv.shift;
    }
}

void SearchPlan::build(const Setup& s) {
    describe(s, described_);
    const bool sameKeys = std::equal(s.keys.begin(), s.keys.end(), plannedKeys_.begin(), plannedKeys_.end());
    if (!sameKeys) {
        // The keys arrive as a span, so a copy is kept to compare with the next problem's.
        plannedKeys_.assign(s.keys.begin(), s.keys.end());
        hashesPlanned_ = false;
    }
    if (!planned_.empty() && described_ == planned_) {
        // New keys leave the layout valid and only make the hashes stale. Car boards skip this,
        // since hashOf fills the tables when asked.
        if (!fast) planHashes();
        planStart(s);
        return;
    }
    // If an allocation throws midway, the empty list keeps the next build from reusing half-made
    // tables.
    planned_.clear(); // until this build is done
    hashesPlanned_ = false;
    wallCells_.clear();
    // Also zeroes the line and small-board masks, which planCars fills by OR and which would
    // otherwise keep walls of the last problem.
    static_cast<PlanShape&>(*this) = PlanShape{};
    width = s.width;
    height = s.height;
    pw = s.width + 2;
    typeCount = s.typeCount;
    paths = s.paths;
    movs.clear();
    cellRel.clear();
    dirs.clear();
    startPositions.clear();
    for (auto& members : classMembers) members.clear();
    cars.clear();
    smallAt.clear();
    const int cellCount = pw * (height + 2);
    cells = static_cast<size_t>(cellCount);
    // Every cell starts blocked and only the inside is opened. The one-cell border that remains
    // stops slides at the edge like a wall, without a bounds check.
    base.assign(cells, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) base[static_cast<size_t>(pad(x, y))] = 0;

    // Classes of truly interchangeable blocks: same shape, same set of
    // directions, same role. Only they may trade places in one arrangement.
    std::vector<ClassKey>& classKeys = classKeys_;
    std::vector<int>& classOfMov = classOfMov_;
    classKeys.clear();
    classOfMov.clear();

    // If several blocks carry the flag, the last one counts. With none, escapeMov stays -1 and
    // staticSolved false, so no state is a goal.
    int escapeIndex = -1;
    for (size_t i = 0; i < s.blocks.size(); ++i)
        if (s.blocks[i].isEscapeBlock) escapeIndex = static_cast<int>(i);

    const size_t n = s.blocks.size();
    movs.reserve(n);
    classOfMov.reserve(n);
    size_t cellTotal = 0, dirTotal = 0;
    for (const BlockDesp& b : s.blocks) {
        cellTotal += static_cast<size_t>(std::max(b.shape.x, 0)) * static_cast<size_t>(std::max(b.shape.y, 0));
        dirTotal += b.directions.size();
    }
    cellRel.reserve(cellTotal);
    dirs.reserve(dirTotal);
    std::vector<int32_t>& rel = rel_; // a block's cells
    std::vector<Int2>& units = units_; // and its unit directions
    int word = 0, shift = 0;
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const BlockDesp& b = s.blocks[i];
        const int t = s.types[i];
        rel.clear();
        for (int j = 0; j < b.shape.y; ++j)
            for (int k = 0; k < b.shape.x; ++k) rel.push_back(k + j * pw);
        const int p = pad(b.position.x, b.position.y);

        units.clear();
        int dirMask = 0;
        for (Int2 d : b.directions)
            if (isUnitAxis(d)) {
                units.push_back(d);
                dirMask |= dirBit(d);
            }
        if (units.empty()) {
            // Never moves: part of the base board.
            for (int32_t c : rel) {
                base[static_cast<size_t>(p + c)] = 1;
                wallCells_.emplace_back(p + c, t);
            }
            // An escape block that cannot move makes the goal test a constant: each state passes
            // or none does.
            if (static_cast<int>(i) == escapeIndex) staticSolved = b.position == s.escapePoint;
            continue;
        }

        Mov m;
        m.stateIndex = static_cast<int>(i);
        m.type = t;
        m.cellBegin = static_cast<int>(cellRel.size());
        cellRel.insert(cellRel.end(), rel.begin(), rel.end());
        m.cellEnd = static_cast<int>(cellRel.size());
        // units is not empty, so dirMask has a bit set and the two flags cannot both be true.
        const bool alongX = (dirMask & 12) == 0, alongY = (dirMask & 3) == 0;
        m.lineBound = alongX || alongY;
        m.alongX = alongX;
        m.len = alongX ? b.shape.x : b.shape.y;
        m.line = alongX ? b.position.y + 1 : b.position.x + 1;
        m.cellBase = alongX ? m.line * pw : m.line;
        m.cellStep = alongX ? 1 : pw;
        m.lenMask = m.len >= 64 ? ~uint64_t{0} : (uint64_t{1} << m.len) - 1;
        // One block that moves both ways, or is thicker than one cell across its line, sends the
        // whole board to the general expansion.
        if (!m.lineBound || (alongX ? b.shape.y : b.shape.x) != 1) fast = false;
        if (alongX) {
            m.base = pad(0, b.position.y);
            m.stride = 1;
            m.values = width - b.shape.x + 1;
        } else if (alongY) {
            m.base = pad(b.position.x, 0);
            m.stride = pw;
            m.values = height - b.shape.y + 1;
        } else {
            // A block free on both axes has its padded cell itself as its value.
            m.base = 0;
            m.stride = 1;
            m.values = cellCount;
        }
        // Smallest width that holds all values: length 2 on a 6-wide board has 5 places and takes
        // 3 bits, and a free block on 64 padded cells takes 6. A block with a single place takes 0
        // bits and mask 0, so it always reads back as value 0.
        int bits = 0;
        while ((1LL << bits) < m.values) ++bits;
        // A field never straddles two words, so one shift and one mask read it. With 62 bits used,
        // a 3-bit field starts at bit 0 of the next word.
        if (shift + bits > 64) {
            ++word;
            shift = 0;
        }
        m.word = word;
        m.shift = shift;
        m.mask = bits == 0 ? 0 : (bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1));
        shift += bits;
        m.dirBegin = static_cast<int>(dirs.size());
        for (Int2 d : units) dirs.push_back(makeDir(d, b.shape, m.lineBound));
        m.dirEnd = static_cast<int>(dirs.size());
        if (static_cast<int>(i) == escapeIndex) {
            escapeMov = static_cast<int>(movs.size());
            escapeReachable = s.escapePoint.x >= 0 && s.escapePoint.y >= 0 && s.escapePoint.x < width && s.escapePoint.y < height;
            escapeCell = escapeReachable ? pad(s.escapePoint.x, s.escapePoint.y) : -1;
        }
        movs.push_back(m);

        const ClassKey key{b.shape, dirMask, static_cast<int>(i) == escapeIndex};
        auto it = std::find(classKeys.begin(), classKeys.end(), key);
        // The index is taken before push_back, which may move the list and invalidate the
        // iterator. For a new class, it is the place the key is about to get.
        classOfMov.push_back(static_cast<int>(it - classKeys.begin()));
        if (it == classKeys.end()) classKeys.push_back(key);
    }
    // The top bit of the last word marks a used slot of the visited set.
    if (shift == 64) ++word;
    // Fields ending at bit 63 leave the top bit free. Fields that fill all 64 bits get one more
    // word, which carries only the used bit.
    words = static_cast<size_t>(word) + 1;

    // Blocks that slide along one axis only keep their line and their
    // order on it, so within one search two arrangements of such a class
    // are the same exactly when every block is where it was. Only classes
    // that can move along both axes need the comparison by cells.
    classMembers.resize(classKeys.size());
    for (size_t m = 0; m < classOfMov.size(); ++m) classMembers[static_cast<size_t>(classOfMov[m])].push_back(static_cast<int>(m));
    for (size_t c = 0; c < classKeys.size(); ++c) {
        const int d = classKeys[c].dirs;
        if ((d & 3) && (d & 12) && classMembers[c].size() > 1) patternCheck = true;
    }
    // A block that has just slid along its line finds from its new place
    // only arrangements its parent has already queued: the rest of the
    // board is the same, and so is its free run (slides are at most 100
    // cells, so this holds on boards up to 101 cells across).
    skipMover = std::max(width, height) <= kMaxSlide + 1;

    // Finds the value at which the block's position, its lowest column and row, is the escape
    // cell. A target off its line, or too near the far edge for its length, leaves -1, and the
    // goal test then never succeeds.
    if (escapeMov >= 0 && escapeReachable) {
        const Mov& mv = movs[static_cast<size_t>(escapeMov)];
        for (int v = 0; v < mv.values; ++v)
            if (mv.base + v * mv.stride == escapeCell) {
                escapeValue = static_cast<int64_t>(v);
                break;
            }
    }
    mcount = movs.size();
    // The car tables hold each padded row or column in one 64-bit mask.
    if (pw > 64 || height + 2 > 64) fast = false;
    // Car::forward has room for four directions, and a block may list the same one twice.
    for (const Mov& mv : movs)
        if (mv.dirEnd - mv.dirBegin > 4) fast = false;

    if (fast) planCars();
    trackKnown = fast && skipMover && mcount <= 32;
    if (!fast) planHashes();
    planStart(s);
    // Done last, so planned_ describes only a finished plan; swapping keeps the memory of both
    // lists.
    std::swap(planned_, described_);
}

// Type 0 serves as the free cell: baseHash is the XOR of all free-cell keys, and delta holds what
// to XOR in to put a type on a cell. Adding and removing a block are then the same operation. The
// tables are mutable, so the first call writes them even through a const plan.
void SearchPlan::planHashes() const {
    if (hashesPlanned_) return;
    const std::vector<uint32_t>& keys = plannedKeys_;
    delta.assign(cells * static_cast<size_t>(typeCount), 0);
    baseHash = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int c = pad(x, y);
            // Keys run by row, column, type: with width 6 and 4 types, cell (2, 1) starts at (6 +
            // 2) * 4 = 32.
            const size_t k = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(typeCount);
            baseHash ^= keys[k];
            for (int t = 0; t < typeCount; ++t)
                delta[static_cast<size_t>(t) * cells + static_cast<size_t>(c)] = keys[k + static_cast<size_t>(t)] ^ keys[k];
        }
    for (const auto& [cell, type] : wallCells_) baseHash ^= deltaOf(cell, type);
    hashesPlanned_ = true;
}

void SearchPlan::planCars() {
    // Rows of the padded board, then its columns, as bit masks of the
    // covered cells; the border and the walls are set for good.
    for (int y = 0; y < height + 2; ++y)
        for (int x = 0; x < pw; ++x)
            if (base[static_cast<size_t>(y * pw + x)]) {
                baseLines[y] |= uint64_t{1} << x;
                baseLines[kColumns + x] |= uint64_t{1} << y;
            }
    // Maps a key bit back to the block whose field covers it. Bits outside all fields, the used
    // bit among them, keep kNoMover.
    fieldAt.assign(words * 64, kNoMover);
    cars.reserve(movs.size());
    maxCandidates = 1;
    for (const Mov& mv : movs) {
        Car car;
        car.line = static_cast<uint8_t>(mv.alongX ? mv.line : kColumns + mv.line);
        car.across = static_cast<uint8_t>(mv.alongX ? kColumns : 0);
        car.bit = uint64_t{1} << mv.line;
        car.bit2 = mv.len >= 2 ? car.bit : 0;
        car.bit3 = mv.len >= 3 ? car.bit : 0;
        car.len = static_cast<uint8_t>(mv.len);
        car.lenMask = mv.lenMask;
        car.word = static_cast<uint8_t>(mv.word);
        car.shift = static_cast<uint8_t>(mv.shift);
        car.field = mv.mask;
        car.dirs = static_cast<uint8_t>(mv.dirEnd - mv.dirBegin);
        for (int d = mv.dirBegin; d < mv.dirEnd; ++d) car.forward[d - mv.dirBegin] = dirs[static_cast<size_t>(d)].delta > 0;
        if (cars.size() < 64) lineBlocks[car.line] |= uint64_t{1} << cars.size();
        for (uint64_t bits = car.field << car.shift; bits; bits &= bits - 1)
            fieldAt[size_t{car.word} * 64 + static_cast<size_t>(std::countr_zero(bits))] = static_cast<uint16_t>(cars.size());
        cars.push_back(car);
        // An upper bound: a slide covers at most the longer side, capped at kMaxSlide. On a 6 x 6
        // board a car with two directions adds 12. Candidates buffers are sized from this once, so
        // it must not fall below what a state can yield.
        maxCandidates += static_cast<size_t>(mv.dirEnd - mv.dirBegin) * static_cast<size_t>(std::min(std::max(width, height), kMaxSlide));
    }
    if (patternCheck) maxCandidates = 0; // the general path grows its buffers itself

    small = pw <= 8 && height + 2 <= 8;
    if (!small) return;
    for (int y = 0; y < height + 2; ++y)
        for (int x = 0; x < pw; ++x)
            if (base[static_cast<size_t>(y * pw + x)]) {
                smallBase[0] |= uint64_t{1} << (8 * y + x);
                smallBase[1] |= uint64_t{1} << (8 * x + y);
            }
    // Sixteen words a car: eight places, each with a row mask and a column mask.
    smallAt.assign(mcount * 16, 0);
    for (size_t m = 0; m < mcount; ++m) {
        const Car& car = cars[m];
        const int line = car.line & (kColumns - 1);
        // The field can encode more values than there are places (3 bits for 5), so cells past the
        // eighth are cut off.
        for (int v = 0; v < 8 && v <= static_cast<int>(car.field); ++v)
            for (int i = 0; i < car.len && v + 1 + i < 8; ++i) {
                // Cell (along, line) of its own line, rows first.
                const int along = v + 1 + i;
                const bool row = car.line < kColumns;
                const int x = row ? along : line, y = row ? line : along;
                // A car of length 2 on padded row 3 with value 2 covers columns 3 and 4: bits 27
                // and 28 by rows, 27 and 35 by columns.
                smallAt[m * 16 + static_cast<size_t>(v) * 2] |= uint64_t{1} << (8 * y + x);
                smallAt[m * 16 + static_cast<size_t>(v) * 2 + 1] |= uint64_t{1} << (8 * x + y);
            }
    }
}

// With pw 8, a block 2 wide and 1 high moving right has lead 2 and trail 0; moving left, lead -1
// and trail 1; moving towards higher y, leads 8 and 9 and trails 0 and 1.
Dir SearchPlan::makeDir(Int2 d, Int2 shape, bool lineBound) const {
    Dir r;
    r.delta = d.x + d.y * pw;
    // A line-bound block's value counts places, so a step is 1 or -1 on either axis; a free
    // block's value is its cell, so it changes by the full delta.
    r.dvalue = lineBound ? d.x + d.y : r.delta;
    r.edge = d.x != 0 ? shape.y : shape.x;
    // Faces over four cells fill only the wide vectors and leave the inline arrays zero, so
    // readers must choose by edge.
    const bool wide = r.edge > 4;
    if (wide) {
        r.wideLead.resize(static_cast<size_t>(r.edge));
        r.wideTrail.resize(static_cast<size_t>(r.edge));
    }
    int32_t* lead = wide ? r.wideLead.data() : r.lead;
    int32_t* trail = wide ? r.wideTrail.data() : r.trail;
    for (int e = 0; e < r.edge; ++e) {
        if (d.x != 0) {
            lead[e] = (d.x > 0 ? shape.x : -1) + e * pw;
            trail[e] = (d.x > 0 ? 0 : shape.x - 1) + e * pw;
        } else {
            lead[e] = e + (d.y > 0 ? shape.y : -1) * pw;
            trail[e] = e + (d.y > 0 ? 0 : shape.y - 1) * pw;
        }
    }
    return r;
}

void SearchPlan::decode(const uint64_t* key, int* pos) const {
    for (size_t m = 0; m < mcount; ++m) pos[m] = cellOf(key, m);
}

uint32_t SearchPlan::hashOf(const int* pos) const {
    // Car boards skip the tables in build, so they are made sure of here.
    planHashes();
    uint32_t h = baseHash;
    for (size_t m = 0; m < mcount; ++m) {
        const Mov& mv = movs[m];
        for (int c = mv.cellBegin; c < mv.cellEnd; ++c) h ^= deltaOf(pos[m] + cellRel[static_cast<size_t>(c)], mv.type);
    }
    return h;
}

uint32_t SearchPlan::hashOfKey(const uint64_t* key) const {
    std::vector<int> pos(mcount);
    decode(key, pos.data());
    return hashOf(pos.data());
}

// Sorting removes which member stands where: positions 12 and 9 in one key match 9 and 12 in the
// other. Members of a class share one shape, so equal positions mean equal cells.
bool SearchPlan::samePattern(const uint64_t* a, const uint64_t* b) const {
    std::vector<int> pa(mcount), pb(mcount), sa, sb;
    decode(a, pa.data());
    decode(b, pb.data());
    for (const auto& members : classMembers) {
        sa.clear();
        sb.clear();
        for (int m : members) {
            sa.push_back(pa[static_cast<size_t>(m)]);
            sb.push_back(pb[static_cast<size_t>(m)]);
        }
        std::sort(sa.begin(), sa.end());
        std::sort(sb.begin(), sb.end());
        if (sa != sb) return false;
    }
    return true;
}

} // namespace Klotski
