#include "game/solver/KlotskiSolver.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <new>
#include <random>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Klotski {

namespace {

constexpr int kMaxSlide = 100;

std::string shapeKey(Int2 shape) { return std::to_string(shape.x) + "-" + std::to_string(shape.y); }

bool isUnitAxis(Int2 d) { return (d.x == 0) != (d.y == 0) && d.x >= -1 && d.x <= 1 && d.y >= -1 && d.y <= 1; }

// Bit of a unit direction: +x 1, -x 2, +y 4, -y 8.
int dirBit(Int2 d) { return d.x > 0 ? 1 : d.x < 0 ? 2 : d.y > 0 ? 4 : 8; }

// Zeroed words for the visited set, kept from one search to the next: a
// search zeroes only the words it uses. Big tables ask for huge pages: the
// lookups are random, and with small pages nearly each one misses the TLB.
class WordBuffer {
public:
    WordBuffer() = default;
    WordBuffer(WordBuffer&& o) noexcept : data_(o.data_), bytes_(o.bytes_), capacity_(o.capacity_) {
        o.data_ = nullptr;
        o.bytes_ = o.capacity_ = 0;
    }
    WordBuffer& operator=(WordBuffer&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(bytes_, o.bytes_);
        std::swap(capacity_, o.capacity_);
        return *this;
    }
    ~WordBuffer() { std::free(data_); }

    // The first `words` words, all zero; the memory is kept when it is large enough.
    void reset(size_t words) {
        // Cache-line aligned, so a bucket of the visited set is one line.
        const size_t bytes = (std::max<size_t>(words * sizeof(uint64_t), 64) + 63) / 64 * 64;
        if (bytes > capacity_) {
            release();
            size_t cap = bytes;
            constexpr size_t kHuge = size_t{2} << 20;
            if (cap >= kHuge) {
                cap = (cap + kHuge - 1) / kHuge * kHuge;
                data_ = static_cast<uint64_t*>(std::aligned_alloc(kHuge, cap));
#ifdef MADV_HUGEPAGE
                if (data_) madvise(data_, cap, MADV_HUGEPAGE);
#endif
            }
            if (!data_) {
                cap = bytes;
                data_ = static_cast<uint64_t*>(std::aligned_alloc(64, cap));
            }
            if (!data_) throw std::bad_alloc();
            capacity_ = cap;
        }
        std::memset(data_, 0, bytes);
        bytes_ = bytes;
    }
    void release() {
        std::free(data_);
        data_ = nullptr;
        bytes_ = capacity_ = 0;
    }
    uint64_t* data() { return data_; }
    const uint64_t* data() const { return data_; }
    size_t bytes() const { return bytes_; }      // in use by this search
    size_t capacity() const { return capacity_; } // held

private:
    uint64_t* data_ = nullptr;
    size_t bytes_ = 0, capacity_ = 0;
};

// The slides found from one state: hash, moved block, key of each.
struct Candidates {
    size_t n = 0;
    std::vector<uint32_t> hash;
    std::vector<uint16_t> mover;
    std::vector<uint64_t> keys;
};

// What a search leaves to the next one on its thread: the visited set, the
// queue's record chunks and the per-state buffers, so a small search pays
// for no allocation and zeroes only the table it needs. One set a thread
// (the tools search on several threads); a search that starts while another
// on the same thread holds the set gets buffers of its own.
struct SearchBuffers {
    WordBuffer table, spare;
    std::vector<uint8_t> fill;
    std::vector<std::unique_ptr<uint8_t[]>> chunks;
    size_t chunkBytes = 0; // size of each chunk
    std::vector<uint32_t> known;
    Candidates cand[2];
    bool leased = false;

    // Past these sizes a search's buffers are freed, not kept: one big
    // search leaves no big footprint behind (the game is on a phone).
    static constexpr size_t kKeepTableBytes = size_t{4} << 20;
    static constexpr size_t kKeepChunkBytes = size_t{4} << 20;
};

SearchBuffers* threadBuffers() {
    static thread_local SearchBuffers buffers;
    return &buffers;
}

} // namespace

// ---------------------------------------------------------------- search core
//
// The queue is a pool of fixed-size records: the parent's queue index, the
// block that moved and the arrangement's key (below). Blocks without
// directions (walls) are the same in every state and live in a base board.

class KlotskiSolver::Search {
public:
    virtual ~Search() = default;
    virtual std::optional<size_t> run() = 0;
    virtual size_t count() const = 0;
    virtual QueuedState unpack(size_t index) const = 0;
    virtual size_t bytes() const = 0;
    virtual size_t arrangementBytes() const = 0;
    virtual bool unsupported() const = 0;
};

namespace {

struct Setup {
    int width = 0, height = 0;
    std::span<const BlockDesp> blocks; // the start state's blocks
    std::vector<int> types;            // shape type per block
    int typeCount = 1;
    std::span<const uint32_t> keys;    // [y][x][type]
    Int2 escapePoint;
};

// Every movable block's place is one small number (its column or row on its
// line, or its cell when it moves along both axes), packed into the words of
// a compact key that is exact: two arrangements are the same when their keys
// are. The visited set is an open-addressing table of these keys alone, in
// buckets of one cache line; a hash of the key only says in which bucket its
// search starts, so confirming a hit reads the key and nothing else.
class SearchImpl final : public KlotskiSolver::Search {
public:
    explicit SearchImpl(const Setup& s) : width_(s.width), height_(s.height), pw_(s.width + 2), typeCount_(s.typeCount) {
        if (SearchBuffers* b = threadBuffers(); !b->leased) {
            b->leased = true;
            lease_.home = b;
            table_ = std::move(b->table);
            spareTable_ = std::move(b->spare);
            fill_ = std::move(b->fill);
            known_ = std::move(b->known);
            known_.clear();
            for (int i = 0; i < 2; ++i) {
                cand_[i] = std::move(b->cand[i]);
                cand_[i].n = 0;
            }
        }
        const int cells = pw_ * (height_ + 2);
        cells_ = static_cast<size_t>(cells);
        base_.assign(cells_, 1);
        delta_.assign(cells_ * static_cast<size_t>(typeCount_), 0);
        baseHash_ = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const int c = pad(x, y);
                base_[static_cast<size_t>(c)] = 0;
                const size_t k = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                                 static_cast<size_t>(typeCount_);
                baseHash_ ^= s.keys[k];
                for (int t = 0; t < typeCount_; ++t)
                    delta_[static_cast<size_t>(t) * cells_ + static_cast<size_t>(c)] = s.keys[k + static_cast<size_t>(t)] ^ s.keys[k];
            }

