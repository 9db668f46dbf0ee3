// Start-up and shutdown of the game in this process, step by step, on the real platform layers.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/game_main.h"
#include "app/main_loop.h"
#include "app/packet_buffer.h"
#include "audio/sound_device.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "online/platform/platform_objects.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "platform/steam/steam_backend.h"
#include "platform/window.h"
#include "screens/screen_driver.h"
#include "tests/support/test_home.h"

namespace {

// Shared by all the tests here: the lifecycle observer appends each step as it is reported. Tests
// clear it between a start-up and a shutdown so that each list is compared alone.
std::vector<std::string> StepsRun;
void RecordStep(const char* name) { StepsRun.push_back(name); }

// Compared whole, so a missing, extra or misplaced step fails the test. A start-up that stops
// early is checked against a leading part of this list.
const std::vector<std::string> kStartupOrder = {
    "seed random", "packet buffer", "platform client", "platform objects", "settings", "derived values",
    "career tables", "vinyl pictures", "profile", "money multiplier", "car record files", "sound device",
    "render window", "start-up screen", "input devices", "worker thread", "renderer",
};
// The steps after a complete start-up. After a partial one, shutdown runs only some of them, in
// this same relative order.
const std::vector<std::string> kShutdownOrder = {
    "stop worker", "unload sounds", "close sound device", "save settings and profile", "release input devices",
    "destroy render window", "platform shutdown", "quit page", "version notice", "drop packet buffer",
};

// Copies the order up to and including the named step, since a step that fails has already been
// reported. With "platform client" the result is "seed random", "packet buffer", "platform
// client". A name not in the list gives the whole order.
std::vector<std::string> UpTo(const std::vector<std::string>& order, const std::string& last)
{
    std::vector<std::string> steps;
    for (const std::string& step : order) {
        steps.push_back(step);
        if (step == last)
            break;
    }
    return steps;
}

// Stands for a platform that is not there: Open refuses, and the other answers are zero, empty or
// failed.
class UnavailablePlatform : public SteamBackend {
public:
    bool Open() override { return false; }
    void Close() override {}
    uint64_t UserId() override { return 0; }
    std::string PersonaName() override { return ""; }
    bool LoadStats(uint64_t, StoredStats*) override { return false; }
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats&) override { return StatsStoreOutcome::Failed; }
    uint64_t FindLeaderboard(const std::string&) override { return 0; }
};

class StartupShutdownEndToEnd : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The list is a global and would still hold the previous test's steps.
        StepsRun.clear();
        SetLifecycleObserver(RecordStep);
        SetTestClockStep(40);   // the passes below count game time whatever the machine's speed
        ASSERT_TRUE(PlatformStart());
    }
    // The clock step and the observer belong to the process, so both are reset here before the
    // platform stops and the base class cleans up.
    void TearDown() override
    {
        SetTestClockStep(0);
        SetLifecycleObserver(nullptr);
        PlatformStop();
        TempHomeTest::TearDown();
    }
    std::string PlayerFolder() const { return Documents + "/KESTRAVIN"; }
    // The player's settings for the next start.
    void SaveSettingsForNextStart(int width, int height, bool fullscreen)
    {
        // The defaults go in first so that the three screen values set below have the last word.
        ApplyDefaultSettings();
        ScreenWidth = width;
        ScreenHeight = height;
        FullscreenSetting = fullscreen ? 1 : 0;
        ASSERT_TRUE(SaveSettings());
    }
};

} // namespace

TEST_F(StartupShutdownEndToEnd, EveryStepRunsInOrderAndShutdownLeavesTheSaves)
{
    // 800 × 600 differs from the 1280 × 720 of the content's settings, so the window size checked
    // below shows that the saved file was used.
    SaveSettingsForNextStart(800, 600, false);
    ASSERT_EQ(RunStartup(0, nullptr), StartupResult::Running);
    EXPECT_EQ(StepsRun, kStartupOrder);
    ASSERT_TRUE(PlatformWindowIsOpen());
    EXPECT_STREQ(SDL_GetWindowTitle(PlatformWindow()), "KESTRAVIN Skid Vector Rally");
    int width = 0, height = 0;
    SDL_GetWindowSize(PlatformWindow(), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(CurrentScreen.load(), ScreenStartup);
    EXPECT_EQ(TargetScreen.load(), ScreenStartup);
    // A joinable handle means the worker thread was started; after the shutdown the same handle
    // must have been joined.
    EXPECT_TRUE(LoadingThreadHandle.joinable());

    for (int pass = 0; pass < 20; ++pass)
        RunMainLoopPass();
    EXPECT_GT(MenuLoadTimer.load(), 0.0f);
    // An assertion rather than an expectation, because the next line follows the pointer.
    ASSERT_NE(VersionLeaderboard, nullptr);
    EXPECT_TRUE(VersionLeaderboard->BoardFound);   // answered at the first frame's callbacks

    StepsRun.clear();
    testing::internal::CaptureStderr();
    RunShutdown();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StepsRun, kShutdownOrder);
    EXPECT_EQ(said.find("Need to update game version"), std::string::npos) << said;
    EXPECT_EQ(QuitRequested.load(), 1);
    EXPECT_FALSE(LoadingThreadHandle.joinable());
    EXPECT_FALSE(PlatformWindowIsOpen());
    // 304 bytes are 76 words of four bytes.
    EXPECT_EQ(std::filesystem::file_size(PlayerFolder() + "/menu24.inf"), 304u);
    bool profileFound = false;
    // The profile is found by its extension, so the test need not know the player's id that names
    // it.
    for (const auto& entry : std::filesystem::directory_iterator(PlayerFolder()))
        if (entry.path().extension() == ".kp2") {
            profileFound = true;
            EXPECT_EQ(entry.file_size(), 146472u);
        }
    EXPECT_TRUE(profileFound);
}

