/*
 * Loads car and interface sounds through the game's loaders, works them through the pause, reset,
 * resume and volume calls, and compares the state, gain and looping flag OpenAL then reports for
 * each source. The fixture unloads the first race car, the two standalone cars and the interface
 * sounds after every test. SoundVolume is a global the fixture does not touch, so the tests that
 * change it set it back to 0 at their end.
 */
#include <AL/al.h>

#include "audio/car_sounds.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "platform/clock.h"
#include "race/sample_car.h"
#include "tests/audio/al_readback.h"
#include "tests/support/al_test.h"
#include <gtest/gtest.h>

namespace {

class CarSoundsAl : public AlTest {
protected:
    // Runs whichever sounds the test loaded, so unloading has to cope with cars and interface
    // sounds that were not loaded at all.
    void TearDown() override
    {
        Unload(Cars[0].Audio());
        for (CarAudio& car : Standalone)
            Unload(car);
        UnloadInterfaceSounds();
    }
    static void Unload(CarAudio& car)
    {
        for (SoundSource& sound : car.CarSounds)
            sound.Unload();
        car.EngineSound.ReleaseEngineSound();
    }

    CarAudio Standalone[2];   // two cars of no race: the player's full engine set and a reduced one
};

void ExpectLoops(const CarAudio& car, ALint state, const char* which)
{
    for (int slot = 0; slot < kCarLoopingSounds; ++slot)
        EXPECT_EQ(State(car.CarSounds[slot]), state) << which << " slot " << slot;
}

// The loops in loopState, the horn and the engine recording being mixed stopped.
void ExpectHalted(const CarAudio& car, ALint loopState, const char* which)
{
    ExpectLoops(car, loopState, which);
    EXPECT_EQ(State(car.CarSounds[CarSoundHorn]), AL_STOPPED) << which;
    // LowerSlot indexes the bank, so the car's engine must have been mixed at least once before
    // this is called.
    EXPECT_EQ(State(car.EngineSound.OnLoadBank[car.EngineSound.LowerSlot]), AL_STOPPED) << which;
}

}  // namespace

TEST_F(CarSoundsAl, SetUpStartsTheLoopsSilentAndLeavesGearAndHornWaiting)
{
    LoadCarSounds(Cars[0].Audio());
    for (int slot = 0; slot < kCarLoopingSounds; ++slot) {
        const SoundSource& sound = Cars[0].Audio().CarSounds[slot];
        EXPECT_EQ(State(sound), AL_PLAYING) << slot;
        // The loops already run at gain 0, so a later gain change alone makes one audible.
        EXPECT_EQ(Gain(sound), 0.0f) << slot;
    }
    EXPECT_EQ(State(Cars[0].Audio().CarSounds[CarSoundGear]), AL_INITIAL);
    EXPECT_EQ(State(Cars[0].Audio().CarSounds[CarSoundHorn]), AL_INITIAL);
    // Neither AL_FALSE (0) nor AL_TRUE (1), so a failed query cannot pass for an answer.
    ALint looping = -1;
    alGetSourcei(Cars[0].Audio().CarSounds[CarSoundGear].Source, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    alGetSourcei(Cars[0].Audio().CarSounds[CarSoundHorn].Source, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
}

// Each operation acts on the car it is given and leaves every other car's sounds as they were.
TEST_F(CarSoundsAl, PauseResumeAndResetActOnTheCarGivenOnly)
{
    CarAudio& full = Standalone[0];
    CarAudio& reduced = Standalone[1];
    LoadCarSounds(full);
    LoadCarSounds(reduced);
    full.EngineSound.LoadEngineSound(0, 0, 0, 29, 977);
    reduced.EngineSound.LoadEngineSoundReduced(1, 0, 0, 29, 1200);
    // Loading starts no engine recording; this first mix picks LowerSlot and starts the sources
    // that the checks below look at.
    full.EngineSound.UpdateEngineSound(0, 3000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    reduced.EngineSound.UpdateEngineSoundReduced(1, 3000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    full.CarSounds[CarSoundHorn].Play();
    reduced.CarSounds[CarSoundHorn].Play();
    const SoundSource& fullEngine = full.EngineSound.OnLoadBank[full.EngineSound.LowerSlot];
    const SoundSource& reducedEngine = reduced.EngineSound.OnLoadBank[reduced.EngineSound.LowerSlot];
    // Asserted, because finding the engine stopped later proves nothing unless it was running
    // here.
    ASSERT_EQ(State(fullEngine), AL_PLAYING);
    ASSERT_EQ(State(reducedEngine), AL_PLAYING);

    PauseCarAudio(reduced, ReducedEngineSet);
    // Pausing treats the sounds differently: the loops keep their position as AL_PAUSED, while the
    // horn and engine are stopped outright.
    ExpectHalted(reduced, AL_PAUSED, "paused car");
    ExpectLoops(full, AL_PLAYING, "other car");
    EXPECT_EQ(State(full.CarSounds[CarSoundHorn]), AL_PLAYING);
    EXPECT_EQ(State(fullEngine), AL_PLAYING);

    ResetCarAudio(full, FullEngineSet);
    ExpectHalted(full, AL_STOPPED, "reset car");
    ExpectLoops(reduced, AL_PAUSED, "other car");

    ResumeCarAudio(reduced);
    ExpectLoops(reduced, AL_PLAYING, "resumed car");
    // The reset car's loops are stopped, not paused, and resuming the other car must not start
    // them.
    ExpectLoops(full, AL_STOPPED, "other car");
}

TEST_F(CarSoundsAl, InterfaceSoundsLoadAsOneShotsAtTheEffectsVolume)
{
    // Set before loading, since the loader is what applies it to the gains checked below.
    SoundVolume = 0.4f;
    LoadInterfaceSounds();
    for (const InterfaceSoundFile& file : InterfaceSoundFiles) {
        ALint looping = -1, size = 0;
        alGetSourcei(file.Sound->Source, AL_LOOPING, &looping);
        alGetBufferi(file.Sound->Buffer, AL_SIZE, &size);
        EXPECT_EQ(looping, AL_FALSE) << file.Path;
        EXPECT_GT(size, 0) << file.Path;
    }
    EXPECT_EQ(Gain(CrashSoundSoft), 1.0f);
    EXPECT_EQ(Gain(FlagSound), 0.4f);
    EXPECT_EQ(Gain(MenuSound14), 0.4f);
    SoundVolume = 0.0f;
}

TEST_F(CarSoundsAl, MenuVolumeLeavesCrashesAndMusicAlone)
{
    LoadInterfaceSounds();
    SoundSource music;   // the music keeps the gain its own volume gave it
    music.Load("base/sound/menu4.sbs", 1);
    music.SetGain(0.9f);
    // Each preset gain differs from the 0.6 applied below, so an unwanted write to any of them
    // shows.
    CrashSoundSoft.SetGain(0.25f);
    CrashSoundHard.SetGain(0.75f);
    SoundVolume = 0.6f;
    SetMenuSoundVolume();
    EXPECT_EQ(Gain(CrashSoundSoft), 0.25f);
    EXPECT_EQ(Gain(CrashSoundHard), 0.75f);
    EXPECT_EQ(Gain(music), 0.9f);
    for (int i = 2; i < kInterfaceSoundCount; ++i)
        EXPECT_EQ(Gain(*InterfaceSoundFiles[i].Sound), 0.6f) << InterfaceSoundFiles[i].Path;
    // The fixture does not know this local source, so the test unloads it.
    music.Unload();
    SoundVolume = 0.0f;
}
