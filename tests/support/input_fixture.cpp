/*
 * Gives each input test fresh device objects and known global input state, and drives SDL virtual
 * joysticks in place of hardware. SetUp fills the shared InputDevices table, which Controller,
 * Keyboard and Mouse then mark ready on request. Attached virtual joysticks are kept open in
 * VirtualHandles until TearDown closes and detaches them.
 */
#include "tests/support/input_fixture.h"

#include "app/window_procedure.h"
#include "career/settings_file.h"
#include "input/binding_capture.h"
#include "screens/screen_driver.h"

#include <cstring>
#include <vector>

namespace {
std::vector<SDL_Joystick*> VirtualHandles;

SDL_Joystick* HandleOf(int deviceIndex)
{
    // A joystick that is already open is found by its instance ID, since device indices can shift;
    // only an unopened one is opened here.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    return joystick ? joystick : SDL_JoystickOpen(deviceIndex);
}
} // namespace

void InputTest::SetUp()
{
    ReleaseInputDevices();
    for (int slot = 0; slot < kInputDeviceSlots; ++slot) {
        if (slot < kControllerSlots || slot == kKeyboardSlot || slot == kMouseSlot)
            InputDevices[slot] = new InputDevice;
    }
    JoystickCount = 0;
    for (int32_t& code : Bindings)
        code = -1;
    // All bits set reads as -1 in a signed integer, the same empty value as in Bindings.
    std::memset(BindingsEdit, 0xFF, sizeof(BindingsEdit));
    std::memset(Keys, 0, sizeof(Keys));
    KeyLatch = 0;
    BindingCaptureState = CaptureIdle;
    CurrentScreen = 12;
    TargetScreen = 12;
    Transmission = 0;
    for (float& tuning : ControllerTuning)
        tuning = 1.0f;
}

void InputTest::TearDown()
{
    // The game's devices are released first, so none still holds a virtual joystick when it is
    // detached.
    ReleaseInputDevices();
    DetachAllVirtualControllers();
}

InputDevice& InputTest::Controller(int d)
{
    InputDevice& device = *InputDevices[d];
    // Only the first call sets the resting state; later calls return the device with whatever the
    // test has changed. The slot must be one that SetUp filled.
    if (!device.Ready) {
        device.Ready = 1;
        device.DeviceIndex = d;
        for (int32_t& axis : device.JoystickState.Axes)
            axis = 32767;
        for (uint32_t& hat : device.JoystickState.Hats)
            hat = kHatCentred;
        // State and reference start equal, so a test begins with no movement between them.
        device.JoystickReference = device.JoystickState;
    }
    // The count only grows: Controller(2) makes it 3, and Controller(0) afterwards leaves it at 3.
    if (JoystickCount < d + 1)
        JoystickCount = d + 1;
    return device;
}

InputDevice& InputTest::Keyboard()
{
    InputDevices[kKeyboardSlot]->Ready = 1;
    return *InputDevices[kKeyboardSlot];
}

InputDevice& InputTest::Mouse()
{
    InputDevices[kMouseSlot]->Ready = 1;
    return *InputDevices[kMouseSlot];
}

int AttachVirtualController(const char* name, uint16_t vendor, uint16_t product, SDL_JoystickType type)
{
    if (!PlatformInputStart())
        return -1;
    SDL_VirtualJoystickDesc description = {};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = static_cast<Uint16>(type);
    description.naxes = 8;
    description.nbuttons = 32;
    description.nhats = 4;
    description.vendor_id = vendor;
    description.product_id = product;
    description.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index >= 0) {
        // Held open so the test can move its controls.
        VirtualHandles.push_back(SDL_JoystickOpen(index));
    }
    return index;
}

void DetachAllVirtualControllers()
{
    for (SDL_Joystick* joystick : VirtualHandles)
        SDL_JoystickClose(joystick);
    VirtualHandles.clear();
    // Detaching a joystick moves the later ones down an index, so counting downwards skips none.
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
        if (SDL_JoystickIsVirtual(index))
            SDL_JoystickDetachVirtual(index);
    }
}

void SetVirtualAxis(int deviceIndex, int axis, int16_t value)
{
    SDL_JoystickSetVirtualAxis(HandleOf(deviceIndex), axis, value);
}

void SetVirtualHat(int deviceIndex, int hat, Uint8 value)
{
    SDL_JoystickSetVirtualHat(HandleOf(deviceIndex), hat, value);
}

void SetVirtualButton(int deviceIndex, int button, bool down)
{
    SDL_JoystickSetVirtualButton(HandleOf(deviceIndex), button, down ? 1 : 0);
}
