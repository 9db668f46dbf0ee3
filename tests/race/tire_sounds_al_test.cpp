// The car model's sounds on OpenAL: tyre squeal, grass and roll loops from the step's sums, the
// gear sound on a shift, and the two finish sounds of the session.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/car_sounds.h"
#include "audio/interface_sounds.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "online/online_race.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/world_step.h"
#include "screens/screen_driver.h"
#include "tests/audio/al_readback.h"
#include "tests/race/car_fixture.h"
#include "tests/support/al_test.h"

namespace {

// Car 0 with loaded sounds but no physics world. The sound and engine volumes differ on purpose,
// so a gain read back from a source tells which of the two scaled it.
class CarSoundsRaceAl : public AlTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the sounds loaded below need a current OpenAL
        // context.
        AlTest::SetUp();
        ApplyDefaultSettings();
        SoundVolume = 0.5f;
        EngineVolume = 0.8f;
        ResetRaceSession(CurrentSession);
        SetUpCarWithoutWorld(car, Record);
        LoadCarSounds(car.Audio());
        TargetScreen = ScreenRace;
    }
    void TearDown() override
    {
        for (SoundSource& sound : car.Audio().CarSounds)
            sound.Unload();
        UnloadInterfaceSounds();
        // Cars[0] is global and outlives the fixture, while Record dies with it; a pointer left
        // here would dangle in the next test.
        car.Record = nullptr;
    }

    CSampleCar& car = Cars[0];
    CarRecord Record;
};

TEST_F(CarSoundsRaceAl, TyreLoopsFollowTheStepsSums)
{
    // Clearing first leaves the sums that are not set below at zero, which is why the SC and grass
    // roll loops are expected silent.
    car.Work.ClearSums();
    car.Work.SkidGain = 1.7f;   // clamped to 1
    car.Work.SkidPitch = 0.9f;
    car.Work.GrassGain = 0.25f;
    car.Work.GrassPitch = 1.2f;
    car.Work.ScPitch = 0.8f;
    car.Work.AsphaltRoll = 0.4f;
    car.UpdateTireSounds();
    const SoundSource* sounds = car.Audio().CarSounds;
    // Gain is the clamped sum times the sound volume of 0.5: 1.7 becomes 1 and gives 0.5, 0.25
    // gives 0.125 and 0.4 gives 0.2. Pitches pass through unscaled, even for the silent SC loop.
    EXPECT_FLOAT_EQ(Gain(sounds[CarSoundSB]), 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(sounds[CarSoundSB], AL_PITCH), 0.9f);
    EXPECT_FLOAT_EQ(Gain(sounds[CarSoundSkidGrass]), 0.125f);
    EXPECT_FLOAT_EQ(SourceFloat(sounds[CarSoundSkidGrass], AL_PITCH), 1.2f);
    EXPECT_FLOAT_EQ(Gain(sounds[CarSoundSC]), 0.0f);
    EXPECT_FLOAT_EQ(SourceFloat(sounds[CarSoundSC], AL_PITCH), 0.8f);
    EXPECT_FLOAT_EQ(Gain(sounds[CarSoundRollAsphalt]), 0.2f);
    EXPECT_FLOAT_EQ(Gain(sounds[CarSoundRollGrass]), 0.0f);
    EXPECT_EQ(State(sounds[CarSoundSB]), AL_PLAYING) << "the loops keep running";
}

TEST_F(CarSoundsRaceAl, AShiftPlaysTheGearSoundAtTheEngineVolume)
{
    // The last gear and the current one differ, which is what makes the updates below see a shift.
    car.LastGearIndex = 1;
    car.Gear = 2;
    car.UpdateEngineLimits(0.0f);
    car.UpdateClutch();
    const SoundSource& gear = car.Audio().CarSounds[CarSoundGear];
    EXPECT_EQ(State(gear), AL_PLAYING);
    // The sound volume would give 0.5 here, so 0.8 shows that the engine volume alone sets this
    // gain.
    EXPECT_FLOAT_EQ(Gain(gear), 0.8f);
}

TEST_F(CarSoundsRaceAl, TheFinishPlaysTheGradeAndMoneySounds)
{
    // The sources must exist before the finish, since it is the update itself that starts them.
    LoadInterfaceSounds();
    ResetOnlineRace();
    CurrentSession.RacerCount = 1;
    CurrentSession.Racers[0].MemberState = 3;
    CurrentSession.RaceClock = 10.5;
    CurrentSession.RaceStarted = 1;
    CurrentSession.SessionTime = 10;
    // The elapsed time stands 0.001 short of the session time, so a single update carries it over
    // the end and the finish happens within that call.
    CurrentSession.SessionElapsed = 9.999;
    UpdateOnlineRace(1.0);
    ASSERT_TRUE(CurrentSession.RaceFinished);
    EXPECT_EQ(State(DriftGradeSound), AL_PLAYING);
    EXPECT_EQ(State(UiSoundMoney), AL_PLAYING);
}

// The race step sets the tyre loops once, when its sub-steps are done, from the last one's sums:
// a car sliding sideways over the showroom floor squeals and rolls.
class TyreLoopsRaceStepAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        InitCarCatalogue();
        ApplyDefaultSettings();
        SoundVolume = 0.5f;
        EngineVolume = 0.0f;
        ResetRaceSession(CurrentSession);
        // The car record is filled before the physics world is made, and the racer is entered
        // after it, so the steps in the test find a complete car.
        SetupNewCar(0, ActiveCar);
        ASSERT_TRUE(InitMenuPhysics());
        CurrentSession.RacerCount = 1;
        CurrentSession.Racers[0].CarIndex = 0;
        CurrentSession.Racers[0].Kind = -1;   // no controller: the car keeps what it is given
        TargetScreen = ScreenRace;
    }
    void TearDown() override
    {
        ReleasePhysics();
        for (SoundSource& sound : Cars[0].Audio().CarSounds)
            sound.Unload();
        // The session is global: with the count at zero, later tests do not step a car whose
        // physics has been released.
        CurrentSession.RacerCount = 0;
    }
};

TEST_F(TyreLoopsRaceStepAl, TheStepEndsWithTheLastSubStepsSums)
{
    CSampleCar& car = Cars[0];
    // Thirty steps are half a second, time for the suspension to settle so that the wheels carry
    // load when the slide starts.
    for (int k = 0; k < 30; ++k)
        RunSimulationStep(1.0f / 60.0f);   // standing on its wheels
    car.Body->setLinearVelocity(PxVec3(0.0f, 0.0f, 12.0f));
    // One step of 1/60 s runs ten sub-steps. The sums left in Work afterwards are those of the
    // tenth, and the loops must match them.
    RunSimulationStep(1.0f / 60.0f);
    const SoundSource* sounds = car.Audio().CarSounds;
    // With zero sums the gain comparisons below could also hold for loops that were never set, so
    // the test first makes sure of a real slide.
    ASSERT_GT(car.Work.SkidGain, 0.0f);
    ASSERT_GT(car.Work.AsphaltRoll, 0.0f);
    // The clamp is repeated here because a hard slide can bring the sum above 1.
    EXPECT_FLOAT_EQ(Gain(sounds[CarSoundSB]), std::min(car.Work.SkidGain, 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(sounds[CarSoundSB], AL_PITCH), car.Work.SkidPitch);
    EXPECT_FLOAT_EQ(Gain(sounds[CarSoundRollAsphalt]), std::min(car.Work.AsphaltRoll, 1.0f) * 0.5f);
}

}  // namespace
