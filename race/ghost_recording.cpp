// The car's own recording, 30 frames per second of session time, the car frame the player's car
// sends to the other racers, and the playback of a recording on a ghost's car.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "career/profile_file.h"
#include "foundation/geometry.h"
#include "input/driving_controls.h"
#include "online/platform/platform_objects.h"
#include "race/race_record_check.h"
#include "race/remote_cars.h"
#include "race/sample_car.h"

namespace {

constexpr int32_t kLongestRecordedSession = 300;   // seconds
// Kept in double because it is added to frame times that are doubles.
const double kFrameInterval = 1.0f / 30.0f;         // the single-precision thirtieth, 0.0333333351

// The recording slot of a session time: trunc(30 t), kept within the recording.
int RecordingSlot(double sessionElapsed)
{
    const double slot = kFramesPerSecond * sessionElapsed;
    // Written as a negated comparison so that NaN, like zero and negative times, lands in slot 0;
    // the conversion to int below would be undefined for NaN.
    if (!(slot > 0.0))
        return 0;
    // Compared before the conversion, so a huge time cannot overflow the int. A time of 2.01 s
    // gives 60.3 and slot 60; with 10,800 frames, everything from 359.97 s on shares slot 10799.
    return slot >= kRecordedFrames - 1 ? kRecordedFrames - 1 : static_cast<int>(slot);
}

void StoreVector(float* out, const PxVec3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void FillCarFrame(const CSampleCar& car, CarFrame& frame, double time, const RacerRecord* pointsOf)
{
    // Clears padding as well as fields, since frames are written to files and sent as raw bytes.
    // It also leaves Valid at 0 until the caller sets it, and both point counts at 0 when pointsOf
    // is null.
    std::memset(&frame, 0, sizeof frame);
    frame.Time = time;
    const PxTransform pose = car.Body->getGlobalPose();
    StoreVector(frame.Position, pose.p);
    frame.Rotation[0] = pose.q.x;
    frame.Rotation[1] = pose.q.y;
    frame.Rotation[2] = pose.q.z;
    frame.Rotation[3] = pose.q.w;
    StoreVector(frame.LinearVelocity, car.Body->getLinearVelocity());
    StoreVector(frame.AngularVelocity, car.Body->getAngularVelocity());
    for (int k = 0; k < kCarWheelCount; ++k) {
        frame.WheelSpin[k] = static_cast<float>(car.WheelSpin[k]);
        frame.WheelRotation[k] = static_cast<float>(car.WheelRotation[k]);
    }
    frame.Steering = car.Steering;
    frame.Throttle = car.Throttle;
    frame.Brake = car.Brake;
    frame.Handbrake = car.Handbrake;
    frame.Gear = car.Gear;
    frame.ClutchHeld = car.ClutchHeld;
    frame.ClutchEngaged = car.ClutchEngaged;
    // Horn comes from the local input, not from the car, so the frame describes the car this
    // player drives.
    frame.Horn = HornPressed;
    if (pointsOf) {
        frame.TotalPoints = PointsToFrame(LoadRacerPoints(pointsOf->TotalPoints));
        frame.CurrentDriftPoints = PointsToFrame(LoadRacerPoints(pointsOf->CurrentDriftPoints));
    }
}

// The local player's racer: the one on car 0.
const RacerRecord* LocalRacer()
{
    // The count is clamped before it bounds the loop, so a bad value cannot run past the racer
    // array. Without a racer on car 0 the result is null and the recorded frame carries no points.
    const int count = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int i = 0; i < count; ++i)
        if (CurrentSession.Racers[i].CarIndex == 0)
            return &CurrentSession.Racers[i];
    return nullptr;
}

void RecordFrame(CSampleCar& car)
{
    const int k = RecordingSlot(CurrentSession.SessionElapsed);
    CarFrame& frame = car.Recording[k];
    // The first sample in a slot wins, and later ones in the same thirtieth are dropped. Slots
    // left over from an earlier recording must therefore be marked not valid before they can be
    // recorded again.
    if (frame.Valid)
        return;
    // Slot 0 is stamped with exactly 0, whenever in the first thirtieth it was taken, so playback
    // can start from time zero without a gap.
    FillCarFrame(car, frame, k == 0 ? 0.0 : CurrentSession.SessionElapsed, LocalRacer());
    frame.Valid = 1;
    car.LastRecordedIndex = k;
}

void SendCarFrame(CSampleCar& car)
{
    RaceSession& session = CurrentSession;
    const int count = std::clamp(session.RacerCount, 0, kMaxRacers);
    if (session.GameMode != GameModeOnlineCompetition || car.RacerSlot < 0 || car.RacerSlot >= count)
        return;
    RacerRecord& racer = session.Racers[car.RacerSlot];
    const double elapsed = session.SessionElapsed;
    // Limits sending to one frame per thirtieth: after a frame at 10.000 s the next goes out at
    // about 10.033 s or later. The negated comparisons also reject a NaN time.
    if (!(elapsed >= 0.0) || !(elapsed >= racer.LatestFrame.Time + kFrameInterval))
        return;
    FillCarFrame(car, racer.LatestFrame, elapsed, &racer);
    racer.LatestFrame.Valid = 1;
    // The racer's own LatestFrame is already updated here, so it stays current even when there is
    // no lobby to send to.
    if (SteamLobby == nullptr)
        return;
    // Each racer except the local profile gets the frame as its raw bytes, so sender and receiver
    // must agree on the layout of CarFrame.
    for (int i = 0; i < count; ++i)
        if (session.Racers[i].SteamId != PlayerProfile.ProfileSteamId)
            SteamLobby->SendPacket(session.Racers[i].SteamId, &racer.LatestFrame, sizeof(CarFrame));
}

PxVec3 Lerp(const float* a, const float* b, float w)
{
    return PxVec3(a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w, a[2] + (b[2] - a[2]) * w);
}

float Lerp(float a, float b, float w)
{
    return a + (b - a) * w;
}

// Places the car between frames A and B at time t; false, leaving the car alone, when the pair
// cannot be played.
bool PlayFramePair(CSampleCar& car, const CarFrame& a, const CarFrame& b, double playbackTime)
{
    // Both the flag and the contents are tested, since a frame may be marked valid and still hold
    // values that must not reach the physics body.
    if (!a.Valid || !b.Valid || !CheckCarFrame(a) || !CheckCarFrame(b))
        return false;
    const float t0 = static_cast<float>(a.Time), t1 = static_cast<float>(b.Time);
    // Tested after the narrowing to float, where two close times can become equal; the division
    // for w needs a gap above zero.
    if (!(t1 > t0))
        return false;
    // Clamping keeps w within 0..1, so the car is never carried beyond either frame. With frames
    // at 2.00 and 2.04 s, a playback time of 2.01 gives w = 0.25, and an x going from 10 to 14
    // becomes 11.
    const float t = std::clamp(static_cast<float>(playbackTime), t0, t1);
    const float w = (t - t0) / (t1 - t0);

    const Quaternion qa{a.Rotation[0], a.Rotation[1], a.Rotation[2], a.Rotation[3]};
    const Quaternion qb{b.Rotation[0], b.Rotation[1], b.Rotation[2], b.Rotation[3]};
    Quaternion q;
    SlerpQuaternion(q, qa, qb, w);
    car.Body->setGlobalPose(PxTransform(Lerp(a.Position, b.Position, w), PxQuat(q.x, q.y, q.z, q.w)));
    car.Body->setLinearVelocity(Lerp(a.LinearVelocity, b.LinearVelocity, w));
    car.Body->setAngularVelocity(Lerp(a.AngularVelocity, b.AngularVelocity, w));
    car.Steering = Lerp(a.Steering, b.Steering, w);
    car.Throttle = Lerp(a.Throttle, b.Throttle, w);
    car.Brake = Lerp(a.Brake, b.Brake, w);
    car.Handbrake = Lerp(a.Handbrake, b.Handbrake, w);
    // Gear and points are not blended; they hold frame A's values until playback reaches the next
    // pair.
    car.Gear = ClampFrameGear(a.Gear);
    TakeCarFramePoints(car.CarIndex, a);
    return true;
}

}  // namespace

