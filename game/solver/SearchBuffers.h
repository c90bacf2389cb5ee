#pragma once
// Memory a search leaves to the next one on its thread, so a small search
// pays for no allocation and zeroes only the table it needs.

#include "game/solver/SearchPlan.h"
#include "game/solver/SearchPlatform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Klotski {

// Zeroed words for the visited set, kept from one search to the next. A
// search zeroes only the words it uses, and none at all when the search
// before it wiped what it wrote (markClean).
class WordBuffer {
public:
    WordBuffer() = default;
    WordBuffer(WordBuffer&& o) noexcept { swap(o); }
    WordBuffer& operator=(WordBuffer&& o) noexcept {
        swap(o);
        return *this;
    }
    ~WordBuffer() { platform::freeTable(data_); }

    // The first `words` words, all zero; the memory is kept when it is large
    // enough. The words count as written to until markClean.
    void reset(size_t words, SearchPaths paths);
    // Every word written since reset is zero again.
    void markClean() { dirty_ = false; }
    void release();
    uint64_t* data() { return data_; }
    const uint64_t* data() const { return data_; }
    size_t bytes() const { return bytes_; }       // in use by this search
    size_t capacity() const { return capacity_; } // held

private:
    void swap(WordBuffer& o) {
        std::swap(data_, o.data_);
        std::swap(bytes_, o.bytes_);
        std::swap(capacity_, o.capacity_);
        std::swap(zeroBytes_, o.zeroBytes_);
        std::swap(dirty_, o.dirty_);
    }

    uint64_t* data_ = nullptr;
    size_t bytes_ = 0, capacity_ = 0;
    size_t zeroBytes_ = 0; // a prefix known to be zero, unless dirty_
    bool dirty_ = false;
};

// The slides found from one state: hash, moved block, key of each.
struct Candidates {
    size_t n = 0;
    std::vector<uint32_t> hash;
    std::vector<uint16_t> mover;
    std::vector<uint64_t> keys;
};

// What a search leaves to the next one on its thread: the visited set, the
// queue's record chunks and the per-state buffers. One set a thread (the
// tools search on several threads); a search that starts while another on
// the same thread holds the set gets buffers of its own.
struct SearchBuffers {
    WordBuffer table, spare;
    std::vector<uint8_t> fill;
    std::vector<std::unique_ptr<uint8_t[]>> chunks;
    size_t chunkBytes = 0; // size of each chunk
    std::vector<uint32_t> known;
    Candidates cand[2];
    SearchPlan plan; // rebuilt by each search, in the memory of the last
    bool leased = false;

    // Past these sizes a search's buffers are freed, not kept: one big
    // search leaves no big footprint behind (the game is on a phone).
    static constexpr size_t kKeepTableBytes = size_t{4} << 20;
    static constexpr size_t kKeepChunkBytes = size_t{4} << 20;

    // This thread's set.
    static SearchBuffers& forThisThread();
};

} // namespace Klotski
