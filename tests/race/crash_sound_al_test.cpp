/*
 * Feeds hand-made contacts between a car and the ground into the contact callback, then reads the
 * result back from the crash sound's OpenAL source. The fixture prepares the car, the physics
 * world and the sound, Hit delivers one impact and Gain asks the source for its volume. The order
 * of the hits matters, because the callback weighs each against the impulse remembered from an
 * earlier one.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include "audio/interface_sounds.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/support/al_test.h"

namespace {

class CrashSoundAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        InitCarCatalogue();
        SetupNewCar(0, ActiveCar);
        ASSERT_TRUE(InitMenuPhysics());
        CurrentSession.RacerCount = 1;
        SoundVolume = 1.0f;
        CrashImpulseLast[0] = CrashImpulseLast[1] = 0.0f;
        CrashSoundSoft.Load("base/sound/car_crash_0.sbs", 0);
    }
    void TearDown() override
    {
        CrashSoundSoft.Stop();
        ReleasePhysics();
        CurrentSession.RacerCount = 0;
    }

    // Calls the callback directly with no simulation step, so the impulse is known exactly: it
    // lies wholly along y, and its magnitude is the number passed in.
    static void Hit(float impulse, const PxVec3& at)
    {
        PhysContactPairPoint point;
        point.position = at;
        point.impulse = PxVec3(0.0f, impulse, 0.0f);
        PhysContactPairHeader header;
        header.actors[0] = Cars[0].Body;
        header.actors[1] = MenuGroundPlane;
        PhysContactPair pair;
        pair.contactCount = 1;
        pair.points = &point;
        ContactCallback.onContact(header, &pair, 1);
    }

    static float Gain()
    {
        ALfloat gain = 0.0f;
        alGetSourcef(CrashSoundSoft.Source, AL_GAIN, &gain);
        return gain;
    }
};

TEST_F(CrashSoundAl, APlayingCrashRestartsOnlyForAStrongerImpact)
{
    Hit(1000.0f, PxVec3(4.0f, 1.0f, -2.0f));
    ASSERT_TRUE(CrashSoundSoft.IsPlaying());
    EXPECT_FLOAT_EQ(CrashImpulseLast[0], 1000.0f);
    // At full volume the gain is the impulse times 0.00067, so 1000 gives 0.67 and 1400 gives
    // 0.938.
    EXPECT_NEAR(Gain(), 0.67f, 1e-5f);
    ALfloat position[3] = {};
    alGetSourcefv(CrashSoundSoft.Source, AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 4.0f);
    EXPECT_FLOAT_EQ(position[2], -2.0f);

    Hit(800.0f, PxVec3());
    EXPECT_FLOAT_EQ(CrashImpulseLast[0], 1000.0f) << "a weaker impact leaves the playing sound alone";
    EXPECT_NEAR(Gain(), 0.67f, 1e-5f);

    Hit(1400.0f, PxVec3());
    EXPECT_FLOAT_EQ(CrashImpulseLast[0], 1400.0f);
    EXPECT_NEAR(Gain(), 1400.0f * 0.00067f, 1e-5f);

    // Once the sound has stopped any impact starts it again.
    CrashSoundSoft.Stop();
    // 200 is far below the remembered 1400, so it gets through because the sound has stopped, not
    // because of its strength.
    Hit(200.0f, PxVec3());
    EXPECT_FLOAT_EQ(CrashImpulseLast[0], 200.0f);
}

}  // namespace
