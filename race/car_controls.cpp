// The local player's car controller: the raw driving inputs shaped by the controller curves,
// the steering assist and lock, and the ramps that make keys behave like pedals.
#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "input/control_codes.h"
#include "input/control_shaping.h"
#include "input/driving_controls.h"
#include "race/physics_math.h"
#include "race/sample_car.h"

// The player's pedal and steering positions follow the keys from step to step and race to race.
float SmoothedSteer = 0.0f;
float SmoothedBrake = 0.0f;
float SmoothedHandbrake = 0.0f;

namespace {

// Equals the full lock that ApplyControls computes for an upgrade factor of 1 and a SteeringRange
// of 1: 0.204 + 0.816.
constexpr float kSteeringLimit = 1.02f;

// Moves value toward target by at most step, never past it.
float MoveToward(float value, float target, float step)
{
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

bool IsMouseCode(int32_t code)
{
    const ControlKind kind = DecodeControl(code).Kind;
    return kind == ControlKind::MouseAxis || kind == ControlKind::MouseButton;
}

// Returns the share of the steering limit the player may use, from 0.1 to 1. Speed narrows it and
// drift widens it again, the larger share winning, so a sliding car can be countersteered. At
// speed 50 bySpeed is 0.3; a drift of 0.5 gives k = 1.3 and byDrift = 0.65, so 0.65 is returned.
float SteeringAssistFactor(const CSampleCar& car)
{
    if (SteeringAssist == 0)
        return 1.0f;
    const float drift = std::fabs(SignedHeadingAngle(car.ForwardAxis, car.LinearVelocity));
    const float k = 1.5f - 0.4f * ClampFloat(drift, 0.0f, 1.0f);
    const float byDrift = ClampFloat(k * drift, 0.1f, 1.0f);
    const float bySpeed = ClampFloat(1.0f - 0.014f * car.Speed, 0.1f, 1.0f);
    return ClampFloat(std::max(byDrift, bySpeed), 0.0f, 1.0f);
}

// The two ints are indices into ControllerTuning, not the tuning values themselves.
float AnalogPedal(float input, int deadzone, int saturation)
{
    return ShapeAnalogPedal(input, ControllerTuning[deadzone], ControllerTuning[saturation]);
}

}  // namespace

// Turns the inputs into Steering, pedals, gear and clutch state for the sub-steps. Analog inputs
// are shaped directly; digital ones approach their target by a step scaled with FrameTime.
void CSampleCar::ApplyControls()
{
    // While the chat line is open the keys type; the car keeps the inputs it had.
    if (!ChatInputActive.load(std::memory_order_acquire))
        ReadDrivingControls();
    DrivenByPlayer = 1;
    const float frame = static_cast<float>(FrameTime);

    const float assist = SteeringAssistFactor(*this);
    const float lock = SteeringRange * (0.204f * UpgradeFactor(SteeringUpgrade) + 0.816f);
    const float linearity = ControllerTuning[TuneSteeringLinearity];
    if (AnalogInputUsed[AnalogSteer]) {
        Steering = ShapeAnalogSteering(SteerInput, linearity, ControllerTuning[TuneSteerDeadzone],
                                       ControllerTuning[TuneSteerSaturation]) * lock;
        // Only when both steering directions are bound to the mouse does the assist leave the
        // limit alone.
        const bool mouse = IsMouseCode(Bindings[BindSteerLeft]) && IsMouseCode(Bindings[BindSteerRight]);
        const float limit = mouse ? kSteeringLimit : kSteeringLimit * assist;
        Steering = ClampFloat(Steering, -limit, limit);
    } else {
        // The ramp runs on the unshaped value, so linearity and lock never feed back into it. At a
        // frame of 1, going from centre to full takes 23 steps.
        SmoothedSteer = MoveToward(SmoothedSteer, SteerInput, 0.045f * frame);
        Steering = ShapeDigitalSteering(SmoothedSteer, linearity) * lock;
        Steering = ClampFloat(Steering, -kSteeringLimit * assist, kSteeringLimit * assist);
    }

    if (AnalogInputUsed[AnalogThrottle]) {
        Throttle = AnalogPedal(ThrottleInput, TuneAccelDeadzone, TuneAccelSaturation);
    } else {
        // Throttle is its own ramp memory: at a frame of 1 it takes 20 steps to press fully and 10
        // to release.
        const float step = (ThrottleInput > Throttle ? 0.05f : 0.1f) * frame;
        Throttle = ClampFloat(MoveToward(Throttle, ThrottleInput, step), 0.0f, 1.0f);
    }
    if (AnalogInputUsed[AnalogBrake]) {
        Brake = AnalogPedal(BrakeInput, TuneBrakeDeadzone, TuneBrakeSaturation);
    } else {
        // Pressing is gradual but release is immediate, so the brake never lingers after the key
        // is let go.
        SmoothedBrake = SmoothedBrake > BrakeInput ? BrakeInput : MoveToward(SmoothedBrake, BrakeInput, 0.05f * frame);
        Brake = ClampFloat(SmoothedBrake, 0.0f, 1.0f);
    }
    if (AnalogInputUsed[AnalogHandbrake]) {
        Handbrake = AnalogPedal(HandbrakeInput, TuneHandBrakeDeadzone, TuneHandBrakeSaturation);
    } else {
        SmoothedHandbrake = SmoothedHandbrake > HandbrakeInput ? HandbrakeInput
                                                               : MoveToward(SmoothedHandbrake, HandbrakeInput, 0.2f * frame);
        Handbrake = ClampFloat(SmoothedHandbrake, 0.0f, 1.0f);
    }

    ClutchHeld = ClutchInput == 1.0f ? 1 : 0;
    // In other modes Gear is left as it is; for mode 0 UpdateAutomaticGearbox chooses it.
    if (TransmissionMode == 1 || TransmissionMode == 2)
        Gear = RequestedGear;
    if (Handbrake > 0.0f || Brake > 0.0f)
        ClutchEngaged = 0;

    SoundSource& horn = Audio().CarSounds[CarSoundHorn];
    if (HornPressed) {
        // Started only when silent, so holding the horn does not restart the sound at each step.
        if (SoundVolume > 0.0f && !horn.IsPlaying()) {
            horn.SetGain(SoundVolume);
            horn.Play();
        }
    } else {
        horn.Stop();
    }
    // Closes a tenth of the remaining gap per unit of frame time, so the shown speed trails the
    // target smoothly.
    EngineSpeedShown += (EngineSpeedTarget - EngineSpeedShown) * 0.1f * frame;
}
