// points.pnt: the ten places of a track, each a position and the direction a car placed there
// faces. Point k is start slot k; the same points are the recovery places and the trackside
// camera positions. The file is 10 records of six little-endian floats, 240 bytes, no header.
#pragma once
#include <string>

#include "foundation/vector_math.h"

constexpr int kTrackPointCount = 10;
constexpr int kTrackPointFileSize = kTrackPointCount * 24;

struct TrackPoint {
    Vector3 Position;
    Vector3 Heading;   // its length does not matter
};
static_assert(sizeof(TrackPoint) == 24);

extern TrackPoint SpawnPoints[kTrackPointCount];

std::string TrackPointsPath(int track);   // "base/tracks/<track>/points.pnt"

// Reads value by value: a short file fills what it covers and leaves the rest as it was, and a
// missing file leaves every point as it was.
void LoadTrackPoints(int track);
void ReadTrackPointsFile(const std::string& path, TrackPoint points[kTrackPointCount]);

// The track preparation writer (the builder uses it); the file is replaced whole or not at all.
bool SaveTrackPoints(int track);
bool WriteTrackPointsFile(const std::string& path, const TrackPoint points[kTrackPointCount]);
