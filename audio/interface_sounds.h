// The interface sounds: menu clicks and cues, purchases, the countdown, drift and chat cues,
// the crash sounds and the clipping-point flag. All are one-shots loaded once by the first
// loading stage. Callers play one only while SoundVolume is above 0.
#pragma once

#include "audio/sound_source.h"

extern SoundSource CrashSoundSoft;       // base/sound/car_crash_0.sbs, light collision
extern SoundSource CrashSoundHard;       // car_crash_1.sbs, hard collision
extern SoundSource FlagSound;            // flag.sbs, a car knocks a clipping-point flag over
extern SoundSource UiSoundClick;         // menu1.sbs, confirm
extern SoundSource UiSoundMove;          // menu2.sbs, selection moves
extern SoundSource UiSoundMove2;         // menu3.sbs
extern SoundSource UiSoundAccept;        // menu4.sbs, binding captured, purchase done
extern SoundSource UiSoundError;         // menu5.sbs, refusal
extern SoundSource UiSoundMoney;         // menu6.sbs, purchase, race start, pause
extern SoundSource MenuSound7;           // menu7.sbs
extern SoundSource ClippingPointSound;   // menu8.sbs
extern SoundSource DriftBankedSound;     // menu9.sbs
extern SoundSource CountdownSound;       // menu10.sbs, start lights
extern SoundSource DriftGradeSound;      // menu11.sbs
extern SoundSource MenuSound12;          // menu12.sbs
extern SoundSource ChatMessageSound;     // menu13.sbs
extern SoundSource MenuSound14;          // menu14.sbs

constexpr int kInterfaceSoundCount = 17;

// The interface sounds in their loading order (crash 0, crash 1, flag, menu1 .. menu14),
// each with its file.
struct InterfaceSoundFile {
    SoundSource* Sound;
    const char* Path;
};
extern const InterfaceSoundFile InterfaceSoundFiles[kInterfaceSoundCount];

void LoadInterfaceSounds();     // all 17 without looping, then SetMenuSoundVolume
void UnloadInterfaceSounds();   // in the same order, at shutdown

// The flag and the fourteen menu sounds take the effects volume; the crash sounds get theirs
// at each collision, and the music keeps its own.
void SetMenuSoundVolume();
