/*
 * Turns the followed car's pose into the race view and places the sounds around it. In the world
 * half an anchor and aim come from the car, the shared ChaseDirection eases toward that aim, and a
 * table of placements yields CameraEye, CameraCentre and CameraUp; photo mode, the finish orbit
 * and the intro then get their turn. The listener follows, since it needs the finished eye and
 * view direction. The render half works from separate render copies and only touches GL and the
 * matrices read back from it. ChaseDirection, ActionCameraSwing and FinishOrbitAngle carry over
 * between steps, so call order and FrameTime shape the motion.
 */
#include "race/race_camera.h"

#include <AL/al.h>
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "career/settings_file.h"
#include "content/track_points.h"
#include "foundation/geometry.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/intro_camera.h"
#include "race/physics_math.h"
#include "race/sample_car.h"
#include "render/scene_lighting.h"
#include "screens/screen_state.h"

Vector3 CameraEye, CameraCentre, CameraUp;
Vector3 CameraViewDirection;
Vector3 ChaseDirection;
float ActionCameraSwing = 0.0f;
float FinishOrbitAngle = 0.0f;
Vector3 RenderCameraUp{0.0f, 1.0f, 0.0f};
Matrix4 CameraMatrixTransposed;
float CameraRotation[9] = {};
Matrix4 CameraInverseRotation;