        // Classes of truly interchangeable blocks: same shape, same set of
        // directions, same role. Only they may trade places in one arrangement.
        struct ClassKey {
            Int2 shape;
            int dirs;
            bool escape;
            bool operator==(const ClassKey&) const = default;
        };
        std::vector<ClassKey> classKeys;
        std::vector<int> classOfMov;

        int escapeIndex = -1;
        for (size_t i = 0; i < s.blocks.size(); ++i)
            if (s.blocks[i].isEscapeBlock) escapeIndex = static_cast<int>(i);

        std::vector<int> start;
        std::vector<int32_t> rel; // a block's cells
        std::vector<Int2> dirs;   // and its unit directions
        int word = 0, shift = 0;
        for (size_t i = 0; i < s.blocks.size(); ++i) {
            const BlockDesp& b = s.blocks[i];
            const int t = s.types[i];
            rel.clear();
            for (int j = 0; j < b.shape.y; ++j)
                for (int k = 0; k < b.shape.x; ++k) rel.push_back(k + j * pw_);
            const int p = pad(b.position.x, b.position.y);
            startPositions_.push_back(b.position);

            dirs.clear();
            int dirMask = 0;
            for (Int2 d : b.directions)
                if (isUnitAxis(d)) {
                    dirs.push_back(d);
                    dirMask |= dirBit(d);
                }
            if (dirs.empty()) {
                // Never moves: part of the base board.
                for (int32_t c : rel) {
                    base_[static_cast<size_t>(p + c)] = 1;
                    baseHash_ ^= deltaOf(p + c, t);
                }
                if (static_cast<int>(i) == escapeIndex) staticSolved_ = b.position == s.escapePoint;
                continue;
            }

            Mov m;
            m.stateIndex = static_cast<int>(i);
            m.type = t;
            m.cellBegin = static_cast<int>(cellRel_.size());
            cellRel_.insert(cellRel_.end(), rel.begin(), rel.end());
            m.cellEnd = static_cast<int>(cellRel_.size());
            const bool alongX = (dirMask & 12) == 0, alongY = (dirMask & 3) == 0;
            m.lineBound = alongX || alongY;
            m.alongX = alongX;
            m.len = alongX ? b.shape.x : b.shape.y;
            m.line = alongX ? b.position.y + 1 : b.position.x + 1;
            m.cellBase = alongX ? m.line * pw_ : m.line;
            m.cellStep = alongX ? 1 : pw_;
            m.lenMask = m.len >= 64 ? ~uint64_t{0} : (uint64_t{1} << m.len) - 1;
            if (!m.lineBound || (alongX ? b.shape.y : b.shape.x) != 1) fast_ = false;
            int values;
            if (alongX) {
                m.base = pad(0, b.position.y);
                m.stride = 1;
                values = width_ - b.shape.x + 1;
            } else if (alongY) {
                m.base = pad(b.position.x, 0);
                m.stride = pw_;
                values = height_ - b.shape.y + 1;
            } else {
                m.base = 0;
                m.stride = 1;
                values = cells;
            }
            m.values = values;
            int bits = 0;
            while ((1LL << bits) < values) ++bits;
            if (shift + bits > 64) {
                ++word;
                shift = 0;
            }
            m.word = word;
            m.shift = shift;
            m.mask = bits == 0 ? 0 : (bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1));
            shift += bits;
            m.dirBegin = static_cast<int>(dirs_.size());
            for (Int2 d : dirs) dirs_.push_back(makeDir(d, b.shape, m.lineBound));
            m.dirEnd = static_cast<int>(dirs_.size());
            if (static_cast<int>(i) == escapeIndex) {
                escapeMov_ = static_cast<int>(movs_.size());
                escapeReachable_ = s.escapePoint.x >= 0 && s.escapePoint.y >= 0 && s.escapePoint.x < width_ &&
                                   s.escapePoint.y < height_;
                escapeCell_ = escapeReachable_ ? pad(s.escapePoint.x, s.escapePoint.y) : -1;
            }
            movs_.push_back(m);
            start.push_back(p);

            const ClassKey key{b.shape, dirMask, static_cast<int>(i) == escapeIndex};
            auto it = std::find(classKeys.begin(), classKeys.end(), key);
            classOfMov.push_back(static_cast<int>(it - classKeys.begin()));
            if (it == classKeys.end()) classKeys.push_back(key);
        }
        // The top bit of the last word marks a used slot of the visited set.
        if (shift == 64) ++word;
        words_ = static_cast<size_t>(word) + 1;

        // Blocks that slide along one axis only keep their line and their
        // order on it, so within one search two arrangements of such a class
        // are the same exactly when every block is where it was. Only classes
        // that can move along both axes need the comparison by cells.
        classMembers_.assign(classKeys.size(), {});
        for (size_t m = 0; m < classOfMov.size(); ++m) classMembers_[static_cast<size_t>(classOfMov[m])].push_back(static_cast<int>(m));
        for (size_t c = 0; c < classKeys.size(); ++c) {
            const int d = classKeys[c].dirs;
            if ((d & 3) && (d & 12) && classMembers_[c].size() > 1) patternCheck_ = true;
        }
        // A block that has just slid along its line finds from its new place
        // only arrangements its parent has already queued: the rest of the
        // board is the same, and so is its free run (slides are at most 100
        // cells, so this holds on boards up to 101 cells across).
        skipMover_ = std::max(width_, height_) <= kMaxSlide + 1;

