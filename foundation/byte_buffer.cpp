/*
 * Holds a byte block of fixed capacity that Append fills at Length and Read consumes through a
 * separate cursor; neither call grows it.
 */
#include "foundation/byte_buffer.h"

#include <cstring>

ByteBuffer::ByteBuffer(int32_t capacity)
    : Data(new uint8_t[capacity > 0 ? capacity : 0]),
      ReadCursor(Data),
      Length(0),
      Capacity(capacity > 0 ? capacity : 0)
{
}

ByteBuffer::~ByteBuffer()
{
    delete[] Data;
    Data = nullptr;
    ReadCursor = nullptr;
    Length = 0;
}

bool ByteBuffer::Append(const void* source, int32_t n)
{
    // Comparing n with the space left avoids the overflow that Length + n could cause. A refused
    // append changes nothing.
    if (n < 0 || n > Capacity - Length) {
        return false;
    }
    if (n > 0) {
        std::memcpy(Data + Length, source, static_cast<size_t>(n));
    }
    Length += n;
    return true;
}

bool ByteBuffer::Read(void* destination, int32_t n)
{
    const int32_t readOffset = static_cast<int32_t>(ReadCursor - Data);
    if (n < 0 || n > Capacity - readOffset) {
        return false;
    }
    if (n > 0) {
        std::memcpy(destination, ReadCursor, static_cast<size_t>(n));
    }
    ReadCursor += n;
    return true;
}

// Rewinds both positions; the old bytes stay until overwritten.
void ByteBuffer::Reset()
{
    Length = 0;
    ReadCursor = Data;
}
