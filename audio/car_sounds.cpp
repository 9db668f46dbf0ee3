/*
 * Starts, pauses, resumes and stops the sounds one car carries, finding each file by its slot
 * number. Pausing and resetting share HaltCar and differ only in what they do to the seven loops.
 * Resuming plays those loops alone, so a horn cut off by a pause stays silent.
 */
#include "audio/car_sounds.h"

// Indexed by CarSoundSlot, so the paths must keep the order of that enum.
const char* const CarSoundFiles[kCarSoundCount] = {
    "base/sound/s_b.sbs",          "base/sound/s_c.sbs",          "base/sound/s_s.sbs",
    "base/sound/skid_asphalt.sbs", "base/sound/skid_grass.sbs",   "base/sound/roll_asphalt.sbs",
    "base/sound/roll_grass.sbs",   "base/sound/gear.sbs",         "base/sound/signal.sbs",
};

namespace {

// Stops the engine set and the horn, and pauses or stops the loops.
void HaltCar(CarAudio& car, EngineSetSize set, void (SoundSource::*loopAction)())
{
    if (set == FullEngineSet)
        car.EngineSound.StopEngineSound();
    else
        car.EngineSound.StopEngineSoundReduced();
    for (int slot = 0; slot < kCarLoopingSounds; ++slot)
        (car.CarSounds[slot].*loopAction)();
    car.CarSounds[CarSoundHorn].Stop();
}

}  // namespace

void LoadCarSounds(CarAudio& car)
{
    for (int slot = 0; slot < kCarLoopingSounds; ++slot) {
        SoundSource& sound = car.CarSounds[slot];
        sound.Load(CarSoundFiles[slot], 1);
        // The gain drops to 0 before Play, so the loop cannot be heard for a moment as it starts.
        sound.SetGain(0.0f);
        sound.Play();
        sound.SetGain(0.0f);
    }
    car.CarSounds[CarSoundGear].Load(CarSoundFiles[CarSoundGear], 0);
    car.CarSounds[CarSoundHorn].Load(CarSoundFiles[CarSoundHorn], 1);
}

void PauseCarAudio(CarAudio& car, EngineSetSize set)
{
    HaltCar(car, set, &SoundSource::Pause);
}

void ResumeCarAudio(CarAudio& car)
{
    for (int slot = 0; slot < kCarLoopingSounds; ++slot)
        car.CarSounds[slot].Play();
}

void ResetCarAudio(CarAudio& car, EngineSetSize set)
{
    HaltCar(car, set, &SoundSource::Stop);
}