namespace {

constexpr float kPi = 3.14159265358979f;

// What a placement point is measured from.
enum PlacementBase { FromAnchor, FromEye, FromTracksidePoint };
enum PlacementUp { UpWorld, UpCar, UpTilted };

// base + X·x + Y·y + Z·z + (D + DSwing·S)·d + V·v + U·u + (0, Lift + LiftSwing·S, 0), with x, y,
// z the car's axes, d the chase aim, v the aim, u the unit line from the trackside point to
// the anchor and S the ACTION pull-in.
struct PlacementTerms {
    PlacementBase Base;
    float X, Y, Z, D, DSwing, V, U, Lift, LiftSwing;
};

// The tables below fill the terms by position, so adding or moving a field in PlacementTerms
// shifts the numbers of their rows.
struct CameraPlacement {
    PlacementTerms Eye;
    PlacementTerms Centre;
    PlacementUp Up;
};

// Views 0 and 1 by style (REGULAR, ACTION, STATIC), then views 2 to 5 whatever the style.
constexpr CameraPlacement kChasePlacements[2][3] = {
    {
        {{FromAnchor, 0, 0, 0, -12.6f, 0, 0, 0, 2.45f, 0}, {FromAnchor, 0, 0, 0, 5, 0, 0, 0, 1.2f, 0}, UpWorld},
        {{FromAnchor, 0, 0, 0, -17.7f, 1, 0, 0, 2.45f, -0.35f}, {FromAnchor, 0, 0, 0, 25, 0, 0, 0, 0.5f, 0}, UpWorld},
        {{FromAnchor, -7.56f, 1.47f, 0, -5.04f, 0, 0, 0, 0.98f, 0},
         {FromAnchor, 0, 0.72f, 0, 2, 0, 3, 0, 0.48f, 0}, UpTilted},
    },
    {
        {{FromAnchor, 0, 0, 0, -14.8f, 0, 0, 0, 2.88f, 0}, {FromAnchor, 0, 0, 0, 5, 0, 0, 0, 1.35f, 0}, UpWorld},
        {{FromAnchor, 0, 0, 0, -19.5f, 1, 0, 0, 2.7f, 0}, {FromAnchor, 0, 0, 0, 25, 0, 0, 0, 0.25f, 0}, UpWorld},
        {{FromAnchor, -8.88f, 1.728f, 0, -5.92f, 0, 0, 0, 1.152f, 0},
         {FromAnchor, 0, 0.81f, 0, 2, 0, 3, 0, 0.54f, 0}, UpTilted},
    },
};
// Indexed by view - 2. View 4 stands at the trackside point; view 5 stands 20 units from the car
// toward that point, because u runs from the point to the anchor and U is negative.
constexpr CameraPlacement kFixedPlacements[4] = {
    {{FromAnchor, 0.65f, 1.5f, 0, 0, 0, 0, 0, 0, 0}, {FromAnchor, 0, 1.25f, 0, 0, 0, 5, 0, 0, 0}, UpCar},
    {{FromAnchor, -0.95f, 1.2f, -0.65f, 0, 0, 0, 0, 0, 0}, {FromEye, 0, 0, 0, 0, 0, 5, 0, 0, 0}, UpCar},
    {{FromTracksidePoint, 0, 0, 0, 0, 0, 0, 0, 1.65f, 0}, {FromAnchor, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0}, UpWorld},
    {{FromAnchor, 0, 0, 0, 0, 0, 0, -20, 1.5f, 0}, {FromAnchor, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0}, UpWorld},
};

Vector3 Normalized(Vector3 v)
{
    v.Normalize();
    return v;
}

// Moves value toward target by rate × |difference|^1.2, the camera's easing.
float EaseToward(float value, float target, float rate)
{
    // The power closes wide gaps proportionally faster than narrow ones: at rate 0.5 a gap of 1
    // shrinks by 0.5, a gap of 0.1 by only about 0.03.
    const float step = rate * std::pow(std::fabs(target - value), 1.2f);
    return target < value ? value - step : value + step;
}

// Rodrigues' rotation formula; the angle is in radians and the axis must not be zero. A vector at
// right angles to the axis turned by pi comes out negated.
Vector3 RotateAbout(const Vector3& v, Vector3 axis, float angle)
{
    axis.Normalize();
    Vector3 across;
    ComputeCrossProduct(across, axis, v);
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + across * s + axis * (ComputeDotProduct(axis, v) * (1.0f - c));
}

// LookBack 1 with LookSide 0 is the neutral position, for which TurnAimForLooking gets an angle of
// 0.
bool LookingAhead() { return LookBack == 1.0f && LookSide == 0.0f; }

int ShownView()
{
    const int32_t view = CameraView;
    // Keeps the view usable as a table index; view 5 is the last one kFixedPlacements can serve.
    return std::clamp(view, 0, kCameraViewCount - 1);
}

bool ChaseView() { return ShownView() <= 1; }

struct CameraFrame {
    Vector3 Anchor, Aim, X, Y, Z;
};

// Step 1: the anchor and aim, and the ACTION camera's pull-in.
CameraFrame AnchorAndAim(const CSampleCar& car)
{
    const PxQuat& q = car.Pose.q;
    CameraFrame frame{ToVector3(car.Pose.p), ToVector3(car.ForwardAxis), ToVector3(q.getBasisVector0()),
                      ToVector3(q.getBasisVector1()), ToVector3(q.getBasisVector2())};
    // The swing keeps its old value here. That does no harm, because the only placements with
    // swing terms are the ACTION ones, which ChoosePlacement picks under this same condition.
    if (CameraStyle != CameraStyleAction || !ChaseView() || !LookingAhead())
        return frame;
    const float s = std::min(0.01f * car.Speed, 1.0f);
    const float slip = static_cast<float>(ComputeSignedAngle(ToVector3(car.RenderForwardAxis), ToVector3(car.LinearVelocity)));
    // Speed and slip both pull the camera in: speed 50 gives s = 0.5, and a slip of 0.5 gives a
    // root of 1, so the target is 1.5. From speed 100 and a slip of 2 it stays at 6.
    const float target = 3.0f * s * std::min(std::sqrt(2.0f * std::fabs(slip)), 2.0f);
    ActionCameraSwing = EaseToward(ActionCameraSwing, target, std::min(0.025f * static_cast<float>(FrameTime), 1.0f));
    frame.Anchor = frame.Anchor + frame.Aim * 4.5f;
    // Blends from the car's nose toward its direction of travel as speed rises. At speed 50 the
    // weights are 1.25 and 0.5; from 100 on only the velocity counts, so in a drift the camera
    // looks where the car is going.
    frame.Aim = Normalized(frame.Aim * (2.5f * (1.0f - s)) + ToVector3(car.LinearVelocity.getNormalized()) * s);
    return frame;
}

// Step 3: looking back or aside turns the chase views' aim about the car's up axis.
void TurnAimForLooking(CameraFrame& frame)
{
    if (!ChaseView())
        return;
    // Both branches need LookBack and LookSide within -1..1, or the result is NaN. LookBack 1 with
    // LookSide 1 gives pi/2, a look to the side; LookBack -1 with LookSide 0 gives pi/2 - pi/2 +
    // pi, straight back.
    const float phi = LookBack > 0.0f ? std::asin(LookSide) + std::acos(LookBack)
                                      : std::acos(LookSide) + std::asin(LookBack) + kPi;
    frame.Aim = Normalized(RotateAbout(frame.Aim, frame.Y, phi));
}

// Step 4.
void EaseChaseDirection(const Vector3& aim)
{
    // Easing each component separately changes the vector's length, hence the Normalize at the
    // end; the placements count on a unit direction for their distances.
    const float rate = std::min(0.065f * static_cast<float>(FrameTime), 1.0f);
    ChaseDirection.x = EaseToward(ChaseDirection.x, aim.x, rate);
    ChaseDirection.y = EaseToward(ChaseDirection.y, aim.y, rate);
    ChaseDirection.z = EaseToward(ChaseDirection.z, aim.z, rate);
    ChaseDirection.Normalize();
}

// The trackside camera point nearest the anchor among those farther than 10 units.
Vector3 TracksidePoint(const Vector3& anchor)
{
    // Point 0 is the fallback when no point lies between 10 and 10000 units away.
    int chosen = 0;
    float best = 10000.0f;
    for (int i = 0; i < kTrackPointCount; ++i) {
        const float d = (SpawnPoints[i].Position - anchor).Length();
        if (d > 10.0f && d < best) {
            best = d;
            chosen = i;
        }
    }
    return SpawnPoints[chosen].Position;
}

const CameraPlacement& ChoosePlacement()
{
    const int view = ShownView();
    if (view >= 2)
        return kFixedPlacements[view - 2];
    // Looking back or aside falls back to the REGULAR column, as does an unknown style. The style
    // doubles as the column index, so its values must match the order of the table.
    const bool styled = LookingAhead() && (CameraStyle == CameraStyleAction || CameraStyle == CameraStyleStatic);
    return kChasePlacements[view][styled ? CameraStyle : CameraStyleRegular];
}

Vector3 PlacePoint(const PlacementTerms& t, const CameraFrame& f, const Vector3& eye, const Vector3& trackside)
{
    const float swing = ActionCameraSwing;
    const Vector3 base = t.Base == FromEye ? eye : t.Base == FromTracksidePoint ? trackside : f.Anchor;
    const Vector3 u = Normalized(f.Anchor - trackside);
    // For the ACTION camera in view 0 a swing of 3 gives -17.7 + 3 = -14.7 along the chase
    // direction and a lift of 2.45 - 1.05 = 1.4, so the eye moves closer and lower.
    return base + f.X * t.X + f.Y * t.Y + f.Z * t.Z + ChaseDirection * (t.D + t.DSwing * swing) + f.Aim * t.V +
           u * t.U + Vector3(0.0f, t.Lift + t.LiftSwing * swing, 0.0f);
}

// Step 5.
void PlaceForView(const CameraFrame& frame)
{
    const CameraPlacement& placement = ChoosePlacement();
    const Vector3 trackside = TracksidePoint(frame.Anchor);
    // The eye must come first: view 3 measures its centre from the eye just placed. No eye entry
    // uses FromEye, so the old CameraEye passed here has no effect.
    CameraEye = PlacePoint(placement.Eye, frame, CameraEye, trackside);
    CameraCentre = PlacePoint(placement.Centre, frame, CameraEye, trackside);
    switch (placement.Up) {
    case UpWorld: CameraUp = {0.0f, 1.0f, 0.0f}; break;
    case UpCar: CameraUp = frame.Y; break;
    // Follows the car's roll only in part, mixing its up axis with the world's at 0.6 to 0.4.
    case UpTilted: CameraUp = Normalized(frame.Y * 0.6f + Vector3(0.0f, 0.4f, 0.0f)); break;
    }
}

// Step 7: circling the car at 7 units, whatever the view.
void PlaceFinishOrbit(const CameraFrame& frame)
{
    const Vector3& b = frame.Anchor;
    const Vector3& d = ChaseDirection;
    // Replaces eye and centre but not CameraUp, which stays as the view or photo mode set it. The
    // centre lies 2.8 units beyond the car on the side away from the eye.
    CameraEye = {b.x + 7.0f * d.x, b.y + 1.35f, b.z + 7.0f * d.z};
    CameraCentre = {b.x - 2.8f * d.x, b.y, b.z - 2.8f * d.z};
}

void PlaceEngineSound(CSampleCar& car)
{
    EngineSoundSet& set = car.Audio().EngineSound;
    const PxVec3& front = car.EmitterPoints[kFrontEmitter];
    const PxVec3& frontV = car.EmitterVelocities[kFrontEmitter];
    const PxVec3& rear = car.EmitterPoints[kRearEmitter];
    const PxVec3& rearV = car.EmitterVelocities[kRearEmitter];
    const float rpm = 1.05f * car.EngineSpeedShown;
    const float load = 0.5f * car.EngineLoad + 0.5f;
    // The exhaust level is the stronger of limiter and blow-off; the blow-off level is also passed
    // on its own.
    const float exhaust = std::max(car.LimiterLevel, car.BlowOffLevel);
    const float frameTime = static_cast<float>(FrameTime);
    // Car 0 has the full engine set and the others the reduced one, matching the sets
    // race_car_sounds.cpp pauses and resets. A negative CarIndex updates nothing.
    if (car.CarIndex == 0)
        set.UpdateEngineSound(car.CarIndex, rpm, load, car.RpmSmoothed, exhaust, car.BlowOffLevel, frameTime,
                              EngineVolume, front.x, front.y, front.z, frontV.x, frontV.y, frontV.z, rear.x, rear.y,
                              rear.z, rearV.x, rearV.y, rearV.z);
    else if (car.CarIndex > 0)
        set.UpdateEngineSoundReduced(car.CarIndex, rpm, load, car.RpmSmoothed, exhaust, car.BlowOffLevel, frameTime,
                                     EngineVolume, front.x, front.y, front.z, frontV.x, frontV.y, frontV.z, rear.x,
                                     rear.y, rear.z, rearV.x, rearV.y, rearV.z);
}

void PlaceSoundsOfCar(CSampleCar& car)
{
    const PxTransform& pose = car.Pose;
    const PxVec3& v = car.LinearVelocity;
    // The emitters lie on the car's x axis, ahead of and behind its origin. They must be set
    // before PlaceEngineSound, which reads them back.
    car.EmitterPoints[kFrontEmitter] = pose.transform(PxVec3(kEmitterReach, 0.0f, 0.0f));
    car.EmitterPoints[kRearEmitter] = pose.transform(PxVec3(-kEmitterReach, 0.0f, 0.0f));
    car.EmitterVelocities[kFrontEmitter] = v;
    car.EmitterVelocities[kRearEmitter] = v;
    CarAudio& audio = car.Audio();
    for (int slot = 0; slot < kCarSoundCount - 1; ++slot)
        audio.CarSounds[slot].SetPositionVelocity(pose.p.x, pose.p.y, pose.p.z, v.x, v.y, v.z);
    const PxVec3& front = car.EmitterPoints[kFrontEmitter];
    audio.CarSounds[CarSoundHorn].SetPositionVelocity(front.x, front.y, front.z, v.x, v.y, v.z);
    if (EngineVolume > 0.0f)
        PlaceEngineSound(car);
}

void UpdateRenderHalf()
{
    // gluLookAt multiplies onto the current matrix, so the caller must have loaded the one the
    // view is to build on.
    gluLookAt(RenderCameraEye.x, RenderCameraEye.y, RenderCameraEye.z, RaceCameraCentre.x, RaceCameraCentre.y,
              RaceCameraCentre.z, RaceCameraUp.x, RaceCameraUp.y, RaceCameraUp.z);
    SetSceneLighting();
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, CameraMatrixTransposed.m);
    // Skips the fourth element of each row, leaving the 3×3 rotation without the translation.
    constexpr int kRotationElements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        CameraRotation[i] = CameraMatrixTransposed.m[kRotationElements[i]];
}

} // namespace

