/*
 * Checks the arithmetic behind the engine mix on hand-filled sets, with no sound loaded. A base
 * rpm and a count give the list of recording rpms, which become the keys of a set.
 * FindEngineSegment clamps an rpm to those keys and returns the lower slot of the pair around it;
 * PlanEngineMix then turns that pair, the clamped rpm and the driver's input into gains and
 * pitches. The tests follow the same order, passing the rpm the finder wrote, not the raw one, on
 * to the plan.
 */
#include <cmath>
#include <vector>

#include "audio/engine_sound.h"
#include <gtest/gtest.h>

namespace {

// Rpms holds exactly Count entries, and its first equals BaseRpm.
struct KeyRow {
    int Row, Count, BaseRpm;
    std::vector<int> Rpms;
};

// Each entry is the base times a power of 1.07, rounded to the nearest whole rpm: 1200, 1284, then
// 1373.88 as 1374.
const std::vector<int> kRow1 = {1200, 1284, 1374, 1470, 1573, 1683, 1801, 1927, 2062, 2206,
                                2361, 2526, 2703, 2892, 3094, 3311, 3543, 3791, 4056, 4340,
                                4644, 4969, 5316, 5689, 6087, 6513, 6969, 7457, 7979};
const std::vector<int> kRow4 = {950,  1017, 1088, 1164, 1245, 1332, 1426, 1525, 1632, 1747, 1869,
                                2000, 2140, 2289, 2450, 2621, 2805, 3001, 3211, 3436, 3676, 3934,
                                4209, 4504, 4819, 5156, 5517, 5903, 6316, 6759, 7232, 7738};
const std::vector<int> kRow7 = {800,  856,  916,  980,  1049, 1122, 1201, 1285, 1375, 1471, 1574, 1684,
                                1802, 1928, 2063, 2207, 2362, 2527, 2704, 2893, 3096, 3312, 3544, 3792,
                                4058, 4342, 4646, 4971, 5319, 5691, 6090, 6516, 6972, 7460};

// An entry depends on the base and its index alone, so a shorter row with the same base is the
// start of the longer one. count must not exceed the size of rpms.
std::vector<int> Prefix(const std::vector<int>& rpms, int count)
{
    return std::vector<int>(rpms.begin(), rpms.begin() + count);
}

// Rows share a list only when their base is the same. Row 3 cannot be cut out of kRow7 although
// both contain 1122: in kRow7 that is 1122.04 rounded, and three steps later 1374.55 gives 1375,
// while row 3 starts from exactly 1122 and reaches 1374.498, which gives 1374.
const KeyRow kKeyRows[] = {
    {0, 29, 977, {977,  1045, 1119, 1197, 1281, 1370, 1466, 1569, 1679, 1796, 1922, 2056, 2200, 2354, 2519,
                  2696, 2884, 3086, 3302, 3533, 3781, 4045, 4329, 4632, 4956, 5303, 5674, 6071, 6496}},
    {1, 29, 1200, kRow1},
    {2, 27, 1200, Prefix(kRow1, 27)},
    {3, 27, 1122, {1122, 1201, 1285, 1374, 1471, 1574, 1684, 1802, 1928, 2063, 2207, 2362, 2527, 2704,
                   2893, 3096, 3312, 3544, 3792, 4058, 4342, 4646, 4971, 5319, 5691, 6090, 6516}},
    {4, 32, 950, kRow4},
    {5, 32, 950, kRow4},
    {6, 29, 750, {750,  803,  859,  919,  983,  1052, 1126, 1204, 1289, 1379, 1475, 1579, 1689, 1807, 1934,
                  2069, 2214, 2369, 2535, 2712, 2902, 3105, 3323, 3555, 3804, 4071, 4356, 4660, 4987}},
    {7, 33, 800, Prefix(kRow7, 33)},
    {8, 33, 800, Prefix(kRow7, 33)},
    {9, 34, 800, kRow7},
};

// Row 0's keys as the loader lays them out: the top recording 1 rpm below its file name,
// then the four limiter keys just above it.
EngineSoundSet RowZeroKeys()
{
    EngineSoundSet set;
    const KeyRow& row = kKeyRows[0];
    set.EngineSoundNumber = 0;
    set.SampleCount = row.Count;
    set.BaseRpm = row.BaseRpm;
    for (int k = 0; k < row.Count; ++k)
        set.RpmKeys[k] = static_cast<float>(row.Rpms[static_cast<size_t>(k)]);
    // Moves key 28 from 6496 to 6495, so that 6496 rpm falls inside the last segment, almost at
    // its limiter end.
    set.RpmKeys[row.Count - 1] -= 1.0f;
    // All four keys are equal, so the crossfade is the same whichever limiter slot is chosen as
    // the upper one.
    for (int i = 0; i < 4; ++i)
        set.RpmKeys[row.Count + i] = 6496.0f + 0.01f;
    return set;
}

EngineMixInput FullThrottle()
{
    EngineMixInput input;
    input.Load = 1.0f;
    input.Volume = 1.0f;
    return input;
}

}  // namespace

