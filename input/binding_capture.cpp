#include "input/binding_capture.h"

#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "foundation/trace_line.h"
#include "input/control_codes.h"
#include "input/input_device.h"
#include "screens/screen_state.h"

int32_t BindingCaptureState = CaptureIdle;

namespace {
enum class CaptureDevice { Mouse, Keyboard, Controller };

constexpr int kBindingRows = 13;

// One control is never bound twice: a captured code leaves every slot that held it.
void RemoveDuplicates(int32_t code)
{
    for (int slot = 0; slot < kBindingSlots; ++slot) {
        if (Bindings[slot] == code)
            Bindings[slot] = kNoControl;
        if (BindingsEdit[slot] == code)
            BindingsEdit[slot] = kNoControl;
    }
}

void StoreBinding(int slot, int32_t code)
{
    Bindings[slot] = code;
    BindingsEdit[slot] = code;
}

// Rows that act once per press take no axis from a controller.
bool RowTakesButtonsOnly(int column, int row)
{
    return column == 1 || row == 6 || row == 10 || row == 11 || row == 12;
}

// The binding slot under the selection, or -1 (the TRANSMISSION choice, or off the map).
int SelectedSlot()
{
    if (SelectedRow < 0 || SelectedRow >= kBindingRows)
        return -1;
    if (SelectedColumn == 0)
        return SelectedRow;
    if (SelectedColumn == 1 && SelectedRow >= 1)
        return 12 + SelectedRow;
    return -1;
}

// Stores a captured code under the selection; true when a slot took it.
bool StoreCapturedCode(int32_t code, CaptureDevice device)
{
    RemoveDuplicates(code);
    const int slot = SelectedSlot();
    if (slot < 0)
        return false;
    if (device == CaptureDevice::Controller && RowTakesButtonsOnly(SelectedColumn, SelectedRow) &&
        !IsControllerButtonCode(code))
        return false;
    // Mouse steering always needs both steering slots.
    if (device == CaptureDevice::Mouse && slot <= 1) {
        StoreBinding(0, code);
        StoreBinding(1, code);
    } else {
        StoreBinding(slot, code);
    }
    BindingCaptureState = CaptureDone;
    TraceLine("capture %d %d", slot, code);
    if (SoundVolume > 0.0f)
        UiSoundAccept.Play();
    return true;
}

bool CaptureFrom(InputDevice* device, CaptureDevice kind)
{
    if (!device)
        return false;
    const int32_t code = device->DetectControl();
    // Escape cancels a capture on the controls screen, so it is never bound: its press is left
    // to the screen.
    if (code == kKeyCodeBase + 1)
        return false;
    return code > 1 && StoreCapturedCode(code, kind);
}
} // namespace

void StartBindingCapture()
{
    BindingCaptureState = CaptureWaiting;
    for (int slot : {kKeyboardSlot, kMouseSlot}) {
        if (InputDevice* device = ReadyDevice(slot))
            device->PollReference();
    }
    for (int d = 0; d < kControllerSlots; ++d) {
        if (InputDevice* device = ReadyDevice(d))
            device->PollReference();
    }
}

void RunBindingCapture()
{
    if (TargetScreen.load(std::memory_order_acquire) != ScreenControls || BindingCaptureState != CaptureWaiting)
        return;
    CaptureFrom(InputDevices[kMouseSlot], CaptureDevice::Mouse);
    if (BindingCaptureState == CaptureWaiting)
        CaptureFrom(InputDevices[kKeyboardSlot], CaptureDevice::Keyboard);
    for (int d = 0; d < JoystickCount && BindingCaptureState == CaptureWaiting; ++d)
        CaptureFrom(InputDevices[d], CaptureDevice::Controller);
}
