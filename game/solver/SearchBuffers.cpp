#include "game/solver/SearchBuffers.h"

#include <algorithm>
#include <cstring>

namespace Klotski {

void WordBuffer::reset(size_t words, SearchPaths paths) {
    // Cache-line aligned, so a bucket of the visited set is one line.
    const size_t bytes = (std::max<size_t>(words * sizeof(uint64_t), 64) + 63) / 64 * 64;
    if (bytes > capacity_) {
        release();
        data_ = platform::allocateTable(bytes, paths, &capacity_);
    }
    std::memset(data_, 0, bytes);
    bytes_ = bytes;
}

void WordBuffer::release() {
    platform::freeTable(data_);
    data_ = nullptr;
    bytes_ = capacity_ = 0;
}

SearchBuffers& SearchBuffers::forThisThread() {
    static thread_local SearchBuffers buffers;
    return buffers;
}

} // namespace Klotski
