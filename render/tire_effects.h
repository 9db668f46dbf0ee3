// Drawing the tyre marks and the tyre smoke of the race view. Both are drawn from render copies
// of the pools the car step fills: the worker writes TireTrackRing and SmokeParticles while the
// main thread draws, so the frame snapshot brings over, before it releases the worker, what the
// step changed since the last copy. Only the render copies are drawn and aged.
#pragma once
#include "race/tire_marks.h"

extern TireTrackSegment RenderTireTrackRing[kTireTrackRingSize];
extern SmokeParticle RenderSmokeParticles[kSmokeParticleCount];

// Snapshot, worker waiting: every segment and particle the step wrote since the last copy,
// however many that were, goes into the render copies. Smoke already in the render copy keeps
// the age the drawing gave it.
void CopyTireEffectsFromStep();
// The race loader's reset: no marks, no smoke, nothing pending from the last race.
void ClearRenderTireEffects();

// Fade of the k-th segment visited from the oldest (k = 0) of a 400-segment ring.
float TireTrackFade(int k);
// Half-size of a smoke billboard at an age of 0..1.
float SmokeHalfSize(float age);

void DrawTireTracks();
void DrawTireSmoke();
// Whether DrawTireSmoke would draw a particle: a live one of a racer's car.
bool AnyTireSmokeToDraw();
