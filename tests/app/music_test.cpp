#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/clocks.h"
#include "app/music.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "screens/screen_driver.h"
#include <gtest/gtest.h>

namespace {

// The three tracks as the machine sees them, with everything it did to them.
struct FakeTrack {
    bool Playing = false;
    bool Loaded = true;
    bool Unreadable = false;   // every file fails to load
    int Plays = 0, Stops = 0, Unloads = 0, Loads = 0;
    float Gain = -1.0f;
    std::string Path;
};
FakeTrack Fake[3];

bool FakeIsPlaying(MusicTrack t) { return Fake[t].Playing && Fake[t].Loaded; }
bool FakeLoad(MusicTrack t, const char* path)
{
    Fake[t].Path = path;
    ++Fake[t].Loads;
    Fake[t].Loaded = !Fake[t].Unreadable;
    return Fake[t].Loaded;
}
void FakePlay(MusicTrack t) { Fake[t].Playing = Fake[t].Loaded; ++Fake[t].Plays; }
void FakeStop(MusicTrack t) { Fake[t].Playing = false; ++Fake[t].Stops; }
void FakeUnload(MusicTrack t) { Fake[t].Loaded = false; Fake[t].Playing = false; ++Fake[t].Unloads; }
void FakeSetGain(MusicTrack t, float gain) { Fake[t].Gain = gain; }
const MusicTrackOps FakeOps = {FakeIsPlaying, FakeLoad, FakePlay, FakeStop, FakeUnload, FakeSetGain};

class MusicMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (FakeTrack& track : Fake)
            track = FakeTrack();
        SetMusicTrackOps(&FakeOps);
        MusicState.store(MusicMenuStart);
        MusicFade = 0.0f;
        MusicGain = 1.0f;
        MusicVolume = 0.8f;
        CurrentScreen.store(ScreenMainMenu);
        QuitRequested.store(0);
        SetFrame(0.01);
    }
    void TearDown() override { SetMusicTrackOps(nullptr); }

    static void SetFrame(double seconds)
    {
        FrameSeconds = seconds;
        FrameTime = seconds > 0.2f ? 0.0 : seconds * 100.0;
    }
    // Runs frames until the state leaves from; the number of runs it took.
    static int RunUntilLeaves(int32_t from, int limit = 1000)
    {
        int frames = 0;
        while (MusicState.load() == from && frames < limit) {
            RunMusicStateMachine();
            ++frames;
        }
        return frames;
    }
};

} // namespace

TEST_F(MusicMachine, MenuTrackStartsAndIsReplacedOnlyOutsideTheRaceScreens)
{
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicMenuPlaying);   // 1 goes on to 2 in the same run
    EXPECT_EQ(Fake[MenuTrack].Plays, 1);
    EXPECT_FLOAT_EQ(MusicFade, 1.0f);
    EXPECT_FLOAT_EQ(Fake[MenuTrack].Gain, 0.8f);

    Fake[MenuTrack].Playing = false;                 // the track ends in the main menu
    RunMusicStateMachine();
    EXPECT_EQ(Fake[MenuTrack].Plays, 2);
    EXPECT_TRUE(std::regex_match(Fake[MenuTrack].Path, std::regex("base/music/m([0-9]|1[0-5])\\.sbs")))
        << Fake[MenuTrack].Path;
    EXPECT_EQ(MusicState.load(), MusicMenuPlaying);

    for (int32_t screen : {ScreenRaceLoading, ScreenRace, ScreenTuning, ScreenPause, ScreenRaceFinishing,
                           ScreenRaceResults, ScreenCompetitionResults}) {
        CurrentScreen.store(screen);
        Fake[MenuTrack].Playing = false;
        RunMusicStateMachine();
        EXPECT_EQ(Fake[MenuTrack].Plays, 2) << screen;
    }
    // A track that ended on the loading screen: the fade-out request goes straight on.
    MusicState.store(MusicMenuFadeOut);
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicMenuFaded);
    EXPECT_EQ(Fake[MenuTrack].Unloads, 0);
    EXPECT_FLOAT_EQ(MusicFade, 0.0f);
}

// A missing or damaged menu track plays nothing; the machine must not load one every frame.
TEST_F(MusicMachine, AnUnreadableMenuTrackIsNotTriedAgainForASecond)
{
    Fake[MenuTrack].Unreadable = true;
    Fake[MenuTrack].Loaded = false;
    RunMusicStateMachine();
    EXPECT_EQ(Fake[MenuTrack].Loads, 1);
    auto loadsAfter = [](int frames) {
        for (int frame = 0; frame < frames; ++frame)
            RunMusicStateMachine();
        return Fake[MenuTrack].Loads;
    };
    EXPECT_EQ(loadsAfter(90), 1);   // 0.9 s at 100 frames a second
    EXPECT_EQ(loadsAfter(20), 2);
    SetFrame(0.5);                  // long frames count by their real length
    EXPECT_EQ(loadsAfter(8), 6);
    EXPECT_EQ(Fake[MenuTrack].Plays, 1);   // a track that did not load is not played

    Fake[MenuTrack].Unreadable = false;    // a readable track plays, and the next follows at once
    EXPECT_EQ(loadsAfter(2), 7);
    EXPECT_TRUE(FakeIsPlaying(MenuTrack));
    Fake[MenuTrack].Playing = false;
    EXPECT_EQ(loadsAfter(1), 8);
}

