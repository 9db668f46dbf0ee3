/*
 * Applies one audio action to each car of the session in turn, passing the engine set size where
 * stopping the engine needs it.
 */
#include "race/race_car_sounds.h"

#include <algorithm>

#include "audio/car_sounds.h"
#include "race/race_records.h"
#include "race/sample_car.h"

namespace {

// The count comes from the lobby; it never reaches past the five cars.
int CarsInUse()
{
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

// Must agree with PlaceEngineSound in the camera code, which drives car 0 through the full update
// and later cars through the reduced one.
EngineSetSize EngineSetOf(int car)
{
    return car == 0 ? FullEngineSet : ReducedEngineSet;
}

}  // namespace

void PauseCarSounds()
{
    for (int car = 0; car < CarsInUse(); ++car)
        PauseCarAudio(Cars[car].Audio(), EngineSetOf(car));
}

void ResumeCarSounds()
{
    for (int car = 0; car < CarsInUse(); ++car)
        ResumeCarAudio(Cars[car].Audio());
}

void ResetCarSounds()
{
    for (int car = 0; car < CarsInUse(); ++car)
        ResetCarAudio(Cars[car].Audio(), EngineSetOf(car));
}
