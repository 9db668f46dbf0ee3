/*
 * Turns the bindings and the published device states into steering, pedals, look direction, gear
 * and race requests, once per race step. ReadDrivingControls copies the states, decodes the
 * bindings into Controls, then runs the mouse, keyboard and controller readers over that shared
 * pair. The readers write the same globals, so their order is a priority: a later one overwrites
 * an earlier one. Steering and pedals keep their last value until a reader writes them. Actions
 * pass through a latch kept in the device object, so a held control does not repeat unless it is
 * meant to.
 */
#include "input/driving_controls.h"

#include "audio/interface_sounds.h"

#include "app/clock_state.h"
#include "career/settings_file.h"
#include "input/control_codes.h"
#include "input/device_states.h"
#include "race/race_records.h"

#include <algorithm>

float SteerInput = 0.0f;
float ThrottleInput = 0.0f;
float BrakeInput = 0.0f;
float HandbrakeInput = 0.0f;
float ClutchInput = 0.0f;
uint8_t AnalogInputUsed[4] = {};
float MouseSteerPosition = 0.0f;
float LookBack = 1.0f;
float LookSide = 0.0f;
std::atomic<int32_t> CameraView{0};
std::atomic<int32_t> CameraCar{0};
int32_t RequestedGear = 0;
uint8_t HornPressed = 0;
uint8_t RecoverRequest = 0;
std::atomic<uint8_t> PauseRequest{0};
std::atomic<uint8_t> ChatInputActive{0};

