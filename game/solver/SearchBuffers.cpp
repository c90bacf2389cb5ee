/*
 * Hands each thread its one set of search buffers and gives the visited set zeroed words, clearing
 * as few bytes as it can.
 */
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
    // With enough capacity, growing from a wiped 4096 bytes to 8192 clears just the upper half;
    // without markClean the whole 8192 are cleared.
    if (dirty_) zeroBytes_ = 0;
    if (bytes > zeroBytes_) {
        std::memset(reinterpret_cast<uint8_t*>(data_) + zeroBytes_, 0, bytes - zeroBytes_);
        zeroBytes_ = bytes;
    }
    bytes_ = bytes;
    dirty_ = true;
}

void WordBuffer::release() {
    platform::freeTable(data_);
    data_ = nullptr;
    bytes_ = capacity_ = zeroBytes_ = 0;
    dirty_ = false;
}

SearchBuffers& SearchBuffers::forThisThread() {
    static thread_local SearchBuffers buffers;
    return buffers;
}

} // namespace Klotski
