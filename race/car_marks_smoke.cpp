// What a car leaves and sounds where its tyres slide: tyre marks, smoke, the tyre sounds, and
// the recovery that puts the player's car back on a start place.
#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "app/run_state.h"
#include "career/settings_file.h"
#include "content/track_points.h"
#include "foundation/game_random.h"
#include "foundation/geometry.h"
#include "input/driving_controls.h"
#include "race/debug_values.h"
#include "race/physics_math.h"
#include "race/physics_world.h"
#include "race/sample_car.h"
#include "race/tire_marks.h"

namespace {

constexpr int kMostMarkPieces = 20;
constexpr int kMostSmokeParticles = 30;
// Compared with RecoveryTimer, which grows by 0.01 per unit of dt for each wheel off the ground,
// not with seconds.
constexpr float kRecoveryDelay = 7.0f;
constexpr float kRecoveryClearance = 30.0f;
constexpr int kRecoveryDraws = 10;
constexpr float kSmokeInterval = 0.04f;

float Clamp01(float x)
{
    return ClampFloat(x, 0.0f, 1.0f);
}

// The tyre sounds' pitch goes to the source directly; a sound that never loaded has none.
void SetPitch(SoundSource& sound, float pitch)
{
    if (sound.Source != 0)
        alSourcef(sound.Source, AL_PITCH, pitch);
}

float JitterDraw()
{
    // For a non-negative draw the result runs from -1.0 to 0.999 in steps of 0.001.
    return static_cast<float>((GameRand() % 2000) - 1000) * 0.001f;
}

}  // namespace

// One piece per whole unit of distance, from 1 to 20: 0.3 gives 1, 7.9 gives 7, 500 gives 20. NaN
// and large values are dealt with before the cast, because converting a float that does not fit an
// int is undefined.
int TireMarkPieces(float distance)
{
    const float d = std::isnan(distance) ? 0.0f : std::min(distance, static_cast<float>(kMostMarkPieces));
    return std::clamp(static_cast<int>(d), 1, kMostMarkPieces);
}

// Two particles per unit of distance, from 1 to 30, with the same care before the cast: 4.3 gives
// 8, and the cap is reached at 15.
int SmokeParticlesFor(float distance)
{
    const float d = std::isnan(distance) ? 0.0f : std::min(2.0f * distance, static_cast<float>(kMostSmokeParticles));
    return std::clamp(static_cast<int>(d), 1, kMostSmokeParticles);
}

// Tries a few random points and takes the first with no other car within 30 units, falling back to
// a full search. With otherCount 0 the nearest distance stays at 1e30, so the first draw is
// accepted.
int PickRecoveryPoint(const PxVec3* otherCars, int otherCount)
{
    auto nearestCar = [&](int point) {
        const PxVec3 place = ToPxVec3(SpawnPoints[point].Position);
        float nearest = 1e30f;
        for (int k = 0; k < otherCount; ++k)
            nearest = std::min(nearest, (otherCars[k] - place).magnitude());
        return nearest;
    };
    for (int draw = 0; draw < kRecoveryDraws; ++draw) {
        const int pick = GameRand() % kTrackPointCount;
        if (nearestCar(pick) >= kRecoveryClearance)
            return pick;
    }
    // Every draw had a car too near (a crowded start, or points all in one place): take the
    // point with the most room rather than draw for ever while the drawing waits.
    int best = 0;
    // Below any real distance, so even a point exactly under a car can become the first best. Ties
    // keep the lowest index.
    float bestRoom = -1.0f;
    for (int point = 0; point < kTrackPointCount; ++point) {
        const float room = nearestCar(point);
        if (room > bestRoom) {
            bestRoom = room;
            best = point;
        }
    }
    return best;
}

