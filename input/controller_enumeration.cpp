/*
 * Packs the attached controllers into the slots from 0 up. JoystickCount is both the number set up
 * and the next free slot: EnumerateControllers resets it, and the callback raises it only once a
 * controller has opened. Filtering of XInput pads reads the XInputIds list of the device in the
 * slot being filled, so BuildXInputList has to run on that device before the enumeration.
 */
#include "input/controller_enumeration.h"

#include "input/input_device.h"

#include <cstring>

bool EnumInputDevicesCallback(const ControllerDescription& description, int platformIndex)
{
    if (JoystickCount >= kControllerSlots)
        return false;
    // The next controller goes to the slot after the last one set up.
    const int slot = JoystickCount;
    InputDevice* device = InputDevices[slot];
    if (!device)
        return false;
    std::memcpy(device->ProductName, description.ProductName, kProductNameSize);
    // The copy takes a fixed number of bytes, so a name that fills the field would otherwise have
    // no terminator.
    device->ProductName[kProductNameSize - 1] = '\0';
    if (device->FilterXInput && device->IsXInputDevice(description.ProductId))
        return true;
    device->Joystick = PlatformOpenController(platformIndex);
    // A controller that cannot be opened leaves its slot to the next one.
    if (!device->Joystick)
        return true;
    device->DeviceIndex = slot;
    JoystickCount = slot + 1;
    return true;
}

void EnumerateControllers()
{
    JoystickCount = 0;
    const int count = PlatformControllerCount();
    for (int index = 0; index < count; ++index) {
        ControllerDescription description;
        if (!PlatformDescribeController(index, &description))
            continue;
        if (!EnumInputDevicesCallback(description, index))
            break;
    }
}

int32_t InputDevice::BuildXInputList()
{
    const int count = PlatformControllerCount();
    for (int index = 0; index < count; ++index) {
        ControllerDescription description;
        if (!PlatformDescribeController(index, &description) || !description.KnownGamepad)
            continue;
        XInputIds = new XInputIdEntry{description.ProductId, XInputIds};
    }
    return 0;
}

void InputDevice::FreeXInputList()
{
    while (XInputIds) {
        // Next is read before its entry is deleted; the list ends null, so it can be freed again
        // or rebuilt.
        XInputIdEntry* next = XInputIds->Next;
        delete XInputIds;
        XInputIds = next;
    }
}

bool InputDevice::IsXInputDevice(uint32_t productId) const
{
    for (const XInputIdEntry* entry = XInputIds; entry; entry = entry->Next) {
        if (entry->ProductId == productId)
            return true;
    }
    return false;
}
