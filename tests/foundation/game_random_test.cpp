/*
 * Checks that GameRand repeats its sequence for a given seed, stays within 0 to kGameRandMax and
 * keeps separate state for each thread. Draw continues from the calling thread's current state,
 * while SeededDraws seeds first, so both must run on the thread whose sequence is wanted.
 */
#include "foundation/game_random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
std::vector<int> Draw(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(GameRand());
    return values;
}

// Seeds the calling thread, then draws while another thread may be drawing too.
std::vector<int> SeededDraws(uint32_t seed, int count)
{
    SeedGameRandom(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(GameRand());
        // Yielding every 64 draws encourages the threads to interleave, so state shared between
        // them would probably disturb a sequence.
        if (i % 64 == 0) std::this_thread::yield();
    }
    return values;
}
}

TEST(GameRandomTest, SameSeedSameSequenceWithinRange)
{
    SeedGameRandom(1234);
    const std::vector<int> first = Draw(1000);
    SeedGameRandom(1234);
    EXPECT_EQ(Draw(1000), first);
    for (int value : first) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kGameRandMax);
    }
    SeedGameRandom(1235);
    EXPECT_NE(Draw(1000), first);
}

TEST(GameRandomTest, EachThreadKeepsItsOwnSequence)
{
    constexpr int kCount = 20000;
    // Drawn with no competing thread, this is the reference for both concurrent runs.
    const std::vector<int> alone = SeededDraws(77, kCount);

    std::vector<int> fromMain, fromWorker;
    std::thread worker([&] { fromWorker = SeededDraws(77, kCount); });
    fromMain = SeededDraws(77, kCount);
    // The worker writes fromWorker by reference, so it must finish before the comparison reads it.
    worker.join();
    EXPECT_EQ(fromMain, alone);
    EXPECT_EQ(fromWorker, alone);

    // A thread that never seeds starts from the same fixed point, untouched by this one.
    SeedGameRandom(5);
    std::vector<int> unseeded, unseededAgain;
    std::thread([&] { unseeded = Draw(10); }).join();
    std::thread([&] { unseededAgain = Draw(10); }).join();
    EXPECT_EQ(unseeded, unseededAgain);
}