// Handles one wheel for one sub-step: AddTireSoundSums sets the mark and smoke targets and adds to
// the sound sums, then LayTireMark and EmitSmoke draw from those targets. Without ground contact
// both targets stay zero, which ends the mark and lets the smoke fade.
void CSampleCar::UpdateMarksAndSmoke(int wheel, const WheelHit& hit, float dt)
{
    float markTarget = 0.0f, smokeTarget = 0.0f;
    if (hit.Hit)
        AddTireSoundSums(wheel, hit, markTarget, smokeTarget);

    if (!hit.Hit) {
        if (CurrentSession.RaceStarted.load(std::memory_order_acquire) && !TestTrack)
            RecoveryTimer += 0.01f * dt;
    } else {
        // Any touching wheel starts the count again, so the timer can build up only while the
        // whole car is off the ground.
        RecoveryTimer = 0.0f;
    }

    const WheelContact& contact = Contacts[wheel];
    // Even and odd wheels are shifted to opposite sides by half a mark's width.
    const PxVec3 offset = contact.SideDirection * (wheel % 2 == 0 ? TireMarkHalfWidth : -TireMarkHalfWidth);
    PxVec3 point = hit.Hit ? hit.Position + offset
                           : Pose.p + Pose.q.rotate(WheelMount(wheel) - Pose.q.getBasisVector1()) + offset;
    // Lifted a little, so the mark does not lie in the same plane as the road.
    point.y += 0.025f;
    LayTireMark(wheel, hit, point, markTarget);

    // Smoke builds slowly and clears over four times faster: at full target, 0 to 1 takes about
    // 2857 units of dt, and the way back about 667. The min and max stop it overshooting the
    // target.
    float& level = SmokeLevel[wheel];
    if (smokeTarget > level)
        level = std::min(smokeTarget, level + 0.00035f * dt);
    else
        level = std::max(smokeTarget, level - 0.0015f * dt);
    const PxVec3 velocity = hit.Hit ? hit.GroundVelocity : PxVec3();
    EmitSmoke(wheel, point + 0.5f * contact.SideDirection, velocity, dt);
}

// Sets this wheel's mark and smoke strength from its slip and adds its share to the sounds. Gains
// add up over the wheels, while pitches keep the highest wheel's value; UpdateTireSounds turns the
// totals into sound. Off the road only marks and grass sounds result, and smokeTarget keeps the
// caller's zero.
void CSampleCar::AddTireSoundSums(int wheel, const WheelHit& hit, float& markTarget, float& smokeTarget)
{
    const WheelContact& contact = Contacts[wheel];
    const float slip = contact.SlipVelocity.magnitude();
    const float spin = static_cast<float>(std::fabs(WheelSpin[wheel]));
    const PxVec3 rolling = contact.ForwardDirection * static_cast<float>(WheelRadius * WheelSpin[wheel]);
    const float sideways = contact.GroundSideways.magnitude();
    // Ground speed less the tread's own rolling speed: zero for a wheel that rolls freely, large
    // when it locks or spins.
    const float lengthwise = (contact.GroundAlong - rolling).magnitude();
    const float roll = Clamp01(0.02f * Speed);
    const bool front = wheel < 2;
    if (!hit.OnRoad) {
        markTarget = Clamp01(0.039f * slip - 0.05f);
        Work.GrassGain += Clamp01((front ? 0.0078f : 0.0195f) * slip - 0.15f);
        Work.GrassPitch = std::max(Work.GrassPitch, 0.7f + 0.73f * Clamp01(0.01326f * slip));
        Work.GrassRoll = roll;
        return;
    }
    // Rear wheels mark far sooner, from a slip of about 3.2 against 20.5 in front. At slip 30 the
    // front target is about 0.09 and the rear 0.84.
    markTarget = front ? Clamp01(0.00975f * slip - 0.2f) : Clamp01(0.0312f * slip - 0.1f);
    smokeTarget = front ? Clamp01(0.00663f * slip - 0.2125f) : Clamp01(0.0078f * slip - 0.176f);
    // Heard from wheels that slide while hardly turning: slip 10 at spin 2 gives 0.78 * 0.5 =
    // 0.39, and from spin 4 there is none.
    const float squeal = Clamp01(0.078f * slip * Clamp01(1.0f - 0.25f * spin));
    const float side = front ? Clamp01(0.0078f * sideways - 0.05f) : Clamp01(0.0195f * sideways - 0.01f);
    Work.SkidGain += Clamp01(side + Clamp01(0.0195f * lengthwise - 0.01f) + squeal);
    Work.SkidPitch = std::max(Work.SkidPitch, 0.7f + 0.35f * Clamp01(0.0117f * slip));
    Work.AsphaltRoll = roll;
    if (!front) {
        Work.ScPitch = std::max(Work.ScPitch, 0.7f + 0.35f * Clamp01(0.0195f * lengthwise));
        if (wheel == 3)
            DebugValues[2] = static_cast<float>(WheelAccel);
    }
}

