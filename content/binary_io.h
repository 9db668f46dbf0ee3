// Little-endian reading and writing of the content formats. The reader never reads past the
// end of its bytes: a read that does not fit fails and leaves the reader failed.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Walks bytes it does not own, so they must outlive the reader. A failure is permanent: later
// reads of one byte or more give zeros, so a caller can read a whole record and test Failed once
// before using it.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : Data(data), Size(size) {}

    // Compares with what is left instead of adding to Position, so a huge count cannot wrap round.
    // With 10 bytes and Position at 8, Has(3) is false.
    bool Has(size_t count) const { return Ok && Size - Position >= count; }
    bool Failed() const { return !Ok; }
    size_t Remaining() const { return Size - Position; }
    // Not checked: call Has first for the bytes to be read through this pointer.
    const uint8_t* Here() const { return Data + Position; }

    bool Skip(size_t count)
    {
        if (!Has(count))
            return Fail();
        Position += count;
        return true;
    }
    uint8_t U8()
    {
        uint8_t value = 0;
        Bytes(&value, 1);
        return value;
    }
    uint16_t U16()
    {
        uint8_t b[2] = {};
        Bytes(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    bool Bytes(void* out, size_t count)
    {
        if (count == 0)
            return true;   // an empty array may have no storage at all
        if (!Has(count)) {
            // Zeroes the whole output, even if part of it could have been read, and leaves
            // Position where it was.
            std::memset(out, 0, count);
            return Fail();
        }
        std::memcpy(out, Data + Position, count);
        Position += count;
        return true;
    }

private:
    bool Fail()
    {
        Ok = false;
        return false;
    }
    const uint8_t* Data;
    size_t Size;
    size_t Position = 0;
    bool Ok = true;
};

// Appends values lowest byte first on any machine, the order ByteReader expects: 0x1234 becomes 34
// 12.
class ByteWriter {
public:
    std::vector<uint8_t> Bytes;

    void U8(uint8_t value) { Bytes.push_back(value); }
    void U16(uint16_t value)
    {
        Bytes.push_back(static_cast<uint8_t>(value));
        Bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            Bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Raw(const void* data, size_t count)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // The source must not lie inside Bytes itself, since growing the vector may move its
        // storage.
        Bytes.insert(Bytes.end(), bytes, bytes + count);
    }
    // A text field of fixed width, zero-padded; the text must leave room for its terminator.
    void FixedText(const char* text, size_t width)
    {
        // The width must be at least 1, or the subtraction wraps. Longer text is cut: ABCDEF in a
        // width of 4 leaves ABC and one zero.
        const size_t length = std::min(std::strlen(text), width - 1);
        Raw(text, length);
        Bytes.insert(Bytes.end(), width - length, 0);
    }
};
