// Benchmarks that watch the real game from outside: the binary started as a child in a private
// documents folder with its trace on a pipe, the trace lines waited for, keys pressed on its
// window (xdotool) and the CPU ticks of the process and its threads read from /proc.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/display_picture.h"

inline std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// utime + stime, fields 14 and 15 of a stat line, counted after the name in parentheses (a name
// may hold spaces); 0 for a line that is not one.
inline long long TicksOf(const std::string& stat)
{
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 > stat.size())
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

// The game's trace lines, read from its stderr without blocking.
class TraceReader {
public:
    explicit TraceReader(int fd) : Fd(fd) { fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK); }
    // The line after those already waited for; false after seconds without it.
    bool WaitFor(const std::string& line, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            char buffer[4096];
            const ssize_t got = read(Fd, buffer, sizeof buffer);
            if (got > 0)
                Text.append(buffer, static_cast<size_t>(got));
            const size_t at = ("\n" + Text).find("\n" + line + "\n", Seen);
            if (at != std::string::npos) {
                Seen = at + line.size() + 1;   // on the line's own end, which starts the next
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    int Fd;
    std::string Text;
    size_t Seen = 0;
};

inline void PressGameKey(const char* key)
{
    const std::string command = std::string("xdotool search --name '^KESTRAVIN Skid Vector Rally$' windowfocus --sync ") +
                                "keydown " + key + " sleep 0.1 keyup " + key + " >/dev/null 2>&1";
    [[maybe_unused]] const int result = std::system(command.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// On the first-run profile form: the nickname typed and confirmed, on to the main menu.
inline void NameThePlayer()
{
    PressGameKey("Return");
    for (const char* key : {"D", "R", "I", "F", "T", "E", "R"})
        PressGameKey(key);
    PressGameKey("Return");
    PressGameKey("Return");
}

// The game started from its own folder under home (with its Documents folder), tracing to the
// pipe whose reading end is returned in *trace; -1 when it could not be started.
inline pid_t StartTracedGame(const std::filesystem::path& binary, const std::filesystem::path& home, int* trace)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const pid_t game = fork();
    if (game == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 0);
        setenv("KESTRAVIN_TRACE", "1", 1);
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        if (chdir(binary.parent_path().c_str()) != 0)
            _exit(127);
        execl(binary.c_str(), "kestravin", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    *trace = ends[0];
    return game;
}

inline void StopTracedGame(pid_t game)
{
    if (game <= 0)
        return;
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);
}