        if (escapeMov_ >= 0 && escapeReachable_) {
            const Mov& mv = movs_[static_cast<size_t>(escapeMov_)];
            for (int v = 0; v < mv.values; ++v)
                if (mv.base + v * mv.stride == escapeCell_) {
                    escapeValue_ = static_cast<int64_t>(v);
                    break;
                }
        }
        mcount_ = movs_.size();
        if (pw_ > 64 || height_ + 2 > 64) fast_ = false;
        for (const Mov& mv : movs_)
            if (mv.dirEnd - mv.dirBegin > 4) fast_ = false;
        if (fast_) {
            // Rows of the padded board, then its columns, as bit masks of
            // the covered cells; the border and the walls are set for good.
            for (int y = 0; y < height_ + 2; ++y)
                for (int x = 0; x < pw_; ++x)
                    if (base_[static_cast<size_t>(y * pw_ + x)]) {
                        lines_[y] |= uint64_t{1} << x;
                        lines_[kColumns + x] |= uint64_t{1} << y;
                    }
            for (const Mov& mv : movs_) {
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
                for (int d = mv.dirBegin; d < mv.dirEnd; ++d) car.forward[d - mv.dirBegin] = dirs_[static_cast<size_t>(d)].delta > 0;
                if (cars_.size() < 64) lineBlocks_[car.line] |= uint64_t{1} << cars_.size();
                cars_.push_back(car);
            }
        }
        size_t maxCand = 1;
        for (const Mov& mv : movs_)
            maxCand += static_cast<size_t>(mv.dirEnd - mv.dirBegin) * static_cast<size_t>(std::min(std::max(width_, height_), kMaxSlide));
        if (patternCheck_ || !fast_) maxCand = 0; // the general path grows its buffers itself
        for (Candidates& c : cand_) {
            c.hash.resize(maxCand);
            c.mover.resize(maxCand);
            c.keys.resize(maxCand * words_);
        }
        stride_ = 8 + 8 * words_;
        if (lease_.home && lease_.home->chunkBytes == kChunkStates * stride_) chunks_ = std::move(lease_.home->chunks);
        trackKnown_ = fast_ && skipMover_ && mcount_ <= 32;
        slotsPer_ = words_ >= kBucketWords ? 1 : kBucketWords / words_;
        occ_.resize(cells_);
        pos_.resize(mcount_);
        key_.resize(words_);
        bits_ = kInitialBits;
        mask_ = (size_t{1} << bits_) - 1;
        table_.reset((mask_ + 1) * slotsPer_ * words_);
        fill_.assign(mask_ + 1, 0);

        std::fill(key_.begin(), key_.end(), 0);
        key_[words_ - 1] = kUsed;
        for (size_t m = 0; m < mcount_; ++m) {
            const Mov& mv = movs_[m];
            key_[static_cast<size_t>(mv.word)] |= static_cast<uint64_t>((start[m] - mv.base) / mv.stride) << mv.shift;
        }
        if (fast_) {
            // The board of the start state, from which gatherFast moves on.
            coord_.assign(mcount_, 0);
            fieldAt_.assign(words_ * 64, kNoMover);
            moved_.assign(mcount_, 0);
            for (size_t m = 0; m < mcount_; ++m) {
                const Car& car = cars_[m];
                for (int b = 0; b < 64; ++b)
                    if ((car.field << car.shift) >> b & 1) fieldAt_[size_t{car.word} * 64 + static_cast<size_t>(b)] = static_cast<uint16_t>(m);
                const int c = static_cast<int>((key_[car.word] >> car.shift) & car.field) + 1;
                coord_[m] = c;
                lines_[car.line] |= car.lenMask << c;
                for (int i = 0; i < car.len; ++i) lines_[car.across + c + i] |= car.bit;
            }
            boardKey_ = key_;
        }
        insert(bucketHash(key_.data()), key_.data(), kNoParent, kNoMover);
    }

    ~SearchImpl() override {
        SearchBuffers* b = lease_.home;
        if (!b) return;
        if (table_.capacity() > SearchBuffers::kKeepTableBytes) table_.release();
        if (spareTable_.capacity() > SearchBuffers::kKeepTableBytes) spareTable_.release();
        const size_t chunkBytes = kChunkStates * stride_;
        if (chunks_.size() * chunkBytes > SearchBuffers::kKeepChunkBytes) chunks_.resize(SearchBuffers::kKeepChunkBytes / chunkBytes);
        if (known_.capacity() * sizeof(uint32_t) > SearchBuffers::kKeepChunkBytes) known_ = {};
        b->table = std::move(table_);
        b->spare = std::move(spareTable_);
        b->fill = std::move(fill_);
        b->chunks = std::move(chunks_);
        b->chunkBytes = chunkBytes;
        b->known = std::move(known_);
        for (int i = 0; i < 2; ++i) b->cand[i] = std::move(cand_[i]);
    }

    // Block numbers are kept in 16 bits.
    bool unsupported() const override { return mcount_ >= kNoMover; }

    std::optional<size_t> run() override {
        if (unsupported()) return std::nullopt;
        if (fast_ && words_ == 1) return runWith<1, true>();
        if (fast_ && words_ == 2) return runWith<2, true>();
        if (fast_) return runWith<0, true>();
        return runWith<0, false>();
    }

    template <size_t K, bool Fast>
    void gatherAny(size_t index, Candidates& out) {
        if constexpr (Fast)
            gatherFast<K>(index, out);
        else
            gather(index, out);
    }

    // While the visited set is small (it stays in the cache) each state is
    // expanded and its slides looked up in turn. Past that, two states are in
    // flight: the slides of the next state are worked out (and their buckets
    // fetched) before those of this one are looked up, so the memory waits
    // overlap. Lookups always happen strictly in queue order.
    template <size_t K, bool Fast>
    std::optional<size_t> runWith() {
        size_t i = 0;
        for (; i < count_ && count_ < kOverlapFrom; ++i) {
            if (isGoalKey(keyOf(i))) return i;
            gatherAny<K, Fast>(i, cand_[0]);
            lookUp<K>(i, cand_[0]);
        }
        bool nextReady = false;
        size_t cur = 1; // cand_[cur] holds state i's slides
        for (; i < count_; ++i) {
            cur ^= 1;
            Candidates& now = cand_[cur];
            if (!nextReady) {
                if (isGoalKey(keyOf(i))) return i;
                gatherAny<K, Fast>(i, now);
            }
            nextReady = i + 1 < count_;
            if (nextReady) {
                if (isGoalKey(keyOf(i + 1))) {
                    // The goal is taken before its parent's queue runs on.
                    lookUp<K>(i, now);
                    return i + 1;
                }
                gatherAny<K, Fast>(i + 1, cand_[cur ^ 1]);
            }
            lookUp<K>(i, now);
        }
        return std::nullopt;
    }

    size_t count() const override { return count_; }

    QueuedState unpack(size_t index) const override {
        QueuedState q;
        std::vector<int> cur(mcount_);
        decode(keyOf(index), cur.data());
        const uint32_t parent = parentOf(index);
        q.parent = parent == kNoParent ? -1 : static_cast<int64_t>(parent);
        q.hash = static_cast<int32_t>(hashOf(cur.data()));
        q.positions = startPositions_;
        for (size_t m = 0; m < mcount_; ++m) q.positions[static_cast<size_t>(movs_[m].stateIndex)] = unpad(cur[m]);
        for (uint32_t p = parent; p != kNoParent; p = parentOf(p)) ++q.step;
        if (parent != kNoParent) {
            std::vector<int> prev(mcount_);
            decode(keyOf(parent), prev.data());
            const size_t m = moverOf(index);
            q.moveBlockIndex = movs_[m].stateIndex;
            q.moveDir = unpad(cur[m]) - unpad(prev[m]);
        }
        return q;
    }

    size_t bytes() const override {
        const size_t chunks = std::min(chunks_.size(), (count_ >> kChunkBits) + 1);
        return chunks * kChunkStates * stride_ + table_.bytes() + known_.size() * sizeof(uint32_t) +
               (base_.size() + occ_.size()) * sizeof(uint8_t) + delta_.size() * sizeof(uint32_t);
    }
    size_t arrangementBytes() const override { return count_ * words_ * sizeof(uint64_t); }

