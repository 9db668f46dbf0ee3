/*
 * Lays down the flag of a clipping point when a car drives over it, lifts it again once the car
 * has cleared it, and draws it. A load fills the 60 slots from the track's file; after that
 * UpdateClippingPointFlags takes each slot in use through knocking, easing and drawing. Apart from
 * the first touch, knocking sets only targets and a rate, and the easing step moves the shown yaw
 * and pitch toward them. DrawClippingPointFlags draws the flags near the camera in the pose last
 * reached. Cars are read through their Render copies.
 */
#include "race/clipping_points.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "foundation/geometry.h"
#include "input/photo_camera.h"
#include "race/physics_math.h"
#include "race/sample_car.h"
#include "render/race_view.h"
#include "render/shader_programs.h"

ClippingPoint ClippingPoints[kClippingPointCount];

namespace {

constexpr float kDegreesPerRadian = 57.295f;
// How far the covered rectangle reaches beyond the wheel mounts, at the front and at the rear.
constexpr float kAxleReach = 1.5f;
constexpr float kFallenReach[2] = {2.0f, 4.25f};   // where the lying flag's pole and banner are

Vector3 OnGround(Vector3 v)
{
    v.y = 0.0f;
    return v;
}

// True when t lies on b's side of the line through a at right angles to a-b; a point exactly on it
// fails both this and OppositeSide.
bool SameSide(const Vector3& a, const Vector3& b, const Vector3& t)
{
    return ComputeDotProduct(a - b, a - t) > 0.0f;
}

bool OppositeSide(const Vector3& a, const Vector3& b, const Vector3& t)
{
    return ComputeDotProduct(a - b, a - t) < 0.0f;
}

// A racer that was left out of the race world has no body: its copies are an earlier race's.
bool CarInRace(int car)
{
    return Cars[car].Body != nullptr;
}

int RacersInRace()
{
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

void PointFallAlong(ClippingPoint& point, const CSampleCar& car)
{
    point.FallDirection = OnGround(ToVector3(car.RenderLinearVelocity));
    point.FallDirection.Normalize();
    point.YawTarget =
        static_cast<float>(ComputeSignedAngle(Vector3(0.0f, 0.0f, 1.0f), point.FallDirection)) * kDegreesPerRadian;
}

void PlayKnockSound(const ClippingPoint& point, float speed)
{
    if (SoundVolume <= 0.0f)
        return;
    FlagSound.SetPositionVelocity(point.Position.x, point.Position.y, point.Position.z, 0.0f, 0.0f, 0.0f);
    // Speed 20 gives 0.48 + 0.2 = 0.68 of the volume; from about 33 it is full.
    FlagSound.SetGain((ClampFloat(0.024f * speed, 0.0f, 0.8f) + 0.2f) * SoundVolume);
    FlagSound.Play();
}

// The foot alone is not enough: the flag would rise through a car that still stands over its pole
// or banner.
bool FlagStillCovered(int car, const ClippingPoint& point, const Vector3& ground)
{
    if (CarCoversGroundPoint(car, ground))
        return true;
    for (float reach : kFallenReach)
        if (CarCoversGroundPoint(car, ground + point.FallDirection * reach))
            return true;
    return false;
}

// Runs for each car within reach. Knocked holds the flag down after the first touch, until the car
// passed in covers neither its foot nor the two points along it.
void KnockByCar(ClippingPoint& point, int carIndex)
{
    const CSampleCar& car = Cars[carIndex];
    const Vector3 ground = OnGround(point.Position);
    const float speed = car.RenderLinearVelocity.magnitude();
    const bool covered = CarCoversGroundPoint(carIndex, ground);
    if (covered && !point.Knocked) {
        PointFallAlong(point, car);
        // On the first touch the yaw jumps, so the flag falls the right way at once instead of
        // swinging round as it drops.
        point.Yaw = point.YawTarget;
        PlayKnockSound(point, speed);
    }
    if (covered)
        point.Knocked = 1;
    if (!point.Knocked)
        return;
    point.PitchTarget = 90.0f;
    point.EaseRate = speed + 1.0f;
    // A nearly standing car gives no steady direction, so the last one is kept.
    if (speed > 1.5f)
        PointFallAlong(point, car);
    if (!FlagStillCovered(carIndex, point, ground)) {
        point.Knocked = 0;
        point.PitchTarget = 0.0f;
        point.EaseRate = 1.0f;
    }
}

// Moves value toward target by fraction of the gap, stopping at the target.
float EaseStopping(float value, float target, float fraction)
{
    // A long frame can make fraction exceed 1: from 0 toward 90 with 1.3 gives 117, held at 90.
    const float next = value + (target - value) * fraction;
    return target > value ? std::min(next, target) : std::max(next, target);
}

void UploadFlagMatrix()
{
    ModelViewProjection = ProjectionMatrix * ModelViewMatrix;
    if (MatrUniform >= 0)
        glUniformMatrix4fvARB(MatrUniform, 1, GL_FALSE, ModelViewProjection.m);
}

// Mesh 0 is drawn before the rotations and so stays upright; only mesh 1 turns and tilts.
void DrawFlag(const ClippingPoint& point)
{
    const int32_t texture = static_cast<int32_t>(WorldTextures[0].GlName);
    UploadFlagMatrix();
    glPushMatrix();
    glTranslatef(point.Position.x, point.Position.y, point.Position.z);
    ObjectModel->DrawMeshVBO(texture, 0);
    glRotatef(point.Yaw, 0.0f, 1.0f, 0.0f);
    glRotatef(point.Pitch, 1.0f, 0.0f, 0.0f);
    ObjectModel->DrawMeshVBO(texture, 1);
    glPopMatrix();
}

} // namespace

ClippingPoint::ClippingPoint()
{
    ResetClippingPoint(*this);
}

void ResetClippingPoint(ClippingPoint& point)
{
    point.Yaw = point.YawTarget = point.Pitch = point.PitchTarget = 0.0f;
    point.Knocked = 0;
    point.EaseRate = 1.0f;
    point.Index = -1;
    point.Position = {1000000.0f, -1000000.0f, 1000000.0f};
    point.FallDirection = {};
    point.LastHitTime = kNeverHit;
}

void LoadClippingPoints(int track)
{
    FlagFileRecord records[kClippingPointCount];
    for (int k = 0; k < kClippingPointCount; ++k) {
        ClippingPoint& point = ClippingPoints[k];
        ResetClippingPoint(point);
        // ReadFlagFile leaves alone what the file does not cover, so these reset values make a
        // missing or short file end in empty slots.
        records[k] = {point.Index, point.Position.x, point.Position.y, point.Position.z};
    }
    ReadFlagFile(FlagFilePath(track), records);
    for (int k = 0; k < kClippingPointCount; ++k) {
        ClippingPoints[k].Index = records[k].Index;
        ClippingPoints[k].Position = {records[k].X, records[k].Y, records[k].Z};
    }
}

int SaveClippingPoints(int track)
{
    FlagFileRecord records[kClippingPointCount];
    for (int k = 0; k < kClippingPointCount; ++k) {
        const ClippingPoint& point = ClippingPoints[k];
        records[k] = {point.Index, point.Position.x, point.Position.y, point.Position.z};
    }
    return WriteFlagFile(FlagFilePath(track), records) ? 0 : -1;
}

// The edges are q1-q2, q1-q3, q4-q3 and q4-q2. Tests from the opposite corners q1 and q4 bound the
// point on all four sides; heights are dropped first.
bool CarCoversGroundPoint(int car, const Vector3& point)
{
    const CSampleCar& c = Cars[car];
    const Vector3 f = ToVector3(c.RenderForwardAxis);
    const PxVec3* w = c.RenderWheelMountsWorld;
    const Vector3 q1 = OnGround(ToVector3(w[0]) + f * kAxleReach);
    const Vector3 q2 = OnGround(ToVector3(w[1]) + f * kAxleReach);
    const Vector3 q3 = OnGround(ToVector3(w[2]) - f * kAxleReach);
    const Vector3 q4 = OnGround(ToVector3(w[3]) - f * kAxleReach);
    const Vector3 t = OnGround(point);
    const bool allAbove = SameSide(q1, q2, t) && SameSide(q1, q3, t) && SameSide(q4, q3, t) && SameSide(q4, q2, t);
    const bool allBelow =
        OppositeSide(q1, q2, t) && OppositeSide(q1, q3, t) && OppositeSide(q4, q3, t) && OppositeSide(q4, q2, t);
    return allAbove || allBelow;
}

void KnockClippingPoint(ClippingPoint& point)
{
    // Set anew each frame, so a fast car's rate lasts only while it is within reach.
    point.EaseRate = 1.0f;
    const int count = RacersInRace();
    for (int car = 0; car < count; ++car) {
        if (!CarInRace(car))
            continue;
        const Vector3 carPosition = ToVector3(Cars[car].RenderPose.p);
        if ((carPosition - point.Position).Length() < kFlagCarReach)
            KnockByCar(point, car);
    }
}

void AnimateClippingPoint(ClippingPoint& point, float dt)
{
    point.Yaw = EaseStopping(point.Yaw, point.YawTarget, 0.05f * dt);
    point.Pitch = EaseStopping(point.Pitch, point.PitchTarget, 0.025f * point.EaseRate * dt);
}

void UpdateClippingPointFlags()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Photo mode stops the easing with a zero step.
    const float dt = PhotoMode ? 0.0f : static_cast<float>(RenderFrameTime);
    for (ClippingPoint& point : ClippingPoints) {
        if (point.Index < 0)
            continue;
        KnockClippingPoint(point);
        AnimateClippingPoint(point, dt);
        if (ObjectModel)
            DrawFlag(point);
    }
}

// Repeats the transform DrawFlag gives the tilting mesh; change both together or the two drawings
// come apart.
void DrawClippingPointFlags()
{
    if (!ObjectModel)
        return;
    for (const ClippingPoint& point : ClippingPoints) {
        if (point.Index < 0 || (point.Position - RenderCameraEye).Length() >= kFlagShadowReach)
            continue;
        glPushMatrix();
        glTranslatef(point.Position.x, point.Position.y, point.Position.z);
        glRotatef(point.Yaw, 0.0f, 1.0f, 0.0f);
        glRotatef(point.Pitch, 1.0f, 0.0f, 0.0f);
        ObjectModel->DrawMeshBuffer(1);
        glPopMatrix();
    }
}
