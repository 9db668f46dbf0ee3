/*
 * Opens one OpenAL device and context for the process and tears them down again. OpenSoundDevice
 * picks the device, creates the context, makes it current and only then probes for EAX, since the
 * extension queries act on the current context. SoundContext doubles as the open flag: a repeated
 * open returns at once, and CloseSoundDevice, also the cleanup for a half-finished open, clears it
 * with the EAX state.
 */
#include "audio/sound_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdio>
#include <cstring>

#include "career/settings_file.h"

EaxPropertyFunction EAXSet = nullptr;
EaxPropertyFunction EAXGet = nullptr;
uint8_t EaxAvailable = 0;

namespace {

constexpr const char* kPreferredDevice = "Generic Software";

ALCdevice* SoundDevice = nullptr;
ALCcontext* SoundContext = nullptr;

// The device list is a run of zero-terminated names ending with an empty one.
bool DeviceListHas(const ALCchar* list, const char* name)
{
    if (!list)
        return false;
    // Each step skips a name and its terminator: for the names A and BC, entry goes from offset 0
    // to 2 to 5, where the empty name ends the loop.
    for (const ALCchar* entry = list; *entry; entry += std::strlen(entry) + 1) {
        if (std::strcmp(entry, name) == 0)
            return true;
    }
    return false;
}

ALCdevice* OpenPreferredDevice()
{
    const ALCenum listName = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") ? ALC_ALL_DEVICES_SPECIFIER
                                                                                     : ALC_DEVICE_SPECIFIER;
    if (DeviceListHas(alcGetString(nullptr, listName), kPreferredDevice)) {
        if (ALCdevice* device = alcOpenDevice(kPreferredDevice))
            return device;
    }
    // Reached when the preferred name is not listed and also when it is listed but fails to open.
    return alcOpenDevice(nullptr);
}

void ProbeEax()
{
    EAXSet = nullptr;
    EAXGet = nullptr;
    EaxAvailable = 0;
    if (EaxEnabled && (alIsExtensionPresent("EAX2.0") || alIsExtensionPresent("EAX2.0EMULATED"))) {
        EAXSet = reinterpret_cast<EaxPropertyFunction>(alGetProcAddress("EAXSet"));
        EAXGet = reinterpret_cast<EaxPropertyFunction>(alGetProcAddress("EAXGet"));
        EaxAvailable = 1;
    } else {
        EaxEnabled = 0;
    }
}

}  // namespace

bool OpenSoundDevice()
{
    if (SoundContext)
        return true;
    SoundDevice = OpenPreferredDevice();
    if (!SoundDevice) {
        std::fprintf(stderr, "sound: no sound device could be opened\n");
        return false;
    }
    SoundContext = alcCreateContext(SoundDevice, nullptr);
    if (!SoundContext || !alcMakeContextCurrent(SoundContext)) {
        std::fprintf(stderr, "sound: the sound device gave no context\n");
        CloseSoundDevice();
        return false;
    }
    ProbeEax();
    return true;
}

void CloseSoundDevice()
{
    if (SoundContext) {
        // A current context has to be detached before it is destroyed, and the context must go
        // before its device can close.
        if (alcGetCurrentContext() == SoundContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(SoundContext);
        SoundContext = nullptr;
    }
    if (SoundDevice) {
        alcCloseDevice(SoundDevice);
        SoundDevice = nullptr;
    }
    EAXSet = nullptr;
    EAXGet = nullptr;
    EaxAvailable = 0;
}

bool SoundDeviceIsOpen()
{
    return SoundContext != nullptr;
}