private:
    struct Mov {
        int stateIndex = 0;
        int type = 0;
        int cellBegin = 0, cellEnd = 0;
        int dirBegin = 0, dirEnd = 0;
        bool lineBound = true;
        // Fast path: one cell thick along its line (padded row or column
        // `line`), `len` cells long; cell of line coordinate c = cellBase + c * cellStep.
        bool alongX = true;
        int len = 0, line = 0, cellBase = 0, cellStep = 1;
        uint64_t lenMask = 0;
        int values = 1;    // places on its line (cells of the board for a block moving both ways)
        // Its place in the key: position = base + value * stride.
        int word = 0, shift = 0;
        uint64_t mask = 0;
        int base = 0, stride = 1;
    };
    // A movable block as gatherFast sees it.
    struct Car {
        uint64_t lenMask = 0; // len low bits
        uint64_t bit = 0;     // its line's bit in the lines it crosses
        uint64_t bit2 = 0;    // bit when it is two or more cells long, else 0
        uint64_t bit3 = 0;    // bit when it is three or more cells long, else 0
        uint64_t field = 0;   // its key field, unshifted
        uint8_t line = 0;     // lines_ index of its own line
        uint8_t across = 0;   // lines_ index of the crossing line at coordinate 0
        uint8_t len = 0, word = 0, shift = 0;
        uint8_t dirs = 0;     // directions, tried in order
        bool forward[4] = {}; // towards higher coordinates
    };
    static constexpr int kColumns = 64; // lines_ holds rows from 0, columns from here

    // One slide direction of one block. lead: cells just beyond the moving
    // face (must be free); trail: the block's cells that a one-cell step
    // leaves. Both relative to the block's position.
    struct Dir {
        int32_t delta = 0;  // padded cells per step
        int32_t dvalue = 0; // key value per step
        int32_t lead[4] = {};
        int32_t trail[4] = {};
        int edge = 0;
        std::vector<int32_t> wideLead, wideTrail; // faces wider than 4 cells
    };

    static constexpr uint32_t kNoParent = UINT32_MAX;
    static constexpr uint16_t kNoMover = UINT16_MAX;
    static constexpr uint64_t kUsed = uint64_t{1} << 63;
    static constexpr size_t kChunkBits = 12;
    static constexpr size_t kChunkStates = size_t{1} << kChunkBits;
    static constexpr size_t kBucketWords = 8; // 64 bytes
    static constexpr size_t kOverlapFrom = size_t{1} << 17; // states: a visited set of 1 MB and more
    static constexpr int kInitialBits = 11; // 128 KB of one-word keys

    int pad(int x, int y) const { return (y + 1) * pw_ + (x + 1); }
    Int2 unpad(int c) const { return {c % pw_ - 1, c / pw_ - 1}; }

    Dir makeDir(Int2 d, Int2 shape, bool lineBound) const {
        std::vector<int32_t> lead, trail;
        if (d.x != 0) {
            for (int j = 0; j < shape.y; ++j) {
                lead.push_back((d.x > 0 ? shape.x : -1) + j * pw_);
                trail.push_back((d.x > 0 ? 0 : shape.x - 1) + j * pw_);
            }
        } else {
            for (int i = 0; i < shape.x; ++i) {
                lead.push_back(i + (d.y > 0 ? shape.y : -1) * pw_);
                trail.push_back(i + (d.y > 0 ? 0 : shape.y - 1) * pw_);
            }
        }
        Dir r;
        r.delta = d.x + d.y * pw_;
        r.dvalue = lineBound ? d.x + d.y : r.delta;
        r.edge = static_cast<int>(lead.size());
        if (r.edge <= 4) {
            std::copy(lead.begin(), lead.end(), r.lead);
            std::copy(trail.begin(), trail.end(), r.trail);
        } else {
            r.wideLead = std::move(lead);
            r.wideTrail = std::move(trail);
        }
        return r;
    }

    // Record: parent (4 bytes), mover (2), padding (2), key words.
    uint8_t* record(size_t i) { return chunks_[i >> kChunkBits].get() + (i & (kChunkStates - 1)) * stride_; }
    const uint8_t* record(size_t i) const { return chunks_[i >> kChunkBits].get() + (i & (kChunkStates - 1)) * stride_; }
    const uint64_t* keyOf(size_t i) const { return reinterpret_cast<const uint64_t*>(record(i) + 8); }
    uint32_t parentOf(size_t i) const {
        uint32_t p;
        std::memcpy(&p, record(i), sizeof p);
        return p;
    }
    uint16_t moverOf(size_t i) const {
        uint16_t m;
        std::memcpy(&m, record(i) + 4, sizeof m);
        return m;
    }

    uint32_t deltaOf(int cell, int type) const { return delta_[static_cast<size_t>(type) * cells_ + static_cast<size_t>(cell)]; }

    void decode(const uint64_t* key, int* pos) const {
        for (size_t m = 0; m < mcount_; ++m) {
            const Mov& mv = movs_[m];
            pos[m] = mv.base + static_cast<int>((key[mv.word] >> mv.shift) & mv.mask) * mv.stride;
        }
    }

    uint32_t hashOf(const int* pos) const {
        uint32_t h = baseHash_;
        for (size_t m = 0; m < mcount_; ++m) {
            const Mov& mv = movs_[m];
            for (int c = mv.cellBegin; c < mv.cellEnd; ++c) h ^= deltaOf(pos[m] + cellRel_[static_cast<size_t>(c)], mv.type);
        }
        return h;
    }

    // The goal test reads the escape block's field of the key and nothing else.
    bool isGoalKey(const uint64_t* key) const {
        if (escapeMov_ < 0) return staticSolved_;
        const Mov& mv = movs_[static_cast<size_t>(escapeMov_)];
        return escapeValue_ >= 0 && ((key[mv.word] >> mv.shift) & mv.mask) == static_cast<uint64_t>(escapeValue_);
    }

    // gather for boards of cars: each movable block one cell thick on its
    // line. Free runs come from row and column bit masks, so a slide costs
    // no test per cell, and a slide by k cells adds k to the block's field.
    template <size_t K>
    void gatherFast(size_t index, Candidates& out) {
        uint64_t* key = key_.data();
        const size_t words = K ? K : words_;
        std::memcpy(key, keyOf(index), words * sizeof(uint64_t));
        const size_t skip = skipMover_ ? moverOf(index) : kNoMover;
        const Car* cars = cars_.data();
        const size_t mcount = mcount_;
        int* coord = coord_.data(); // line coordinates of the blocks on the board below
        uint64_t* lines = lines_;

        // The board of the previous state becomes this one: states come in
        // queue order and neighbours differ in a few blocks, so only the
        // blocks whose key fields changed are taken off and put back.
        uint64_t* was = boardKey_.data();
        size_t changed = 0;
        uint16_t* moved = moved_.data();
        for (size_t w = 0; w < words; ++w) {
            uint64_t diff = key[w] ^ was[w];
            while (diff) {
                const size_t m = fieldAt_[w * 64 + static_cast<size_t>(__builtin_ctzll(diff))];
                const Car& car = cars[m];
                diff &= ~(car.field << car.shift);
                moved[changed++] = static_cast<uint16_t>(m);
                // Off the board first: another changed block may move in here.
                const int from = coord[m];
                lines[car.line] &= ~(car.lenMask << from);
                // Cars are two or three cells long: no loop to mispredict.
                uint64_t* cross = lines + car.across + from;
                cross[0] &= ~car.bit;
                cross[1] &= ~car.bit2;
                cross[2] &= ~car.bit3;
                for (int i = 3; i < car.len; ++i) cross[i] &= ~car.bit;
            }
            was[w] = key[w];
        }
        for (size_t i = 0; i < changed; ++i) {
            const size_t m = moved[i];
            const Car& car = cars[m];
            const int to = static_cast<int>((key[car.word] >> car.shift) & car.field) + 1;
            lines[car.line] |= car.lenMask << to;
            uint64_t* cross = lines + car.across + to;
            cross[0] |= car.bit;
            cross[1] |= car.bit2;
            cross[2] |= car.bit3;
            for (int k = 3; k < car.len; ++k) cross[k] |= car.bit;
            coord[m] = to;
        }

        // Slides that commute with the one that made this state were looked
        // up already. Say block A slid from parent p to make this state, and
        // block B < A, or the block p's own parent moved (which p skips), now
        // slides through no cell A swept. Then p + B was looked up before
        // this state was, so it is queued earlier (or an earlier state holds
        // it) and its neighbour p + B + A, which is this state + B, was
        // looked up before this state's turn. (Arrangements one slide from a
        // state are all looked up by that state or, for the block it skips,
        // by the state before it that moved that block.) Skipping such
        // lookups leaves the queue exactly as it was.
        size_t before = 0, parentMover = kNoMover; // blocks m < before, and parentMover, may be pruned
        uint64_t swept = 0;                        // cells A swept, on A's line
        int sweptLo = 0, sweptHi = 0;
        const Car* slid = nullptr;
        uint32_t parent = kNoParent;
        if (skip != kNoMover) {
            parent = parentOf(index);
            slid = cars + skip;
            const int from = static_cast<int>((keyOf(parent)[slid->word] >> slid->shift) & slid->field) + 1;
            const int to = coord[skip];
            sweptLo = std::min(from, to);
            sweptHi = std::max(from, to) + slid->len;
            swept = ((uint64_t{1} << (sweptHi - sweptLo)) - 1) << sweptLo;
            before = skip;
            parentMover = moverOf(parent);
        }

        const uint64_t* table = table_.data();
        const size_t bucketWords = (K ? (K >= kBucketWords ? 1 : kBucketWords / K) : slotsPer_) * words;
        const int bucketShift = 32 - bits_;
        size_t n = 0;
        uint32_t* outHash = out.hash.data();
        uint16_t* outMover = out.mover.data();
        uint64_t* outKeys = out.keys.data();
        // The slides of block m, in direction order. When it may be pruned,
        // slides of up to doneAhead / doneBehind cells commute with A's: the
        // cells of its line that A swept stop them. Most blocks that may be
        // pruned have no swept cell on their line.
        auto slides = [&](size_t m, bool mayPrune) __attribute__((always_inline)) {
            const Car& car = cars[m];
            uint64_t blocked = 0;
            if (mayPrune) {
                const int x = car.line - slid->across;
                blocked = car.line == slid->line ? swept : (x >= sweptLo && x < sweptHi) ? slid->bit : 0;
                if (blocked == 0) return;
            }
            const uint64_t bits = lines[car.line];
            const int c = coord[m];
            // Free cells ahead and behind; the border bits end both runs.
            // (Lines are at most 64 cells, so no run is over kMaxSlide.)
            const int ahead = __builtin_ctzll(bits >> (c + car.len));
            const int behind = __builtin_clzll(bits << (64 - c));
            int doneAhead = 0, doneBehind = 0;
            if (mayPrune) {
                doneAhead = __builtin_ctzll((blocked | uint64_t{1} << 63) >> (c + car.len));
                doneBehind = __builtin_clzll((blocked | 1) << (64 - c));
            }
            if (doneAhead >= ahead && doneBehind >= behind) return;
            uint64_t* field = key + car.word;
            const uint64_t original = *field;
            const uint64_t unit = uint64_t{1} << car.shift;
            for (int d = 0; d < car.dirs; ++d) {
                const bool forward = car.forward[d];
                const int free = forward ? ahead : behind;
                const int done = std::min(forward ? doneAhead : doneBehind, free);
                const uint64_t step = forward ? unit : uint64_t{0} - unit;
                uint64_t value = original + step * static_cast<uint64_t>(done);
                for (int k = done + 1; k <= free; ++k) {
                    value += step;
                    *field = value;
                    const uint32_t hk = mixKey<K>(key);
                    __builtin_prefetch(table + static_cast<size_t>((hk * 2654435769u) >> bucketShift) * bucketWords);
                    outHash[n] = hk;
                    outMover[n] = static_cast<uint16_t>(m);
                    std::memcpy(outKeys + n * words, key, words * sizeof(uint64_t));
                    ++n;
                }
            }
            *field = original;
        };
        if (mcount <= 64) {
            // Of the blocks before A only those on a line A swept can slide
            // past it; the others are skipped without a look.
            uint64_t later = mcount == 64 ? ~uint64_t{0} : (uint64_t{1} << mcount) - 1;
            if (slid) {
                uint64_t touched = lineBlocks_[slid->line];
                for (int x = sweptLo; x < sweptHi; ++x) touched |= lineBlocks_[slid->across + x];
                const uint64_t earlier = (uint64_t{1} << skip) - 1;
                for (uint64_t todo = touched & earlier; todo; todo &= todo - 1) slides(static_cast<size_t>(__builtin_ctzll(todo)), true);
                later &= ~(earlier | uint64_t{1} << skip);
                // A later block off A's lines slides here as it did from the
                // parent; if none of those slides was new there, each one
                // plus A's slide was looked up by a state before this one.
                if (trackKnown_) later &= ~(known_[parent] & ~touched);
            }
            for (; later; later &= later - 1) {
                const size_t m = static_cast<size_t>(__builtin_ctzll(later));
                slides(m, m == parentMover);
            }
        } else {
            for (size_t m = 0; m < mcount; ++m)
                if (m != skip) slides(m, m < before || m == parentMover);
        }
        out.n = n;
    }

    // The new arrangements one slide away from state index (whose positions
    // are in pos_), in the order the slides are tried.
    void gather(size_t index, Candidates& out) {
        decode(keyOf(index), pos_.data());
        // Locals rather than members in the loops keep the compiler from
        // reloading members after every store.
        const int* cur = pos_.data();
        uint64_t* key = key_.data();
        std::memcpy(key, keyOf(index), words_ * sizeof(uint64_t));
        const size_t skip = skipMover_ ? moverOf(index) : kNoMover;
        uint8_t* occ = occ_.data();
        std::memcpy(occ, base_.data(), cells_);
        const uint32_t* delta = delta_.data();
        const int32_t* cellRel = cellRel_.data();
        const Mov* movs = movs_.data();
        const Dir* dirs = dirs_.data();
        const size_t cells = cells_;
        const size_t mcount = mcount_;

        uint32_t h = baseHash_;
        for (size_t m = 0; m < mcount; ++m) {
            const Mov& mv = movs[m];
            const uint32_t* dt = delta + static_cast<size_t>(mv.type) * cells;
            for (int c = mv.cellBegin; c < mv.cellEnd; ++c) {
                const int cell = cur[m] + cellRel[c];
                occ[cell] = 1;
                h ^= dt[cell];
            }
        }
        const uint64_t* table = table_.data();
        for (size_t m = 0; m < mcount; ++m) {
            const Mov& mv = movs[m];
            if (m == skip && mv.lineBound) continue;
            const uint32_t* dt = delta + static_cast<size_t>(mv.type) * cells;
            const uint64_t original = key[mv.word];
            const uint64_t cleared = original & ~(mv.mask << mv.shift);
            const int64_t value = static_cast<int64_t>((original >> mv.shift) & mv.mask);
            for (int di = mv.dirBegin; di < mv.dirEnd; ++di) {
                const Dir& d = dirs[di];
                const int edge = d.edge;
                const int32_t* lead = edge <= 4 ? d.lead : d.wideLead.data();
                const int32_t* trail = edge <= 4 ? d.trail : d.wideTrail.data();
                const int32_t step = d.delta;
                int p = cur[m];
                int64_t v = value;
                uint32_t hk = h;
                for (int k = 1; k <= kMaxSlide; ++k) {
                    bool free = true;
                    for (int e = 0; e < edge; ++e)
                        if (occ[p + lead[e]]) {
                            free = false;
                            break;
                        }
                    if (!free) break;
                    for (int e = 0; e < edge; ++e) hk ^= dt[p + trail[e]] ^ dt[p + lead[e]];
                    p += step;
                    v += d.dvalue;
                    key[mv.word] = cleared | (static_cast<uint64_t>(v) << mv.shift);
                    const uint32_t bh = patternCheck_ ? hk : mixKey<0>(key);
                    const uint64_t* bucket = table + bucketOf(bh) * slotsPer_ * words_;
                    __builtin_prefetch(bucket);
                    __builtin_prefetch(bucket + slotsPer_ * words_ - 1);
                    if (out.n == out.hash.size()) {
                        out.hash.resize(out.n * 2 + 16);
                        out.mover.resize(out.n * 2 + 16);
                        out.keys.resize((out.n * 2 + 16) * words_);
                    }
                    out.hash[out.n] = bh;
                    out.mover[out.n] = static_cast<uint16_t>(m);
                    std::memcpy(out.keys.data() + out.n * words_, key, words_ * sizeof(uint64_t));
                    ++out.n;
                }
            }
            key[mv.word] = original;
        }
    }

    template <size_t K>
    void lookUp(size_t index, Candidates& c) {
        const uint32_t parent = static_cast<uint32_t>(index);
        const size_t words = K ? K : words_;
        // Which blocks gave this state a new neighbour: see known_.
        uint64_t fresh = 0;
        for (size_t i = 0; i < c.n; ++i) {
            bool known;
            if constexpr (K == 1)
                known = insertOne(c.hash[i], c.keys[i], parent, c.mover[i]);
            else
                known = insert<K>(c.hash[i], c.keys.data() + i * words, parent, c.mover[i]);
            if (!known) fresh |= uint64_t{1} << (c.mover[i] & 63);
        }
        if (trackKnown_) known_.push_back(static_cast<uint32_t>(~fresh));
        c.n = 0;
    }

    // Where a bucket hash starts its search: buckets of one cache line
    // (kBucketWords words), taken in turn when one is full.
    size_t bucketOf(uint32_t h) const { return static_cast<size_t>((h * 2654435769u) >> (32 - bits_)); }

    // The bucket hash of a key. Where interchangeable blocks can trade places
    // two keys may name one arrangement, so there it is the Zobrist hash of
    // the cells (the same for both); elsewhere the key is exact and a
    // multiplicative hash of its words is cheaper and spreads as well.
    template <size_t K>
    uint32_t mixKey(const uint64_t* key) const {
        const size_t words = K ? K : words_;
        uint64_t x = 0;
        for (size_t w = 0; w < words; ++w) x = (x ^ key[w]) * 0x9E3779B97F4A7C15ull;
        return static_cast<uint32_t>(x >> 32);
    }
    uint32_t bucketHash(const uint64_t* key) const { return patternCheck_ ? hashOfKey(key) : mixKey<0>(key); }

    bool samePattern(const uint64_t* a, const uint64_t* b) const {
        // Same cells for every class: each class's positions agree as sets.
        std::vector<int> pa(mcount_), pb(mcount_), sa, sb;
        decode(a, pa.data());
        decode(b, pb.data());
        for (const auto& members : classMembers_) {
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

    // insert for one-word keys (cars only, so no pattern check). A bucket's
    // fill count says where its first free slot is. The key and the record
    // are written whether the key is new or not, so nothing waits on the
    // test: a known key goes to a spare word, and its record, past the end
    // of the queue, is written over by the next.
    bool insertOne(uint32_t h, uint64_t k, uint32_t parent, uint16_t mover) {
        uint64_t* table = table_.data();
        uint8_t* fill = fill_.data();
        size_t b = bucketOf(h);
        bool known;
        size_t f;
        while (true) {
            known = bucketHas(table + b * kBucketWords, k);
            f = fill[b];
            if (known || f < kBucketWords) break;
            b = (b + 1) & mask_;
        }
        uint64_t* dest = table + b * kBucketWords + f;
        dest = known ? &spare_ : dest;
        *dest = k;
        fill[b] = static_cast<uint8_t>(f + !known);
        if ((count_ >> kChunkBits) >= chunks_.size()) chunks_.emplace_back(new uint8_t[kChunkStates * stride_]);
        uint8_t* rec = record(count_);
        std::memcpy(rec, &parent, sizeof parent);
        std::memcpy(rec + 4, &mover, sizeof mover);
        std::memcpy(rec + 8, &k, sizeof k);
        count_ += !known;
        if (count_ * 4 > (mask_ + 1) * kBucketWords * 3) grow();
        return known;
    }

    // Whether a bucket of one-word keys holds k.
    static bool bucketHas(const uint64_t* s, uint64_t k) {
        static_assert(kBucketWords == 8);
#if defined(__SSE2__)
        // Two keys per compare: a key matches when both its halves do.
        const __m128i kk = _mm_set1_epi64x(static_cast<long long>(k));
        const __m128i* v = reinterpret_cast<const __m128i*>(s);
        auto same = [&kk](__m128i x) {
            const __m128i e = _mm_cmpeq_epi32(x, kk);
            return _mm_and_si128(e, _mm_shuffle_epi32(e, _MM_SHUFFLE(2, 3, 0, 1)));
        };
        const __m128i any = _mm_or_si128(_mm_or_si128(same(_mm_load_si128(v)), same(_mm_load_si128(v + 1))),
                                         _mm_or_si128(same(_mm_load_si128(v + 2)), same(_mm_load_si128(v + 3))));
        return _mm_movemask_epi8(any) != 0;
#else
        bool hit = false;
        for (size_t i = 0; i < kBucketWords; ++i) hit |= s[i] == k;
        return hit;
#endif
    }

    // Queues the arrangement unless one really equal to it is queued already.
    // The visited set holds the keys themselves; the hash only picks the
    // bucket where a key's search starts. A bucket fills from its front and
    // nothing is ever taken out, so its used slots come first.
    // True when it was queued already.
    template <size_t K = 0>
    bool insert(uint32_t h, const uint64_t* key, uint32_t parent, uint16_t mover) {
        uint64_t* table = table_.data();
        const size_t words = K ? K : words_;
        const size_t per = K ? (K >= kBucketWords ? 1 : kBucketWords / K) : slotsPer_;
        size_t b = bucketOf(h);
        uint64_t* free;
        while (true) {
            uint64_t* s = table + b * per * words;
            size_t i = 0;
            for (; i < per; ++i) {
                const uint64_t* e = s + i * words;
                if (e[words - 1] == 0) break;
                if (std::memcmp(e, key, words * sizeof(uint64_t)) == 0) return true;
                if (patternCheck_ && hashOfKey(e) == h && samePattern(e, key)) return true;
            }
            if (i < per) {
                free = s + i * words;
                break;
            }
            b = (b + 1) & mask_;
        }
        const size_t index = count_;
        if ((index >> kChunkBits) >= chunks_.size()) chunks_.emplace_back(new uint8_t[kChunkStates * stride_]);
        uint8_t* rec = record(index);
        std::memcpy(rec, &parent, sizeof parent);
        std::memcpy(rec + 4, &mover, sizeof mover);
        std::memcpy(rec + 8, key, words * sizeof(uint64_t));
        ++count_;
        std::memcpy(free, key, words * sizeof(uint64_t));
        ++fill_[b];
        if (count_ * 4 > (mask_ + 1) * per * 3) grow();
        return false;
    }

    uint32_t hashOfKey(const uint64_t* key) const {
        std::vector<int> pos(mcount_);
        decode(key, pos.data());
        return hashOf(pos.data());
    }

    void grow() {
        const size_t bucketWords = slotsPer_ * words_;
        const size_t oldBuckets = mask_ + 1;
        spareTable_.reset(oldBuckets * 2 * bucketWords);
        std::swap(spareTable_, table_);
        const WordBuffer& old = spareTable_;
        ++bits_;
        mask_ = oldBuckets * 2 - 1;
        uint64_t* table = table_.data();
        fill_.assign(mask_ + 1, 0);
        for (size_t i = 0; i < oldBuckets * slotsPer_; ++i) {
            const uint64_t* e = old.data() + i * words_;
            if (e[words_ - 1] == 0) continue;
            for (size_t b = bucketOf(bucketHash(e));; b = (b + 1) & mask_) {
                const size_t j = fill_[b];
                if (j < slotsPer_) {
                    std::memcpy(table + b * bucketWords + j * words_, e, words_ * sizeof(uint64_t));
                    fill_[b] = static_cast<uint8_t>(j + 1);
                    break;
                }
            }
        }
    }

    // Gives the thread's buffers free again, also when construction fails
    // (the destructor has moved them back by then).
    struct Lease {
        SearchBuffers* home = nullptr;
        ~Lease() {
            if (home) home->leased = false;
        }
    };
    Lease lease_; // first member: the last destroyed
    int width_, height_, pw_, typeCount_;
    size_t cells_ = 0;
    std::vector<uint8_t> base_, occ_;
    std::vector<uint32_t> delta_;
    uint32_t baseHash_ = 0;
    std::vector<Mov> movs_;
    std::vector<int32_t> cellRel_;
    std::vector<Dir> dirs_;
    std::vector<Int2> startPositions_;
    std::vector<std::vector<int>> classMembers_;
    bool patternCheck_ = false;
    bool skipMover_ = false;
    bool fast_ = true;
    // The board gatherFast last worked on: row and column masks, its key,
    // its hash and each block's line coordinate.
    uint64_t lines_[2 * kColumns + 2] = {}; // two spare: updates of short blocks touch three lines
    uint64_t lineBlocks_[2 * kColumns] = {}; // the first 64 blocks by the line they are on
    std::vector<Car> cars_;
    std::vector<uint64_t> boardKey_;
    std::vector<int> coord_;
    std::vector<uint16_t> fieldAt_, moved_;
    int escapeMov_ = -1;
    int escapeCell_ = -1;
    int64_t escapeValue_ = -1; // the escape block's key value at the goal, -1 when it cannot get there
    bool escapeReachable_ = false;
    bool staticSolved_ = false;
    size_t mcount_ = 0, words_ = 1, stride_ = 0, slotsPer_ = 1, count_ = 0;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    std::vector<int> pos_;
    std::vector<uint64_t> key_;
    Candidates cand_[2];
    WordBuffer table_, spareTable_; // the visited set; the spare is the one it grew out of
    // For each state expanded so far, the blocks none of whose slides from it
    // led to a new arrangement (car boards of up to 32 blocks: 4 bytes a state).
    std::vector<uint32_t> known_;
    bool trackKnown_ = false;
    std::vector<uint8_t> fill_; // used slots of each bucket
    uint64_t spare_ = 0;        // where insertOne writes a key it already has
    size_t mask_ = 0;
    int bits_ = 0;
};

} // namespace

