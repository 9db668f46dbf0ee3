/*
 * Checks the engine torque and tyre friction curves: sampling over 0..1, then writing and loading
 * the friction curve as text. The loader fills the global TireFrictionCurve and the sampler reads
 * it, so tests that care about earlier contents first lay down a ramp whose values equal their
 * indices. After that a changed entry shows a stored number and an unchanged one shows where
 * loading stopped. File tests work in the temporary Home, while the last test loads the shipped
 * curve.
 */
#include <cmath>
#include <fstream>
#include <string>

#include "race/tire_curves.h"
#include "tests/support/test_home.h"

namespace {
void FillRamp()
{
    for (int i = 0; i < kTireCurvePoints; ++i)
        TireFrictionCurve[i] = static_cast<float>(i);
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps \r\n and \n exactly as given on every platform. The temporary stream
    // closes at the end of the statement, so the text is on disk before a loader opens it.
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(TireCurves, TorqueCurveSamples)
{
    struct Case {
        float x;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.5f}, {0.3f, 1.0f}, {0.98f, 0.3108f}, {1.0f, 0.0f}, {1.0f / 21.0f, 0.7f},
        {-0.5f, 0.5f}, {1.5f, 0.0f}, {NAN, 0.5f},   // outside 0..1 the curve's ends hold
    };
    // A NaN result would fail EXPECT_NEAR, so the NAN case also proves that the sampler turns it
    // into a real value.
    for (const Case& c : cases)
        EXPECT_NEAR(SampleEngineTorqueCurve(c.x), c.expected, 1e-4f) << "x = " << c.x;
}

TEST(TireCurves, TyreCurveSamplesClampAndInterpolate)
{
    FillRamp();
    EXPECT_FLOAT_EQ(SampleTireFrictionCurve(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(SampleTireFrictionCurve(1.5f), 199.0f);
    EXPECT_FLOAT_EQ(SampleTireFrictionCurve(1.0f), 199.0f);
    // Half of the last index 199 is 99.5, midway between points 99 and 100; picking the nearest
    // point would give a whole number.
    EXPECT_NEAR(SampleTireFrictionCurve(0.5f), 99.5f, 1e-3f);
    EXPECT_FLOAT_EQ(SampleTireFrictionCurve(NAN), 0.0f);
}

using TireCurveFile = TempHomeTest;

TEST_F(TireCurveFile, WrittenCurveReadsBack)
{
    float values[kTireCurvePoints];
    for (int i = 0; i < kTireCurvePoints; ++i)
        values[i] = 0.005f * i;
    const std::string path = Home + "/fpoints.ini";
    ASSERT_TRUE(WriteTireFrictionCurve(path, values, kTireCurvePoints));
    ASSERT_TRUE(LoadTireFrictionCurve(path.c_str()));
    for (int i = 0; i < kTireCurvePoints; ++i)
        EXPECT_NEAR(TireFrictionCurve[i], values[i], 1e-5f) << i;
}

TEST_F(TireCurveFile, MissingFileKeepsTheCurve)
{
    FillRamp();
    EXPECT_FALSE(LoadTireFrictionCurve((Home + "/none.ini").c_str()));
    EXPECT_FLOAT_EQ(TireFrictionCurve[150], 150.0f);
}

TEST_F(TireCurveFile, StopsAtTwoHundredNumbers)
{
    std::string text;
    // 250 lines of 8 characters make 2000, well under the 6000 character limit, so only the count
    // of numbers can end the reading here.
    for (int i = 0; i < 250; ++i)
        text += i < 200 ? "0.50000\n" : "9.99999\n";
    WriteText(Home + "/many.ini", text);
    ASSERT_TRUE(LoadTireFrictionCurve((Home + "/many.ini").c_str()));
    EXPECT_FLOAT_EQ(TireFrictionCurve[199], 0.5f);
}

TEST_F(TireCurveFile, PointsAtTheEdgesOfTheTextStayInside)
{
    FillRamp();
    // A point as the very first character and one two characters from the end.
    WriteText(Home + "/edges.ini", ".25000 1.5\n0.7");
    ASSERT_TRUE(LoadTireFrictionCurve((Home + "/edges.ini").c_str()));
    EXPECT_NEAR(TireFrictionCurve[0], 0.25f, 1e-6f);
    EXPECT_NEAR(TireFrictionCurve[1], 1.5f, 1e-6f);
    EXPECT_NEAR(TireFrictionCurve[2], 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(TireFrictionCurve[3], 3.0f);   // no further number: untouched
}

TEST_F(TireCurveFile, OnlyTheFirstSixThousandCharactersCount)
{
    FillRamp();
    // The zero stands at 5995 and its digits run from 5997 to 6001, across the limit. The full
    // 0.12345 is still expected, so the limit applies to the point's position and not to the
    // digits after it. The second point is at 6004.
    std::string text(5995, ' ');
    text += "0.12345\n";   // point at index 5996: inside
    text += "0.54321\n";   // point past 6000: outside
    WriteText(Home + "/late.ini", text);
    ASSERT_TRUE(LoadTireFrictionCurve((Home + "/late.ini").c_str()));
    EXPECT_NEAR(TireFrictionCurve[0], 0.12345f, 1e-6f);
    EXPECT_FLOAT_EQ(TireFrictionCurve[1], 1.0f);
}

TEST_F(TireCurveFile, NumbersBeyondSinglePrecisionReadAsZero)
{
    FillRamp();
    // Each unusable number still takes its place in the curve, otherwise 0.5 would land before
    // index 3.
    WriteText(Home + "/huge.ini", "9.e+999\n1.0e39 \n-.e+99\n0.50000\n");
    ASSERT_TRUE(LoadTireFrictionCurve((Home + "/huge.ini").c_str()));
    EXPECT_EQ(TireFrictionCurve[0], 0.0f);
    EXPECT_EQ(TireFrictionCurve[1], 0.0f);
    EXPECT_EQ(TireFrictionCurve[2], 0.0f);
    EXPECT_NEAR(TireFrictionCurve[3], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(TireFrictionCurve[4], 4.0f);
}

TEST_F(TireCurveFile, CrLfLinesReadLikeLf)
{
    WriteText(Home + "/crlf.ini", "0.10000\r\n0.20000\r\n");
    ASSERT_TRUE(LoadTireFrictionCurve((Home + "/crlf.ini").c_str()));
    EXPECT_NEAR(TireFrictionCurve[0], 0.1f, 1e-6f);
    EXPECT_NEAR(TireFrictionCurve[1], 0.2f, 1e-6f);
}

TEST(TireCurveContent, ShippedCurvePeaksEarlyAndKeepsGripInASlide)
{
    ASSERT_TRUE(LoadTireFrictionCurve("base/fpoints.ini"));
    int peak = 0;
    // The strict comparison keeps the first of equal maxima. The accepted range 0.13..0.17 means a
    // peak at index 26 to 33.
    for (int i = 0; i < kTireCurvePoints; ++i)
        if (TireFrictionCurve[i] > TireFrictionCurve[peak])
            peak = i;
    EXPECT_NEAR(peak / 199.0f, 0.15f, 0.02f);
    EXPECT_FLOAT_EQ(TireFrictionCurve[0], 0.0f);
    EXPECT_GT(TireFrictionCurve[199], 0.5f);
    EXPECT_LT(TireFrictionCurve[199], TireFrictionCurve[peak]);
}
