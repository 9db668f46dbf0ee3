// What the game costs while the player only looks: the CPU of the whole game process (utime +
// stime of /proc/<pid>/stat, all threads, the GL driver's among them) in percent of one core,
// on three screens whose picture barely moves. It starts the real game in a private documents
// folder with the default settings at 1280 x 720 (or the light settings of the end-to-end tests
// at that size), measures the start-up screen's wait before the menus load (about 1.7 s: the
// screen leaves once they have), names the player on the first-run form, measures 10 s of the
// main menu, starts an offline practice, pauses it with ESC and measures 10 s of the pause menu,
// following the game's trace lines and pressing keys with xdotool. It prints one line each:
//   cpu startup <percent> seconds <window>
//   cpu menu <percent> seconds <window>
//   cpu paused <percent> seconds <window>
// Run under a display (xvfb-run -s "-screen 0 1280x720x24"), from anywhere; with
// KESTRAVIN_SCREENSHOT_DIR set it leaves a picture of each screen there:
//   bench_idle_cpu [light] [game binary]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/game_process_probe.h"
#include "career/settings_file.h"
#include "tests/support/light_settings.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool WriteSettings(const std::filesystem::path& home, bool light)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
    if (light) {
        ApplyLightSettings(kWidth, kHeight);
    } else {
        ApplyDefaultSettings();
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        FullscreenSetting = 0;
    }
    return SaveSettings();
}

long long ProcessTicks(pid_t game)
{
    return TicksOf(ReadFirstLine("/proc/" + std::to_string(game) + "/stat"));
}

// The share of one core the process used over the next window.
void MeasureAndPrint(const char* what, pid_t game, double windowSeconds)
{
    const long long before = ProcessTicks(game);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(windowSeconds));
    const long long after = ProcessTicks(game);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double percent = 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("cpu %s %.0f seconds %.1f\n", what, percent, seconds);
    std::fflush(stdout);
}

bool Fail(const char* what)
{
    std::printf("%s\n", what);
    return false;
}

// A menu screen the keys led to, given half a second to fade in before the next key.
bool Reached(TraceReader& lines, const char* screenLine, const char* failure)
{
    if (!lines.WaitFor(screenLine, 20.0))
        return Fail(failure);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
}

// The first-run form, then the main menu.
bool MeasureStartupAndMenu(TraceReader& lines, pid_t game)
{
    if (!lines.WaitFor("screen 100", 60.0))
        return Fail("the game did not show its start-up screen");
    // The worker loads the menus once the screen has run 2 s: measure the wait before that.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    MeasureAndPrint("startup", game, 1.7);
    SaveDisplayPicture("idle_startup");
    if (!lines.WaitFor("screen 21", 120.0))
        return Fail("the first-run form did not open");
    lines.WaitFor("paint 0 0", 20.0);   // the form takes keys once the showroom has its paint
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    NameThePlayer();
    if (!lines.WaitFor("screen 12", 30.0))
        return Fail("the main menu did not open");
    std::this_thread::sleep_for(std::chrono::seconds(2));   // the menu fades in
    MeasureAndPrint("menu", game, 10.0);
    SaveDisplayPicture("idle_menu");
    return true;
}

// The competitions hub, the track grid, the practice set-up, the race, ESC.
bool MeasurePausedRace(TraceReader& lines, pid_t game)
{
    PressGameKey("Return");
    if (!Reached(lines, "screen 40", "the competitions hub did not open"))
        return false;
    for (const char* key : {"Down", "Right", "Right", "Return"})
        PressGameKey(key);
    if (!Reached(lines, "screen 401", "the track grid did not open"))
        return false;
    PressGameKey("Return");
    if (!Reached(lines, "screen 41", "the practice set-up did not open"))
        return false;
    PressGameKey("Return");
    PressGameKey("Return");
    if (!lines.WaitFor("screen 32", 20.0) || !lines.WaitFor("screen 0", 300.0) || !lines.WaitFor("race started", 120.0))
        return Fail("the race did not start");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    PressGameKey("Escape");
    if (!lines.WaitFor("paused", 30.0))
        return Fail("the race did not pause");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    MeasureAndPrint("paused", game, 10.0);
    SaveDisplayPicture("idle_paused");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int next = 1;
    const bool light = argc > next && std::strcmp(argv[next], "light") == 0;
    if (light)
        ++next;
    const std::filesystem::path binary = std::filesystem::absolute(argc > next ? argv[next] : KESTRAVIN_RUN_DIR "/kestravin");
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("kestravin-idle-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "Documents");
    if (!WriteSettings(home, light)) {
        std::printf("the settings could not be written\n");
        std::filesystem::remove_all(home);
        return 1;
    }
    int trace = -1;
    const pid_t game = StartTracedGame(binary, home, &trace);
    if (game < 0)
        return 1;
    TraceReader lines(trace);
    const bool measured = MeasureStartupAndMenu(lines, game) && MeasurePausedRace(lines, game);
    StopTracedGame(game);
    close(trace);
    std::filesystem::remove_all(home);
    return measured ? 0 : 1;
}
