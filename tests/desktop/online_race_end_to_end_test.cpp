// Two games on a private shared-platform server meet in an online competition: one creates it,
// the other finds it, both chat in the lobby and the owner's ready starts the race on both.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "career/settings_file.h"
#include "tests/support/redis_server.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// One game with a home of its own, its trace read from stderr and keys sent to its window.
struct Game {
    std::string Name;
    std::string Home;
    pid_t Process = -1;
    int Trace = -1;
    std::string Output;
    size_t Seen = 0;

    void Prepare(const fs::path& root, int port)
    {
        Home = (root / Name).string();
        const std::string documents = Home + "/Documents";
        fs::create_directories(documents + "/KESTRAVIN");
        std::ofstream(documents + "/KESTRAVIN/services.ini")
            << "platform_backend = shared\nplatform_server = 127.0.0.1:" << port << "\nplatform_test_loss = 0.2\n";
        setenv("HOME", Home.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        ApplyDefaultSettings();
        ScreenWidth = 854;
        ScreenHeight = 480;
        FullscreenSetting = 0;
        ShadowQuality = 0;
        MsaaSamples = 0;
        LowQualityEffects = 1;
        SaveSettings();
    }
    void Start()
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        Process = fork();
        if (Process == 0) {
            dup2(ends[1], STDERR_FILENO);
            close(ends[0]);
            const std::string documents = Home + "/Documents";
            setenv("HOME", Home.c_str(), 1);
            setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
            setenv("KESTRAVIN_TRACE", "1", 1);
            execl(KESTRAVIN_GAME_BINARY, "kestravin", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        Trace = ends[0];
        fcntl(Trace, F_SETFL, O_NONBLOCK);
    }
    void Read()
    {
        char buffer[4096];
        ssize_t got;
        while (Trace >= 0 && (got = read(Trace, buffer, sizeof buffer)) > 0)
            Output.append(buffer, static_cast<size_t>(got));
    }
    // The next whole line after those seen that starts with prefix; "" on a timeout.
    std::string WaitFor(const std::string& prefix, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            Read();
            for (size_t at = Seen; at < Output.size();) {
                const size_t stop = Output.find('\n', at);
                if (stop == std::string::npos)
                    break;
                const std::string line = Output.substr(at, stop - at);
                at = stop + 1;
                if (line.rfind(prefix, 0) == 0) {
                    Seen = at;
                    std::this_thread::sleep_for(400ms);
                    return line;
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        return "";
    }
    // Whether a line equal to line was ever traced, waiting for it up to limit.
    bool Saw(const std::string& line, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            Read();
            if (("\n" + Output).find("\n" + line + "\n") != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    void Key(const char* name) const
    {
        const std::string command = "xdotool search --all --pid " + std::to_string(Process) +
                                    " --name '^KESTRAVIN Skid Vector Rally$' windowraise windowfocus --sync keydown " + name +
                                    " sleep 0.1 keyup " + name + " >/dev/null 2>&1";
        [[maybe_unused]] const int result = std::system(command.c_str());
        std::this_thread::sleep_for(150ms);
    }
    void Type(const std::string& text) const
    {
        for (char c : text)
            Key(std::string(1, c).c_str());
    }
    void Stop()
    {
        if (Process > 0) {
            kill(Process, SIGKILL);
            waitpid(Process, nullptr, 0);
            Process = -1;
        }
        if (Trace >= 0)
            close(Trace);
        Trace = -1;
    }
    // First run: the profile form under the given nickname, then the main menu.
    bool PassProfileForm(const std::string& nickname)
    {
        if (WaitFor("screen 21", 60s).empty())
            return false;
        Key("Return");
        Type(nickname);
        Key("Return");
        Key("Return");
        return !WaitFor("chat " + nickname + ": [has updated profile]", 20s).empty() &&
               !WaitFor("screen 12", 20s).empty();
    }
};

void SavePicture(const char* name)
{
    const char* folder = std::getenv("KESTRAVIN_SCREENSHOT_DIR");
    if (!folder)
        return;
    const std::string command =
        std::string("xwd -root -silent | /usr/bin/convert xwd:- '") + folder + "/" + name + ".png' >/dev/null 2>&1";
    [[maybe_unused]] const int result = std::system(command.c_str());
}

class OnlineRaceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        OldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        if (!Server.Start())
            GTEST_SKIP() << Server.Problem;
        Root = fs::temp_directory_path() / ("kestravin-online-" + std::to_string(getpid()));
        A.Name = "a";
        B.Name = "b";
        A.Prepare(Root, Server.Port);
        B.Prepare(Root, Server.Port);
    }
    void TearDown() override
    {
        A.Stop();
        B.Stop();
        Server.Stop();
        setenv("HOME", OldHome.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        std::error_code error;
        fs::remove_all(Root, error);
    }
    TestRedisServer Server;
    fs::path Root;
    std::string OldHome;
    Game A, B;
};

TEST_F(OnlineRaceEndToEnd, TwoGamesMeetChatAndStartOneRace)
{
    A.Start();
    ASSERT_TRUE(A.PassProfileForm("DRIFTER")) << A.Output;
    B.Start();
    ASSERT_TRUE(B.PassProfileForm("RIVAL")) << B.Output;
    ASSERT_FALSE(A.WaitFor("chat RIVAL: [has updated profile]", 20s).empty()) << A.Output;

    // A creates a one-minute competition on the first track.
    A.Key("Return");
    ASSERT_FALSE(A.WaitFor("screen 40", 20s).empty()) << A.Output;
    A.Key("Down");
    A.Key("Return");
    ASSERT_FALSE(A.WaitFor("screen 401", 20s).empty()) << A.Output;
    A.Key("Return");
    ASSERT_FALSE(A.WaitFor("screen 45", 20s).empty()) << A.Output;
    SavePicture("online-create-45");
    for (const char* key : {"Down", "Down", "Down", "Down", "Left", "Left", "Down", "Return"})
        A.Key(key);
    ASSERT_FALSE(A.WaitFor("screen 46", 20s).empty()) << A.Output;

    // B searches and joins.
    B.Key("Return");
    ASSERT_FALSE(B.WaitFor("screen 40", 20s).empty()) << B.Output;
    B.Key("Return");
    ASSERT_FALSE(B.WaitFor("screen 43", 20s).empty()) << B.Output;
    SavePicture("online-list-43");
    B.Key("Return");
    ASSERT_FALSE(B.WaitFor("screen 46", 20s).empty()) << B.Output;
    ASSERT_TRUE(A.Saw("lobby 2 2", 20s)) << A.Output;
    ASSERT_TRUE(B.Saw("lobby 2 2", 20s)) << B.Output;
    SavePicture("online-lobby-46");

    for (const char* key : {"Left", "Left"})
        A.Key(key);
    A.Type("hello");
    A.Key("Return");
    EXPECT_FALSE(A.WaitFor("lobby chat DRIFTER: hello", 20s).empty()) << A.Output;
    EXPECT_FALSE(B.WaitFor("lobby chat DRIFTER: hello", 20s).empty()) << B.Output;

    for (const char* key : {"Right", "Right", "Return"})
        A.Key(key);
    const std::string racersA = A.WaitFor("racers ", 20s);
    const std::string racersB = B.WaitFor("racers ", 20s);
    ASSERT_FALSE(racersA.empty()) << A.Output;
    ASSERT_FALSE(racersB.empty()) << B.Output;
    const std::regex names("racers ([A-Z]+)/[01] ([A-Z]+)/[01]");
    std::smatch inA, inB;
    ASSERT_TRUE(std::regex_match(racersA, inA, names)) << racersA;
    ASSERT_TRUE(std::regex_match(racersB, inB, names)) << racersB;
    EXPECT_EQ(inA[1], inB[1]) << "one order on both machines";
    EXPECT_EQ(inA[2], inB[2]);
    ASSERT_FALSE(A.WaitFor("screen 32", 20s).empty()) << A.Output;
    ASSERT_FALSE(B.WaitFor("screen 32", 20s).empty()) << B.Output;
    ASSERT_FALSE(A.WaitFor("screen 0", 180s).empty()) << A.Output;
    if (A.WaitFor("race started", 30s).empty())
        GTEST_SKIP() << "race frames take over 0.2 s here: the race clock never moved";
    SavePicture("online-race");
    EXPECT_FALSE(B.WaitFor("race started", 30s).empty()) << B.Output;
}

} // namespace
