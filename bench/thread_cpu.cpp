// CPU use of the running game split by thread, from /proc/<pid>/task/*/stat: the share of one
// core taken by the main thread, the worker thread and all other threads (the GL driver's, the
// sound library's, the window system's). It starts the game on a fresh documents folder and
// measures the start-up screen while it waits (the 2 s before the menus load), then names the
// player on the first-run form with key presses (xdotool) and measures 10 s of the main menu,
// following the game's trace lines. Run under a display (xvfb-run), from anywhere:
//   bench_thread_cpu [game binary]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "bench/game_process_probe.h"

namespace {

struct ThreadTicks {
    std::string Name;
    long long Ticks = 0;
};

std::map<int, ThreadTicks> SampleThreads(pid_t pid)
{
    std::map<int, ThreadTicks> threads;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        const int tid = std::atoi(entry.path().filename().c_str());
        threads[tid] = {ReadFirstLine(entry.path() / "comm"), TicksOf(ReadFirstLine(entry.path() / "stat"))};
    }
    return threads;
}

// The worker names itself; in a build from before it did, it is the last thread the game started
// under its own name (it starts after the window, the GL driver's and the sound library's threads).
int WorkerTid(pid_t pid, const std::map<int, ThreadTicks>& threads)
{
    int last = -1;
    for (const auto& [tid, thread] : threads) {
        if (thread.Name == "worker")
            return tid;
        if (tid != pid && thread.Name == threads.at(pid).Name)
            last = tid;
    }
    return last;
}

struct Shares {
    double Main = 0.0, Worker = 0.0, Rest = 0.0;
    size_t Threads = 0;
};

Shares MeasureShares(pid_t game, double windowSeconds)
{
    const auto before = SampleThreads(game);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(windowSeconds));
    const auto after = SampleThreads(game);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Shares shares;
    if (after.empty())
        return shares;
    const int worker = WorkerTid(game, after);
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& [tid, thread] : after) {
        const auto was = before.find(tid);
        const long long used = thread.Ticks - (was == before.end() ? 0 : was->second.Ticks);
        const double share = 100.0 * used / tick / seconds;
        (tid == game ? shares.Main : tid == worker ? shares.Worker : shares.Rest) += share;
    }
    shares.Threads = after.size();
    return shares;
}

void PrintShares(const char* what, double seconds, const Shares& shares)
{
    std::printf("%s, %.1f s (%% of one core): main %.1f  worker %.1f  rest %.1f  total %.1f  (%zu threads)\n", what,
                seconds, shares.Main, shares.Worker, shares.Rest, shares.Main + shares.Worker + shares.Rest,
                shares.Threads);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string binary = std::filesystem::absolute(argc > 1 ? argv[1] : KESTRAVIN_RUN_DIR "/kestravin");
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("kestravin-cpu-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "Documents");
    int trace = -1;
    const pid_t game = StartTracedGame(binary, home, &trace);
    if (game < 0)
        return 1;
    TraceReader lines(trace);
    int result = 0;
    if (!lines.WaitFor("screen 100", 30.0)) {
        std::printf("the game did not show its start-up screen\n");
        result = 1;
    } else {
        // The menus load 2 s into the start-up screen: measure the wait before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        PrintShares("start-up screen", 1.5, MeasureShares(game, 1.5));
        if (!lines.WaitFor("screen 21", 30.0)) {
            std::printf("the first-run form did not open\n");
            result = 1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));   // the form fades in
            NameThePlayer();
            if (!lines.WaitFor("screen 12", 15.0)) {
                std::printf("the main menu did not open\n");
                result = 1;
            } else {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                PrintShares("main menu", 10.0, MeasureShares(game, 10.0));
            }
        }
    }
    StopTracedGame(game);
    std::filesystem::remove_all(home);
    return result;
}
