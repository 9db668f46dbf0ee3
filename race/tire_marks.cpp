/*
 * Holds the tyre mark and smoke pools and resets them whole, for every car and wheel at once.
 */
#include "race/tire_marks.h"

TireTrackSegment TireTrackRing[kTireTrackSegmentCount];
SmokeParticle SmokeParticles[kSmokeParticleCount];

void ClearSmokeParticles()
{
    for (SmokeParticle& particle : SmokeParticles)
        particle.Alive = 0;
}

void ClearTireTracks()
{
    const PxVec3 far(kUnusedMarkCorner, kUnusedMarkCorner, kUnusedMarkCorner);
    for (TireTrackSegment& segment : TireTrackRing) {
        // Four equal corners also leave the quad without area.
        segment.NewLeft = segment.NewRight = segment.OldRight = segment.OldLeft = far;
        segment.NewAlpha = segment.OldAlpha = 0.0f;
    }
}