// Extends the wheel's mark as a strip of segments from the last stored edges to the present point.
// TrackLastCentre moves only when segments are written, so short moves add up until they pass
// 0.25.
void CSampleCar::LayTireMark(int wheel, const WheelHit& hit, const PxVec3& point, float target)
{
    const float halfWidth = TireMarkHalfWidth;
    // Perpendicular to both the ground normal and the direction of travel, so the strip's width
    // follows the motion, not the way the wheel points.
    auto crosswise = [&] { return hit.Normal.cross(hit.GroundVelocity.getNormalized()).getNormalized(); };
    if (!TrackActive[wheel] && target > 0.0f && hit.Hit) {
        const PxVec3 across = crosswise();
        TrackActive[wheel] = 1;
        TrackLastCentre[wheel] = point;
        TrackLastLeft[wheel] = point - halfWidth * across;
        TrackLastRight[wheel] = point + halfWidth * across;
        // The mark starts transparent and fades in over its first stretch.
        TrackLastAlpha[wheel] = 0.0f;
    }
    const float distance = (point - TrackLastCentre[wheel]).magnitude();
    if (TrackActive[wheel] && distance > 0.25f && hit.Hit) {
        const PxVec3 across = crosswise();
        const int pieces = TireMarkPieces(distance);
        const PxVec3 left0 = TrackLastLeft[wheel], right0 = TrackLastRight[wheel];
        const PxVec3 left1 = point - halfWidth * across, right1 = point + halfWidth * across;
        const float alpha0 = TrackLastAlpha[wheel];
        TireTrackSegment segment{};
        // Neighbouring pieces share an edge and its alpha, so the strip has no gaps. A move of 3.2
        // makes three pieces; with alpha going from 0 to 0.6 they end at 0.2, 0.4 and 0.6.
        for (int k = 1; k <= pieces; ++k) {
            const float now = static_cast<float>(k) / pieces, before = static_cast<float>(k - 1) / pieces;
            segment.NewLeft = left0 + (left1 - left0) * now;
            segment.NewRight = right0 + (right1 - right0) * now;
            segment.OldRight = right0 + (right1 - right0) * before;
            segment.OldLeft = left0 + (left1 - left0) * before;
            segment.NewAlpha = alpha0 + (target - alpha0) * now;
            segment.OldAlpha = alpha0 + (target - alpha0) * before;
            WriteTireTrackSegment(CarIndex, wheel, TrackHead[wheel], segment);
            // A ring: once all entries are used, the oldest segment is overwritten.
            TrackHead[wheel] = (TrackHead[wheel] + 1) % kTireTrackEntries;
        }
        TrackLastCentre[wheel] = point;
        TrackLastLeft[wheel] = segment.NewLeft;
        TrackLastRight[wheel] = segment.NewRight;
        TrackLastAlpha[wheel] = target;
    }
    // Checked after the drawing, so a mark whose target has just reached zero can still lay a last
    // stretch fading out. A wheel that leaves the ground also ends here, so landing starts a new
    // mark instead of bridging the jump.
    if (TrackActive[wheel] && target <= 0.0f)
        TrackActive[wheel] = 0;
}

// Emits particles along the wheel's path since the last emission, by distance while it moves and
// by time while it stays near one place.
void CSampleCar::EmitSmoke(int wheel, const PxVec3& point, const PxVec3& velocity, float dt)
{
    float& level = SmokeLevel[wheel];
    if (!SmokeActive[wheel] && level > 0.0f) {
        // A new burst starts from the present point, so no smoke is strung from where the last one
        // ended.
        SmokeClock[wheel] = 0.0f;
        SmokeActive[wheel] = 1;
        SmokeLastPos[wheel] = point;
        SmokeLastVel[wheel] = velocity;
    }
    const float distance = (point - SmokeLastPos[wheel]).magnitude();
    SmokeClock[wheel] += 0.0025f * dt;
    if (SmokeActive[wheel] && level > 0.0f && (distance > 0.5f || SmokeClock[wheel] > kSmokeInterval)) {
        int count = 0;
        if (distance > 0.5f) {
            count = SmokeParticlesFor(distance);
        } else {
            // One particle for each interval passed, keeping the rest: a clock of 0.09 gives two
            // and leaves about 0.01.
            while (SmokeClock[wheel] > kSmokeInterval) {
                ++count;
                SmokeClock[wheel] -= kSmokeInterval;
            }
        }
        for (int k = 1; k <= count; ++k) {
            PxVec3 jitter;
            jitter.x = JitterDraw() * 0.25f;
            jitter.y = JitterDraw() * 0.25f;
            jitter.z = JitterDraw() * 0.25f;
            PxVec3 drift;
            drift.x = JitterDraw() * 10.0f;
            drift.y = JitterDraw() * 10.0f;
            drift.z = JitterDraw() * 10.0f;
            // Spreads the particles evenly over the path, the last at the present point: with two,
            // at a half and at the end. Velocity is blended the same way before the random drift
            // is added.
            const float share = static_cast<float>(k) / count;
            SmokeParticle particle{};
            particle.Position = jitter + SmokeLastPos[wheel] + (point - SmokeLastPos[wheel]) * share;
            particle.Velocity = drift + SmokeLastVel[wheel] + (velocity - SmokeLastVel[wheel]) * share;
            particle.Opacity = level;
            particle.Age = 0.0f;
            particle.Alive = 1;
            WriteSmokeParticle(CarIndex, wheel, SmokeHead[wheel], particle);
            SmokeHead[wheel] = (SmokeHead[wheel] + 1) % kSmokeEntries;
        }
        if (count > 0) {
            SmokeLastPos[wheel] = point;
            SmokeLastVel[wheel] = velocity;
        }
    }
    if (SmokeActive[wheel] && level <= 0.0f)
        SmokeActive[wheel] = 0;
}

