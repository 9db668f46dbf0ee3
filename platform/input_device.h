// Keyboard, mouse and game controllers over SDL2, with the numbering the game stores in its
// bindings: keys by PC scan code (set 1, extended keys with bit 7), axes 0..65535, hats in
// hundredths of a degree, 32 buttons with bit 7 set when down. The game's own device code
// decides what to read and when; this layer only opens, acquires, reads and closes devices.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kKeyStateSize = 256;
constexpr int kMouseButtons = 4;
constexpr int kJoystickAxes = 8;
constexpr int kJoystickHats = 4;
constexpr int kJoystickButtons = 32;
constexpr int kProductNameSize = 260;
constexpr uint32_t kHatCentred = 0xFFFFFFFFu;
constexpr uint8_t kControlDown = 0x80;

// Movement since the previous read of the same device, and the buttons
// (0 left, 1 right, 2 middle, 3 the first side button). The wheel counts 120 per notch.
struct MouseStateData {
    int32_t X;                        // 0
    int32_t Y;                        // 4
    int32_t Wheel;                    // 8
    uint8_t Buttons[kMouseButtons];   // 12
};
static_assert(sizeof(MouseStateData) == 16);

// A controller: axes X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1 from 0 to
// 65535 (centre about 32767); hats at 0 up, 9000 right, 18000 down, 27000 left (diagonals
// between) or kHatCentred; buttons.
struct JoystickStateData {
    int32_t Axes[kJoystickAxes];          // 0
    uint32_t Hats[kJoystickHats];         // 32
    uint8_t Buttons[kJoystickButtons];    // 48
};
static_assert(sizeof(JoystickStateData) == 80);
static_assert(offsetof(JoystickStateData, Hats) == 32);
static_assert(offsetof(JoystickStateData, Buttons) == 48);

enum JoystickAxis { AxisX = 0, AxisY = 1, AxisZ = 2, AxisRotX = 3, AxisRotY = 4, AxisRotZ = 5,
                    AxisSlider0 = 6, AxisSlider1 = 7 };

// Results of device operations. A device is acquired only while the game window has the input
// focus: reads of a device that is not acquired answer NotAcquired, a read that finds the
// focus gone answers InputLost (and the device is no longer acquired), and acquiring without
// the focus answers Refused.
enum class DeviceResult { Ok, InputLost, NotAcquired, Refused, Failed };

struct PlatformDevice;

// Starts the joystick, haptic and game-controller parts of SDL; safe to call again.
bool PlatformInputStart();

PlatformDevice* PlatformOpenKeyboard();
PlatformDevice* PlatformOpenMouse();
DeviceResult PlatformAcquireDevice(PlatformDevice* device);
void PlatformUnacquireDevice(PlatformDevice* device);
void PlatformCloseDevice(PlatformDevice* device);

// The keys held now and, with taps set, those pressed since the last such read and released
// again (each reads as down once); a read without taps leaves them for the next.
DeviceResult PlatformReadKeyboard(PlatformDevice* keyboard, uint8_t state[kKeyStateSize], bool taps);
DeviceResult PlatformReadMouse(PlatformDevice* mouse, MouseStateData* state);

// Attached controllers, by index 0 .. count − 1 in SDL's order.
struct ControllerDescription {
    char ProductName[kProductNameSize];
    uint32_t ProductId;          // vendor id in the low, product id in the high 16 bits
    bool KnownGamepad;           // listed in SDL's game-controller database
};
int PlatformControllerCount();
bool PlatformDescribeController(int index, ControllerDescription* description);
PlatformDevice* PlatformOpenController(int index);
DeviceResult PlatformPollController(PlatformDevice* controller);
DeviceResult PlatformReadController(PlatformDevice* controller, JoystickStateData* state);
void PlatformSwitchAutoCentreOff(PlatformDevice* controller);

// One constant force on the X axis. Update sets the magnitude (10000 is full force, beyond it
// the device limits) and starts the effect, or restarts it when it runs.
class ConstantForceEffect {
public:
    virtual ~ConstantForceEffect() = default;
    virtual bool Update(int32_t magnitude) = 0;
};

// The controller's effect, created stopped with magnitude 0; null when it has none.
ConstantForceEffect* PlatformCreateConstantForce(PlatformDevice* controller);
// Tests put a recording effect in place of SDL's haptics; null restores SDL's.
using ConstantForceCreator = ConstantForceEffect* (*)(PlatformDevice* controller);
void PlatformReplaceConstantForceCreator(ConstantForceCreator creator);

// The level SDL's constant force gets for a magnitude, limited to SDL's range.
int16_t HapticLevelForMagnitude(int32_t magnitude);

// Key tables by scan code: the scan code of an SDL scancode (0 when the key has none), and the
// short upper-case name of a scan code ("1", "MAIL"; null when the code names no key).
uint8_t ScanCodeForSdlScancode(int sdlScancode);
const char* KeyNameForScanCode(int scanCode);
