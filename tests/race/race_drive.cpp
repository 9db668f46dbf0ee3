/*
 * Drives a real race from key states, without a window or a player. A test starts the race, then
 * alternates key presses with steps; each step publishes the keys, sets the frame times and runs
 * the session logic before the physics. The session, cars and input devices are globals, so setup
 * and teardown both release the devices.
 */
#include "tests/race/race_drive.h"

#include <cstring>

#include "app/clocks.h"
#include "career/settings_file.h"
#include "content/track_loading.h"
#include "content/track_points.h"
#include "input/device_states.h"
#include "input/input_device.h"
#include "online/online_race.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/tire_curves.h"
#include "race/world_step.h"
#include "screens/screen_driver.h"

void RaceDriveTest::SetUp()
{
    CarWorldTest::SetUp();
    ApplyDefaultSettings();
    ASSERT_TRUE(LoadTireFrictionCurve("base/fpoints.ini"));
    SoundVolume = EngineVolume = 0.0f;
    ReleaseInputDevices();
    InputDevices[kKeyboardSlot] = new InputDevice;
    InputDevices[kKeyboardSlot]->Ready = 1;
    TargetScreen = CurrentScreen = ScreenRace;
}

void RaceDriveTest::TearDown()
{
    ReleaseInputDevices();
    CarWorldTest::TearDown();
}

void RaceDriveTest::StartRace(int track, int model)
{
    const std::string folder = TrackFolder(track);
    // The loader's messages on stderr are captured and dropped to keep them out of the test
    // output.
    testing::internal::CaptureStderr();
    LoadTrackModelsFrom(&Track, folder, false);
    testing::internal::GetCapturedStderr();
    ReadTrackPointsFile(folder + "points.pnt", SpawnPoints);
    ResetOnlineRace();
    CurrentSession.GameMode = GameModeOfflinePractice;
    AddRacer(0, 0, model);
    CurrentSession.Racers[0].MemberState = 3;
    ASSERT_TRUE(InitRacePhysics());
}

void RaceDriveTest::Press(const DriveKeys& keys)
{
    uint8_t* state = InputDevices[kKeyboardSlot]->KeyState;
    // Clearing first means each press replaces the previous one: a key not named is released.
    std::memset(state, 0, kKeyStateSize);
    state[kKeyLeft] = keys.Left ? kControlDown : 0;
    state[kKeyRight] = keys.Right ? kControlDown : 0;
    state[kKeyThrottle] = keys.Throttle ? kControlDown : 0;
    state[kKeyBrake] = keys.Brake ? kControlDown : 0;
    state[kKeyHandbrake] = keys.Handbrake ? kControlDown : 0;
}

void RaceDriveTest::Step(float stepSeconds)
{
    PublishDeviceStates();
    // Frame time counts hundredths of a second here, so a 0.017 s step gives 1.7.
    FrameTime = 100.0 * stepSeconds;
    FrameSecondsClamped = stepSeconds;
    UpdateOnlineRace(FrameTime);
    RunSimulationStep(stepSeconds);
}

void RaceDriveTest::RunCountdown(float stepSeconds)
{
    // The limit is in simulated time: steps of 0.017 s stop after 589 at the latest.
    for (int k = 0; k * stepSeconds < 10.0f && !CurrentSession.RaceStarted; ++k)
        Step(stepSeconds);
}
