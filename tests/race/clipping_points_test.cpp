// Clipping points: the file, the knock rule with its sound, the animation, and the flags drawn
// from above under a GL context.
#include <AL/al.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "content/track_loading.h"
#include "content/vertex_cache.h"
#include "input/photo_camera.h"
#include "race/clipping_points.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/support/al_test.h"
#include "tests/support/gl_test.h"

namespace {

// Track folders of their own for the tests that write, which may run side by side.
constexpr int kEmptyTrack = 9871;
// The saving test also uses the next number, 9882, as a track whose folder does not exist.
constexpr int kSavedTrack = 9881;

// Stands for a body in the race world; the flags never touch it.
PhysRigidDynamic* const kSomeBody = reinterpret_cast<PhysRigidDynamic*>(alignof(PhysRigidDynamic) * 16);

// A car at centre moving at velocity, its wheels 1.5 units ahead and behind and 0.8 to each side.
void PlaceCar(int car, const PxVec3& centre, const PxVec3& velocity, const PxVec3& forward = PxVec3(1, 0, 0))
{
    CSampleCar& c = Cars[car];
    // A body that is not null counts the car as taking part. This one points at no object, so it
    // must never be followed, and the fixtures set it back to null in TearDown.
    c.Body = kSomeBody;
    c.RenderPose = PxTransform(centre, PxQuat());
    c.RenderLinearVelocity = velocity;
    c.RenderForwardAxis = forward;
    // Up x forward gives -z for a car facing +x, so the sign is turned. Wheel 0 of such a car at
    // the origin then stands at (1.5, 0, 0.8); wheels 0 and 1 are in front, and the even ones are
    // on this side.
    const PxVec3 side = PxVec3(0, 1, 0).cross(forward) * -1.0f;   // +z for a car facing +x
    c.RenderWheelMountsWorld[0] = centre + forward * 1.5f + side * 0.8f;
    c.RenderWheelMountsWorld[1] = centre + forward * 1.5f - side * 0.8f;
    c.RenderWheelMountsWorld[2] = centre - forward * 1.5f + side * 0.8f;
    c.RenderWheelMountsWorld[3] = centre - forward * 1.5f - side * 0.8f;
}

// Starts each test with one flag at the origin, car 0 standing over it with a velocity of 10 along
// +x, and car 1 500 units away, too far to matter until a test moves it. Nothing is knocked until
// a test calls KnockClippingPoint.
class ClippingPointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 2;
        SoundVolume = 0.0f;
        PhotoMode = 0;
        for (ClippingPoint& p : ClippingPoints) ResetClippingPoint(p);
        Flag().Index = 0;
        Flag().Position = {0.0f, 0.3f, 0.0f};
        PlaceCar(0, PxVec3(0, 0.5f, 0), PxVec3(10, 0, 0));
        PlaceCar(1, PxVec3(500, 0, 0), PxVec3(0, 0, 0));
    }
    void TearDown() override
    {
        for (CSampleCar& car : Cars) car.Body = nullptr;
        ResetRaceSession(CurrentSession);
    }
    static ClippingPoint& Flag() { return ClippingPoints[12]; }
};

