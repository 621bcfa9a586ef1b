// The C runtime's pseudo-random generator: the platform runtime's own sequence, state per thread.
#include "contract/c_runtime.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> Draw(int n) {
    std::vector<int> values;
    for (int i = 0; i < n; ++i) values.push_back(crt::rand());
    return values;
}

// The runtime's first values from seed 1 (its starting state) and from seed 0.
TEST(CRuntimeRand, GivesTheRuntimeSequence) {
    struct Case {
        unsigned int seed;
        std::vector<int> first;
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
        {0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612}},
    };
    for (const Case& c : cases) {
        crt::srand(c.seed);
        EXPECT_EQ(Draw(10), c.first) << "seed " << c.seed;
    }
}

TEST(CRuntimeRand, StaysWithinFifteenBits) {
    crt::srand(12345);
    for (int v : Draw(100000)) ASSERT_TRUE(v >= 0 && v <= 32767) << v;
}

TEST(CRuntimeRand, EachThreadHasItsOwnStateStartingAtOne) {
    crt::srand(1);
    const std::vector<int> fromOne = Draw(5);
    crt::srand(777);
    std::vector<int> fresh, seeded;
    std::thread([&] { fresh = Draw(5); }).join();
    std::thread([&] {
        crt::srand(1);
        seeded = Draw(5);
        crt::srand(99);  // moves this thread only
        Draw(3);
    }).join();
    EXPECT_EQ(fresh, fromOne);
    EXPECT_EQ(seeded, fromOne);
    crt::srand(777);
    const std::vector<int> here = Draw(5);
    crt::srand(777);
    EXPECT_EQ(Draw(5), here);
}

}  // namespace
