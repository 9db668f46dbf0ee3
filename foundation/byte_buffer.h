// A fixed-capacity byte buffer in which datagrams and web requests are assembled field by
// field (little-endian, byte for byte) and taken apart again. Appending writes at the length;
// reading takes bytes from a separate cursor. Network data passes through these buffers, so
// neither ever goes past the capacity: a request that does not fit fails and changes nothing.
#pragma once
#include <cstdint>

struct ByteBuffer {
    uint8_t* Data;         // Capacity bytes, owned; receivers may write into it directly
    uint8_t* ReadCursor;   // where the next Read takes bytes from
    int32_t Length;        // bytes appended since construction or the last Reset
    int32_t Capacity;

    explicit ByteBuffer(int32_t capacity);
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    bool Append(const void* source, int32_t n);   // false when n bytes do not fit after Length
    bool Read(void* destination, int32_t n);      // false when n bytes from the cursor pass Capacity
    void Reset();                                 // length 0, cursor to the start; the bytes stay
};