// The notice needs an answer that found nothing: a run that ends before the first frame's
// callbacks heard nothing and says nothing.
TEST_F(StartupShutdownEndToEnd, OnlyAVersionBoardAnsweredNotFoundBringsTheUpdateNotice)
{
    // Both cases make a full start and shutdown in the same process, so the second also shows that
    // the first left nothing in its way.
    for (const bool answered : {false, true}) {
        SaveSettingsForNextStart(640, 480, false);
        ASSERT_EQ(RunStartup(0, nullptr), StartupResult::Running);
        if (answered) {
            // The zeroed result says that no board was found, and false says that the call itself
            // did not fail. Handing it straight to the handler avoids running a frame, whose
            // callbacks would bring the platform's real answer.
            LeaderboardFindResult_t notFound = {};
            VersionLeaderboard->OnFindLeaderboard(&notFound, false);
        }
        testing::internal::CaptureStderr();
        RunShutdown();   // no frame ran, so no answer of the platform's arrived
        const std::string said = testing::internal::GetCapturedStderr();
        // The notice must appear exactly when the answer was given: the comparison fails both for
        // a missing notice and for an unwanted one.
        EXPECT_EQ(said.find("Need to update game version") != std::string::npos, answered) << said;
    }
}

TEST_F(StartupShutdownEndToEnd, WithoutThePlatformStartupStopsWithABox)
{
    // Must be in place before RunStartup, which opens the platform as its third step.
    SetSteamBackend(std::make_unique<UnavailablePlatform>());
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunStartup(0, nullptr), StartupResult::Failed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StepsRun, UpTo(kStartupOrder, "platform client"));
    EXPECT_NE(StartupExitCode, 0);
    EXPECT_NE(said.find("Need Steam Client"), std::string::npos) << said;
    EXPECT_FALSE(PlatformWindowIsOpen());
    StepsRun.clear();
    RunShutdown();   // only the packet buffer was made
    EXPECT_EQ(StepsRun, std::vector<std::string>{"drop packet buffer"});
    EXPECT_EQ(PacketBuffer, nullptr);
    // Start-up stopped before the settings step, so shutdown had no settings to save and must not
    // create a file.
    EXPECT_FALSE(std::filesystem::exists(PlayerFolder() + "/menu24.inf"));
    SetSteamBackend(nullptr);   // the local backend again for the next test
}

