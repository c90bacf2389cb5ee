#include "game/solver/VisitedSet.h"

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

void VisitedSet::giveBack(SearchBuffers& kept) {
    if (table_.capacity() > SearchBuffers::kKeepTableBytes) table_.release();
    if (spareTable_.capacity() > SearchBuffers::kKeepTableBytes) spareTable_.release();
    kept.table = std::move(table_);
    kept.spare = std::move(spareTable_);
    kept.fill = std::move(fill_);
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
