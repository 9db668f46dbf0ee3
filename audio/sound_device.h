// The sound device and its one context, opened at start-up and closed at shutdown. The
// game asks for the device named "Generic Software"; where the device list has no such
// name (OpenAL Soft names its devices otherwise), the default device is used.
#pragma once
#include <cstdint>

// The EAX 2.0 property calls: property set, property, source, value, value size.
using EaxPropertyFunction = int (*)(const void* propertySet, unsigned int property, unsigned int source,
                                    void* value, unsigned int size);

extern EaxPropertyFunction EAXSet;
extern EaxPropertyFunction EAXGet;
extern uint8_t EaxAvailable;   // 1 when EAXSet and EAXGet were found

// Opens the device, creates a context and makes it current, then probes for EAX 2.0 when
// EaxEnabled asks for it (without it, EaxEnabled is switched off). False when no device or
// context could be had, after one line on stderr saying why.
bool OpenSoundDevice();
void CloseSoundDevice();   // releases the context, then the device; safe when nothing is open
bool SoundDeviceIsOpen();
