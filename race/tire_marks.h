// The tyre marks and the smoke of every car's wheels: two program-wide pools the car dynamics
// write and the drawing reads. Each car and wheel owns a ring in each pool.
#pragma once
#include <cstdint>

#include "platform/physics.h"

constexpr int kTireTrackSegmentsPerWheel = 400;
constexpr int kSmokeParticlesPerWheel = 1000;
constexpr int kTireTrackSegmentCount = 5 * 4 * kTireTrackSegmentsPerWheel;   // 8000
constexpr int kSmokeParticleCount = 5 * 4 * kSmokeParticlesPerWheel;        // 20000
constexpr float kUnusedMarkCorner = 100000.0f;   // far outside every track

// One quad of a tyre mark.
struct TireTrackSegment {
    PxVec3 NewLeft;      // corners at the newer end
    PxVec3 NewRight;
    PxVec3 OldRight;     // corners at the older end
    PxVec3 OldLeft;
    float NewAlpha;      // mark strength at the newer end, 0..1
    float OldAlpha;
};

struct SmokeParticle {
    PxVec3 Position;     // where it was emitted
    PxVec3 Velocity;     // its drift
    float Opacity;       // starts at the wheel's smoke level
    float Age;           // 0 at emission
    uint8_t Alive;       // 1 while it is shown
};

// Entry j of wheel i of car c: c × 1600 + i × 400 + j, and c × 4000 + i × 1000 + j.
extern TireTrackSegment TireTrackRing[kTireTrackSegmentCount];
extern SmokeParticle SmokeParticles[kSmokeParticleCount];

// The race loader's clears: no particle alive; every mark segment far away and invisible.
void ClearSmokeParticles();
void ClearTireTracks();
