/*
 * Moves a track's ten points between memory and points.pnt as one block of bytes, without
 * converting them; the functions that take a path work on the caller's array, those that take a
 * track number on SpawnPoints.
 */
#include "content/track_points.h"

#include <cstddef>
#include <type_traits>

#include "content/fixed_record_file.h"
#include "content/track_loading.h"
#include "platform/files.h"

TrackPoint SpawnPoints[kTrackPointCount];

// A record is the point's six floats in field order, so the array is the file image.
static_assert(std::is_trivially_copyable_v<TrackPoint>);
// The order matters as well as the size: swapped fields would still make 24 bytes, but would load
// positions as headings.
static_assert(offsetof(TrackPoint, Position) == 0 && offsetof(TrackPoint, Heading) == 12);

std::string TrackPointsPath(int track)
{
    return TrackFolder(track) + "points.pnt";
}

void ReadTrackPointsFile(const std::string& path, TrackPoint points[kTrackPointCount])
{
    ReadFixedRecordFile(path, points, sizeof(TrackPoint), kTrackPointCount);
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
