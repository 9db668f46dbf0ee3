// The sounds each car carries besides its engine: tyre and roll loops, the gear change and
// the horn, together with its engine sound set, and the operations that pause, resume and
// stop every car's sounds together.
#pragma once

#include "audio/engine_sound.h"
#include "audio/sound_source.h"

constexpr int kCarSoundCount = 9;

// Slots of CarSounds, in loading order.
enum CarSoundSlot {
    CarSoundSB = 0,            // s_b.sbs, tyre squeal
    CarSoundSC = 1,            // s_c.sbs
    CarSoundSS = 2,            // s_s.sbs
    CarSoundSkidAsphalt = 3,   // skid_asphalt.sbs
    CarSoundSkidGrass = 4,     // skid_grass.sbs
    CarSoundRollAsphalt = 5,   // roll_asphalt.sbs
    CarSoundRollGrass = 6,     // roll_grass.sbs
    CarSoundGear = 7,          // gear.sbs, one-shot at EngineVolume on a gear change
    CarSoundHorn = 8,          // signal.sbs, looping while the horn is held
};
constexpr int kCarLoopingSounds = 7;   // slots 0..6 keep playing while the car exists

extern const char* const CarSoundFiles[kCarSoundCount];

// One car's sound members: the full engine set for the player's car (car 0), the reduced
// one for the others.
struct CarAudio {
    EngineSoundSet EngineSound;
    SoundSource CarSounds[kCarSoundCount];
};


// Loads the nine car sounds for a car being set up: the seven loops start silent (gain 0)
// and keep running; the gear sound and the horn wait to be played.
void LoadCarSounds(CarAudio& car);

// Each acts on the cars of the session's racers, 0 .. RacerCount - 1.
void PauseCarSounds();    // engine stopped, loops paused, horn stopped
void ResumeCarSounds();   // loops go on from where they were paused; the mixer restarts the engine
void ResetCarSounds();    // engine, loops and horn stopped
