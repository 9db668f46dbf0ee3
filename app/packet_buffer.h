// The program's packet buffer: 1024 bytes, created at start-up, in which the motion datagram
// is assembled.
#pragma once
#include "foundation/byte_buffer.h"

constexpr int32_t kPacketBufferSize = 1024;
extern ByteBuffer* PacketBuffer;