TEST(EngineRecordingRpmsTest, EveryEngineRowGivesItsRecordingList)
{
    for (const KeyRow& row : kKeyRows) {
        int rpms[kMaxEngineRecordings];
        // Asserted, because the array is uninitialised and holds nothing to compare if the call
        // refuses.
        ASSERT_TRUE(ComputeEngineRecordingRpms(row.BaseRpm, row.Count, rpms)) << "row " << row.Row;
        EXPECT_EQ(std::vector<int>(rpms, rpms + row.Count), row.Rpms) << "row " << row.Row;
    }
}

TEST(EngineRecordingRpmsTest, CarriesTheProductInsteadOfRecomputingIt)
{
    int rpms[kMaxEngineRecordings];
    ASSERT_TRUE(ComputeEngineRecordingRpms(977, 29, rpms));
    // The product is carried unrounded from step to step and only the stored value is rounded: 977
    // gives 1045.39 and then 1118.57, stored as 1119, where carrying the rounded 1045 would give
    // 1118. By index 23 the exact value is about 4631.498, so a fresh power rounds to 4631 while
    // the carried product lands on 4632. The recordings' numbers follow the carried one.
    EXPECT_EQ(rpms[23], 4632);
    EXPECT_EQ(static_cast<int>(std::lround(977.0 * std::pow(1.07, 23))), 4631);
}

TEST(EngineRecordingRpmsTest, RefusesCountsAndBasesTheBanksCannotHold)
{
    int rpms[kMaxEngineRecordings] = {};
    EXPECT_FALSE(ComputeEngineRecordingRpms(977, 0, rpms));
    EXPECT_FALSE(ComputeEngineRecordingRpms(977, kMaxEngineRecordings + 1, rpms));
    EXPECT_FALSE(ComputeEngineRecordingRpms(0, 29, rpms));
    EXPECT_FALSE(ComputeEngineRecordingRpms(-5, 29, rpms));
    EXPECT_FALSE(ComputeEngineRecordingRpms(kMaxEngineBaseRpm + 1, 29, rpms));
    // Both limits are themselves allowed. This pair yields the largest product of all, so a last
    // entry above the one before it shows that the int did not overflow.
    EXPECT_TRUE(ComputeEngineRecordingRpms(kMaxEngineBaseRpm, kMaxEngineRecordings, rpms));
    EXPECT_GT(rpms[kMaxEngineRecordings - 1], rpms[kMaxEngineRecordings - 2]);
}

