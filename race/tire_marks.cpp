#include "race/tire_marks.h"

#include "race/race_records.h"

TireTrackSegment TireTrackRing[kTireTrackRingSize];
SmokeParticle SmokeParticles[kSmokeParticleCount];

namespace {

constexpr int kWheels = 4;

bool InPool(int car, int wheel, int entry, int entries)
{
    return car >= 0 && car < kMaxRacers && wheel >= 0 && wheel < kWheels && entry >= 0 && entry < entries;
}

}  // namespace

int TireTrackIndex(int car, int wheel, int entry)
{
    return car * kWheels * kTireTrackEntries + wheel * kTireTrackEntries + entry;
}

int SmokeParticleIndex(int car, int wheel, int entry)
{
    return car * kWheels * kSmokeEntries + wheel * kSmokeEntries + entry;
}

void WriteTireTrackSegment(int car, int wheel, int entry, const TireTrackSegment& segment)
{
    if (InPool(car, wheel, entry, kTireTrackEntries))
        TireTrackRing[TireTrackIndex(car, wheel, entry)] = segment;
}

void WriteSmokeParticle(int car, int wheel, int entry, const SmokeParticle& particle)
{
    if (InPool(car, wheel, entry, kSmokeEntries))
        SmokeParticles[SmokeParticleIndex(car, wheel, entry)] = particle;
}

void ClearSmokeParticles()
{
    for (SmokeParticle& particle : SmokeParticles)
        particle.Alive = 0;
}

void ClearTireTracks()
{
    const PxVec3 far(kUnusedMarkCorner, kUnusedMarkCorner, kUnusedMarkCorner);
    for (TireTrackSegment& segment : TireTrackRing) {
        segment.NewLeft = segment.NewRight = segment.OldRight = segment.OldLeft = far;
        segment.NewAlpha = segment.OldAlpha = 0.0f;
    }
}
