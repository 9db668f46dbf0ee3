// The car model's sub-step as a whole, its steering and its drivetrain: engine, automatic
// gearbox, clutch, lamps, torque and the rear differential.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "foundation/geometry.h"
#include "input/driving_controls.h"
#include "race/physics_math.h"
#include "race/sample_car.h"
#include "race/tire_curves.h"
#include "screens/screen_state.h"

namespace {

constexpr int kReverseIndex = 7;
constexpr float kSteeringEase = 0.15f;

// Both must hold: the race has started and the race screen is the target. Otherwise UpdateClutch
// holds the car on the handbrake.
bool Racing()
{
    return CurrentSession.RaceStarted.load(std::memory_order_acquire) != 0 &&
           TargetScreen.load(std::memory_order_relaxed) == ScreenRace;
}

}  // namespace

// Runs one sub-step, and the order matters. The body state and engine limits feed everything after
// them, the clutch must be settled before UpdateEngineTorque picks the driven or free case, and
// the sums are cleared before the wheels add to them. UpdateDifferential then turns the new wheel
// spins back into EngineRpm for the next sub-step. Recovery and steering force concern only the
// player's car, index 0.
void CSampleCar::UpdateDynamics(float dt)
{
    if (Body == nullptr)
        return;
    ReadBodyState();
    UpdateSteeringAngles(dt);
    UpdateEngineLimits(dt);
    UpdateAutomaticGearbox();
    UpdateClutch();
    UpdateLamps();
    UpdateEngineTorque(dt);
    Work.ClearSums();
    for (int wheel = 0; wheel < kCarWheelCount; ++wheel)
        UpdateWheel(wheel, CastWheelRay(wheel), dt);
    UpdateDifferential(dt);
    ApplyBodyForces();
    if (CarIndex == 0) {
        UpdateRecovery();
        UpdateSteeringForce(dt);
    }
}

void CSampleCar::ReadBodyState()
{
    Pose = Body->getGlobalPose();
    LinearVelocity = Body->getLinearVelocity();
    ForwardAxis = Pose.q.getBasisVector0().getNormalized();
    Speed = LinearVelocity.magnitude();
    // The step placed the centre of mass for the body's turn at its start (PlaceCentreOfMass).
    CentreOfMassOffset = Body->getCMassLocalPose().p;
    // Scales the gear ratios in OverallRatio and the free-running engine speed; a wheel radius of
    // 0.3 gives about 0.6.
    WheelGearFactor = 2.0f * std::numbers::pi_v<float> * WheelRadius * 1.91f / 6.0f;
}

void CSampleCar::UpdateSteeringAngles(float dt)
{
    const PxQuat& q = Pose.q;
    if (SteeringAnimation != 0 || CarIndex != 0) {
        const float lock = (0.204f * UpgradeFactor(SteeringUpgrade) + 0.816f) * SteeringRange;
        const PxVec3 v = LinearVelocity.getNormalized();
        const PxVec3 level = ProjectOnto(v, q.getBasisVector2()) + ProjectOnto(v, q.getBasisVector0());
        // The angle between heading and travel fades in with speed, counting fully from 20
        // upwards, so a nearly standing car's wheels do not twitch with tiny velocities.
        float slide = SignedHeadingAngle(ForwardAxis, level) * ClampFloat(0.05f * Speed, 0.0f, 1.0f);
        slide = ClampFloat(slide, -lock, lock) * 0.65f;
        // Rolling backwards or sideways, the travel direction gives no useful lead for the front
        // wheels.
        if (ForwardAxis.dot(level) <= 0.0f)
            slide = 0.0f;
        // The room left between slide and the lock on the steered side, so full steering lands
        // exactly on the lock. With lock 1 and slide 0.2, steering 1 gives 0.8 + 0.2 = 1, and
        // steering -1 gives -1.2 + 0.2 = -1.
        const float reach = Steering >= 0.0f ? std::fabs(lock - slide) : std::fabs(-lock - slide);
        SteerAngleLeft += (reach * Steering / lock + slide - SteerAngleLeft) * kSteeringEase * dt;
        SteerAngleLeft = ClampFloat(SteerAngleLeft, -lock, lock);
        SteerAngleRight = SteerAngleLeft;
    } else {
        SteerAngleLeft = SteerAngleRight = Steering;
    }
    // Uses Steering itself, not the eased wheel angles, so the easing above does not delay these
    // directions.
    const PxVec3 heading = PxQuat(Steering, PxVec3(0.0f, 1.0f, 0.0f)).getBasisVector0();
    SteerDirLeft = SteerDirRight = q.rotate(heading).getNormalized();
}

