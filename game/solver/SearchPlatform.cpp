#include "game/solver/SearchPlatform.h"

#include <cstdlib>
#include <new>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace Klotski::platform {

uint64_t* allocateTable(size_t bytes, SearchPaths paths, size_t* capacity) {
    uint64_t* data = nullptr;
    size_t cap = bytes;
#ifdef MADV_HUGEPAGE
    constexpr size_t kHuge = size_t{2} << 20;
    if (paths == SearchPaths::Native && cap >= kHuge) {
        cap = (cap + kHuge - 1) / kHuge * kHuge;
        data = static_cast<uint64_t*>(std::aligned_alloc(kHuge, cap));
        if (data) madvise(data, cap, MADV_HUGEPAGE);
    }
#else
    (void)paths;
#endif
    if (!data) {
        cap = (bytes + 63) / 64 * 64;
        data = static_cast<uint64_t*>(std::aligned_alloc(64, cap));
    }
    if (!data) throw std::bad_alloc();
    *capacity = cap;
    return data;
}

void freeTable(uint64_t* p) { std::free(p); }

} // namespace Klotski::platform
