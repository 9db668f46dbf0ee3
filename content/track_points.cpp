#include "content/track_points.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "content/track_loading.h"
#include "platform/files.h"

static_assert(std::endian::native == std::endian::little, "points.pnt is read as little-endian floats");

TrackPoint SpawnPoints[kTrackPointCount];

// A record is the point's six floats in field order, so the array is the file image.
static_assert(std::is_trivially_copyable_v<TrackPoint>);
static_assert(offsetof(TrackPoint, Position) == 0 && offsetof(TrackPoint, Heading) == 12);

std::string TrackPointsPath(int track)
{
    return TrackFolder(track) + "points.pnt";
}

void ReadTrackPointsFile(const std::string& path, TrackPoint points[kTrackPointCount])
{
    unsigned char bytes[kTrackPointFileSize];
    const size_t got = PlatformReadFileStart(path, bytes, sizeof bytes);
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
