// The tyre marks and smoke of every car, two program-wide pools the car dynamics fills and the
// drawing reads. Each car's wheel owns a ring of its own in each pool: marks at
// car × 1600 + wheel × 400 + entry, smoke at car × 4000 + wheel × 1000 + entry. Every write goes
// through the two writers below, so the hand-over to the drawing has one place to change.
#pragma once
#include <cstdint>

#include "platform/physics.h"

constexpr int kTireTrackEntries = 400;          // per wheel
constexpr int kSmokeEntries = 1000;             // per wheel
constexpr int kTireTrackRingSize = 8000;        // 5 cars × 4 wheels × 400
constexpr int kSmokeParticleCount = 20000;      // 5 cars × 4 wheels × 1000
constexpr float kUnusedMarkCorner = 100000.0f;  // far outside every track

// One quad of a tyre mark.
struct TireTrackSegment {
    PxVec3 NewLeft;
    PxVec3 NewRight;
    PxVec3 OldRight;
    PxVec3 OldLeft;
    float NewAlpha;                             // mark strength at the newer end, 0..1
    float OldAlpha;
};
static_assert(sizeof(TireTrackSegment) == 56);

struct SmokeParticle {
    PxVec3 Position;                            // where it was emitted
    PxVec3 Velocity;                            // its drift
    float Opacity;                              // the wheel's smoke level at emission
    float Age;
    uint8_t Alive;                              // 1 while shown
};

extern TireTrackSegment TireTrackRing[kTireTrackRingSize];
extern SmokeParticle SmokeParticles[kSmokeParticleCount];

int TireTrackIndex(int car, int wheel, int entry);
int SmokeParticleIndex(int car, int wheel, int entry);
// The only writers of the pools; a car, wheel or entry outside the pool writes nothing.
void WriteTireTrackSegment(int car, int wheel, int entry, const TireTrackSegment& segment);
void WriteSmokeParticle(int car, int wheel, int entry, const SmokeParticle& particle);
// The race loader's clears: no particle alive; every mark segment far away and invisible.
void ClearSmokeParticles();
void ClearTireTracks();
