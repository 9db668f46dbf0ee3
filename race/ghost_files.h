// Ghost files in the track folders, little-endian, no header and no checksum:
//   base/tracks/<folder>/<name>.rpl  one car's recording, 10,800 frames of 144 bytes (1,555,200 bytes)
//   base/tracks/<folder>/<name>.rp2  one racer record exactly as in memory (1,559,088 bytes)
// <folder> and <name> are decimal numbers, so no path leaves the tracks folder. A file of any
// other size, or a racer record that fails its check, is refused whole and the destination keeps
// what it held. Writers put the whole file down or leave the old one in place.
#pragma once
#include <cstddef>
#include <string>

#include "race/race_records.h"

constexpr size_t kGhostFramesFileBytes = sizeof(CarFrame) * kRecordedFrames;
constexpr size_t kGhostRecordFileBytes = sizeof(RacerRecord);
static_assert(kGhostFramesFileBytes == 1555200);
static_assert(kGhostRecordFileBytes == 1559088);

std::string GhostFilePath(int folder, int name, const char* extension);

// Reads an .rpl file into the recording of car carIndex (0..4); frames that fail the frame
// check are marked not valid. False, with one line on stderr, when nothing was read.
bool LoadGhostFrames(int folder, int name, int carIndex);
// Writes car 0's recording; false, with one line on stderr, when the file could not be written
// (a missing folder among others).
bool SaveGhostFrames(int folder, int name);

bool LoadGhostRecord(int folder, int name, RacerRecord& destination);
bool SaveGhostRecord(int folder, int name, const RacerRecord& record);
