/*
 * Takes in the car frames other racers send and moves their cars to match. ReceiveCarFrame filters
 * a packet, stores it as the racer's LatestFrame and, if the gap is too wide, puts the car on it
 * at once. FollowNetworkState closes smaller gaps a share at a time. The two meet in the racer's
 * record, through LatestFrame, NetClock, FollowStart and SnapTime: a snap sets the three clocks,
 * the pull moves only FollowStart. Points arrive by both routes, but the pull stops taking them
 * once the race has finished.
 */
#include "race/remote_cars.h"

#include <algorithm>
#include <cstring>

#include "app/clock_state.h"
#include "career/settings_file.h"
#include "foundation/geometry.h"
#include "race/race_record_check.h"
#include "race/sample_car.h"

namespace {

// The racer slot of sender among the session's racers; −1 when the sender does not race.
int RacerOfSender(uint64_t sender)
{
    // The count is clamped before it bounds the loop, so a bad value cannot lead past the Racers
    // array.
    const int count = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int i = 0; i < count; ++i)
        if (CurrentSession.Racers[i].SteamId == sender)
            return i;
    return -1;
}

PxVec3 FramePosition(const CarFrame& frame)
{
    return PxVec3(frame.Position[0], frame.Position[1], frame.Position[2]);
}

PxQuat FrameRotation(const CarFrame& frame)
{
    return PxQuat(frame.Rotation[0], frame.Rotation[1], frame.Rotation[2], frame.Rotation[3]);
}

PxVec3 FrameVector(const float* v)
{
    return PxVec3(v[0], v[1], v[2]);
}

bool ShouldSnap(const RacerRecord& racer, const CSampleCar& car, const CarFrame& frame)
{
    // With the 0.1 s constant and a latest frame at 10.0, a frame at 10.25 snaps because it is
    // past 10.2. So does one at 10.05 when NetClock already stands at 10.2, past 10.15. Otherwise
    // only a distance above 8 units snaps.
    const double s = NetSnapTime, latest = racer.LatestFrame.Time;
    if (frame.Time > latest + 2.0 * s || racer.NetClock > frame.Time + s)
        return true;
    return (car.Pose.p - FramePosition(frame)).magnitude() > kSnapDistance;
}

void SnapOntoFrame(RacerRecord& racer, CSampleCar& car, const CarFrame& frame)
{
    // The clock restarts one constant behind the frame: a frame at 12.0 sets NetClock and
    // FollowStart to 11.9. SnapTime becomes 12.0, so FollowNetworkState starts pulling again only
    // for frames later than 12.1.
    racer.NetClock = racer.FollowStart = frame.Time - NetSnapTime;
    racer.SnapTime = frame.Time;
    // Without a body only the clocks and points are taken.
    if (car.Body != nullptr) {
        car.Body->setGlobalPose(PxTransform(FramePosition(frame), FrameRotation(frame)));
        car.Body->setLinearVelocity(FrameVector(frame.LinearVelocity));
        car.Body->setAngularVelocity(FrameVector(frame.AngularVelocity));
        for (int k = 0; k < kCarWheelCount; ++k) {
            car.WheelSpin[k] = frame.WheelSpin[k];
            car.WheelRotation[k] = frame.WheelRotation[k];
        }
        car.Steering = frame.Steering;
        car.Throttle = frame.Throttle;
        car.Brake = frame.Brake;
        car.Handbrake = frame.Handbrake;
        car.Gear = ClampFrameGear(frame.Gear);
        car.ClutchHeld = frame.ClutchHeld;
        car.ClutchEngaged = frame.ClutchEngaged;
    }
    MaskedInt total, drift;
    PointsFromFrame(total, frame.TotalPoints);
    PointsFromFrame(drift, frame.CurrentDriftPoints);
    StoreRacerPoints(racer.TotalPoints, total);
    StoreRacerPoints(racer.CurrentDriftPoints, drift);
}

// Moves the body a share f of the way toward the frame's pose and velocities.
void PullBodyToward(PhysRigidDynamic& body, const CarFrame& frame, float f)
{
    // A share of 0 changes nothing and 1 lands on the frame; from x = 10 toward 14, a share of
    // 0.25 gives 11. Velocities are pulled along with the pose, so that between pulls the body
    // moves on much as its owner's does.
    const PxTransform pose = body.getGlobalPose();
    const Quaternion q{pose.q.x, pose.q.y, pose.q.z, pose.q.w};
    const Quaternion target{frame.Rotation[0], frame.Rotation[1], frame.Rotation[2], frame.Rotation[3]};
    Quaternion blended;
    BlendQuaternion(blended, q, target, f);
    const PxVec3 p = pose.p + (FramePosition(frame) - pose.p) * f;
    const PxVec3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
    body.setGlobalPose(PxTransform(p, PxQuat(blended.x, blended.y, blended.z, blended.w)));
    body.setLinearVelocity(v + (FrameVector(frame.LinearVelocity) - v) * f);
    body.setAngularVelocity(w + (FrameVector(frame.AngularVelocity) - w) * f);
}

