// The real game as a child process: light settings, the test clock, the trace read from its
// stderr, keys pressed through xdotool on its window once the game says the screen takes them,
// and pictures of the display.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "career/profile_file.h"
#include "career/settings_file.h"
#include "tests/support/display_picture.h"
#include "tests/support/light_settings.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

// Every frame of a game a test starts counts this much game time, however long it takes to
// draw: a busy machine makes a run slower, never different.
constexpr const char* kTestClockMilliseconds = "40";
// A test's one time-out, for all its waits together: far beyond what a run takes on a busy
// machine, so reaching it means the game is stuck.
constexpr auto kTestTimeOut = std::chrono::minutes(20);

// One running game: started as a child with the trace on its stderr, read back line by line,
// and keys sent to its window.
struct GameProcess {
    GameProcess() = default;
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() { Stop(); }   // a failed check never leaves the game running behind the test

    // Written into the settings of the HOME the process has now.
    static void WriteLightSettings() { ASSERT_TRUE(SaveLightSettings()); }

    // Starts the game; with OwnHome set, under that HOME with its Documents folder, else under
    // the test's; in Folder when one is named, else in the run folder.
    void Start()
    {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        Game = fork();
        ASSERT_GE(Game, 0);
        if (Game == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            if (!OwnHome.empty()) {
                setenv("HOME", OwnHome.c_str(), 1);
                setenv("XDG_DOCUMENTS_DIR", (OwnHome + "/Documents").c_str(), 1);
            }
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
            setenv("KESTRAVIN_TRACE", "1", 1);
            if (FramesCountFixedTime)
                setenv("KESTRAVIN_TEST_CLOCK", kTestClockMilliseconds, 1);
            if (!Folder.empty() && chdir(Folder.c_str()) != 0)
                _exit(126);
            execl(KESTRAVIN_GAME_BINARY, "kestravin", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        Trace = pipeEnds[0];
        fcntl(Trace, F_SETFL, O_NONBLOCK);
        Output.clear();
        Seen = 0;
        ExitStatus = -1000;
    }

    // Exit code, or -1000 when the game had to be killed.
    int WaitForExit()
    {
        if (!WaitFor([this] { return Game < 0; })) {
            std::fprintf(stderr, "the game did not end before the test's time-out\n");
            Stop();
        }
        return ExitStatus;
    }

    // Waits until the game catches the termination signal (its window layer's handler is in
    // place), so that a test's SIGTERM asks the game to end rather than killing it outright, however
    // slowly a busy machine starts the process. False once the game has ended or the time-out passed.
    bool WaitUntilTerminationIsHeard()
    {
        const std::string status = "/proc/" + std::to_string(Game) + "/status";
        return WaitFor([&] {
            std::ifstream file(status);
            std::string line;
            while (std::getline(file, line))
                if (line.rfind("SigCgt:", 0) == 0)
                    return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
            return false;
        });
    }

    void Stop()
    {
        if (Game > 0) {
            kill(Game, SIGKILL);
            waitpid(Game, nullptr, 0);
            Game = -1;
        }
        if (Trace >= 0) {
            close(Trace);
            Trace = -1;
        }
    }

    void ReadTrace()
    {
        char buffer[4096];
        ssize_t got;
        while (Trace >= 0 && (got = read(Trace, buffer, sizeof buffer)) > 0)
            Output.append(buffer, static_cast<size_t>(got));
    }

    // Polls the trace until found() holds; false once the game has ended without it or the
    // test's time-out has passed.
    template <class Condition>
    bool WaitFor(Condition found)
    {
        for (;;) {
            const bool ended = Reaped();
            ReadTrace();
            if (found())
                return true;
            if (ended || std::chrono::steady_clock::now() > Deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
    }

    // Waits for a whole trace line after the ones already seen.
    bool WaitForLine(const std::string& line)
    {
        const bool found = WaitFor([&] {
            const size_t at = FindLine(line, Seen);
            if (at == std::string::npos)
                return false;
            Seen = at + line.size();   // on the line's end
            return true;
        });
        if (!found)
            std::fprintf(stderr, "no trace line \"%s\"\n", line.c_str());
        return found;
    }

    // The next "saved <file> <bytes>" line after the ones already seen.
    bool WaitForSave()
    {
        return !WaitForLineStarting("saved ").empty();
    }

    // The next whole line after those seen that starts with prefix; "" when none came.
    std::string WaitForLineStarting(const std::string& prefix)
    {
        std::string found;
        WaitFor([&] {
            for (size_t at = Seen == 0 ? 0 : Seen + 1; at < Output.size();) {
                const size_t stop = Output.find('\n', at);
                if (stop == std::string::npos)
                    return false;
                const std::string line = Output.substr(at, stop - at);
                at = stop + 1;
                if (line.rfind(prefix, 0) == 0) {
                    Seen = stop;   // as WaitForLine leaves it: on the line's end
                    found = line;
                    return true;
                }
            }
            return false;
        });
        if (found.empty())
            std::fprintf(stderr, "no trace line starting \"%s\"\n", prefix.c_str());
        return found;
    }

    // Whether the line was ever traced, seen or not, waiting for it as long as the test may.
    bool Traced(const std::string& line)
    {
        return WaitFor([&] { return FindLine(line, 0) != std::string::npos; });
    }

    // Whether the shown screen takes keys now, as far as the trace has told: its last "ready"
    // line came after its last "busy" line.
    bool Ready() const
    {
        const size_t ready = LastLineStarting("ready ");
        const size_t busy = LastLineStarting("busy ");
        return ready != std::string::npos && (busy == std::string::npos || ready > busy);
    }
    // Presses once the screen takes keys, then waits until a frame has seen the release.
    void PressAndRelease(const std::string& xdotoolKeys)
    {
        if (!WaitUntilReady())
            return;
        const size_t before = LinesStarting("keys seen");
        XdotoolOnOwnWindow(xdotoolKeys);
        if (!WaitFor([&] { return LinesStarting("keys seen") > before; }))
            std::fprintf(stderr, "the game never saw the key's release\n");
    }
    bool WaitUntilReady()
    {
        const bool ready = WaitFor([this] { return Ready(); });
        if (!ready)
            std::fprintf(stderr, "the game never said the screen takes keys\n");
        return ready;
    }

    // A first start: the profile form, the player named, on to the main menu.
    enum class FirstRun { NoForm, NoMainMenu, MainMenu };
    // A first start with the light settings, named on the profile form.
    FirstRun StartAndNameThePlayer()
    {
        WriteLightSettings();
        Start();
        return NameThePlayerOnTheFirstRun();
    }
    FirstRun NameThePlayerOnTheFirstRun(const std::string& nickname = "DRIFTER")
    {
        if (!WaitForLine("screen 100") || !WaitForLine("screen 21"))
            return FirstRun::NoForm;
        Key("Return");
        Type(nickname);
        Key("Return");
        Key("Return");
        return WaitForLine("screen 12") ? FirstRun::MainMenu : FirstRun::NoMainMenu;
    }

    static void Xdotool(const std::string& arguments)
    {
        XdotoolOn("search --name '^KESTRAVIN Skid Vector Rally$'", arguments);
    }
    // With several games on one display, keys go to this game's window only.
    void XdotoolOnOwnWindow(const std::string& arguments) const
    {
        if (!OwnWindowOnly)
            return Xdotool(arguments);
        XdotoolOn("search --all --pid " + std::to_string(Game) + " --name '^KESTRAVIN Skid Vector Rally$' windowraise",
                  arguments);
    }
    static void XdotoolOn(const std::string& window, const std::string& arguments)
    {
        const std::string command = "xdotool " + window + " windowfocus --sync " + arguments + " >/dev/null 2>&1";
        [[maybe_unused]] const int result = std::system(command.c_str());
    }
    // A tap, pressed once the screen takes keys: the game sees a press and release of any
    // length. Only the press keeps some milliseconds after the last release (which the X server
    // has handled once the xdotool before has ended): SDL takes a release followed within 2 ms
    // by a press of the same key for the server's own key repeat, and drops the release.
    // The next key waits for the game's "keys seen": what the press did (a load, a box, a fade)
    // has then been told, so the next key never lands in the frames before the screen says busy.
    void Key(const char* name)
    {
        PressAndRelease(std::string("sleep 0.01 keydown ") + name + " keyup " + name);
    }
    // A key held down for a while, for the screens that move a value as long as it is held.
    void HoldKey(const char* name, const char* seconds)
    {
        PressAndRelease(std::string("sleep 0.01 keydown ") + name + " sleep " + seconds + " keyup " + name);
    }
    void PressKeys(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys)
            Key(key);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(std::string(1, c).c_str());
    }

    // A picture of the whole display as PNG in KESTRAVIN_SCREENSHOT_DIR, when it is set.
    static void SaveDisplayPicture(const char* name) { ::SaveDisplayPicture(name); }
    // The same once the shown screen has faded in and taken its place.
    void SaveSettledPicture(const char* name)
    {
        if (WaitUntilReady())
            SaveDisplayPicture(name);
    }

    std::string OwnHome;          // the game's own HOME; empty: the test's
    std::string Folder;           // the game's working folder; empty: the run folder
    bool FramesCountFixedTime = true;   // false: the game runs on the wall clock, as a player's does
    bool OwnWindowOnly = false;
    pid_t Game = -1;
    int Trace = -1;
    std::string Output;
    size_t Seen = 0;
    int ExitStatus = -1000;       // once the game has ended: its exit code, -1000 when killed
    std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::now() + kTestTimeOut;

private:
    // Whether the game has ended; its exit status is kept.
    bool Reaped()
    {
        int status = 0;
        if (Game > 0 && waitpid(Game, &status, WNOHANG) == Game) {
            Game = -1;
            ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
        }
        return Game < 0;
    }
    // Where the whole line starts at or after from (its leading newline, or 0 at the start of
    // the trace); npos when it is not there yet.
    size_t FindLine(const std::string& line, size_t from) const
    {
        if (from == 0 && Output.compare(0, line.size() + 1, line + "\n") == 0)
            return 0;
        const size_t at = Output.find("\n" + line + "\n", from);
        return at == std::string::npos ? at : at + 1;
    }
    // How many whole lines begin with prefix.
    size_t LinesStarting(const std::string& prefix) const
    {
        size_t count = Output.rfind(prefix, 0) == 0 && Output.find('\n') != std::string::npos;
        for (size_t at = Output.find("\n" + prefix); at != std::string::npos; at = Output.find("\n" + prefix, at + 1))
            count += Output.find('\n', at + 1) != std::string::npos;
        return count;
    }
    // The start of the last whole line that begins with prefix; npos when there is none.
    size_t LastLineStarting(const std::string& prefix) const
    {
        const size_t end = Output.rfind('\n');
        if (end == std::string::npos)
            return end;
        const std::string whole = Output.substr(0, end + 1);
        const size_t at = whole.rfind("\n" + prefix);
        if (at != std::string::npos)
            return at + 1;
        return whole.rfind(prefix, 0) == 0 ? 0 : std::string::npos;
    }
};

// One game under the test's own HOME.
class GameProcessTest : public TempHomeTest, public GameProcess {
protected:
    void TearDown() override
    {
        Stop();
        TempHomeTest::TearDown();
    }

    // The profile file the game left, whole; false when it is missing or of another size.
    bool ReadSavedProfile(Profile* profile) const
    {
        std::ifstream file(ProfileFile(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (bytes.size() != sizeof(Profile))
            return false;
        std::memcpy(profile, bytes.data(), sizeof *profile);
        return true;
    }
    std::string ProfileFile() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(Documents + "/KESTRAVIN"))
            if (entry.path().extension() == ".kp2")
                return entry.path().string();
        return "";
    }
};