// ---------------------------------------------------------------- solver

KlotskiSolver::KlotskiSolver(KlotskiProblem& problem, SolverHooks hooks) : problem_(problem), hooks_(std::move(hooks)) {
    problem_.blocks = reOrgBlockLst(problem_.blocks);

    // initTypes
    types_.clear();
    types_.emplace("0-0", 0);
    for (const BlockDesp& b : problem_.blocks) types_.emplace(shapeKey(b.shape), static_cast<int32_t>(types_.size()));

    // initZobristHash: row, column, type, type fastest.
    if (!hooks_.random) {
        // A host that brings no generator still gets well-spread keys.
        auto gen = std::make_shared<std::mt19937>(5489u);
        hooks_.random = [gen] { return static_cast<int32_t>((*gen)()); };
    }
    const int w = std::max(problem_.boardSize.x, 0);
    const int h = std::max(problem_.boardSize.y, 0);
    const size_t typeCount = types_.size();
    zobristHash_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * typeCount);
    for (int32_t& key : zobristHash_) key = hooks_.random();

    // initGame
    start_.emplace(problem_, hooks_);
    start_->hash = getZobrishHash(*start_);

    Setup s;
    s.width = w;
    s.height = h;
    s.blocks = start_->blocks;
    s.types.reserve(s.blocks.size());
    for (const BlockDesp& b : s.blocks) s.types.push_back(getType(b.shape));
    s.typeCount = static_cast<int>(typeCount);
    // The same bits read as unsigned (a signed type and its unsigned twin may alias).
    s.keys = {reinterpret_cast<const uint32_t*>(zobristHash_.data()), zobristHash_.size()};
    s.escapePoint = problem_.escapePoint;
    search_ = std::make_unique<SearchImpl>(s);
}