void SoundHorn(CSampleCar& car, uint8_t horn)
{
    SoundSource& sound = car.Audio().CarSounds[CarSoundHorn];
    // This runs at every pull while the horn is held, so a sound already playing is left alone
    // instead of being restarted.
    if (horn == 0) {
        sound.Stop();
    } else if (SoundVolume > 0.0f && !sound.IsPlaying()) {
        sound.SetGain(SoundVolume);
        sound.Play();
    }
}

// The caller must have checked that the car has a body. Wheel motion and steering are eased by f,
// while pedals and gear are taken whole; a gear has no value in between.
void FollowFrame(CSampleCar& car, const CarFrame& frame, float f)
{
    PullBodyToward(*car.Body, frame, f);
    for (int k = 0; k < kCarWheelCount; ++k) {
        car.WheelSpin[k] += (frame.WheelSpin[k] - car.WheelSpin[k]) * f;
        car.WheelRotation[k] += (frame.WheelRotation[k] - car.WheelRotation[k]) * f;
    }
    car.Steering += (frame.Steering - car.Steering) * f;
    car.Throttle = frame.Throttle;
    car.Brake = frame.Brake;
    car.Handbrake = frame.Handbrake;
    car.Gear = ClampFrameGear(frame.Gear);
    SoundHorn(car, frame.Horn);
    TakeCarFramePoints(car.CarIndex, frame);
}

}  // namespace

void ReceiveCarFrame(const void* bytes, size_t size, uint64_t sender)
{
    if (bytes == nullptr || size != sizeof(CarFrame))
        return;
    const int slot = RacerOfSender(sender);
    if (slot < 0)
        return;
    RacerRecord& racer = CurrentSession.Racers[slot];
    if (racer.Kind != RacerRemote || racer.CarIndex < 0 || racer.CarIndex >= kMaxRacers)
        return;
    CarFrame frame;
    // The packet may lie at any address, so it is copied into an aligned frame before its doubles
    // are read.
    std::memcpy(&frame, bytes, sizeof frame);
    // The time test is written as a negation so that a time that is not a number is refused too. A
    // repeated or late packet fails it as well.
    if (!CheckCarFrame(frame) || !(frame.Time > racer.LatestFrame.Time))
        return;
    frame.Gear = ClampFrameGear(frame.Gear);
    CSampleCar& car = Cars[racer.CarIndex];
    // This must come before LatestFrame is overwritten, since the rule compares the new frame's
    // time with the previous one's.
    const bool snap = ShouldSnap(racer, car, frame);
    racer.LatestFrame = frame;
    racer.LatestFrame.Valid = 1;
    if (snap)
        SnapOntoFrame(racer, car, racer.LatestFrame);
}

void CSampleCar::FollowNetworkState()
{
    DrivenByNetwork = 1;
    const int count = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    // A car with no racer behind it still has its shown engine speed eased.
    if (RacerSlot < 0 || RacerSlot >= count) {
        EaseEngineSpeedShown(*this);
        return;
    }
    RacerRecord& racer = CurrentSession.Racers[RacerSlot];
    const CarFrame& frame = racer.LatestFrame;
    const bool onACar = racer.CarIndex >= 0 && racer.CarIndex < kMaxRacers;
    if (Body != nullptr && onACar && frame.Time > racer.NetClock && frame.Time > racer.SnapTime + NetSnapTime) {
        // The share is the part of the way from FollowStart to the frame that NetClock has
        // covered. From 5.00 with the clock at 5.02 and the frame at 5.10 it is 0.02 / 0.10 = 0.2.
        const double span = frame.Time - racer.FollowStart;
        const double f = span > 0.0 ? ClampDouble((racer.NetClock - racer.FollowStart) / span, 0.0, 1.0) : 0.0;
        FollowFrame(*this, frame, static_cast<float>(f));
    }
    // The next share is measured from here: with the clock at 5.04 it is 0.02 / 0.08 = 0.25, so
    // the pull tightens as the clock nears the frame.
    racer.FollowStart = racer.NetClock;
    EaseEngineSpeedShown(*this);
}

void TakeCarFramePoints(int carIndex, const CarFrame& frame)
{
    // Frames that arrive after the finish must not alter the scored result.
    if (CurrentSession.RaceFinished.load(std::memory_order_acquire) || carIndex < 0)
        return;
    MaskedInt total, drift;
    PointsFromFrame(total, frame.TotalPoints);
    PointsFromFrame(drift, frame.CurrentDriftPoints);
    const int count = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int i = 0; i < count; ++i) {
        RacerRecord& racer = CurrentSession.Racers[i];
        if (racer.CarIndex != carIndex)
            continue;
        // Masked words are compared as stored, and an unchanged value is not written again.
        if (LoadRacerPoints(racer.TotalPoints).Stored != total.Stored)
            StoreRacerPoints(racer.TotalPoints, total);
        if (LoadRacerPoints(racer.CurrentDriftPoints).Stored != drift.Stored)
            StoreRacerPoints(racer.CurrentDriftPoints, drift);
    }
}

void EaseEngineSpeedShown(CSampleCar& car)
{
    // The share closed is 0.1 × FrameTime: at a FrameTime of 1, a gap of 500 shrinks by 50. Above
    // 10 it would overshoot the target.
    car.EngineSpeedShown += static_cast<float>((car.EngineSpeedTarget - car.EngineSpeedShown) * 0.1 * FrameTime);
}