void CSampleCar::UpdateEngineLimits(float dt)
{
    Gear = std::clamp(Gear, -1, 6);   // frames of peers and ghosts may hold anything
    EngineRpm = ClampFloat(EngineRpm, IdleRpm, MaxRpm);
    // Position within the rev range: with idle 1000 and maximum 8000, 4500 rpm gives 0.5.
    Work.EngineSpeed = ClampFloat((EngineRpm - IdleRpm) / (MaxRpm - IdleRpm), 0.0f, 1.0f);
    // Full from about 95% of MaxRpm (7619 of 8000), then fading over 100 units of dt once the revs
    // drop.
    if (1.05f * EngineRpm >= MaxRpm)
        LimiterLevel = 1.0f;
    else
        LimiterLevel = std::max(0.0f, LimiterLevel - 0.01f * dt);
    // Reverse is -1 in Gear but cannot index an array, so its ratio sits in slot 7, after the six
    // forward gears.
    Work.GearIndex = Gear == -1 ? kReverseIndex : Gear;
    Work.OverallRatio = GearRatios[Work.GearIndex] * FinalDrive * WheelGearFactor;
}

// Picks the gear in mode 0 once the race has started. Work.GearIndex was set before this call, so
// a shift made here reaches the clutch and torque in the next sub-step.
void CSampleCar::UpdateAutomaticGearbox()
{
    if (TransmissionMode != 0 || CurrentSession.RaceStarted.load(std::memory_order_acquire) == 0)
        return;
    const float n = Work.EngineSpeed;
    // The engine speed the road speed would demand in this gear, as a share of MaxRpm. Spinning
    // wheels raise n but not r, so wheelspin alone does not shift up.
    const float r = std::fabs(Speed * Work.OverallRatio) / (WheelRadius * MaxRpm);
    if (Throttle > 0.0f && Handbrake == 0.0f && Brake == 0.0f) {
        if (Gear < 1) {
            Gear = 1;
        } else if (Gear < 6 && n >= 0.95f && r > 0.68f) {
            Gear += 1;
            BlowOffTrigger = n;
        }
        // n and r still describe the gear before the shift, so an upshift just made, with n at
        // least 0.95 and r above 0.68, cannot be undone here.
        if (Gear > 1 && (n <= 0.25f || r < 0.27f))
            Gear -= 1;
    } else if (Brake > 0.0f && Speed < 0.5f && Gear >= 0) {
        Gear = -1;
    }
    // In reverse the brake pedal drives the car.
    if (Gear == -1)
        Throttle = Brake;
}

void CSampleCar::UpdateClutch()
{
    const int g = Work.GearIndex;
    // A neutral last ratio makes m infinite, or NaN when both are neutral: then no test holds.
    const float m = EngineRpm * GearRatios[g] / GearRatios[std::clamp(LastGearIndex, 0, kReverseIndex)];
    AutoShiftEngage = 0;
    if (g != LastGearIndex) {
        if (g == 0)
            ClutchEngaged = 0;
        // Only now, since m above needed the previous gear's ratio.
        LastGearIndex = g;
        if (CarIndex == 0 && TargetScreen.load(std::memory_order_relaxed) == ScreenRace && EngineVolume > 0.0f) {
            SoundSource& gear = Audio().CarSounds[CarSoundGear];
            gear.SetGain(EngineVolume);
            gear.Play();
        }
        AutoShiftEngage = TransmissionMode == 0 ? 1 : 0;
        ClutchEngaging = 1;
    }
    // m is the engine speed carried into the new gear: 6000 rpm from ratio 2.0 to 1.5 gives 4500.
    // At or below idle the clutch stays out. Shifting to neutral makes m zero, which also keeps a
    // zero OverallRatio out of the division below.
    if (ClutchEngaging && (IdleRpm >= m || Handbrake > 0.0f || Brake > 0.0f))
        ClutchEngaging = 0;
    if (!ClutchEngaged && m > IdleRpm && (Speed > 0.5f || Throttle > 0.0f)) {
        const bool manual = TransmissionMode == 1 || TransmissionMode == 2;
        if ((manual && Handbrake <= 0.0f && Brake <= 0.0f) || (TransmissionMode == 0 && Handbrake <= 0.0f))
            ClutchEngaging = 1;
    }
    if (!Racing()) {
        ClutchEngaged = ClutchEngaging = 0;
        Handbrake = 1.0f;
        HandbrakeInput = 1.0f;
    }
    // Comes after every rule that may engage the clutch, so a held pedal overrides them all.
    if (ClutchHeld)
        ClutchEngaged = ClutchEngaging = 0;
    if (ClutchEngaging) {
        // An automatic shift into gears 2 to 6 leaves the wheel spin alone, and UpdateDifferential
        // then fits the engine to the wheels. Otherwise the rear wheels are pulled toward the
        // engine's speed by a share set by the inertias: equal inertias close half the gap.
        if (!(AutoShiftEngage && g != 1 && g != kReverseIndex)) {
            const double w = EngineRpm / Work.OverallRatio;
            for (int wheel = 2; wheel < kCarWheelCount; ++wheel)
                WheelSpin[wheel] += (w - WheelSpin[wheel]) / (RearWheelInertia / EngineInertia + 1.0f);
        }
        ClutchEngaging = 0;
        ClutchEngaged = 1;
    }
}

