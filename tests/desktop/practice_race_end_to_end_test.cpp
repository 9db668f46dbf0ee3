// An offline practice as a player drives it, through the real binary: from the main menu to
// the competitions hub, the track grid and the practice set-up, a one-minute race driven with
// the drift keys, the results and back; and a race left early through the pause menu.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "career/profile_file.h"
#include "tests/support/drift_pattern.h"
#include "tests/support/game_process.h"

namespace {

class PracticeRaceEndToEnd : public GameProcessTest {
protected:
    // A fresh start through the profile form to the main menu, to the competitions hub, the
    // track grid and the practice set-up, and the race started.
    void StartPractice(bool oneMinute)
    {
        ASSERT_EQ(StartAndNameThePlayer(), FirstRun::MainMenu) << Output;
        Key("Return");
        ASSERT_TRUE(WaitForLine("screen 40")) << Output;
        for (const char* key : {"Down", "Right", "Right", "Return"})
            Key(key);
        ASSERT_TRUE(WaitForLine("screen 401")) << Output;
        SaveSettledPicture("practice_track_grid");
        Key("Return");
        ASSERT_TRUE(WaitForLine("screen 41")) << Output;
        const std::vector<const char*> keys = oneMinute ? std::vector<const char*>{"Down", "Left", "Left", "Down", "Return"}
                                                        : std::vector<const char*>{"Return", "Return"};
        for (const char* key : keys)
            Key(key);
        ASSERT_TRUE(WaitForLine("screen 32")) << Output;
        ASSERT_TRUE(WaitForLine("screen 0")) << Output;
        ASSERT_TRUE(WaitForLine("race started")) << Output;
    }

    // The shared drift keys, pressed and released as the pattern changes, for one pattern length.
    static void DriveDriftPattern()
    {
        DriveKeys held;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (t > kDriftPatternLength)
                break;
            const DriveKeys want = DriftPatternKeys(t);
            Press("Left", held.Left, want.Left);
            Press("Right", held.Right, want.Right);
            Press("Up", held.Throttle, want.Throttle);
            Press("Down", held.Brake, want.Brake);
            Press("space", held.Handbrake, want.Handbrake);
            std::this_thread::sleep_for(50ms);
        }
        for (const char* key : {"Left", "Right", "Up", "Down", "space"})
            Xdotool(std::string("keyup ") + key);
    }

    static void Press(const char* key, bool& held, bool want)
    {
        if (held == want)
            return;
        Xdotool(std::string(want ? "keydown " : "keyup ") + key);
        held = want;
    }

    void QuitGame()
    {
        Key("Escape");
        ASSERT_TRUE(WaitForLine("box 35")) << Output;
        Key("Return");
        EXPECT_EQ(WaitForExit(), 0) << Output;
    }

    std::vector<char> ProfileBytes() const
    {
        std::ifstream file(ProfileFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

} // namespace

// The drift pattern's keys follow the wall clock, so this race runs on it too: on the test clock
// a quick machine's frames would stretch every turn of the pattern.
TEST_F(PracticeRaceEndToEnd, OneMinutePracticeEndsOnTheResultsAndPaysNothing)
{
    FramesCountFixedTime = false;
    StartPractice(true);
    if (HasFatalFailure())
        return;
    for (int i = 0; i < 3; ++i)
        DriveDriftPattern();
    SaveDisplayPicture("practice_race");
    ASSERT_TRUE(WaitForLine("race finished")) << Output;
    ASSERT_TRUE(WaitForLine("screen 33")) << Output;
    const size_t finishingAt = Seen;
    ASSERT_TRUE(WaitForLine("screen 35")) << Output;
    // The save comes once the menus are loaded again, between the two screens.
    const size_t savedAt = Output.find("saved ", finishingAt);
    EXPECT_LT(savedAt, Output.rfind("\nscreen 35\n")) << "the profile is saved before the results\n" << Output;
    // The results are told as screen 35 first draws them.
    const std::string result = WaitForLineStarting("result 1 DRIFTER ");
    ASSERT_FALSE(result.empty()) << Output;
    EXPECT_GT(std::stoul(result.substr(result.rfind(' ') + 1)), 0u);
    SaveSettledPicture("practice_results");
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    QuitGame();

    const std::vector<char> bytes = ProfileBytes();
    ASSERT_EQ(bytes.size(), sizeof(Profile));
    Profile profile;
    std::memcpy(&profile, bytes.data(), sizeof profile);
    EXPECT_STREQ(profile.PlayerNickname, "DRIFTER");
    EXPECT_EQ(GetMaskedInt2(&profile.Money), 750000);
}

TEST_F(PracticeRaceEndToEnd, PauseAndQuitSessionReturnToTheMainMenu)
{
    StartPractice(false);
    if (HasFatalFailure())
        return;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("paused")) << Output;
    ASSERT_TRUE(WaitForLine("screen 101")) << Output;
    Key("Down");
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    QuitGame();
}