KlotskiSolver::~KlotskiSolver() = default;

std::vector<BlockDesp> KlotskiSolver::reOrgBlockLst(const std::vector<BlockDesp>& list) {
    std::vector<BlockDesp> out;
    out.reserve(list.size());
    for (const BlockDesp& b : list)
        if (!b.isEscapeBlock) out.push_back(b);
    for (const BlockDesp& b : list)
        if (b.isEscapeBlock) out.push_back(b);
    return out;
}

int32_t KlotskiSolver::getType(Int2 shape) const {
    auto it = types_.find(shapeKey(shape));
    return it == types_.end() ? 0 : it->second;
}

int32_t KlotskiSolver::zobristKey(int x, int y, int type) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(problem_.boardSize.x) + static_cast<size_t>(x)) * types_.size() +
                     static_cast<size_t>(type);
    return zobristHash_.at(i);
}

int32_t KlotskiSolver::getZobrishHash(const GameState& state) const {
    uint32_t h = 0;
    for (int y = 0; y < state.boardSize.y; ++y)
        for (int x = 0; x < state.boardSize.x; ++x) {
            const int32_t c = state.board(y + 1, x + 1);
            const int t = c <= 0 ? 0 : getType(state.blocks[static_cast<size_t>(c - 1)].shape);
            h ^= static_cast<uint32_t>(zobristKey(x, y, t));
        }
    return static_cast<int32_t>(h);
}