// Sends the sums gathered by AddTireSoundSums to the sources. Several sliding wheels can add up to
// more than 1, so gains are clamped before the volume is applied: 0.4 from each of four wheels
// gives 1, not 1.6.
void CSampleCar::UpdateTireSounds()
{
    SoundSource* sounds = Audio().CarSounds;
    const float volume = SoundVolume;
    sounds[CarSoundSB].SetGain(Clamp01(Work.SkidGain) * volume);
    SetPitch(sounds[CarSoundSB], Work.SkidPitch);
    sounds[CarSoundSC].SetGain(0.0f);
    SetPitch(sounds[CarSoundSC], Work.ScPitch);
    sounds[CarSoundSS].SetGain(0.0f);
    sounds[CarSoundSkidGrass].SetGain(Clamp01(Work.GrassGain) * volume);
    SetPitch(sounds[CarSoundSkidGrass], Work.GrassPitch);
    sounds[CarSoundRollAsphalt].SetGain(Clamp01(Work.AsphaltRoll) * volume);
    sounds[CarSoundRollGrass].SetGain(Clamp01(Work.GrassRoll) * volume);
    DebugValues[0] = 0.0f;
    DebugValues[1] = Work.ScPitch;
}

void CSampleCar::UpdateRecovery()
{
    // A request fills the timer, so a wish to recover and a long time off the ground take the same
    // path below.
    if (RecoverRequest) {
        RecoveryTimer = kRecoveryDelay;
        RecoverRequest = 0;
    }
    if (RecoveryTimer >= kRecoveryDelay)
        RespawnOnTrack();
}

// Puts the player's car at rest on a start point away from the others, facing that point's
// heading, and clears what the old motion left behind.
void CSampleCar::RespawnOnTrack()
{
    // Cleared first, or the next sub-step would respawn the car again.
    RecoveryTimer = 0.0f;
    DriftFailed.store(1, std::memory_order_release);
    ResetDrivingState();
    BlowOffTrigger = 0.0f;
    for (int slot = 0; slot < kCarLoopingSounds; ++slot)
        Audio().CarSounds[slot].SetGain(0.0f);
    // The tyre loops stay silent when the step ends with this sub-step.
    Work.SkidGain = Work.GrassGain = Work.AsphaltRoll = Work.GrassRoll = 0.0f;

    PxVec3 others[kMaxRacers];
    int otherCount = 0;
    // Kept within kMaxRacers, so the loop overruns neither the others array nor its count. It
    // starts at 1 because the player's own car must not rule out points near itself.
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int k = 1; k < racers; ++k) {
        if (Cars[k].Body != nullptr)
            others[otherCount++] = Cars[k].Body->getGlobalPose().p;
    }
    const TrackPoint& place = SpawnPoints[PickRecoveryPoint(others, otherCount)];
    if (Body == nullptr)
        return;
    // The final true wakes a sleeping body.
    Body->setGlobalPose(PxTransform(ToPxVec3(place.Position), HeadingRotation(ToPxVec3(place.Heading))), true);
    // Moving a body does not stop it, so both velocities are cleared or the car would arrive with
    // its old speed and spin.
    Body->setLinearVelocity(PxVec3(), true);
    Body->setAngularVelocity(PxVec3(), true);
}
