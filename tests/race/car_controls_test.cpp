// The player's car controller on the keyboard and the mouse: the steering assist and lock, the
// key ramps that make pedals of keys, the manual gear, the chat line holding the inputs.
#include <gtest/gtest.h>

#include "app/clocks.h"
#include "career/settings_file.h"
#include "input/control_codes.h"
#include "input/device_states.h"
#include "input/driving_controls.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/race/car_fixture.h"
#include "tests/support/drift_pattern.h"
#include "tests/support/input_fixture.h"

namespace {

class CarControls : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        ApplyDefaultSettings();
        SoundVolume = EngineVolume = 0.0f;
        ResetRaceSession(CurrentSession);
        SetUpCarWithoutWorld(car, Record);
        Keyboard();
        ChatInputActive = 0;
        FrameTime = 1.0;
        car.Throttle = car.Brake = car.Handbrake = 0.0f;
        Step();   // the pedal positions follow the keys from race to race: bring them to rest
        Step();
    }

    void TearDown() override
    {
        car.Record = nullptr;
        InputTest::TearDown();
    }

    void Hold(int scanCode, bool down) { Keyboard().KeyState[scanCode] = down ? kControlDown : 0; }
    void Step()
    {
        PublishDeviceStates();
        car.ApplyControls();
    }
    float Lock() const { return car.SteeringRange * (0.204f * car.UpgradeFactor(SteeringUpgrade) + 0.816f); }

    CSampleCar& car = Cars[0];
    CarRecord Record;
};

TEST_F(CarControls, SteeringAssistNarrowsTheLockWithSpeed)
{
    ControllerTuning[TuneSteeringLinearity] = 0.0f;
    const struct { int32_t Assist; float Speed; bool Mouse; float Limit; } cases[] = {
        {1, 0.0f, false, 1.02f},      // at rest the lock, at most 1.02
        {1, 64.3f, false, 0.102f},    // straight at speed: a tenth of it
        {0, 64.3f, false, 1.02f},     // assist off
        {1, 64.3f, true, 1.02f},      // the mouse on both steering slots is never narrowed
    };
    for (const auto& c : cases) {
        SteeringAssist = c.Assist;
        car.Speed = c.Speed;
        car.LinearVelocity = car.ForwardAxis * c.Speed;
        if (c.Mouse) {
            Bindings[BindSteerLeft] = Bindings[BindSteerRight] = kMouseAxisCode;
            Mouse().MouseState.X = -1000;   // far left
        } else {
            ApplyDefaultSettings();
            ControllerTuning[TuneSteeringLinearity] = 0.0f;
            SteeringAssist = c.Assist;
        }
        FrameTime = 100.0;   // the smoothed key reaches the input at once
        Hold(kKeyLeft, !c.Mouse);
        Step();
        EXPECT_NEAR(car.Steering, std::min(Lock(), c.Limit), 1e-4f) << c.Assist << " " << c.Speed << " " << c.Mouse;
        Hold(kKeyLeft, false);
        Mouse().MouseState.X = 0;
    }
}

TEST_F(CarControls, KeysRampThePedals)
{
    Hold(kKeyThrottle, true);
    Step();
    EXPECT_FLOAT_EQ(car.Throttle, 0.05f) << "one step's tap";
    Step();
    Step();
    EXPECT_FLOAT_EQ(car.Throttle, 0.15f);
    Hold(kKeyThrottle, false);
    Step();
    EXPECT_FLOAT_EQ(car.Throttle, 0.05f) << "falls twice as fast";

    Hold(kKeyBrake, true);
    for (int k = 0; k < 4; ++k)
        Step();
    EXPECT_FLOAT_EQ(car.Brake, 0.2f);
    Hold(kKeyBrake, false);
    Step();
    EXPECT_EQ(car.Brake, 0.0f) << "released at once";

    Hold(kKeyHandbrake, true);
    Step();
    EXPECT_FLOAT_EQ(car.Handbrake, 0.2f);
    Hold(kKeyHandbrake, false);
    Step();
    EXPECT_EQ(car.Handbrake, 0.0f);
}

TEST_F(CarControls, BrakesOpenTheClutchAndManualBoxesTakeTheRequestedGear)
{
    car.ClutchEngaged = 1;
    Hold(kKeyBrake, true);
    Step();
    EXPECT_EQ(car.ClutchEngaged, 0);
    Hold(kKeyBrake, false);

    Transmission = 1;
    car.TransmissionMode = 1;
    Hold(4, true);   // key 3
    Step();
    EXPECT_EQ(car.Gear, 3);
    car.TransmissionMode = 0;
    car.Gear = 1;
    Hold(4, false);
    Hold(5, true);
    Step();
    EXPECT_EQ(car.Gear, 1) << "the automatic box ignores the gear keys";
}

TEST_F(CarControls, TheChatLineKeepsTheDrivingInputs)
{
    FrameTime = 100.0;
    Hold(kKeyLeft, true);
    Hold(kKeyThrottle, true);
    Step();
    const float steering = car.Steering;
    ASSERT_GT(steering, 0.0f);
    ChatInputActive = 1;
    Hold(kKeyLeft, false);
    Hold(kKeyThrottle, false);
    Step();
    EXPECT_EQ(SteerInput, 1.0f);
    EXPECT_EQ(car.Steering, steering);
    EXPECT_EQ(car.Throttle, 1.0f);
    EXPECT_EQ(car.DrivenByPlayer, 1);
}

}  // namespace