namespace {
constexpr int kCameraViews = 6;
constexpr int kSeparateShifter = 1;
constexpr int kSequentialShifter = 2;

DeviceStateCopy States;        // the device states of this step
DecodedControl Controls[kBindingSlots];


bool IsMouse(const DecodedControl& c) { return c.Kind == ControlKind::MouseAxis || c.Kind == ControlKind::MouseButton; }
bool IsKey(const DecodedControl& c) { return c.Kind == ControlKind::Key; }
bool IsButton(const DecodedControl& c) { return c.Kind == ControlKind::ControllerButton; }
// "No binding" counts as a controller code, as the code ranges do.
bool InControllerRange(const DecodedControl& c)
{
    return c.Kind == ControlKind::None || c.Kind == ControlKind::ControllerAxis ||
           c.Kind == ControlKind::ControllerHat || c.Kind == ControlKind::ControllerButton;
}

// Index counts keys, mouse buttons or controller buttons depending on Kind, so these three tests
// make sense only once Kind has been checked.
bool KeyDown(const DecodedControl& c) { return States.KeyState[c.Index] != 0; }
bool MouseButtonDown(const DecodedControl& c) { return States.MouseState.Buttons[c.Index] != 0; }
bool ButtonDown(const DecodedControl& c) { return States.JoystickStates[c.Slot].Buttons[c.Index] != 0; }

void SetPedal(int slot, float value, uint8_t analog)
{
    // The array follows the binding slots, so accelerate, brake, handbrake and clutch must stay
    // consecutive from BindAccelerate.
    float* pedals[] = {&ThrottleInput, &BrakeInput, &HandbrakeInput, &ClutchInput};
    *pedals[slot - BindAccelerate] = value;
    // Entry 0 of the flags belongs to steering, hence the + 1. The clutch has no flag; writing one
    // would run past the four entries.
    if (slot <= BindHandBrake)
        AnalogInputUsed[slot - BindAccelerate + 1] = analog;
}

void ReadMouseSteering()
{
    if (!IsMouse(Controls[BindSteerLeft]) || !IsMouse(Controls[BindSteerRight]))
        return;
    // Movement adds up into a position that stays when the mouse rests. With a sensitivity of 1, X
    // at 20 and FrameTime at 2 it moves by 0.005 × 20 × 2 = 0.2, which shifts SteerInput by -0.2,
    // to the right. The clamp keeps movement past full lock from piling up and having to be undone
    // first.
    MouseSteerPosition += 0.005f * ControllerTuning[TuneMouseSensitivity] *
                          static_cast<float>(States.MouseState.X) * static_cast<float>(FrameTime);
    MouseSteerPosition = std::clamp(MouseSteerPosition, -1.0f, 1.0f);
    SteerInput = -MouseSteerPosition;
    AnalogInputUsed[AnalogSteer] = 1;
}

using ControlTest = bool (*)(const DecodedControl&);

// Pedals on keys and buttons: full while held, nothing otherwise.
void ReadDigitalPedals(ControlTest bound, ControlTest down)
{
    // A pedal bound to another kind of control is skipped, not zeroed, since this method runs
    // three times per step over the same pedals.
    for (int slot = BindAccelerate; slot <= BindClutch; ++slot) {
        if (bound(Controls[slot]))
            SetPedal(slot, down(Controls[slot]) ? 1.0f : 0.0f, 0);
    }
}

// The mouse's movement on a pedal reads as a released button.
bool MousePedalDown(const DecodedControl& c)
{
    return c.Kind == ControlKind::MouseButton && MouseButtonDown(c);
}

void ReadKeyboardSteering()
{
    if (!IsKey(Controls[BindSteerLeft]) || !IsKey(Controls[BindSteerRight]))
        return;
    SteerInput = 0.0f;
    if (KeyDown(Controls[BindSteerLeft]))
        SteerInput = 1.0f;
    if (KeyDown(Controls[BindSteerRight]))
        SteerInput = -1.0f;
    AnalogInputUsed[AnalogSteer] = 0;
}

// Clears what lasts a single step. It has to run before the action readers, since held controls
// such as the horn or a look key set their value again in the same step.
void ResetStepRequests()
{
    PauseRequest.store(0, std::memory_order_release);
    HornPressed = 0;
    RecoverRequest = 0;
    LookBack = 1.0f;
    LookSide = 0.0f;
    // With the separate shifter a gear lasts as long as its control is held, so letting go falls
    // back to neutral here; otherwise the last requested gear stands.
    if (Transmission == kSeparateShifter)
        RequestedGear = 0;
}

bool ActsWhileHeld(int slot)
{
    if (slot == BindViewBack || slot == BindViewLeft || slot == BindViewRight || slot == BindHorn)
        return true;
    return slot >= BindGear1 && slot <= BindReverseGear && Transmission == kSeparateShifter;
}

void CycleCameraCar(int direction)
{
    // No racers yet (or a damaged count): the camera stays on the player's car.
    const int racers = CurrentSession.RacerCount;
    if (racers <= 0 || racers > kMaxRacers) {
        CameraCar.store(0, std::memory_order_relaxed);
        return;
    }
    // With four racers, 3 + 1 wraps to 0 and 0 - 1 wraps to 3.
    int car = CameraCar.load(std::memory_order_relaxed) + direction;
    if (car >= racers)
        car = 0;
    if (car < 0)
        car = racers - 1;
    CameraCar.store(car, std::memory_order_relaxed);
}

void FireAction(int slot)
{
    switch (slot) {
    case BindCamera: CameraView.store((CameraView.load(std::memory_order_relaxed) + 1) % kCameraViews, std::memory_order_relaxed); break;
    case BindViewBack: LookBack = -1.0f; break;
    case BindViewLeft: LookSide = 1.0f; break;
    case BindViewRight: LookSide = -1.0f; break;
    case BindNextCompetitorCamera: CycleCameraCar(1); break;
    case BindPreviousCompetitorCamera: CycleCameraCar(-1); break;
    case BindHorn: HornPressed = 1; break;
    // The sequential shifter walks one gear per press between -1 and 6: up stops at 6, down stops
    // at reverse.
    case BindGearUp:
        if (Transmission == kSequentialShifter && RequestedGear < 6)
            RequestedGear += 1;
        break;
    case BindGearDown:
        if (Transmission == kSequentialShifter && RequestedGear >= 0)
            RequestedGear -= 1;
        break;
    case BindReverseGear: RequestedGear = -1; break;
    case BindPause: PauseRequest.store(1, std::memory_order_release); break;
    case BindChat:
        ChatInputActive.store(1, std::memory_order_release);
        if (SoundVolume > 0.0f)
            UiSoundClick.Play();
        break;
    case BindRecover: RecoverRequest = 1; break;
    default:
        if (slot >= BindGear1 && slot <= BindGear6)
            RequestedGear = slot - BindGear1 + 1;
        break;
    }
}

// Once per press: the action fires when the control goes down; the latch holds it off until
// the control is seen up. Controls that act while held fire in every step.
void ApplyLatchedAction(int slot, bool down, uint8_t* latch)
{
    if (!down) {
        latch[slot] = 0;
        return;
    }
    if (latch[slot])
        return;
    latch[slot] = 1;
    FireAction(slot);
    // Dropping the latch lets the next step fire again, which a held horn or look key needs
    // because ResetStepRequests clears its value in between.
    if (ActsWhileHeld(slot))
        latch[slot] = 0;
}

void ReadKeyboardActions()
{
    InputDevice* keyboard = InputDevices[kKeyboardSlot];
    if (!keyboard)
        return;
    for (int slot = BindCamera; slot <= BindRecover; ++slot) {
        if (IsKey(Controls[slot]))
            ApplyLatchedAction(slot, KeyDown(Controls[slot]), keyboard->BindingLatch);
    }
}

// Gives 0..1 for the two full-travel forms and about -1..1 for the centred ones. In the rising
// form 0 gives -1, 32547 gives 0 and 65535 gives 32988 / 32547, about 1.014; ApplyAxis clamps that
// overshoot away.
float AxisValue(const DecodedControl& c)
{
    const float v = static_cast<float>(States.JoystickStates[c.Slot].Axes[c.Index]);
    switch (c.Form) {
    case kAxisFromMinimum: return v / 65535.0f;
    case kAxisFromMaximum: return 1.0f - v / 65535.0f;
    case kAxisCentreRising: return (v - 32547.0f) / 32547.0f;
    default: return 1.0f - v / 32547.0f;
    }
}

void ApplyAxis(int slot, float a)
{
    switch (slot) {
    case BindSteerRight:
        // One axis carries both directions, so the right binding alone steers: a reading of 0.5
        // becomes -0.5, half right.
        SteerInput = std::clamp(-a, -1.0f, 1.0f);
        AnalogInputUsed[AnalogSteer] = 1;
        break;
    case BindAccelerate:
    case BindBrake:
    case BindHandBrake:
        SetPedal(slot, std::clamp(a, 0.0f, 1.0f), 1);
        break;
    case BindClutch: ClutchInput = a > 0.35f ? 1.0f : 0.0f; break;
    // Looks back once the axis reaches 0.25, where the clamped -0.25 is no longer above the limit.
    case BindViewBack: LookBack = std::clamp(-a, -1.0f, 0.0f) > -0.25f ? 1.0f : -1.0f; break;
    case BindViewLeft: {
        const float b = std::clamp(a, -1.0f, 0.0f);
        if (b < -0.2f)
            LookSide = -std::max(0.0f, std::clamp(-b, 0.0f, 1.0f) - 0.25f) / 0.75f;
        break;
    }
    case BindViewRight: {
        const float b = std::clamp(-a, 0.0f, 1.0f);
        // Near the centre LookSide is left alone, so a value from the left-view binding stands.
        // Further out, 0.25..1 is stretched over 0..1: b at 0.625 gives 0.375 / 0.75 = 0.5, and b
        // between 0.2 and 0.25 gives 0.
        if (b > 0.2f)
            LookSide = std::max(0.0f, b - 0.25f) / 0.75f;
        break;
    }
    default: break;
    }
}

void ReadControllerAxes()
{
    for (int slot = BindSteerRight; slot <= BindViewRight; ++slot) {
        if (Controls[slot].Kind == ControlKind::ControllerAxis)
            ApplyAxis(slot, AxisValue(Controls[slot]));
    }
}

// A hat bound to any one of the three look slots drives both look values in all its directions. An
// angle that is not in the table changes neither.
void ReadHatLookAround()
{
    struct Look { uint32_t Angle; float Back, Side; };
    static const Look looks[] = {{0, 1, 0}, {4500, 1, -0.5f}, {9000, 1, -1}, {13500, -1, -0.5f},
                                 {18000, -1, 0}, {22500, -1, 0.5f}, {27000, 1, 1}, {31500, 1, 0.5f}};
    for (int slot = BindViewBack; slot <= BindViewRight; ++slot) {
        const DecodedControl& c = Controls[slot];
        if (c.Kind != ControlKind::ControllerHat)
            continue;
        const uint32_t angle = States.JoystickStates[c.Slot].Hats[c.Index];
        for (const Look& look : looks) {
            if (look.Angle == angle) {
                LookBack = look.Back;
                LookSide = look.Side;
            }
        }
    }
}

void ReadControllerButtonSteering()
{
    const DecodedControl& left = Controls[BindSteerLeft];
    const DecodedControl& right = Controls[BindSteerRight];
    if (!InControllerRange(left) || !InControllerRange(right))
        return;
    if (IsButton(left) && ButtonDown(left)) {
        SteerInput = 1.0f;
        AnalogInputUsed[AnalogSteer] = 0;
    }
    if (IsButton(right) && ButtonDown(right)) {
        SteerInput = -1.0f;
        AnalogInputUsed[AnalogSteer] = 0;
    }
    // Centring needs two buttons: with an axis on the right binding it would wipe the steering
    // ApplyAxis has just set.
    if (IsButton(left) && IsButton(right) && !ButtonDown(left) && !ButtonDown(right)) {
        SteerInput = 0.0f;
        AnalogInputUsed[AnalogSteer] = 0;
    }
}

void ReadControllerButtonActions()
{
    for (int slot = BindCamera; slot <= BindRecover; ++slot) {
        const DecodedControl& c = Controls[slot];
        if (!IsButton(c) || slot == BindViewBack || slot == BindViewLeft || slot == BindViewRight)
            continue;
        if (InputDevice* controller = InputDevices[c.Slot])
            ApplyLatchedAction(slot, ButtonDown(c), controller->BindingLatch);
    }
}

} // namespace

void ReadDrivingControls()
{
    TakeDeviceStates(&States);
    for (int slot = 0; slot < kBindingSlots; ++slot)
        Controls[slot] = DecodeControl(Bindings[slot]);
    ReadMouseSteering();
    ReadDigitalPedals(IsMouse, MousePedalDown);
    ReadKeyboardSteering();
    ReadDigitalPedals(IsKey, KeyDown);
    ResetStepRequests();
    ReadKeyboardActions();
    ReadControllerAxes();
    ReadHatLookAround();
    ReadControllerButtonSteering();
    ReadDigitalPedals(IsButton, ButtonDown);
    ReadControllerButtonActions();
}