TEST_F(ClippingPointsTest, TheFootprintReachesOneAndAHalfUnitsBeyondEachAxle)
{
    struct Case {
        float X, Z;
        // The wheels stand 1.5 from the centre, so the covered length ends at 1.5 + 1.5 = 3 and
        // the width at the wheels' 0.8. The point's height of 7 plays no part.
        bool Covered;
    } const cases[] = {{0, 0, true}, {2.9f, 0, true}, {3.1f, 0, false}, {-2.9f, 0.7f, true},
                       {-3.1f, 0, false}, {0, 0.9f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CarCoversGroundPoint(0, {c.X, 7.0f, c.Z}), c.Covered) << c.X << ", " << c.Z;
}

TEST_F(ClippingPointsTest, OnlyCarsWithinTwentyUnitsDecide)
{
    for (float distance : {19.9f, 20.0f}) {
        ResetClippingPoint(Flag());
        Flag().Index = 0;
        Flag().Position = {0, 0, 0};
        // The flag begins knocked, and a car that is near without covering it raises it again. So
        // 0 means the car was considered and 1 means it was ignored; at exactly 20 units it is
        // ignored.
        Flag().Knocked = 1;
        PlaceCar(0, PxVec3(0, 0, distance), PxVec3(0, 0, 0));
        KnockClippingPoint(Flag());
        EXPECT_EQ(Flag().Knocked, distance < 20.0f ? 0 : 1) << distance;
    }
}

TEST_F(ClippingPointsTest, TheLaterOfTwoNearCarsDecides)
{
    // Cars are taken in the order of their slots and each near one overwrites the result. Car 0
    // covers the flag and knocks it, then car 1, 10 units to the side, sets it upright.
    PlaceCar(1, PxVec3(0, 0.5f, 10), PxVec3(0, 0, 0));   // near, covering nothing
    KnockClippingPoint(Flag());
    EXPECT_EQ(Flag().Knocked, 0) << "the second car raises what the first knocked";
    EXPECT_EQ(Flag().PitchTarget, 0.0f);
    EXPECT_NEAR(Flag().Yaw, 90.0f, 0.01f) << "the first car's knock still turned it";

    // At 0.3 to the side the flag is within the 0.8 half-width. Car 1 comes last again, so its
    // speed of 0 decides the rate although car 0 is moving.
    PlaceCar(1, PxVec3(0, 0.5f, 0.3f), PxVec3(0, 0, 0));   // now covering it too
    KnockClippingPoint(Flag());
    EXPECT_EQ(Flag().Knocked, 1);
    EXPECT_EQ(Flag().PitchTarget, 90.0f);
    EXPECT_FLOAT_EQ(Flag().EaseRate, 1.0f) << "the standing car tilts it at the base rate";
}

TEST_F(ClippingPointsTest, AKnockedFlagTurnsWithAMovingCarOnly)
{
    KnockClippingPoint(Flag());
    // A yaw of 0 points along +z, so a car moving along +x turns the flag by 90 degrees.
    EXPECT_NEAR(Flag().YawTarget, 90.0f, 0.01f);   // +z onto +x
    PlaceCar(0, PxVec3(0, 0.5f, 0), PxVec3(0, 0, 1.5f));
    KnockClippingPoint(Flag());
    EXPECT_NEAR(Flag().YawTarget, 90.0f, 0.01f) << "at 1.5 units/s it keeps its first direction";
    PlaceCar(0, PxVec3(0, 0.5f, 0), PxVec3(0, 0, -5.0f));
    KnockClippingPoint(Flag());
    // Straight back along -z is the same direction as 180 and as -180, so the sign is left open.
    EXPECT_NEAR(std::fabs(Flag().YawTarget), 180.0f, 0.01f);
    EXPECT_NEAR(Flag().Yaw, 90.0f, 0.01f) << "the yaw eases, only a new knock sets it";
}

TEST_F(ClippingPointsTest, ACarLeftOutOfTheRaceKnocksNothing)
{
    // Without a body the car is skipped, although its position still covers the flag.
    Cars[0].Body = nullptr;
    KnockClippingPoint(Flag());
    EXPECT_EQ(Flag().Knocked, 0);
}

TEST_F(ClippingPointsTest, TheAnimationStopsAtItsTargets)
{
    ClippingPoint& flag = Flag();
    // The step at this rate is larger than the 90 degrees left, so the pitch has to stop at its
    // target instead of passing it.
    flag.Pitch = 0.0f, flag.PitchTarget = 90.0f, flag.EaseRate = 60.0f;   // a fall that would overshoot
    flag.Yaw = 10.0f, flag.YawTarget = 40.0f;
    AnimateClippingPoint(flag, 1.0f);
    EXPECT_EQ(flag.Pitch, 90.0f);
    // The yaw closes a twentieth of its gap of 30: 10 + 1.5. It does not follow EaseRate, which is
    // 60 here.
    EXPECT_FLOAT_EQ(flag.Yaw, 11.5f);
    flag.PitchTarget = 0.0f;   // a rise that would overshoot
    AnimateClippingPoint(flag, 1.0f);
    EXPECT_EQ(flag.Pitch, 0.0f);
    flag.EaseRate = 1.0f, flag.PitchTarget = 90.0f;
    AnimateClippingPoint(flag, 2.0f);
    // At a rate of 1, a time of 2 covers a twentieth of the 90 degrees: 4.5.
    EXPECT_FLOAT_EQ(flag.Pitch, 4.5f);
}

// Each test removes only the track folder it made: the tests run side by side in one content
// folder.
class ClippingPointSaving : public ClippingPointsTest {
protected:
    // Remembers the folder so that TearDown can remove it even when the test stops early at a
    // failed assertion.
    void MakeTrackFolder(int track)
    {
        std::filesystem::create_directories(TrackFolder(track));
        MadeTrack = track;
    }
    void TearDown() override
    {
        // -1 means that the test made no folder and nothing may be removed.
        if (MadeTrack >= 0)
            std::filesystem::remove_all(TrackFolder(MadeTrack));
        ClippingPointsTest::TearDown();
    }
    int MadeTrack = -1;
};

TEST_F(ClippingPointSaving, AMissingOrEmptyFileGivesNoPoint)
{
    const ClippingPoint fresh;
    EXPECT_EQ(fresh.Index, -1) << "a slot no file has filled is empty";
    // The folder must not exist yet, so this shows what loading does without a file: it puts each
    // slot back to its empty state instead of keeping old points. The folder is made only after
    // these checks.
    LoadClippingPoints(kEmptyTrack);
    for (const ClippingPoint& p : ClippingPoints) {
        EXPECT_EQ(p.Index, -1);
        EXPECT_EQ(p.Position.y, -1000000.0f);
        EXPECT_EQ(p.LastHitTime, -100.0f);
    }
    MakeTrackFolder(kEmptyTrack);
    FlagFileRecord empty[kClippingPointCount];
    // A written record with a negative index is an empty slot too, even though its position holds
    // ordinary values.
    for (FlagFileRecord& r : empty) r = {-1, 1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(WriteFlagFile(FlagFilePath(kEmptyTrack), empty));
    LoadClippingPoints(kEmptyTrack);
    for (const ClippingPoint& p : ClippingPoints) EXPECT_LT(p.Index, 0);
}

TEST_F(ClippingPointSaving, SavedPointsLoadBackBitForBit)
{
    MakeTrackFolder(kSavedTrack);
    for (int k = 0; k < kClippingPointCount; ++k) {
        ClippingPoints[k].Index = k % 4 == 0 ? -1 : k * 3;
        // Bits are compared later, so the values include hard cases: for k = 0 the y is -0.0,
        // which equals 0.0 in a normal comparison but has other bits, and 1e-30 would be lost in a
        // short decimal form.
        ClippingPoints[k].Position = {k * 1.1f, -0.1f * k, 1e-30f * k};
    }
    ClippingPoint saved[kClippingPointCount];
    std::copy(std::begin(ClippingPoints), std::end(ClippingPoints), saved);
    ASSERT_EQ(SaveClippingPoints(kSavedTrack), 0);
    // Made wrong on purpose: the file holds neither field, so loading has to reset them.
    for (ClippingPoint& p : ClippingPoints) p.Knocked = 1, p.LastHitTime = 5.0f;
    LoadClippingPoints(kSavedTrack);
    for (int k = 0; k < kClippingPointCount; ++k) {
        EXPECT_EQ(ClippingPoints[k].Index, saved[k].Index);
        EXPECT_EQ(std::memcmp(&ClippingPoints[k].Position, &saved[k].Position, sizeof(Vector3)), 0) << k;
        EXPECT_EQ(ClippingPoints[k].Knocked, 0);
        EXPECT_EQ(ClippingPoints[k].LastHitTime, -100.0f);
    }
    // SaveClippingPoints reports success as 0 and does not create the folder itself.
    EXPECT_NE(SaveClippingPoints(kSavedTrack + 1), 0) << "no folder to write into";
}

class ClippingPointSoundAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        // Needs the sound context that AlTest::SetUp prepares, so it comes after it.
        FlagSound.Load("base/sound/flag.sbs", 0);
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 1;
        SoundVolume = 0.5f;
    }
    void TearDown() override
    {
        FlagSound.Unload();
        Cars[0].Body = nullptr;
        ResetRaceSession(CurrentSession);
        SoundVolume = 0.0f;
    }
};

