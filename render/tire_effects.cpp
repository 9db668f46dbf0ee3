/*
 * Draws tire tracks and smoke from render copies of the pools the simulation step writes. Each
 * copy takes over only the records the step has changed, since drawing ages the smoke in the
 * render copy and a full copy would undo that. Both draws cover the slots of the racers present
 * and send their quads in one blended batch.
 */
#include "render/tire_effects.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "content/loading_steps.h"
#include "input/photo_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/billboards.h"

TireTrackSegment RenderTireTrackRing[kTireTrackRingSize];
SmokeParticle RenderSmokeParticles[kSmokeParticleCount];

namespace {

constexpr int kCarSlotSegments = 4 * kTireTrackEntries;
constexpr int kCarSlotParticles = 4 * kSmokeEntries;
constexpr float kTrackFadeStep = 0.0025f;
constexpr float kSmokeAgeRate = 0.00125f;
constexpr int kTrackTexture = 9;
constexpr int kSmokeTexture = 10;

// What the step pools held at the last copy: a record that differs has been written since.
TireTrackSegment SeenTireTrackRing[kTireTrackRingSize];
SmokeParticle SeenSmokeParticles[kSmokeParticleCount];

// Compares with what was last seen, not with the render record, which ageing changes: otherwise
// old particles would start again at every copy.
template <typename Record, int Count>
void CopyChanged(const Record (&step)[Count], Record (&seen)[Count], Record (&render)[Count])
{
    for (int i = 0; i < Count; ++i) {
        if (std::memcmp(&step[i], &seen[i], sizeof(Record)) == 0)
            continue;
        seen[i] = step[i];
        render[i] = step[i];
    }
}

// The clamp keeps a bad racer count from running the loops past the car slots.
int PresentCarSlots()
{
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

void EmitTrackCorner(const PxVec3& p, float s, float t)
{
    glTexCoord2f(s, t);
    glVertex3f(p.x, p.y, p.z);
}

void EmitRing(int firstSegment, int head)
{
    // A head outside the ring would reach into another wheel's segments.
    head = std::clamp(head, 0, kTireTrackEntries - 1);
    for (int k = 0; k < kTireTrackEntries; ++k) {
        // With head 5 the order is 5, 6 and so on to the end, then 0 to 4; the segment at head
        // comes out faintest.
        const TireTrackSegment& s = RenderTireTrackRing[firstSegment + (head + k) % kTireTrackEntries];
        const float f = TireTrackFade(k);
        glColor4f(1.0f, 1.0f, 1.0f, s.NewAlpha * f);
        EmitTrackCorner(s.NewLeft, 0.0f, 1.0f);
        EmitTrackCorner(s.NewRight, 1.0f, 1.0f);
        glColor4f(1.0f, 1.0f, 1.0f, s.OldAlpha * f);
        EmitTrackCorner(s.OldRight, 1.0f, 0.0f);
        EmitTrackCorner(s.OldLeft, 0.0f, 0.0f);
    }
}

// Returns with glBegin open: only vertex data may follow until EndBlendedBatch, so all state is
// set before it.
void BeginBlendedBatch(int texture)
{
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[texture].GlName);
    glBegin(GL_QUADS);
}

void EndBlendedBatch()
{
    glEnd();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Draws a live particle as it is, then ages it.
void DrawAndAge(SmokeParticle& p, float d)
{
    glColor4f(1.0f, 1.0f, 1.0f, p.Opacity);
    // Position stays the starting point; the path is worked out anew from the age.
    const Vector3 at(p.Position.x + p.Velocity.x * p.Age, p.Position.y + p.Velocity.y * p.Age,
                     p.Position.z + p.Velocity.z * p.Age);
    EmitFacingQuad(RenderCameraEye, at, SmokeHalfSize(p.Age));
    p.Age += d;
    // Opacity falls as fast as age rises: a particle starting at opacity 0.4 is gone at age 0.4.
    p.Opacity -= d;
    if (p.Age >= 1.0f || p.Opacity <= 0.0f)
        p.Alive = 0;
}

} // namespace

void CopyTireEffectsFromStep()
{
    CopyChanged(TireTrackRing, SeenTireTrackRing, RenderTireTrackRing);
    CopyChanged(SmokeParticles, SeenSmokeParticles, RenderSmokeParticles);
}

// Both copies get the same blank records. Step records that differ from them return with the next
// copy, so the step pools need clearing too.
void ClearRenderTireEffects()
{
    const PxVec3 far(kUnusedMarkCorner, kUnusedMarkCorner, kUnusedMarkCorner);
    for (TireTrackSegment* ring : {RenderTireTrackRing, SeenTireTrackRing})
        for (int i = 0; i < kTireTrackRingSize; ++i) {
            ring[i].NewLeft = ring[i].NewRight = ring[i].OldRight = ring[i].OldLeft = far;
            ring[i].NewAlpha = ring[i].OldAlpha = 0.0f;
        }
    for (SmokeParticle* pool : {RenderSmokeParticles, SeenSmokeParticles})
        for (int i = 0; i < kSmokeParticleCount; ++i)
            pool[i] = SmokeParticle{};
}

float TireTrackFade(int k)
{
    // Fades from 0.0025 at k = 0 to 1 at k = 399.
    return kTrackFadeStep * static_cast<float>(k + 1);
}

float SmokeHalfSize(float age)
{
    // Grows fast, then slowly: 0.85 at age 0, 2.85 at 0.0625, 4.85 at 1. The max keeps pow from
    // giving NaN.
    return std::pow(std::max(age, 0.0f), 0.25f) * 4.0f + 0.85f;
}

void DrawTireTracks()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BeginBlendedBatch(kTrackTexture);
    const int cars = PresentCarSlots();
    for (int c = 0; c < cars; ++c)
        for (int w = 0; w < 4; ++w)
            EmitRing(c * kCarSlotSegments + w * kTireTrackEntries, Cars[c].TrackHeadRender[w]);
    EndBlendedBatch();
}

bool AnyTireSmokeToDraw()
{
    const int particles = PresentCarSlots() * kCarSlotParticles;
    for (int i = 0; i < particles; ++i)
        if (RenderSmokeParticles[i].Alive)
            return true;
    return false;
}

// Also ages what it draws, so a second call in a frame would age the smoke twice.
void DrawTireSmoke()
{
    glDisable(GL_ALPHA_TEST);
    BeginBlendedBatch(kSmokeTexture);
    // Photo mode freezes the smoke but still draws it; otherwise age 1 takes 800 units of
    // RenderFrameTime.
    const float d = PhotoMode ? 0.0f : kSmokeAgeRate * static_cast<float>(RenderFrameTime);
    const int particles = PresentCarSlots() * kCarSlotParticles;
    for (int i = 0; i < particles; ++i)
        if (RenderSmokeParticles[i].Alive)
            DrawAndAge(RenderSmokeParticles[i], d);
    EndBlendedBatch();
}