TEST_F(MusicMachine, PreviewScreensKeepTheMenuTrackSilent)
{
    RunMusicStateMachine();
    CurrentScreen.store(ScreenEngineSwap);
    MusicGain = 0.0f;
    RunMusicStateMachine();
    EXPECT_TRUE(Fake[MenuTrack].Playing);
    EXPECT_FLOAT_EQ(Fake[MenuTrack].Gain, 0.0f);
}

// The whole road of one race: menu fade, first race track, its fade, second race track after
// the finish, its fade, and the menu again.
TEST_F(MusicMachine, RaceRoadWithItsFrameCounts)
{
    RunMusicStateMachine();
    MusicState.store(MusicMenuFadeOut);
    EXPECT_EQ(RunUntilLeaves(MusicMenuFadeOut), 134);   // 0.0075 per frame at 100 frames a second
    EXPECT_EQ(MusicState.load(), MusicMenuFaded);
    EXPECT_EQ(Fake[MenuTrack].Stops, 1);
    EXPECT_EQ(Fake[MenuTrack].Unloads, 1);
    EXPECT_FLOAT_EQ(Fake[MenuTrack].Gain, 0.0f);
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicMenuFaded);       // 4 waits for the loader

    MusicState.store(MusicRaceAStart);
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicRaceAPlaying);
    EXPECT_TRUE(Fake[RaceTrackA].Playing);
    EXPECT_FLOAT_EQ(Fake[RaceTrackA].Gain, 0.8f);
    MusicState.store(MusicRaceAFadeOut);
    SetFrame(0.02);                                       // 50 frames a second: half the frames
    EXPECT_EQ(RunUntilLeaves(MusicRaceAFadeOut), 67);
    EXPECT_EQ(MusicState.load(), MusicRaceAFaded);
    EXPECT_FALSE(Fake[RaceTrackA].Playing);
    EXPECT_EQ(Fake[RaceTrackA].Unloads, 0);

    MusicState.store(MusicRaceBStart);
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicRaceBPlaying);
    MusicState.store(MusicRaceBFadeOut);
    SetFrame(0.01);
    const int menuPlays = Fake[MenuTrack].Plays;
    EXPECT_EQ(RunUntilLeaves(MusicRaceBFadeOut), 134);
    EXPECT_EQ(MusicState.load(), MusicMenuStart);        // handled from the next run on
    EXPECT_FLOAT_EQ(MusicFade, 1.0f);
    EXPECT_EQ(Fake[MenuTrack].Plays, menuPlays);
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicMenuPlaying);
}

TEST_F(MusicMachine, ALongFrameHoldsTheFadeButARunOfThemFinishesIt)
{
    RunMusicStateMachine();
    MusicState.store(MusicMenuFadeOut);
    SetFrame(0.01);
    RunMusicStateMachine();
    const float fade = MusicFade;
    SetFrame(0.3);
    RunMusicStateMachine();
    EXPECT_FLOAT_EQ(MusicFade, fade);                     // one stall moves nothing
    SetFrame(0.01);
    RunMusicStateMachine();
    EXPECT_FLOAT_EQ(MusicFade, fade - 0.0075f);

    // Every frame longer than 0.2 s: from the second in a row each counts as 0.2 s.
    SetFrame(0.5);
    const int frames = RunUntilLeaves(MusicMenuFadeOut, 50);
    EXPECT_EQ(MusicState.load(), MusicMenuFaded);
    EXPECT_EQ(frames, 8);
}

TEST_F(MusicMachine, FadeRequestForATrackThatIsNotPlayingEndsAtOnce)
{
    MusicState.store(MusicRaceAFadeOut);
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicRaceAFaded);
    MusicState.store(MusicRaceBFadeOut);
    RunMusicStateMachine();
    EXPECT_EQ(MusicState.load(), MusicMenuStart);
    EXPECT_EQ(Fake[RaceTrackB].Stops, 1);
}

TEST_F(MusicMachine, LoaderWaitEndsWhenTheMachineAnswersOrTheGameQuits)
{
    RunMusicStateMachine();
    MusicState.store(MusicMenuFadeOut);
    bool reached = false;
    std::thread loader([&] { reached = WaitForMusicState(MusicMenuFaded); });
    while (MusicState.load() == MusicMenuFadeOut)
        RunMusicStateMachine();
    loader.join();
    EXPECT_TRUE(reached);

    std::thread stuck([&] { reached = WaitForMusicState(MusicRaceAFaded); });
    QuitRequested.store(1);
    stuck.join();
    EXPECT_FALSE(reached);
}

// In a race the worker writes FrameTime and FrameSeconds in every step; a race frame fades by the
// snapshot's copy of the step's frame time, whatever the worker is writing meanwhile.
TEST_F(MusicMachine, RaceFramesFadeByTheSnapshotsFrameTime)
{
    RunMusicStateMachine();
    MusicState.store(MusicRaceBStart);
    RunMusicStateMachine();
    MusicFade = 1.0f;
    MusicState.store(MusicRaceBFadeOut);
    CurrentScreen.store(ScreenRace);
    RenderFrameTime = 10.0;
    SetFrame(0.5);   // what a long world step left behind
    RunMusicStateMachine();
    EXPECT_FLOAT_EQ(MusicFade, 1.0f - 0.075f);
    CurrentScreen.store(ScreenMainMenu);
}
