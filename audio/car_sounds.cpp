#include "audio/car_sounds.h"

const char* const CarSoundFiles[kCarSoundCount] = {
    "base/sound/s_b.sbs",          "base/sound/s_c.sbs",          "base/sound/s_s.sbs",
    "base/sound/skid_asphalt.sbs", "base/sound/skid_grass.sbs",   "base/sound/roll_asphalt.sbs",
    "base/sound/roll_grass.sbs",   "base/sound/gear.sbs",         "base/sound/signal.sbs",
};

CarAudio CarAudioSlots[kMaxRacers];

namespace {

// The count comes from the lobby; it never reaches past the five cars.
int CarsInUse()
{
    const int racers = CurrentSession.RacerCount;
    return racers < 0 ? 0 : (racers > kMaxRacers ? kMaxRacers : racers);
}

void StopCarEngine(CarAudio& car, int carIndex)
{
    if (carIndex == 0)
        car.EngineSound.StopEngineSound();
    else
        car.EngineSound.StopEngineSoundReduced();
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
    for (int car = 0; car < CarsInUse(); ++car) {
        CarAudio& audio = CarAudioSlots[car];
        StopCarEngine(audio, car);
        for (int slot = 0; slot < kCarLoopingSounds; ++slot)
            audio.CarSounds[slot].Pause();
        audio.CarSounds[CarSoundHorn].Stop();
    }
}

void ResumeCarSounds()
{
    for (int car = 0; car < CarsInUse(); ++car) {
        for (int slot = 0; slot < kCarLoopingSounds; ++slot)
            CarAudioSlots[car].CarSounds[slot].Play();
    }
}

void ResetCarSounds()
{
    for (int car = 0; car < CarsInUse(); ++car) {
        CarAudio& audio = CarAudioSlots[car];
        StopCarEngine(audio, car);
        for (int slot = 0; slot < kCarLoopingSounds; ++slot)
            audio.CarSounds[slot].Stop();
        audio.CarSounds[CarSoundHorn].Stop();
    }
}
