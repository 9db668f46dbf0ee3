// Prints what the race camera's world half costs per world step in a race of five: the view
// placement, the listener, every car's emitter points and sounds, and the engine mixers, on
// OpenAL Soft's null output.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/clocks.h"
#include "audio/car_sounds.h"
#include "audio/sound_device.h"
#include "career/settings_file.h"
#include "race/race_camera.h"
#include "race/race_car_sounds.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/screen_driver.h"

namespace {

// The loop's total time is divided by this count. The engine speed sweep repeats every 200 steps,
// so 20000 steps cover it 100 times.
constexpr int kSteps = 20000;

void SetUpRace()
{
    // The reset comes before the writes to the session, so that the racer count and the started
    // flag stand.
    ResetRaceSession(CurrentSession);
    CurrentSession.RacerCount = kMaxRacers;
    CurrentSession.RaceStarted.store(1);
    TargetScreen.store(ScreenRace);
    EngineVolume = 0.8f;
    FrameTime = 1.6;
    CameraStyle = 1;
    for (int i = 0; i < kMaxRacers; ++i) {
        CSampleCar& car = Cars[i];
        car.CarIndex = i;
        car.Pose = PxTransform(PxVec3(30.0f * i, 0.5f, 0.0f), PxQuat());
        car.ForwardAxis = car.RenderForwardAxis = PxVec3(1, 0, 0);
        car.LinearVelocity = PxVec3(40, 0, 12);
        // Kept in step with the velocity above: the root of 40² + 12², about 41.8.
        car.Speed = car.LinearVelocity.magnitude();
        CarAudio& audio = car.Audio();
        LoadCarSounds(audio);
        // Car 0, the one the camera is updated for, takes the full engine sound; the others take
        // the reduced load.
        if (i == 0)
            audio.EngineSound.LoadEngineSound(0, 0, 0, 29, 977);
        else
            audio.EngineSound.LoadEngineSoundReduced(0, 0, 0, 29, 977);
    }
}

}  // namespace

int main()
{
    // The last argument 0 keeps a driver the caller has already set. It must come before the
    // device opens.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::error_code error;
    // A failed change of folder sets error, and the check below then stops before opening the
    // device.
    std::filesystem::current_path(KESTRAVIN_RUN_DIR, error);
    if (error || !OpenSoundDevice()) {
        std::fprintf(stderr, "bench: needs the built content in %s and a sound device\n", KESTRAVIN_RUN_DIR);
        return 1;
    }
    // Loads sounds, so it follows the device's opening and stays outside the timed span.
    SetUpRace();
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < kSteps; ++step) {
        // Climbs from 900 by 30 a step to 6870 at step 199, then starts over, so the mixers meet
        // changing engine speeds.
        Cars[0].EngineSpeedShown = 900.0f + (step % 200) * 30.0f;
        UpdateRaceCamera(0, 0);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("race camera world half, five cars' sounds and engine mixing: %.2f us per world step\n",
                spent.count() / kSteps);
    ResetCarSounds();
    CloseSoundDevice();
    return 0;
}