TEST_F(ClippingPointSoundAl, TheKnockSoundsLouderForAFasterCar)
{
    struct Case {
        // The gains fit 0.2 + 0.024 x speed, at most 1: 16.7 gives 0.2 + 0.4008, and 33.4 would
        // give 1.0016 and is cut. The volume of 0.5 then scales them, so 0.6008 is heard as
        // 0.3004.
        float Speed, Gain;
    } const cases[] = {{0.0f, 0.2f}, {16.7f, 0.6008f}, {33.4f, 1.0f}, {80.0f, 1.0f}};
    for (const Case& c : cases) {
        // A new flag for each case, because only one that is still standing can be knocked and set
        // the gain.
        ClippingPoint flag;
        flag.Index = 0;
        flag.Position = {3.0f, 0.0f, 1.0f};
        PlaceCar(0, PxVec3(3, 0.5f, 1), PxVec3(c.Speed, 0, 0));
        KnockClippingPoint(flag);
        ALfloat gain = 0.0f, position[3];
        alGetSourcef(FlagSound.Source, AL_GAIN, &gain);
        alGetSource3f(FlagSound.Source, AL_POSITION, &position[0], &position[1], &position[2]);
        EXPECT_NEAR(gain, c.Gain * SoundVolume, 1e-4f) << c.Speed;
        EXPECT_FLOAT_EQ(position[0], 3.0f);
        KnockClippingPoint(flag);   // still down: no second knock
        EXPECT_EQ(flag.Knocked, 1);
    }
}

class ClippingPointFlagsGl : public GlTest {
protected:
    static constexpr int kSize = 128;

