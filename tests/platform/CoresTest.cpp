// usableCores counts the cores this process may run on (taskset, a cpuset),
// not the machine's: a thread tied to one core sees one.

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

TEST(UsableCores, FollowsTheAffinityNotTheMachine) {
    EXPECT_GE(platform::usableCores(), 1u);
#if defined(__linux__)
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(platform::usableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // In a thread of its own: the affinity is the calling thread's.
    unsigned seen = 0;
    std::thread t([&] {
        if (sched_setaffinity(0, sizeof one, &one) == 0) seen = platform::usableCores();
    });
    t.join();
    EXPECT_EQ(seen, 1u);
#endif
}
