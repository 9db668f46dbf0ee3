#include "content/track_points.h"

#include <bit>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/files.h"

static_assert(std::endian::native == std::endian::little, "points.pnt is read as little-endian floats");

TrackPoint SpawnPoints[kTrackPointCount];

// A record is the point's six floats in field order, so the array is the file image.
static_assert(std::is_trivially_copyable_v<TrackPoint>);
static_assert(offsetof(TrackPoint, Position) == 0 && offsetof(TrackPoint, Heading) == 12);

std::string TrackPointsPath(int track)
{
    return "base/tracks/" + std::to_string(track) + "/points.pnt";
}

void ReadTrackPointsFile(const std::string& path, TrackPoint points[kTrackPointCount])
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return;
    unsigned char bytes[kTrackPointFileSize];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    std::memcpy(points, bytes, got / 4 * 4);   // a value cut off by the end of the file is not read
}

void LoadTrackPoints(int track)
{
    ReadTrackPointsFile(TrackPointsPath(track), SpawnPoints);
}

bool WriteTrackPointsFile(const std::string& path, const TrackPoint points[kTrackPointCount])
{
    return PlatformWriteFileAtomically(path, points, kTrackPointFileSize);
}

bool SaveTrackPoints(int track)
{
    return WriteTrackPointsFile(TrackPointsPath(track), SpawnPoints);
}
