/*
 * Tests reading and writing a file of track points, stored as bare floats with no header, six to a
 * record: position, then heading. The reader fills the caller's array in place and reports
 * nothing, so the tests fill the array beforehand to see which values a short or missing file
 * leaves alone.
 */
#include "content/track_points.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string WriteBytes(const std::string& name, const std::vector<float>& values)
{
    const std::string path = ::testing::TempDir() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(values.data(), 4, values.size(), file);
    std::fclose(file);
    return path;
}

void FillWith(TrackPoint points[kTrackPointCount], float value)
{
    for (int k = 0; k < kTrackPointCount; ++k) points[k] = {{value, value, value}, {value, value, value}};
}

}  // namespace

TEST(TrackPoints, RecordKIsSlotK)
{
    std::vector<float> values(60, 0.0f);
    const float record3[6] = {10, 0, -5, 0, 0, 1};
    // Record 3 starts at float 3 * 6 = 18.
    std::memcpy(&values[18], record3, sizeof record3);
    TrackPoint points[kTrackPointCount];
    ReadTrackPointsFile(WriteBytes("points_record3.pnt", values), points);
    EXPECT_EQ(points[3].Position.x, 10.0f);
    EXPECT_EQ(points[3].Position.z, -5.0f);
    EXPECT_EQ(points[3].Heading.z, 1.0f);
    EXPECT_EQ(points[2].Heading.z, 0.0f);
}

// 30 floats are five whole records, so slots 0 to 4 are overwritten and slots 5 to 9 keep their 7.
TEST(TrackPoints, ShortOrMissingFileKeepsWhatItDoesNotCover)
{
    TrackPoint points[kTrackPointCount];
    FillWith(points, 7.0f);
    ReadTrackPointsFile(WriteBytes("points_short.pnt", std::vector<float>(30, 1.0f)), points);   // 120 bytes
    EXPECT_EQ(points[4].Heading.z, 1.0f);
    EXPECT_EQ(points[5].Position.x, 7.0f);
    EXPECT_EQ(points[9].Heading.z, 7.0f);

    // A value cut in half by the end of the file is not read either.
    const std::string cut = ::testing::TempDir() + "points_cut.pnt";
    std::FILE* file = std::fopen(cut.c_str(), "wb");
    const float two[2] = {3.0f, 3.0f};
    // Six bytes are one float and half of the next, so only x of point 0 may change.
    std::fwrite(two, 1, 6, file);
    std::fclose(file);
    FillWith(points, 7.0f);
    ReadTrackPointsFile(cut, points);
    EXPECT_EQ(points[0].Position.x, 3.0f);
    EXPECT_EQ(points[0].Position.y, 7.0f);

    ReadTrackPointsFile(::testing::TempDir() + "no_such_points.pnt", points);
    EXPECT_EQ(points[0].Position.x, 3.0f);
}

// Compared as bytes because == would treat -0.0 and 0.0 as equal and so miss a lost sign.
TEST(TrackPoints, WriteAndReadBackBitForBit)
{
    TrackPoint written[kTrackPointCount];
    for (int k = 0; k < kTrackPointCount; ++k)
        written[k] = {{k * 1.1f, -0.0f, 1e-30f * k}, {1.0f / (k + 3), 2.0f, -k * 3.3f}};
    const std::string path = ::testing::TempDir() + "points_roundtrip.pnt";
    ASSERT_TRUE(WriteTrackPointsFile(path, written));
    TrackPoint read[kTrackPointCount];
    ReadTrackPointsFile(path, read);
    EXPECT_EQ(std::memcmp(read, written, sizeof written), 0);
}
