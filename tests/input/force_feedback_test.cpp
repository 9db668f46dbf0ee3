/*
 * Follows the steering force from the race value to the magnitude sent to the wheel, and from
 * there to an SDL haptic level. Virtual controllers have no haptics, so a creator function is
 * swapped in whose effect records each magnitude. The tests then compare that record with the
 * force, the scale setting, the screen and the chosen device.
 */
#include <vector>

#include "career/settings_file.h"
#include "input/force_feedback.h"
#include "race/steering_feedback.h"
#include "screens/screen_driver.h"
#include "tests/support/input_fixture.h"

namespace {
// Shared at file level because the creator is a plain function that gets just the device, so it
// cannot pass a test's own list to the effect.
std::vector<int32_t> SentMagnitudes;

class RecordingForce : public ConstantForceEffect {
public:
    bool Update(int32_t magnitude) override
    {
        SentMagnitudes.push_back(magnitude);
        return true;
    }
};

ConstantForceEffect* CreateRecordingForce(PlatformDevice*)
{
    // The caller receives the new object; the tests keep no pointer to it and see its work through
    // the list alone.
    return new RecordingForce;
}
} // namespace

class ForceFeedback : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        SentMagnitudes.clear();
        CurrentScreen = TargetScreen = ScreenRace;
        FeedbackDevice = 2;
    }
    void TearDown() override
    {
        InputTest::TearDown();
        // The creator is not tied to a fixture object, so leaving it in place would hand recording
        // effects to later tests.
        PlatformReplaceConstantForceCreator(nullptr);
    }

    // A controller set up the way the start-up does it, with the given force creator.
    InputDevice& SetUpWheel(int slot, ConstantForceCreator creator)
    {
        // Has to be in place before the controller is initialised, as the effect is available once
        // InitJoystick has run.
        PlatformReplaceConstantForceCreator(creator);
        InputDevice& wheel = *InputDevices[slot];
        wheel.Joystick = PlatformOpenController(AttachVirtualController("Feedback Wheel"));
        wheel.DeviceIndex = slot;
        wheel.InitJoystick();
        return wheel;
    }
};

TEST_F(ForceFeedback, RaceForceScaledBySetting)
{
    InputDevice& wheel = SetUpWheel(2, CreateRecordingForce);
    ASSERT_EQ(wheel.ForceFeedbackAvailable, 1);
    // The magnitude is force times scale times 10000, with the fraction dropped: 0.33333 gives
    // 3333. A scale of 2 gives 16000, so the range is not limited at this stage.
    const struct { float Force, Scale; int32_t Sent; } cases[] = {
        {0.5f, 1.0f, 5000}, {-1.0f, 1.0f, -10000}, {0.8f, 2.0f, 16000}, {0.33333f, 1.0f, 3333}};
    for (const auto& c : cases) {
        SteeringForceFeedback = c.Force;
        ControllerTuning[TuneFeedbackScale] = c.Scale;
        UpdateForceFeedback();
        ASSERT_FALSE(SentMagnitudes.empty());
        EXPECT_EQ(SentMagnitudes.back(), c.Sent) << c.Force << " x " << c.Scale;
        EXPECT_EQ(wheel.ForceX, c.Sent);
    }
}

TEST_F(ForceFeedback, NoForceOutsideTheRace)
{
    SetUpWheel(2, CreateRecordingForce);
    SteeringForceFeedback = 1.0f;
    TargetScreen = 101;   // pausing: the target changed first
    UpdateForceFeedback();
    CurrentScreen = 101;
    UpdateForceFeedback();
    // Both calls send a zero instead of staying silent, so the wheel does not go on with its last
    // force.
    EXPECT_EQ(SentMagnitudes, (std::vector<int32_t>{0, 0}));
}

TEST_F(ForceFeedback, OnlyAWorkingEffectInRangeReceivesForce)
{
    SetUpWheel(2, CreateRecordingForce);
    SteeringForceFeedback = 0.5f;
    // The first four lie outside the controller slots 0 to 9; slot 3 is in range but has no effect
    // set up.
    for (int32_t device : {-1, 10, 14, 1000000, 3}) {
        FeedbackDevice = device;
        UpdateForceFeedback();
    }
    EXPECT_TRUE(SentMagnitudes.empty());
    // SDL's virtual controllers have no haptics: the wheel gets no effect and no force.
    InputDevice& plain = SetUpWheel(5, nullptr);
    EXPECT_EQ(plain.ForceFeedbackAvailable, 0);
    FeedbackDevice = 5;
    UpdateForceFeedback();
    EXPECT_TRUE(SentMagnitudes.empty());
}

TEST(HapticLevel, MagnitudeToSdlLevel)
{
    // 10000 is full level: 5000 * 32767 / 10000 is 16383.5, cut to 16383. Larger magnitudes stay
    // at full level, and the last case would overflow 32 bits if it were multiplied before being
    // limited.
    const struct { int32_t Magnitude; int16_t Level; } cases[] = {
        {0, 0}, {10000, 32767}, {-10000, -32767}, {5000, 16383}, {25000, 32767}, {-2000000000, -32767}};
    for (const auto& c : cases)
        EXPECT_EQ(HapticLevelForMagnitude(c.Magnitude), c.Level) << c.Magnitude;
}
