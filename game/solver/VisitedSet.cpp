#include "game/solver/VisitedSet.h"

#include <algorithm>
#include <bit>

namespace Klotski {

VisitedSet::VisitedSet(const SearchPlan& plan, SearchBuffers* kept)
    : plan_(plan), words_(plan.words), slotsPer_(plan.words >= kBucketWords ? 1 : kBucketWords / plan.words) {
    if (kept) {
        table_ = std::move(kept->table);
        spareTable_ = std::move(kept->spare);
        fill_ = std::move(kept->fill);
    }
    mask_ = (size_t{1} << bits_) - 1;
    table_.reset((mask_ + 1) * slotsPer_ * words_, plan.paths);
    fill_.assign(mask_ + 1, 0);
}

void VisitedSet::giveBack(SearchBuffers& kept, const StateQueue& queue) {
    if (table_.capacity() > SearchBuffers::kKeepTableBytes) {
        table_.release();
    } else {
        wipe(queue);
        table_.markClean();
    }
    if (spareTable_.capacity() > SearchBuffers::kKeepTableBytes) spareTable_.release();
    kept.table = std::move(table_);
    kept.spare = std::move(spareTable_);
    kept.fill = std::move(fill_);
}

// Only the buckets that hold keys were written: wiping them spares the next
// search zeroing the whole table (small searches are mostly that).
void VisitedSet::wipe(const StateQueue& queue) {
    const size_t bucketWords = slotsPer_ * words_;
    uint64_t* table = table_.data();
    const size_t buckets = mask_ + 1; // a power of two, at least 2048
    auto clear = [&](size_t b) {
        uint64_t* bucket = table + b * bucketWords;
        if (bucketWords == kBucketWords)
            std::fill_n(bucket, kBucketWords, uint64_t{0}); // one cache line, stored in line
        else
            std::fill_n(bucket, bucketWords, uint64_t{0});
    };
    if (!plan_.patternCheck && queue.count() * 8 < buckets) {
        // Few keys: each one's probe run, up to the first bucket with room,
        // holds it (a key goes to the first bucket with room, and full
        // buckets stay full).
        for (size_t i = 0; i < queue.count(); ++i)
            for (size_t b = bucketOf(mixKey<0>(queue.keyOf(i), words_));; b = (b + 1) & mask_) {
                clear(b);
                if (fill_[b] < slotsPer_) break;
            }
        return;
    }
    // Else the buckets by their fill counts, read 32 at a time.
    for (size_t b32 = 0; b32 < buckets; b32 += 32) {
        uint64_t four[4];
        std::memcpy(four, fill_.data() + b32, sizeof four);
        if ((four[0] | four[1] | four[2] | four[3]) == 0) continue;
        for (size_t q = 0; q < 4; ++q)
            for (uint64_t eight = four[q]; eight;) {
                const int byte = std::countr_zero(eight) / 8;
                clear(b32 + q * 8 + static_cast<size_t>(byte));
                eight &= ~(uint64_t{0xFF} << (byte * 8));
            }
    }
}

void VisitedSet::grow() {
    const size_t bucketWords = slotsPer_ * words_;
    const size_t oldBuckets = mask_ + 1;
    spareTable_.reset(oldBuckets * 2 * bucketWords, plan_.paths);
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

} // namespace Klotski
