#pragma once
// The visited set: an open-addressing table of the queued states' keys alone,
// in buckets of one cache line. A hash of the key only says in which bucket
// its search starts, so confirming a hit reads the key and nothing else. A
// bucket fills from its front and nothing is ever taken out, so its used
// slots come first; when one is full the next bucket is taken.

#include "game/solver/SearchBuffers.h"
#include "game/solver/SearchPlan.h"
#include "game/solver/StateQueue.h"

#include <cstring>

namespace Klotski {

// A multiplicative hash of a key's words (K of them, or `words` when K is 0).
template <size_t K>
inline uint32_t mixKey(const uint64_t* key, size_t words) {
    const size_t n = K ? K : words;
    uint64_t x = 0;
    for (size_t w = 0; w < n; ++w) x = (x ^ key[w]) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(x >> 32);
}

class VisitedSet {
public:
    static constexpr size_t kBucketWords = 8;      // 64 bytes
    static constexpr int kInitialBits = 11;        // 128 KB of one-word keys

    VisitedSet(const SearchPlan& plan, SearchBuffers* kept);
    // Hands the tables back to `kept` (small enough ones only), wiped.
    void giveBack(SearchBuffers& kept, const StateQueue& queue);

    // Where a bucket hash starts its search.
    size_t bucketOf(uint32_t h) const { return static_cast<size_t>((h * 2654435769u) >> (32 - bits_)); }
    int bits() const { return bits_; }
    size_t slotsPer() const { return slotsPer_; }
    const uint64_t* data() const { return table_.data(); }
    size_t bytes() const { return table_.bytes(); }

    // The bucket hash of a key. Where interchangeable blocks can trade places
    // two keys may name one arrangement, so there it is the Zobrist hash of
    // the cells (the same for both); elsewhere the key is exact and a
    // multiplicative hash of its words is cheaper and spreads as well.
    uint32_t bucketHash(const uint64_t* key) const { return plan_.patternCheck ? plan_.hashOfKey(key) : mixKey<0>(key, words_); }

    // Queues the arrangement unless one really equal to it is queued already.
    // True when it was queued already.
    template <size_t K = 0>
    bool insert(uint32_t h, const uint64_t* key, uint32_t parent, uint16_t mover, StateQueue& queue) {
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
                if (plan_.patternCheck && plan_.hashOfKey(e) == h && plan_.samePattern(e, key)) return true;
            }
            if (i < per) {
                free = s + i * words;
                break;
            }
            b = (b + 1) & mask_;
        }
        queue.write(parent, mover, key, words);
        queue.push();
        std::memcpy(free, key, words * sizeof(uint64_t));
        ++fill_[b];
        if (queue.count() * 4 > (mask_ + 1) * per * 3) grow();
        return false;
    }

    // insert for one-word keys (cars only, so no pattern check). A bucket's
    // fill count says where its first free slot is. The key and the record
    // are written whether the key is new or not, so nothing waits on the
    // test: a known key goes to a spare word, and its record, past the end
    // of the queue, is written over by the next.
    template <class Bucket>
    bool insertOne(uint32_t h, uint64_t k, uint32_t parent, uint16_t mover, StateQueue& queue) {
        uint64_t* table = table_.data();
        uint8_t* fill = fill_.data();
        size_t b = bucketOf(h);
        bool known;
        size_t f;
        while (true) {
            known = Bucket::has(table + b * kBucketWords, k);
            f = fill[b];
            if (known || f < kBucketWords) break;
            b = (b + 1) & mask_;
        }
        uint64_t* dest = table + b * kBucketWords + f;
        dest = known ? &spare_ : dest;
        *dest = k;
        fill[b] = static_cast<uint8_t>(f + !known);
        queue.write(parent, mover, &k, 1);
        queue.push(!known);
        if (queue.count() * 4 > (mask_ + 1) * kBucketWords * 3) grow();
        return known;
    }

private:
    void grow();
    void wipe(const StateQueue& queue);

    const SearchPlan& plan_;
    size_t words_, slotsPer_;
    WordBuffer table_, spareTable_; // the spare is the one it grew out of
    std::vector<uint8_t> fill_;     // used slots of each bucket
    uint64_t spare_ = 0;            // where insertOne writes a key it already has
    size_t mask_ = 0;
    int bits_ = kInitialBits;
};

} // namespace Klotski
