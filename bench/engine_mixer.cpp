// Prints what the engine mixer costs per car and world step, for the player's full set and
// for a reduced set, on OpenAL Soft's null output.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "audio/engine_sound.h"
#include "audio/sound_device.h"

namespace {

constexpr int kSteps = 20000;

// The rpm a driver might run through: up and down the whole range every two seconds.
float RpmAtStep(int step)
{
    const int phase = step % 240;
    const float share = phase < 120 ? phase / 120.0f : (240 - phase) / 120.0f;
    return 900.0f + share * 6000.0f;
}

double MicrosecondsPerStep(EngineSoundSet& set, bool reduced)
{
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < kSteps; ++step) {
        const float rpm = RpmAtStep(step);
        const float load = (step / 90) % 2 ? 1.0f : 0.2f;
        if (reduced)
            set.UpdateEngineSoundReduced(1, rpm, load, 0.5f, 0.1f, 0.0f, 1.6f, 0.8f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        else
            set.UpdateEngineSound(0, rpm, load, 0.5f, 0.1f, 0.0f, 1.6f, 0.8f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kSteps;
}

}  // namespace

int main()
{
    setenv("ALSOFT_DRIVERS", "null", 0);   // measure without playing anything aloud
    std::error_code error;
    std::filesystem::current_path(KESTRAVIN_RUN_DIR, error);
    if (error || !OpenSoundDevice()) {
        std::fprintf(stderr, "bench: needs the built content in %s and a sound device\n", KESTRAVIN_RUN_DIR);
        return 1;
    }
    auto full = std::make_unique<EngineSoundSet>();
    auto reduced = std::make_unique<EngineSoundSet>();
    full->LoadEngineSound(0, 0, 0, 29, 977);
    reduced->LoadEngineSoundReduced(0, 0, 0, 29, 977);
    const double fullCost = MicrosecondsPerStep(*full, false);
    const double reducedCost = MicrosecondsPerStep(*reduced, true);
    std::printf("engine mixer, per car per world step: full set (29 recordings) %.2f us, reduced set %.2f us\n",
                fullCost, reducedCost);
    std::printf("a race of five: %.2f us per world step\n", fullCost + 4.0 * reducedCost);
    full->ReleaseEngineSound();
    reduced->ReleaseEngineSoundReduced();
    CloseSoundDevice();
    return 0;
}