void CSampleCar::RecordGhostSample()
{
    if (Body == nullptr)
        return;
    // Tests SessionTime, not the elapsed time. A 300 s session needs 9,000 slots, which fit in the
    // 10,800 of the recording. Sending below does not depend on this limit.
    if (CurrentSession.SessionTime <= kLongestRecordedSession)
        RecordFrame(*this);
    SendCarFrame(*this);
}

void CSampleCar::PlayGhost()
{
    DrivenByGhost = 1;
    PlaybackTime = ClampDouble(CurrentSession.SessionElapsed, 0.0, CurrentSession.SessionTime);
    if (!std::isfinite(PlaybackTime))
        PlaybackTime = 0.0;
    // Starts at 1 because the pair needs a frame before it, so time 0 plays slots 0 and 1.
    const int a = std::clamp(RecordingSlot(PlaybackTime), 1, kRecordedFrames - 1);
    // A slot's frame was taken somewhere inside its thirtieth, so it may lie on either side of the
    // playback time. At 2.01 s the slot is 60: if frame 60 was taken at 2.02, the pair is 59 and
    // 60; if at 2.005, it is 60 and 61.
    const int r = Recording[a].Time >= PlaybackTime ? a : a + 1;
    // Past the last frame there is nothing to play, as past the last valid one.
    if (Body != nullptr && r < kRecordedFrames)
        PlayFramePair(*this, Recording[r - 1], Recording[r], PlaybackTime);
    // Runs even when no pair could be played and the car's pose was left alone.
    EaseEngineSpeedShown(*this);
}