void PlaceRaceCamera(int car)
{
    const CSampleCar& followed = Cars[car];
    CameraFrame frame = AnchorAndAim(followed);
    // The angle advances before the finish too, so the orbit starts from whatever angle it has
    // reached.
    FinishOrbitAngle += 0.015f * static_cast<float>(FrameTime);
    const bool finished = CurrentSession.RaceFinished.load(std::memory_order_acquire) != 0;
    if (finished) {
        // The orbit is fed in as the aim, so ChaseDirection eases from the last chase into the
        // circle instead of jumping.
        frame.Aim = {std::cos(FinishOrbitAngle), 0.0f, std::sin(FinishOrbitAngle)};
        frame.Anchor.y += 0.5f;
    }
    TurnAimForLooking(frame);
    EaseChaseDirection(frame.Aim);
    if (!PhotoMode)
        PlaceForView(frame);
    else {
        CameraEye = PhotoCameraPosition;
        CameraCentre = PhotoCameraPosition + PhotoCameraDirection;
        CameraUp = PhotoCameraUp;
    }
    // Comes after the view and photo branches so that it overrides their eye and centre.
    if (finished)
        PlaceFinishOrbit(frame);
    if (!CurrentSession.RaceStarted.load(std::memory_order_acquire) && CurrentSession.RaceClock < 5.0)
        UpdateIntroCamera();
    // Taken last, once eye and centre have their final values for this step.
    CameraViewDirection = Normalized(CameraCentre - CameraEye);
}

