// CPU use of the running game split by thread: starts the game at its start-up screen (the only
// screen the game shows so far; the main menu does not exist yet) and prints, over a 10 s
// window, the share of one core taken by the main thread, the worker thread and all other
// threads (the GL driver's, the sound library's, the window system's), from
// /proc/<pid>/task/*/stat. Run under a display (xvfb-run), from anywhere:
//   bench_thread_cpu [game binary] [seconds before the window]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct ThreadTicks {
    std::string Name;
    long long Ticks = 0;
};

std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// utime + stime, fields 14 and 15 of the stat line, counted after the name in parentheses.
long long TicksOf(const std::string& stat)
{
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int n = 3; fields >> field; ++n) {
        if (n == 14)
            utime = std::atoll(field.c_str());
        if (n == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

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

} // namespace

int main(int argc, char** argv)
{
    const std::string binary = std::filesystem::absolute(argc > 1 ? argv[1] : KESTRAVIN_RUN_DIR "/kestravin");
    const int settle = argc > 2 ? std::atoi(argv[2]) : 8;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("kestravin-cpu-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "Documents");
    const pid_t game = fork();
    if (game == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 0);
        if (chdir(std::filesystem::path(binary).parent_path().c_str()) != 0)
            _exit(127);
        execl(binary.c_str(), "kestravin", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(settle));
    const auto before = SampleThreads(game);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const auto after = SampleThreads(game);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);
    std::filesystem::remove_all(home);
    if (after.empty()) {
        std::printf("the game did not run\n");
        return 1;
    }
    const int worker = WorkerTid(game, after);
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    double main = 0.0, work = 0.0, rest = 0.0;
    for (const auto& [tid, thread] : after) {
        const auto was = before.find(tid);
        const long long used = thread.Ticks - (was == before.end() ? 0 : was->second.Ticks);
        const double share = 100.0 * used / tick / seconds;
        if (tid == game)
            main += share;
        else if (tid == worker)
            work += share;
        else
            rest += share;
    }
    std::printf("start-up screen, %.1f s from %d s after launch (%% of one core)\n", seconds, settle);
    std::printf("main %.1f  worker %.1f  rest %.1f  total %.1f  (%zu threads)\n", main, work, rest,
                main + work + rest, after.size());
    return 0;
}
