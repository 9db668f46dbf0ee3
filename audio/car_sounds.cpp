#include "audio/car_sounds.h"

#include "foundation/geometry.h"
#include "race/sample_car.h"

const char* const CarSoundFiles[kCarSoundCount] = {
    "base/sound/s_b.sbs",          "base/sound/s_c.sbs",          "base/sound/s_s.sbs",
    "base/sound/skid_asphalt.sbs", "base/sound/skid_grass.sbs",   "base/sound/roll_asphalt.sbs",
    "base/sound/roll_grass.sbs",   "base/sound/gear.sbs",         "base/sound/signal.sbs",
};

namespace {

// The count comes from the lobby; it never reaches past the five cars.
int CarsInUse()
{
    return ClampInt(CurrentSession.RacerCount, 0, kMaxRacers);
}

// Stops the engine set and the horn of every car in the race, and pauses or stops the loops.
void HaltCars(void (SoundSource::*loopAction)())
{
    for (int car = 0; car < CarsInUse(); ++car) {
        CarAudio& audio = Cars[car].Audio();
        if (car == 0)
            audio.EngineSound.StopEngineSound();
        else
            audio.EngineSound.StopEngineSoundReduced();
        for (int slot = 0; slot < kCarLoopingSounds; ++slot)
            (audio.CarSounds[slot].*loopAction)();
        audio.CarSounds[CarSoundHorn].Stop();
    }
}

}  // namespace

void LoadCarSounds(CarAudio& car)
{
    for (int slot = 0; slot < kCarLoopingSounds; ++slot) {
        SoundSource& sound = car.CarSounds[slot];
        sound.Load(CarSoundFiles[slot], 1);
        sound.SetGain(0.0f);
        sound.Play();
        sound.SetGain(0.0f);
    }
    car.CarSounds[CarSoundGear].Load(CarSoundFiles[CarSoundGear], 0);
    car.CarSounds[CarSoundHorn].Load(CarSoundFiles[CarSoundHorn], 1);
}

void PauseCarSounds()
{
    HaltCars(&SoundSource::Pause);
}

void ResumeCarSounds()
{
    for (int car = 0; car < CarsInUse(); ++car) {
        for (int slot = 0; slot < kCarLoopingSounds; ++slot)
            Cars[car].Audio().CarSounds[slot].Play();
    }
}

void ResetCarSounds()
{
    HaltCars(&SoundSource::Stop);
}
