/*
 * Checks that clipping point records survive a trip through WriteFlagFile and ReadFlagFile
 * unchanged, and that a file ending early fills only what its bytes cover.
 */
#include "race/clipping_point_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(ClippingPointFile, WriteAndReadBackBitForBit)
{
    FlagFileRecord written[kClippingPointCount];
    for (int k = 0; k < kClippingPointCount; ++k) written[k] = {k % 3 == 0 ? -1 : k, k * 0.5f, -1.25f, 1e-20f * k};
    const std::string path = ::testing::TempDir() + "flags_roundtrip.flg";
    ASSERT_TRUE(WriteFlagFile(path, written));

    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    // 60 records of 16 bytes: a 4-byte index and three 4-byte floats.
    EXPECT_EQ(std::ftell(file), 960);
    std::fclose(file);

    FlagFileRecord read[kClippingPointCount] = {};
    ReadFlagFile(path, read);
    EXPECT_EQ(std::memcmp(read, written, sizeof written), 0);
}

TEST(ClippingPointFile, ShortFileLeavesTheRestAsItWas)
{
    const std::string path = ::testing::TempDir() + "flags_short.flg";
    const FlagFileRecord first[2] = {{5, 1, 2, 3}, {6, 4, 5, 6}};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(first, 1, 16 + 8, file);   // record 0 whole, record 1 up to its x
    std::fclose(file);

    FlagFileRecord read[kClippingPointCount];
    // Values the file does not contain, so a field the read leaves alone can be told from one it
    // fills.
    for (FlagFileRecord& record : read) record = {-1, 1000000, -1000000, 1000000};
    ReadFlagFile(path, read);
    EXPECT_EQ(read[0].Index, 5);
    EXPECT_EQ(read[0].Z, 3.0f);
    EXPECT_EQ(read[1].Index, 6);
    // The 24 bytes end after this field, so Y still has its value from before the read.
    EXPECT_EQ(read[1].X, 4.0f);
    EXPECT_EQ(read[1].Y, -1000000.0f);
    EXPECT_EQ(read[2].Index, -1);
}