TEST(EngineCrossfadeTest, ClampTakesLowThenHigh)
{
    EXPECT_EQ(Clamp(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Clamp(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(Clamp(0.7f, 0.5f, 1.0f), 0.7f);
}

TEST(EngineCrossfadeTest, NeighbouringRecordingsKeepEqualPowerAcrossTheSegment)
{
    // Recordings 14 and 15 of row 0.
    const float lower = 2519.0f, upper = 2696.0f;
    for (float r = lower; r < upper; r += 7.0f) {
        // The third argument is the neighbour's key divided by the recording's own: above 1 when
        // fading towards a higher recording, below 1 towards a lower one. At r = 2603, f = 84 /
        // 177 = 0.475, giving about 0.725 down and 0.689 up, whose squares add up to 1.
        const float down = ComputeEngineCrossfadeGain(lower, r, upper / lower);
        const float up = ComputeEngineCrossfadeGain(upper, r, lower / upper);
        const float f = (r - lower) / (upper - lower);
        EXPECT_NEAR(down, std::sqrt(1.0f - f), 1e-4f) << r;
        EXPECT_NEAR(up, std::sqrt(f), 1e-4f) << r;
        EXPECT_NEAR(down * down + up * up, 1.0f, 1e-4f) << r;
    }
    // Beyond the neighbour the gain stays at 0: here f would be 227 / 177 = 1.28, and 1 - f has no
    // real square root.
    EXPECT_EQ(ComputeEngineCrossfadeGain(lower, upper + 50.0f, upper / lower), 0.0f);
}

TEST(EngineMixPlanTest, TopOfRowZeroFadesIntoTheLimiter)
{
    const EngineSoundSet set = RowZeroKeys();
    float rpm = 0.0f;
    ASSERT_EQ(FindEngineSegment(set, 6496.0f, &rpm), 28);
    EXPECT_EQ(rpm, 6496.0f);
    const EngineMixPlan plan = PlanEngineMix(set, 28, 29, rpm, FullThrottle(), false);
    // f = 1 / 1.01 gives 0.0995 and 0.9950; the single-precision limiter key holds
    // 6496.0098, which makes f = 1 / 1.0098 and the recording's share 0.0984.
    const double f = 1.0 / (static_cast<double>(set.RpmKeys[29]) - 6495.0);
    // Loudness has reached 1 at this rpm, so the gains are the bare crossfade shares.
    EXPECT_NEAR(plan.LowerOnLoadGain, std::sqrt(1.0 - f), 2e-4);
    EXPECT_NEAR(plan.UpperOnLoadGain, std::sqrt(f), 2e-4);
    // The wider tolerance covers the 0.0011 between 0.0995 and the 0.0984 that the rounded key
    // gives.
    EXPECT_NEAR(plan.LowerOnLoadGain, 0.0995f, 1.5e-3f);
    EXPECT_NEAR(plan.UpperOnLoadGain, 0.9950f, 5e-4f);
    EXPECT_EQ(plan.LowerOffLoadGain, 0.0f);
    EXPECT_EQ(plan.UpperOffLoadGain, 0.0f);
    // Pitch is the rpm divided by the recording's own key, and that key is 6495 here.
    EXPECT_NEAR(plan.LowerPitch, 6496.0f / 6495.0f, 1e-6f);
}

TEST(EngineMixPlanTest, RpmOutsideTheRecordingsIsClamped)
{
    const EngineSoundSet set = RowZeroKeys();
    float rpm = 0.0f;
    ASSERT_EQ(FindEngineSegment(set, 400.0f, &rpm), 0);
    // The clamped rpm is what gets mixed; with the raw 400 the pitch would drop to 400 / 977 =
    // 0.41.
    EXPECT_EQ(rpm, 977.0f);
    const EngineMixPlan idle = PlanEngineMix(set, 0, 1, rpm, FullThrottle(), false);
    EXPECT_NEAR(idle.LowerOnLoadGain, 0.5f, 1e-6f);   // crossfade 1, loudness 0.5 at the base rpm
    EXPECT_EQ(idle.UpperOnLoadGain, 0.0f);
    EXPECT_FLOAT_EQ(idle.LowerPitch, 1.0f);

    ASSERT_EQ(FindEngineSegment(set, 9000.0f, &rpm), 28);
    // The upper clamp is 6496, between the top recording's key and the limiter's, so segment 28
    // still encloses it.
    EXPECT_EQ(rpm, 6496.0f);
}

TEST(EngineMixPlanTest, LoadBlendsOffLoadAndOnLoadRecordings)
{
    const EngineSoundSet set = RowZeroKeys();
    float rpm = 0.0f;
    const int lower = FindEngineSegment(set, 3000.0f, &rpm);
    // Keys 16 and 17 are 2884 and 3086.
    ASSERT_EQ(lower, 16);
    EngineMixInput input = FullThrottle();
    input.Load = 0.5f;
    const EngineMixPlan half = PlanEngineMix(set, lower, lower + 1, rpm, input, false);
    EXPECT_NEAR(half.LowerOffLoadGain, half.LowerOnLoadGain, 1e-6f);
    EXPECT_NEAR(half.UpperOffLoadGain, half.UpperOnLoadGain, 1e-6f);
    input.Load = 1.0f;
    const EngineMixPlan full = PlanEngineMix(set, lower, lower + 1, rpm, input, false);
    // Load is split at equal power too: at 0.5 each bank gets sqrt(0.5) = 0.707 of the full gain,
    // not half of it.
    EXPECT_NEAR(half.LowerOnLoadGain, full.LowerOnLoadGain * std::sqrt(0.5f), 1e-6f);
    input.Load = 0.0f;
    const EngineMixPlan braking = PlanEngineMix(set, lower, lower + 1, rpm, input, false);
    EXPECT_EQ(braking.LowerOnLoadGain, 0.0f);
    EXPECT_NEAR(braking.LowerOffLoadGain, full.LowerOnLoadGain, 1e-6f);
}

TEST(EngineMixPlanTest, VolumeScalesEveryGainAndLoudnessRisesToTheTop)
{
    const EngineSoundSet set = RowZeroKeys();
    EngineMixInput input = FullThrottle();
    float rpm = 0.0f;
    const int lower = FindEngineSegment(set, 4000.0f, &rpm);
    const EngineMixPlan loud = PlanEngineMix(set, lower, lower + 1, rpm, input, false);
    input.Volume = 0.25f;
    const EngineMixPlan quiet = PlanEngineMix(set, lower, lower + 1, rpm, input, false);
    EXPECT_NEAR(quiet.LowerOnLoadGain, 0.25f * loud.LowerOnLoadGain, 1e-6f);
    EXPECT_NEAR(quiet.UpperOnLoadGain, 0.25f * loud.UpperOnLoadGain, 1e-6f);
    // Loudness climbs in a straight line from 0.5 at the base rpm to 1 at 6496; at 4000 it is 3023
    // / 5519 * 0.5 + 0.5 = 0.774. The crossfade keeps equal power, so the two gains combined as a
    // root of squares give this figure back.
    const float loudness = (4000.0f - 977.0f) / (6496.0f - 977.0f) * 0.5f + 0.5f;
    EXPECT_NEAR(std::hypot(loud.LowerOnLoadGain, loud.UpperOnLoadGain), loudness, 1e-4f);
}

TEST(EngineMixPlanTest, TurboAndBlowOffFollowBoostLoadAndLevel)
{
    const EngineSoundSet set = RowZeroKeys();
    struct Case {
        float Load, Boost, ExhaustLevel, BlowOff;
        bool Reduced;
        float Turbo0, Turbo1, Turbo1Pitch, BlowOffGain, Exhaust;
    };
    // Expected gains are given before volume, and the checks multiply them by the 0.5 passed in;
    // pitch is not scaled. In the full set Turbo0 at load 0.2 still gets 0.8 * 0.5 = 0.4, while
    // the reduced set is silent there and reaches 0.5 at load 0.75. Turbo1 follows boost alone,
    // with pitch 0.7 * boost + 0.65, so 0.65 at rest and 1.35 at full boost.
    const Case cases[] = {
        {0.2f, 0.8f, 0.0f, 0.0f, false, 0.8f * 0.5f, 0.8f, 0.7f * 0.8f + 0.65f, 0.0f, 0.0f},
        {0.2f, 0.8f, 0.0f, 0.0f, true, 0.0f, 0.8f, 0.7f * 0.8f + 0.65f, 0.0f, 0.0f},
        {0.75f, 1.0f, 0.3f, 0.5f, false, 0.75f, 1.0f, 1.35f, 0.25f, 0.3f},
        {0.75f, 1.0f, 0.3f, 0.5f, true, 0.5f, 1.0f, 1.35f, 0.25f, 0.3f},
        {1.0f, 0.0f, 1.0f, 1.0f, true, 0.0f, 0.0f, 0.65f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EngineMixInput input{3000.0f, c.Load, c.Boost, c.ExhaustLevel, c.BlowOff, 0.5f};
        const EngineMixPlan plan = PlanEngineMix(set, 16, 17, 3000.0f, input, c.Reduced);
        EXPECT_NEAR(plan.Turbo0Gain, 0.5f * c.Turbo0, 1e-6f) << c.Load << " reduced " << c.Reduced;
        EXPECT_NEAR(plan.Turbo1Gain, 0.5f * c.Turbo1, 1e-6f);
        EXPECT_NEAR(plan.Turbo1Pitch, c.Turbo1Pitch, 1e-6f);
        EXPECT_NEAR(plan.BlowOffGain, 0.5f * c.BlowOffGain, 1e-6f);
        EXPECT_NEAR(plan.ExhaustGain, 0.5f * c.Exhaust, 1e-6f);
    }
}

TEST(EngineMixPlanTest, EmptyOrReleasedSetsEncloseNoSegment)
{
    // A marker: a lookup that returns -1 must also leave the output rpm unwritten, which the last
    // check confirms.
    float rpm = -1.0f;
    EngineSoundSet empty;
    EXPECT_EQ(FindEngineSegment(empty, 3000.0f, &rpm), -1);
    EngineSoundSet released = RowZeroKeys();
    released.SampleCount = -1;
    EXPECT_EQ(FindEngineSegment(released, 3000.0f, &rpm), -1);
    EngineSoundSet tooMany = RowZeroKeys();
    // With every slot counted as a recording, no room remains for the limiter keys that follow the
    // top one.
    tooMany.SampleCount = kEngineKeySlots;
    EXPECT_EQ(FindEngineSegment(tooMany, 3000.0f, &rpm), -1);
    // NaN compares false with everything, so clamping by comparison cannot bring it into range.
    EXPECT_EQ(FindEngineSegment(RowZeroKeys(), std::nanf(""), &rpm), -1);
    EXPECT_EQ(rpm, -1.0f);
}

TEST(EngineMixPlanTest, MixingAnEmptySetTouchesNothing)
{
    EngineSoundSet set;
    set.SampleCount = -1;
    // Slot 7 and segment 3 are markers; 3000 rpm would overwrite both if either mixer got past its
    // check of the set.
    set.LowerSlot = 7;
    EngineMixLastSegment = 3;
    set.UpdateEngineSound(0, 3000.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.6f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    set.UpdateEngineSoundReduced(1, 3000.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.6f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(set.LowerSlot, 7);
    EXPECT_EQ(EngineMixLastSegment, 3);
    for (float hold : set.HoldTimes)
        EXPECT_EQ(hold, 0.0f);
    // This global outlives the test, so it is put back for the next one.
    EngineMixLastSegment = 0;
}
