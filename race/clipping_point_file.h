// flags.flg: the clipping points of a track, 60 records of an index and a position, 960 bytes,
// no header, little-endian. Record k is clipping-point slot k; an index of -1 is an empty slot.
#pragma once
#include <cstdint>
#include <string>

constexpr int kClippingPointCount = 60;

struct FlagFileRecord {
    int32_t Index;   // 0: -1 empty, 0 or more active
    float X;         // 4
    float Y;         // 8
    float Z;         // 12
};
static_assert(sizeof(FlagFileRecord) == 16);

constexpr int kFlagFileSize = kClippingPointCount * static_cast<int>(sizeof(FlagFileRecord));

std::string FlagFilePath(int track);   // "base/tracks/<track>/flags.flg"

// Reads the records the file holds, value by value: whatever a short or missing file does not
// cover keeps the value it had; bytes past the 60th record are not read.
void ReadFlagFile(const std::string& path, FlagFileRecord records[kClippingPointCount]);

// Replaces the file whole or not at all.
bool WriteFlagFile(const std::string& path, const FlagFileRecord records[kClippingPointCount]);