// A shared server nobody answers for: a box names it and says the game goes on alone, and the
// start-up goes on, on the local platform. The player's password is shown nowhere.
TEST_F(StartupShutdownEndToEnd, AnUnreachableSharedServerIsNamedAndTheGameGoesOnAlone)
{
    SaveSettingsForNextStart(640, 480, false);
    // Port 0 lets the system choose a free port. It is read back for the address and then closed,
    // which leaves a loopback address that refuses connections.
    const int probe = PlatformListenTcp(NetAddress{kLoopbackIpv4, 0});
    const std::string server = "127.0.0.1:" + std::to_string(PlatformSocketPort(probe));
    PlatformCloseSocket(probe);   // nobody listens there now
    // The stream is a temporary, so the file is closed at the end of this statement, before
    // start-up reads it. A stream creates no folders; the player's folder has to exist by now.
    std::ofstream(PlayerFolder() + "/services.ini")
        << "platform_backend = shared\nplatform_server = " << server
        << "\nplatform_user = drifter\nplatform_password = s3cret-Password\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunStartup(0, nullptr), StartupResult::Running);
    const std::string said = testing::internal::GetCapturedStderr();
    // Unlike a platform that cannot open at all, an unreachable server cuts no step short.
    EXPECT_EQ(StepsRun, kStartupOrder);
    EXPECT_NE(said.find("The platform server " + server + " cannot be reached. The game goes on alone"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Need Steam Client"), std::string::npos) << said;
    EXPECT_EQ(said.find("s3cret-Password"), std::string::npos) << said;
    // A non-zero id shows that the local platform has supplied a player.
    EXPECT_NE(SteamUser()->GetSteamID(), 0u);
    RunShutdown();
    SetSteamBackend(nullptr);
}

// A listed resolution the display cannot show full screen: the box, then the shutdown of what
// was started, with the content's screen values saved so that the next start opens.
TEST_F(StartupShutdownEndToEnd, AFullScreenModeTheDisplayLacksClosesTheProgramAndTheNextStartOpens)
{
    SaveSettingsForNextStart(1024, 768, true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunStartup(0, nullptr), StartupResult::Failed);
    const std::string said = testing::internal::GetCapturedStderr();
    // The window step is recorded although it failed, and nothing after it may run.
    EXPECT_EQ(StepsRun, UpTo(kStartupOrder, "render window"));
    EXPECT_NE(StartupExitCode, 0);
    EXPECT_NE(said.find("Program Will Now Close."), std::string::npos) << said;
    EXPECT_FALSE(PlatformWindowIsOpen());

    StepsRun.clear();
    testing::internal::CaptureStderr();
    RunShutdown();
    const std::string shutdownSaid = testing::internal::GetCapturedStderr();
    // Input devices and the worker come after the window in the start-up order, so there is
    // nothing of theirs to release or stop. The sound device was opened before it and has to be
    // closed.
    const std::vector<std::string> taken = {"unload sounds", "close sound device", "save settings and profile",
                                            "platform shutdown", "version notice", "drop packet buffer"};
    EXPECT_EQ(StepsRun, taken);
    EXPECT_FALSE(SoundDeviceIsOpen());
    EXPECT_EQ(SteamLobby, nullptr);
    EXPECT_EQ(shutdownSaid.find("Need to update game version"), std::string::npos) << shutdownSaid;

    StepsRun.clear();
    // No settings are written by the test in between: this start reads what the shutdown above
    // saved in place of the 1024 × 768 full-screen request.
    ASSERT_EQ(RunStartup(0, nullptr), StartupResult::Running);
    int width = 0, height = 0;
    SDL_GetWindowSize(PlatformWindow(), &width, &height);
    EXPECT_EQ(width, 1280);   // the content's settings
    EXPECT_EQ(height, 720);
    RunShutdown();
}

TEST_F(StartupShutdownEndToEnd, WithoutASoundDeviceTheProgramEndsWithMinusOne)
{
    // OpenAL Soft reads this variable to choose its drivers; a name it does not know leaves it
    // without a device.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunStartup(0, nullptr), StartupResult::Failed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StepsRun, UpTo(kStartupOrder, "sound device"));
    // This failure has an exact exit code, where the other failing starts are only required to
    // give something other than zero.
    EXPECT_EQ(StartupExitCode, -1);
    EXPECT_NE(said.find("sound"), std::string::npos) << said;
    StepsRun.clear();
    RunShutdown();
    // The sound steps are absent because no device was opened, while the settings and the profile
    // were loaded earlier and are still saved.
    const std::vector<std::string> taken = {"save settings and profile", "platform shutdown", "version notice",
                                            "drop packet buffer"};
    EXPECT_EQ(StepsRun, taken);
}

TEST_F(StartupShutdownEndToEnd, CommandLineWordsReachTheSettingsAndTheLobby)
{
    // The words come without a program name in front, so the count passed is 2. Steam starts a
    // game with this pair when the player accepts a lobby invitation.
    const char* words[] = {"+connect_lobby", "109775241021923456"};
    ASSERT_EQ(RunStartup(2, words), StartupResult::Running);
    ASSERT_NE(SteamLobby, nullptr);
    // The id needs more than 32 bits, so a narrower conversion on the way would show here.
    EXPECT_EQ(SteamLobby->InvitedLobbyId.ConvertToUint64(), 109775241021923456ull);
    RunShutdown();
}

TEST_F(StartupShutdownEndToEnd, ARendererThatCannotStartEndsTheGameThroughShutdown)
{
    // The working folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that need base/.
    const std::filesystem::path runFolder = std::filesystem::current_path();
    std::filesystem::current_path(Home);   // no base/ here: no shader can be built
    testing::internal::CaptureStderr();
    const StartupResult result = RunStartup(0, nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    // CannotRun is a result apart from Failed. The renderer is the last step, so everything else,
    // the worker thread included, is already running and shutdown has all of it to take down.
    EXPECT_EQ(result, StartupResult::CannotRun);
    EXPECT_EQ(StepsRun, kStartupOrder);
    EXPECT_NE(StartupExitCode, 0);
    EXPECT_NE(said.find("Initialization Failed."), std::string::npos) << said;
    RunShutdown();
    // The worker must have been joined even on this path: destroying a std::thread that is still
    // joinable terminates the program.
    EXPECT_FALSE(LoadingThreadHandle.joinable());
    EXPECT_TRUE(std::filesystem::is_regular_file(PlayerFolder() + "/menu24.inf"));
    std::filesystem::current_path(runFolder);
}
