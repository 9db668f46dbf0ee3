// The real game as a child process: light settings, the trace read from its stderr, keys
// pressed through xdotool on its window, and pictures of the display.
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

// One running game: started as a child with the trace on its stderr, read back line by line,
// and keys sent to its window.
struct GameProcess {
    // Written into the settings of the HOME the process has now.
    static void WriteLightSettings() { ASSERT_TRUE(SaveLightSettings()); }

    // Starts the game; with OwnHome set, under that HOME with its Documents folder, else under
    // the test's.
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
            execl(KESTRAVIN_GAME_BINARY, "kestravin", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        Trace = pipeEnds[0];
        fcntl(Trace, F_SETFL, O_NONBLOCK);
        Output.clear();
        Seen = 0;
    }

    // Exit code, or -1000 when the game had to be killed.
    int WaitForExit(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            ReadTrace();
            if (waitpid(Game, &status, WNOHANG) == Game) {
                Game = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
            }
            std::this_thread::sleep_for(50ms);
        }
        Stop();
        return -1000;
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

    // Waits for a whole trace line after the ones already seen; on a timeout the slow frames
    // the game reported are printed.
    bool WaitForLine(const std::string& line, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ReadTrace();
            const size_t at = Output.find("\n" + line + "\n", Seen);
            const size_t atStart = Seen == 0 && Output.rfind(line + "\n", 0) == 0 ? 0 : std::string::npos;
            if (at != std::string::npos || atStart != std::string::npos) {
                Seen = at != std::string::npos ? at + line.size() + 1 : line.size();
                std::this_thread::sleep_for(500ms);   // the screen settles before the next key
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        for (size_t from = 0; (from = Output.find("slow frame", from)) != std::string::npos; ++from)
            std::fprintf(stderr, "%s\n", Output.substr(from, Output.find('\n', from) - from).c_str());
        return false;
    }

    // The next "saved <file> <bytes>" line after the ones already seen.
    bool WaitForSave(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ReadTrace();
            const size_t at = Output.find("\nsaved ", Seen);
            if (at != std::string::npos) {
                Seen = Output.find('\n', at + 1);
                return Seen != std::string::npos;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The next whole line after those seen that starts with prefix; "" on a timeout.
    std::string WaitForLineStarting(const std::string& prefix, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ReadTrace();
            for (size_t at = Seen; at < Output.size();) {
                const size_t stop = Output.find('\n', at);
                if (stop == std::string::npos)
                    break;
                const std::string line = Output.substr(at, stop - at);
                at = stop + 1;
                if (line.rfind(prefix, 0) == 0) {
                    Seen = stop;   // as WaitForLine leaves it: on the line's end
                    std::this_thread::sleep_for(500ms);
                    return line;
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        return "";
    }

    // Whether the line was ever traced, seen or not, waiting for it up to limit.
    bool Traced(const std::string& line, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            ReadTrace();
            if (("\n" + Output).find("\n" + line + "\n") != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // A first start: the profile form, the player named, on to the main menu. The form takes
    // keys once the showroom behind it has composed its first paint maps, a frame slow enough
    // under software rendering to swallow a key.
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
        if (!WaitForLine("screen 100", 60s) || !WaitForLine("screen 21", 60s))
            return FirstRun::NoForm;
        WaitForLine("paint 0 0", 10s);
        Key("Return");
        Type(nickname);
        Key("Return");
        Key("Return");
        return WaitForLine("screen 12", 20s) ? FirstRun::MainMenu : FirstRun::NoMainMenu;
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
    void Key(const char* name) const
    {
        XdotoolOnOwnWindow(std::string("keydown ") + name + " sleep 0.1 keyup " + name);
        std::this_thread::sleep_for(150ms);
    }
    void PressKeys(std::initializer_list<const char*> keys) const
    {
        for (const char* key : keys)
            Key(key);
    }
    void Type(const std::string& text) const
    {
        for (char c : text) {
            Key(std::string(1, c).c_str());
        }
    }

    // A picture of the whole display as PNG in KESTRAVIN_SCREENSHOT_DIR, when it is set.
    static void SaveDisplayPicture(const char* name) { ::SaveDisplayPicture(name); }

    std::string OwnHome;          // the game's own HOME; empty: the test's
    bool OwnWindowOnly = false;
    pid_t Game = -1;
    int Trace = -1;
    std::string Output;
    size_t Seen = 0;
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
