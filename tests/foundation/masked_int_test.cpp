/*
 * Checks integers kept in a disguised form, written by either setter and read back by a signed or
 * an unsigned getter. The stored word must differ from the plain value, yet survive a raw byte
 * copy.
 */
#include "foundation/masked_int.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MaskedIntTest, ValuesComeBackThroughBothGetters)
{
    struct Case { int32_t value; int32_t signedValue; uint32_t unsignedValue; };
    const Case cases[] = {
        {0, 0, 0u},
        {-1, -1, 4294967295u},
        {2500, 2500, 2500u},
        {INT32_MIN, INT32_MIN, 0x80000000u},
        {INT32_MAX, INT32_MAX, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        // The two setters must produce the same stored word, so values written by one can be read
        // by the getter paired with the other.
        MaskedInt word, twin;
        SetMaskedInt(&word, c.value);
        SetMaskedInt2(&twin, c.value);
        EXPECT_EQ(GetMaskedInt(&word), c.signedValue);
        EXPECT_EQ(GetMaskedInt2(&word), c.unsignedValue);
        EXPECT_EQ(word.Stored, twin.Stored);
        EXPECT_NE(word.Stored, static_cast<uint32_t>(c.value)) << "the stored word hides the value";
    }
}

TEST(MaskedIntTest, ZeroFilledWordReadsAsTheMask)
{
    MaskedInt word;
    std::memset(&word, 0, sizeof word);
    // Clearing memory does not store a zero, so a field that should hold 0 has to go through a
    // setter.
    EXPECT_EQ(GetMaskedInt2(&word), kIntegerMask);
}

TEST(MaskedIntTest, ByteCopiesKeepTheValues)
{
    struct Record { MaskedInt Money, Points; };
    Record original, copy;
    SetMaskedInt(&original.Money, 123456);
    SetMaskedInt(&original.Points, -42);
    std::memcpy(&copy, &original, sizeof copy);
    EXPECT_EQ(GetMaskedInt(&copy.Money), 123456);
    EXPECT_EQ(GetMaskedInt(&copy.Points), -42);

    // Stored words cannot be added to directly; the value is read, changed and set again, giving
    // 123456 + 1000 = 124456.
    SetMaskedInt(&copy.Money, GetMaskedInt(&copy.Money) + 1000);   // how callers add
    EXPECT_EQ(GetMaskedInt2(&copy.Money), 124456u);
}