std::optional<std::vector<SolveStep>> KlotskiSolver::solve() {
    if (solved_) {
        hooks_.error("solve called twice on one solver");
        return std::nullopt;
    }
    solved_ = true;
    if (search_->unsupported()) {
        hooks_.error("too many movable blocks to solve: " + std::to_string(start_->blocks.size()));
        return std::nullopt;
    }
    const std::optional<size_t> goal = search_->run();
    if (!goal) return std::nullopt;
    hooks_.debug("find a solution");

    // outputMoveRecords: goal back to the start, then reversed.
    std::vector<SolveStep> records;
    for (size_t i = *goal;;) {
        const QueuedState q = search_->unpack(i);
        if (q.parent < 0) break;
        records.emplace_back(q.step, q.moveBlockIndex, start_->blocks[static_cast<size_t>(q.moveBlockIndex)].blockId, q.moveDir);
        i = static_cast<size_t>(q.parent);
    }
    std::reverse(records.begin(), records.end());
    return mergeSteps(records);
}

std::vector<SolveStep> KlotskiSolver::mergeSteps(const std::vector<SolveStep>& list) {
    std::vector<SolveStep> out;
    if (list.empty()) return out;
    int32_t count = 0;
    SolveStep run = list.front();
    Int2 reference = run.distance;
    for (size_t i = 1; i < list.size(); ++i) {
        const SolveStep& r = list[i];
        if (r.blockIndex == run.blockIndex && r.distance == reference) {
            run.distance += r.distance;
            continue;
        }
        out.emplace_back(++count, run.blockIndex, run.blockId, run.distance);
        run = r;
        reference = r.distance;
    }
    out.emplace_back(++count, run.blockIndex, run.blockId, run.distance);
    return out;
}

size_t KlotskiSolver::stateCount() const { return search_->count(); }
QueuedState KlotskiSolver::queuedState(size_t index) const { return search_->unpack(index); }
size_t KlotskiSolver::searchBytes() const { return search_->bytes(); }
size_t KlotskiSolver::arrangementBytes() const { return search_->arrangementBytes(); }

} // namespace Klotski
