/*
 * Exercises ByteBuffer, a fixed-capacity store where Append adds after the bytes counted by Length
 * and Read copies from ReadCursor. The two positions are expected to be independent: appending
 * leaves the cursor alone, and reading works even while Length is 0. Reset takes both back to the
 * start but leaves the stored bytes in place. The table-driven tests then push both calls against
 * the capacity, where a refused call must change nothing.
 */
#include "foundation/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ByteBufferTest, AppendsLandInOrderAtTheStart)
{
    ByteBuffer buffer(16);
    const uint8_t word[4] = {1, 2, 3, 4}, half[2] = {5, 6};
    // These two bytes must give way to the later appends; if Reset did not rewind, Length would
    // end at 8 instead of 6.
    buffer.Append(half, 2);
    buffer.Reset();
    EXPECT_TRUE(buffer.Append(word, 4));
    EXPECT_TRUE(buffer.Append(half, 2));
    EXPECT_EQ(buffer.Length, 6);
    const uint8_t expected[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(buffer.Data, expected, 6), 0);
    EXPECT_EQ(buffer.ReadCursor, buffer.Data);   // appending does not move the cursor
}

TEST(ByteBufferTest, ReadsFollowTheCursorWhateverTheLengthAndResetRewinds)
{
    ByteBuffer buffer(8);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(buffer.Data, bytes, 6);   // received straight into the storage; length stays 0
    uint8_t first[4], second[2];
    EXPECT_TRUE(buffer.Read(first, 4));
    EXPECT_TRUE(buffer.Read(second, 2));
    EXPECT_EQ(std::memcmp(first, bytes, 4), 0);
    EXPECT_EQ(std::memcmp(second, bytes + 4, 2), 0);
    EXPECT_EQ(buffer.Length, 0);

    buffer.Reset();
    uint8_t again[4];
    EXPECT_TRUE(buffer.Read(again, 4));
    EXPECT_EQ(std::memcmp(again, bytes, 4), 0);
}

TEST(ByteBufferTest, FieldsRoundTripLittleEndian)
{
    ByteBuffer buffer(32);
    const uint32_t id = 0x11223344u;
    const float speed = 12.5f;
    buffer.Append(&id, sizeof id);
    buffer.Append(&speed, sizeof speed);
    // 0x44 is the lowest byte of id, so finding it at index 0 shows the little-endian order.
    EXPECT_EQ(buffer.Data[0], 0x44);
    uint32_t idBack = 0;
    float speedBack = 0;
    buffer.Read(&idBack, sizeof idBack);
    buffer.Read(&speedBack, sizeof speedBack);
    EXPECT_EQ(idBack, id);
    EXPECT_EQ(speedBack, speed);
}

TEST(ByteBufferTest, AppendNeverPassesTheCapacity)
{
    struct Case { int32_t already, request; bool fits; };
    // Adding 4 to 2147483647 does not fit in an int32_t, so a limit check that forms the sum could
    // let the request through. A full buffer still accepts a request of 0.
    const Case cases[] = {
        {0, 8, true}, {3, 5, true}, {0, 9, false}, {8, 1, false}, {5, 4, false}, {8, 0, true},
        {0, -1, false}, {4, 2147483647, false},
    };
    for (const Case& c : cases) {
        ByteBuffer buffer(8);
        uint8_t source[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        buffer.Append(source, c.already);
        // Zeroing the tail makes a stray write visible, because the source holds only nines. After
        // the refused 5 + 4, Length stays 5 and bytes 5 to 7 must still be 0.
        std::memset(buffer.Data + c.already, 0, 8 - c.already);
        SCOPED_TRACE(testing::Message() << c.already << " + " << c.request);
        EXPECT_EQ(buffer.Append(source, c.request), c.fits);
        const int32_t expectedLength = c.fits ? c.already + c.request : c.already;
        EXPECT_EQ(buffer.Length, expectedLength);
        for (int32_t i = c.already; i < 8; ++i) {
            EXPECT_EQ(buffer.Data[i], i < expectedLength ? 9 : 0) << "byte " << i;
        }
    }
}

TEST(ByteBufferTest, ReadNeverPassesTheCapacity)
{
    struct Case { int32_t already, request; bool fits; };
    const Case cases[] = {
        {0, 8, true}, {6, 2, true}, {0, 9, false}, {8, 1, false}, {6, 3, false}, {8, 0, true},
        {0, -4, false}, {2, 2147483647, false},
    };
    for (const Case& c : cases) {
        ByteBuffer buffer(8);
        std::memset(buffer.Data, 7, 8);
        uint8_t sink[8];
        // Moves the cursor to the starting offset for the case, so 6 + 3 asks for three bytes with
        // two left.
        buffer.Read(sink, c.already);
        uint8_t destination[8] = {};
        SCOPED_TRACE(testing::Message() << c.already << " + " << c.request);
        EXPECT_EQ(buffer.Read(destination, c.request), c.fits);
        EXPECT_EQ(buffer.ReadCursor - buffer.Data, c.fits ? c.already + c.request : c.already);
        // The destination starts zeroed, so a 7 appears only if bytes were really copied.
        EXPECT_EQ(destination[0], c.fits && c.request > 0 ? 7 : 0);
    }
}

TEST(ByteBufferTest, ExactlyCapacityFillsTheBuffer)
{
    ByteBuffer buffer(1024);
    uint8_t packet[1024];
    // The cast keeps the low eight bits, so packet[1023] is 1023 - 3 * 256 = 255, the value
    // checked below.
    for (int i = 0; i < 1024; ++i) packet[i] = static_cast<uint8_t>(i);
    EXPECT_TRUE(buffer.Append(packet, 1024));
    EXPECT_FALSE(buffer.Append(packet, 1));
    EXPECT_EQ(buffer.Length, 1024);
    EXPECT_EQ(buffer.Data[1023], 255);

    // With no capacity, an empty append succeeds but a single byte is refused in both directions.
    ByteBuffer empty(0);
    EXPECT_TRUE(empty.Append(packet, 0));
    EXPECT_FALSE(empty.Append(packet, 1));
    EXPECT_FALSE(empty.Read(packet, 1));
}
