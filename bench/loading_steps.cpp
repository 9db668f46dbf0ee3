// The loading steps as the game runs them: the start-up step, then a race load and the menu
// reload on the largest default track, each with its wall time, the GL hand-overs it made and
// the frames the main loop drew meanwhile, beside the time it takes only to read the same
// files. Run it under a display (xvfb-run on a machine without one); it starts the game in a
// private documents folder, so no player's saves are touched.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/gl_work_service.h"
#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "bench/game_in_private_home.h"
#include "career/car_record.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/screen_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Measured {
    double Seconds = 0.0;
    uint64_t HandOvers = 0;
    int Frames = 0;
};

// Main-loop passes until the worker has moved LoadStage to done.
Measured RunUntilStage(int32_t done)
{
    Measured m;
    const uint64_t served = GlObjectsServed();
    const Clock::time_point start = Clock::now();
    while (LoadStage.load() != done && !QuitRequested.load()) {
        RunMainLoopPass();
        ++m.Frames;
    }
    m.Seconds = SecondsSince(start);
    m.HandOvers = GlObjectsServed() - served;
    return m;
}

// Every file below the folders, read whole: what the step costs without the GL hand-overs.
double ReadSeconds(const std::vector<std::string>& folders)
{
    const Clock::time_point start = Clock::now();
    std::vector<char> bytes;
    for (const std::string& folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            }
    return SecondsSince(start);
}

// The track folder holding the most bytes.
int LargestTrack()
{
    int best = 0;
    uintmax_t bestBytes = 0;
    for (int track = 0; std::filesystem::is_directory("base/tracks/" + std::to_string(track)); ++track) {
        uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("base/tracks/" + std::to_string(track)))
            if (entry.is_regular_file())
                bytes += entry.file_size();
        if (bytes > bestBytes) {
            bestBytes = bytes;
            best = track;
        }
    }
    return best;
}

void Print(const char* name, const Measured& m, double read)
{
    std::printf("%-22s %7.2f s  %6llu hand-overs  %6d frames  (reading the files alone: %.2f s)\n", name, m.Seconds,
                static_cast<unsigned long long>(m.HandOvers), m.Frames, read);
}

} // namespace

int main()
{
    const std::string home = StartGameInPrivateHome();
    if (home.empty())
        return 1;

    MenuLoadTimer.store(2.5f);   // past the start-up screen's two seconds
    const Measured startup = RunUntilStage(LoadMenuReady);
    const std::string car = "base/cars/" + std::to_string(GetMaskedInt(&ActiveCar.ModelId));
    Print("start-up content", startup,
          ReadSeconds({"base/textures", "base/objects", "base/menu", "base/sound", car, "base/cars/wheels"}));

    const int track = LargestTrack();
    CurrentSession.TrackIndex = track;
    CurrentSession.RacerCount = 1;
    CurrentSession.Racers[0].Car = ActiveCar;
    Cars[0].RacerSlot = 0;
    TargetScreen.store(ScreenRaceLoading);
    CurrentScreen.store(ScreenRaceLoading);
    ScreenFade.store(1.0f);
    LoadStage.store(LoadRaceRequested);
    const Measured race = RunUntilStage(LoadRaceDone);
    const std::string folder = "base/tracks/" + std::to_string(track);
    Print(("race load, track " + std::to_string(track)).c_str(), race, ReadSeconds({folder}));

    TargetScreen.store(ScreenRaceFinishing);
    CurrentScreen.store(ScreenRaceFinishing);
    LoadStage.store(LoadMenuRequested);
    const Measured menu = RunUntilStage(LoadMenuDone);
    Print("menu reload", menu, ReadSeconds({"base/menu", car, "base/cars/wheels"}));

    StopGameInPrivateHome(home);
    return 0;
}