void PlaceSoundListener(int car)
{
    // The listener moves with the followed car's velocity, not with the camera's own swings, which
    // would otherwise bend the Doppler shift.
    const PxVec3& v = Cars[car].LinearVelocity;
    SetListenerPosition(CameraEye.x, CameraEye.y, CameraEye.z);
    alListener3f(AL_VELOCITY, v.x, v.y, v.z);
    SetListenerOrientation(CameraViewDirection.x, CameraViewDirection.y, CameraViewDirection.z, CameraUp.x,
                           CameraUp.y, CameraUp.z);
}

void PlaceCarSounds()
{
    // In photo mode or away from the race screen the sounds keep their last positions.
    if (PhotoMode || TargetScreen.load(std::memory_order_acquire) != ScreenRace)
        return;
    const int count = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int i = 0; i < count; ++i)
        PlaceSoundsOfCar(Cars[i]);
}

void UpdateRaceCamera(int car, int renderMode)
{
    if (renderMode != 0) {
        UpdateRenderHalf();
        return;
    }
    if (car < 0 || car >= kMaxRacers)
        return;
    PlaceRaceCamera(car);
    PlaceSoundListener(car);
    PlaceCarSounds();
}

// The inverse of a rotation and translation: the rotation is transposed and the eye is minus the
// translation turned by it. An unrotated view with translation (0, 0, -5) gives the eye (0, 0, 5).
// This holds only while the matrix contains no scale.
void ComputeCameraBasis()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float* r = CameraInverseRotation.m;
    r[0] = m[0], r[1] = m[4], r[2] = m[8], r[3] = 0.0f;
    r[4] = m[1], r[5] = m[5], r[6] = m[9], r[7] = 0.0f;
    r[8] = m[2], r[9] = m[6], r[10] = m[10], r[11] = 0.0f;
    r[12] = -(m[12] * m[0] + m[13] * m[1] + m[14] * m[2]);
    r[13] = -(m[12] * m[4] + m[13] * m[5] + m[14] * m[6]);
    r[14] = -(m[12] * m[8] + m[13] * m[9] + m[14] * m[10]);
    r[15] = 1.0f;
}