void CSampleCar::UpdateLamps()
{
    ReverseLight = Gear == -1 ? 1.0f : 0.0f;
    // Here the brake pedal does not mean braking, so the brake lamp stays dark.
    const bool pedalDrives = Gear == -1 && (TransmissionMode == 0 || TransmissionMode == 3);
    BrakeLight = Brake > 0.0f && !pedalDrives ? 1.0f : 0.0f;
    RunningLight = 1.0f;
}

void CSampleCar::UpdateEngineTorque(float dt)
{
    const float n = Work.EngineSpeed;
    const float previousLoad = EngineLoad;
    // Off the throttle the load turns negative, reaching -1 once n is a sixth of the rev range.
    EngineLoad = ClampFloat(Throttle > 0.0f ? Throttle : -6.0f * n, -1.0f, 1.0f);
    if (previousLoad > 0.0f && EngineLoad <= 0.0f)
        BlowOffTrigger = n;

    const float base = Record->EngineTorque * UpgradeFactor(EngineUpgrade);
    EngineTorque = 3.8f * base;
    EngineBrakeTorque = -0.75f * base;
    const float pull = EngineTorque * ClampFloat(EngineLoad, 0.0f, 1.0f) * SampleEngineTorqueCurve(n) +
                       EngineBrakeTorque * std::sqrt(n);
    if (ClutchEngaged) {
        float k = 1.0f;
        const float reverseCap = UpgradeFactor(WeightReduction) * 1.45f * base;
        // Limits the reverse torque. With base 100 and a weight factor of 1, the cap is 145 and
        // EngineTorque 380; that exceeds 108.75, so k is 123.25 / 380, about 0.32.
        if (Work.GearIndex == kReverseIndex && EngineTorque > 0.75f * reverseCap)
            k = 0.85f * reverseCap / EngineTorque;
        Work.DriveTorque = Work.FreeTorque = Work.OverallRatio * k * pull;
    } else {
        // With the clutch open the wheels get nothing, and UpdateDifferential spins the engine up
        // or down with FreeTorque.
        Work.DriveTorque = 0.0f;
        Work.FreeTorque = 4.785f * pull;
    }
    EngineSpeedTarget = 6.0f * EngineRpm;

    // The trigger is used once and cleared. One of 0.4 gives level 0.6; 0.25 or less gives none.
    if (BlowOffTrigger > 0.0f) {
        BlowOffLevel = ClampFloat(4.0f * BlowOffTrigger - 1.0f, 0.0f, 1.0f);
        BlowOffTrigger = 0.0f;
    }
    BlowOffLevel = std::max(0.0f, BlowOffLevel - 0.015f * dt);
    RpmSmoothed += (n - RpmSmoothed) * 0.02f * dt;
    EngineSoundLoad = 0.1f * EngineLoad * SampleEngineTorqueCurve(n);
}

void CSampleCar::UpdateDifferential(float dt)
{
    if (Work.GearIndex != kReverseIndex) {
        // Taken before the loop changes either wheel, so their sum is kept: spins 10 and 20 with
        // lock 0.5 become 12.5 and 17.5.
        const double mean = (WheelSpin[2] + WheelSpin[3]) / 2.0;
        const float lock = DiffLockPower * ClampFloat(EngineLoad, 0.0f, 1.0f) +
                           DiffLockCoast * ClampFloat(-EngineLoad, 0.0f, 1.0f);
        for (int wheel = 2; wheel < kCarWheelCount; ++wheel)
            WheelSpin[wheel] += (mean - WheelSpin[wheel]) * lock;
    }
    // Engaged, the rear wheels dictate the engine speed; open, the engine integrates its own
    // torque, with the first gear's ratio whatever gear is chosen.
    if (ClutchEngaged)
        EngineRpm = static_cast<float>((WheelSpin[2] + WheelSpin[3]) / 2.0 * Work.OverallRatio);
    else
        EngineRpm += Work.FreeTorque / (EngineInertia + RearWheelInertia) * dt * GearRatios[1] * FinalDrive *
                     WheelGearFactor;
    EngineRpm = ClampFloat(EngineRpm, IdleRpm, MaxRpm);
}
