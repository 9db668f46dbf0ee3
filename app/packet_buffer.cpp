/*
 * Defines the shared packet buffer pointer, null until it is assigned.
 */
#include "app/packet_buffer.h"

ByteBuffer* PacketBuffer = nullptr;
