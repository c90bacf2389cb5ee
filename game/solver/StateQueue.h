#pragma once
// The breadth-first queue: a pool of fixed-size records in chunks of 4096.
// A record is the parent's queue index (4 bytes), the block that moved
// (2 bytes), 2 bytes of padding and the arrangement's key words.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Klotski {

class StateQueue {
public:
    static constexpr size_t kChunkBits = 12;
    static constexpr size_t kChunkStates = size_t{1} << kChunkBits;
    using Chunks = std::vector<std::unique_ptr<uint8_t[]>>;

    explicit StateQueue(size_t words) : stride_(8 + 8 * words) {}

    size_t count() const { return count_; }
    size_t chunkBytes() const { return kChunkStates * stride_; }
    // Chunks of an earlier search with records of the same size.
    void adopt(Chunks chunks) { chunks_ = std::move(chunks); }
    Chunks& chunks() { return chunks_; }
    size_t bytes() const { return std::min(chunks_.size(), (count_ >> kChunkBits) + 1) * chunkBytes(); }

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

    // Writes the record just past the end of the queue; push() makes it
    // the last state, else the next write goes over it.
    void write(uint32_t parent, uint16_t mover, const uint64_t* key, size_t words) {
        if ((count_ >> kChunkBits) >= chunks_.size()) addChunk();
        uint8_t* rec = record(count_);
        std::memcpy(rec, &parent, sizeof parent);
        std::memcpy(rec + 4, &mover, sizeof mover);
        std::memcpy(rec + 8, key, words * sizeof(uint64_t));
    }
    void push(bool yes = true) { count_ += yes; }

private:
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    void addChunk() { chunks_.emplace_back(new uint8_t[chunkBytes()]); }
    uint8_t* record(size_t i) { return chunks_[i >> kChunkBits].get() + (i & (kChunkStates - 1)) * stride_; }
    const uint8_t* record(size_t i) const { return chunks_[i >> kChunkBits].get() + (i & (kChunkStates - 1)) * stride_; }

    size_t stride_;
    size_t count_ = 0;
    Chunks chunks_;
};

} // namespace Klotski
