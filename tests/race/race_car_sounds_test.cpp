// The race's cars' sounds paused, resumed and stopped together, over the session's racers.
#include <AL/al.h>

#include "audio/car_sounds.h"
#include "platform/clock.h"
#include "race/race_car_sounds.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/audio/al_readback.h"
#include "tests/support/al_test.h"
#include <gtest/gtest.h>

namespace {

// The teardown goes through every car rather than the session's racers, because tests load sounds
// on cars outside the race and set the racer count to values such as 0 and -1.
class RaceCarSoundsAl : public AlTest {
protected:
    void TearDown() override
    {
        CurrentSession.RacerCount = 0;
        for (CSampleCar& sampleCar : Cars) {
            CarAudio& car = sampleCar.Audio();
            for (SoundSource& sound : car.CarSounds)
                sound.Unload();
            car.EngineSound.ReleaseEngineSound();
        }
    }
};

ALint Offset(const SoundSource& sound)
{
    return SourceInt(sound, AL_SAMPLE_OFFSET);
}

// The null output mixes in real time; wait until the loop has moved on from its start.
bool WaitUntilMoving(const SoundSource& sound)
{
    // Gives up after 400 polls of 5 ms, at least two seconds, so a stalled output fails the
    // caller's assertion instead of hanging the test.
    for (int poll = 0; poll < 400; ++poll) {
        if (Offset(sound) > 0)
            return true;
        PlatformSleepMilliseconds(5);
    }
    return false;
}

}  // namespace

TEST_F(RaceCarSoundsAl, PauseAndResumeKeepLoopPositionsAndLeaveTheHornOff)
{
    for (int car = 0; car < 2; ++car) {
        LoadCarSounds(Cars[car].Audio());
        // Loading starts the loops but not the horn, so the horn is played by hand to give the
        // pause something to stop.
        Cars[car].Audio().CarSounds[CarSoundHorn].Play();
    }
    Cars[0].Audio().EngineSound.LoadEngineSound(0, 0, 0, 29, 977);
    Cars[1].Audio().EngineSound.LoadEngineSoundReduced(1, 0, 0, 29, 1200);
    // One update at 3000 gets each engine set going; car 0 uses the full set and car 1 the reduced
    // one, so the pause meets both kinds.
    Cars[0].Audio().EngineSound.UpdateEngineSound(0, 3000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Cars[1].Audio().EngineSound.UpdateEngineSoundReduced(1, 3000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SoundSource& roll = Cars[1].Audio().CarSounds[CarSoundRollAsphalt];
    ASSERT_TRUE(WaitUntilMoving(roll));

    // Pausing covers only the cars below this count, so it must be set before the call.
    CurrentSession.RacerCount = 2;
    PauseCarSounds();
    const ALint pausedAt = Offset(roll);
    for (int car = 0; car < 2; ++car) {
        for (int slot = 0; slot < kCarLoopingSounds; ++slot)
            EXPECT_EQ(State(Cars[car].Audio().CarSounds[slot]), AL_PAUSED) << car << " " << slot;
        // The horn and engine are stopped, not paused, which is why a later resume doesn't bring
        // them back.
        EXPECT_EQ(State(Cars[car].Audio().CarSounds[CarSoundHorn]), AL_STOPPED);
        const EngineSoundSet& engine = Cars[car].Audio().EngineSound;
        EXPECT_EQ(State(engine.OnLoadBank[engine.LowerSlot]), AL_STOPPED) << car;
        EXPECT_EQ(State(engine.ExhaustSource), AL_STOPPED) << car;
    }
    // Long enough for the real-time output to move a loop that was still playing, so an equal
    // offset proves a real pause.
    PlatformSleepMilliseconds(60);
    EXPECT_EQ(Offset(roll), pausedAt);

    ResumeCarSounds();
    // Equality is allowed because nothing may have been mixed yet. A loop restarted from its
    // beginning would read below the paused offset.
    EXPECT_GE(Offset(roll), pausedAt);
    EXPECT_GT(Offset(roll), 0);
    for (int car = 0; car < 2; ++car) {
        for (int slot = 0; slot < kCarLoopingSounds; ++slot)
            EXPECT_EQ(State(Cars[car].Audio().CarSounds[slot]), AL_PLAYING);
        EXPECT_EQ(State(Cars[car].Audio().CarSounds[CarSoundHorn]), AL_STOPPED);
        const EngineSoundSet& engine = Cars[car].Audio().EngineSound;
        EXPECT_EQ(State(engine.OnLoadBank[engine.LowerSlot]), AL_STOPPED);   // the next mix restarts it
    }
}

TEST_F(RaceCarSoundsAl, OnlyTheCarsInTheRaceAreTouched)
{
    // All cars are loaded and playing, so a car outside the count shows up by its unchanged state.
    for (CSampleCar& car : Cars)
        LoadCarSounds(car.Audio());
    CurrentSession.RacerCount = 0;
    PauseCarSounds();
    EXPECT_EQ(State(Cars[0].Audio().CarSounds[CarSoundSB]), AL_PLAYING);
    CurrentSession.RacerCount = 2;
    PauseCarSounds();
    EXPECT_EQ(State(Cars[1].Audio().CarSounds[CarSoundSB]), AL_PAUSED);
    EXPECT_EQ(State(Cars[2].Audio().CarSounds[CarSoundSB]), AL_PLAYING);
    // With no racers the resume does nothing, and car 0 keeps the pause it got when the count was
    // 2.
    CurrentSession.RacerCount = 0;
    ResumeCarSounds();
    EXPECT_EQ(State(Cars[0].Audio().CarSounds[CarSoundSB]), AL_PAUSED);
    CurrentSession.RacerCount = 99;
    PauseCarSounds();   // never past the five cars
    // A negative count also touches no car, so car 4 still shows the pause from the count of 99,
    // which was cut to the five cars.
    CurrentSession.RacerCount = -1;
    ResumeCarSounds();
    EXPECT_EQ(State(Cars[4].Audio().CarSounds[CarSoundSB]), AL_PAUSED);
}

TEST_F(RaceCarSoundsAl, ResetStopsLoopsHornAndEngineButNotTheGear)
{
    LoadCarSounds(Cars[0].Audio());
    CarAudio& car = Cars[0].Audio();
    car.EngineSound.LoadEngineSound(0, 0, 0, 29, 977);
    car.EngineSound.UpdateEngineSound(0, 3000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    car.CarSounds[CarSoundHorn].Play();
    car.CarSounds[CarSoundGear].Load(CarSoundFiles[CarSoundGear], 1);   // looped, so it cannot end by itself
    car.CarSounds[CarSoundGear].Play();
    CurrentSession.RacerCount = 1;
    ResetCarSounds();
    for (int slot = 0; slot < kCarLoopingSounds; ++slot)
        EXPECT_EQ(State(car.CarSounds[slot]), AL_STOPPED);
    EXPECT_EQ(State(car.CarSounds[CarSoundHorn]), AL_STOPPED);
    // The gear sound is the one that must survive the reset, so a change that stops every slot
    // fails here.
    EXPECT_EQ(State(car.CarSounds[CarSoundGear]), AL_PLAYING);
    EXPECT_EQ(State(car.EngineSound.OnLoadBank[car.EngineSound.LowerSlot]), AL_STOPPED);
    EXPECT_EQ(State(car.EngineSound.TurboSource0), AL_STOPPED);
}