    void SetUp() override
    {
        GlTest::SetUp();
        // The model is loaded by the first test that needs it and stays for the later ones, so the
        // load must not be repeated.
        if (!ObjectModel) {
            ObjectModel = new MilkshapeModel();
            ASSERT_TRUE(ObjectModel->Load("base/objects/object0.sbm"));
            LoadVertexCache(ObjectModel, "base/objects/object0.sbm");
            ObjectModel->UploadBuffers();
        }
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 1;
        for (ClippingPoint& p : ClippingPoints) ResetClippingPoint(p);
        // Seen from straight above: +x to the right, +z downwards.
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Shows 12 units across 128 pixels, about 10.7 pixels per unit. The view does not depend
        // on RenderCameraEye, so moving the eye changes only which flags are drawn, not where they
        // appear.
        glOrtho(-6, 6, -6, 6, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        // White without texture or lighting on a black ground, so LitSides can tell the flag from
        // the background by the red channel alone.
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        Cars[0].Body = nullptr;
        PhotoMode = 0;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
    }
    // Lit pixels right of, left of, above and below the centre, beyond the banner's reach.
    static void LitSides(int sides[4])
    {
        static uint8_t pixels[kSize * kSize * 4];
        // The first row read is the bottom one, so a positive dy is the upper part of the screen,
        // which is -z in this view.
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        sides[0] = sides[1] = sides[2] = sides[3] = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (pixels[(y * kSize + x) * 4] < 128)
                    continue;
                const int dx = x - kSize / 2, dy = y - kSize / 2;
                // 20 pixels are about 1.9 units. A corner pixel can count for two sides.
                sides[0] += dx > 20, sides[1] += dx < -20, sides[2] += dy > 20, sides[3] += dy < -20;
            }
    }
};

TEST_F(ClippingPointFlagsGl, AKnockedFlagLiesAlongTheCarsMotion)
{
    struct Case {
        PxVec3 Velocity;
        int Side;   // right, left, up, down on the screen
    } const cases[] = {{{12, 0, 0}, 0}, {{-12, 0, 0}, 1}, {{0, 0, -12}, 2}, {{0, 0, 12}, 3}};
    RenderFrameTime = 1.0;
    RenderCameraEye = {0, 30, 0};
    for (const Case& c : cases) {
        ClippingPoint& flag = ClippingPoints[0];
        ResetClippingPoint(flag);
        flag.Index = 0;
        flag.Position = {0, 0, 0};
        PlaceCar(0, PxVec3(0, 0.5f, 0), c.Velocity, c.Velocity.getNormalized());
        // The car stays over the flag, so the first pass knocks it and the rest only ease it; 300
        // are enough for the pitch to reach 90.
        for (int frame = 0; frame < 300; ++frame)
            UpdateClippingPointFlags();   // no model drawn in this pass's program; the knock and the fall
        EXPECT_NEAR(flag.Pitch, 90.0f, 1e-3f);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawClippingPointFlags();
        int sides[4];
        LitSides(sides);
        // The flag must show on the side the car moves toward and on none of the others, which
        // catches a yaw with the wrong sign or a swapped axis.
        for (int side = 0; side < 4; ++side)
            if (side == c.Side)
                EXPECT_GT(sides[side], 20) << "side " << side;
            else
                EXPECT_EQ(sides[side], 0) << "side " << side << " for the fall toward " << c.Side;
    }
}

TEST_F(ClippingPointFlagsGl, PhotoModeFreezesTheFlags)
{
    ClippingPoint& flag = ClippingPoints[3];
    flag.Index = 0;
    flag.Position = {0, 0, 0};
    PlaceCar(0, PxVec3(0, 0.5f, 0), PxVec3(12, 0, 0));
    PhotoMode = 1;
    RenderFrameTime = 1.0;
    UpdateClippingPointFlags();
    // The knock is still noticed in photo mode, but the flag does not begin to fall, although the
    // frame time is 1.
    EXPECT_EQ(flag.Knocked, 1);
    EXPECT_EQ(flag.Pitch, 0.0f);
}

TEST_F(ClippingPointFlagsGl, TheShadowPassDrawsOnlyFlagsNearTheCamera)
{
    ClippingPoint& flag = ClippingPoints[0];
    flag.Index = 0;
    flag.Position = {0, 0, 0};
    // Laid down by hand toward +x, so it shows on the right without a car or any animation.
    flag.Pitch = 90.0f;
    flag.Yaw = 90.0f;
    for (float distance : {79.0f, 81.0f}) {
        RenderCameraEye = {0, 0, distance};
        glClear(GL_COLOR_BUFFER_BIT);
        DrawClippingPointFlags();
        int sides[4];
        LitSides(sides);
        // The limit lies at 80 units from the eye: at 79 the flag is drawn, at 81 it is left out.
        EXPECT_EQ(sides[0] > 0, distance < 80.0f) << distance;
    }
}

} // namespace
