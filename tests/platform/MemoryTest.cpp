// Free pages inside the heap go back to the system on request.

#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Resident size in KB (Linux /proc); -1 elsewhere.
// Unused where the sanitizer's allocator stands in (the tests below are skipped).
[[maybe_unused]] long residentKB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
#define GLIMBROOK_OWN_MALLOC 0  // the sanitizer's allocator stands in for glibc's
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMBROOK_OWN_MALLOC 0
#endif
#endif
#ifndef GLIMBROOK_OWN_MALLOC
#define GLIMBROOK_OWN_MALLOC 1
#endif

#if defined(__GLIBC__) && GLIMBROOK_OWN_MALLOC
TEST(ReleaseFreeMemory, ReturnsHolesBetweenLiveBlocks) {
    if (residentKB() < 0) GTEST_SKIP() << "no /proc/self/status";
    // 48 MB in heap-sized blocks, written so their pages are resident; one
    // block in sixteen stays live, so the freed ones are holes the heap
    // cannot shrink past.
    constexpr size_t kBlock = 48 * 1024, kCount = 1024;
    std::vector<char*> blocks;
    for (size_t i = 0; i < kCount; ++i) {
        auto* b = static_cast<char*>(std::malloc(kBlock));
        ASSERT_NE(b, nullptr);
        for (size_t k = 0; k < kBlock; k += 512) b[k] = static_cast<char>(i + k);
        blocks.push_back(b);
    }
    for (size_t i = 0; i < kCount; ++i)
        if (i % 16 != 15) {
            std::free(blocks[i]);
            blocks[i] = nullptr;
        }
    const long before = residentKB();
    platform::releaseFreeMemory();
    const long after = residentKB();
    for (char* b : blocks) std::free(b);
    // About 45 MB were freed; most of it must have left.
    EXPECT_LT(after, before - 30 * 1024) << "resident " << before << " KB before, " << after << " KB after";
}
#endif

} // namespace
