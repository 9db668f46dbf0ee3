// The keys of the pause menu and of the competition results: where they lead, what they do to
// the music and how they sound.
#include <gtest/gtest.h>

#include <string>

#include "app/music.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "screens/navigation.h"
#include "screens/race_flow.h"
#include "tests/screens/screen_keys.h"
#include "tests/support/al_test.h"

namespace {

// The three music tracks as the music machine and the screens leave them.
struct TrackState {
    bool Loaded = false;
    bool Playing = false;
    int Stops = 0;
};
// At namespace scope because the operations below are lambdas without captures and have nowhere
// else to keep what they record.
TrackState Tracks[3];

// The entries are matched to MusicTrackOps by position, so their order matters. Loading succeeds
// for whatever path is given, playing takes effect only on a loaded track, and a stop is counted
// even when the track was silent. Unloading clears both flags without counting a stop.
const MusicTrackOps kRecordingTracks = {
    [](MusicTrack t) { return Tracks[t].Playing; },
    [](MusicTrack t, const char*) { return Tracks[t].Loaded = true; },
    [](MusicTrack t) { Tracks[t].Playing = Tracks[t].Loaded; },
    [](MusicTrack t) { Tracks[t].Playing = false; ++Tracks[t].Stops; },
    [](MusicTrack t) { Tracks[t].Loaded = Tracks[t].Playing = false; },
    [](MusicTrack, float) {},
};

// Runs the key handlers against the recording tracks, so no sound device is needed. SetUp clears
// the records because they outlive a single test, and TearDown puts back the shared music, loading
// and screen state that the tests change.
class RaceFlowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMenuKeys();
        for (TrackState& track : Tracks)
            track = TrackState();
        SetMusicTrackOps(&kRecordingTracks);
        MusicVolume = 0.8f;
        MusicFade = 0.0f;
    }
    void TearDown() override
    {
        SetMusicTrackOps(nullptr);
        MusicState.store(MusicMenuStart);
        LoadStage.store(LoadMenuReady);
        ShowSettled(ScreenMainMenu);
    }
};

TEST_F(RaceFlowKeys, QuitSessionStopsTheRaceMusicAndTheMenuMusicComesBack)
{
    // The same press with music on and with music off: the menus are requested both times, but
    // only an audible volume may touch the music.
    for (const float volume : {0.8f, 0.0f}) {
        MusicVolume = volume;
        ShowSettled(ScreenPause);
        LoadStage.store(LoadMenuReady);
        MusicState.store(MusicRaceAFaded);   // the race track faded out as the race started
        // Race track A is loaded and playing, B is loaded but silent, and neither has a stop
        // counted yet.
        Tracks[RaceTrackA] = {true, true, 0};
        Tracks[RaceTrackB] = {true, false, 0};
        SelectedRow = 1;
        SelectedColumn = 0;
        PressKey(kKeyEnter, RunPauseMenuKeys);
        EXPECT_EQ(LoadStage.load(), LoadMenuRequested) << volume;
        if (volume == 0.0f) {
            EXPECT_EQ(MusicState.load(), MusicRaceAFaded) << "no music, no change";
            // The remaining checks describe the change of music, which does not happen at volume
            // 0.
            continue;
        }
        EXPECT_EQ(MusicState.load(), MusicMenuStart);
        EXPECT_EQ(MusicFade, 1.0f);
        EXPECT_FALSE(Tracks[RaceTrackA].Playing);
        // B was not playing, so only the stop count can show that quitting stops both race tracks
        // and not just the audible one.
        EXPECT_GE(Tracks[RaceTrackB].Stops, 1);
        // Back on the main menu a menu track plays.
        RunMusicStateMachine();
        // The first run of the music machine happens with the pause menu still shown, the second
        // with the main menu settled.
        ShowSettled(ScreenMainMenu);
        RunMusicStateMachine();
        EXPECT_TRUE(Tracks[MenuTrack].Playing);
    }
}

TEST_F(RaceFlowKeys, CompetitionResultsLeaveForTheMainMenuOnceTheMenusAreLoaded)
{
    // Either key leaves once the menus are ready. At volume 0 the screen still changes but the
    // music state stays, and while the menu load is only requested the key changes neither.
    const struct {
        uint8_t Key;
        float Volume;
        int32_t Stage;
        int32_t Screen, Music;
    } cases[] = {
        {kKeyEnter, 0.8f, LoadMenuReady, ScreenMainMenu, MusicRaceBFadeOut},
        {kKeyEscape, 0.8f, LoadMenuReady, ScreenMainMenu, MusicRaceBFadeOut},
        {kKeyEscape, 0.0f, LoadMenuReady, ScreenMainMenu, MusicRaceBPlaying},
        {kKeyEnter, 0.8f, LoadMenuRequested, ScreenCompetitionResults, MusicRaceBPlaying},
    };
    for (const auto& c : cases) {
        ShowSettled(ScreenCompetitionResults);
        MusicVolume = c.Volume;
        LoadStage.store(c.Stage);
        // Set again for each case, since an earlier case may have moved the state to the fade-out.
        MusicState.store(MusicRaceBPlaying);
        PressKey(c.Key, RunCompetitionResultsKeys);
        EXPECT_EQ(TargetScreen.load(), c.Screen) << int(c.Key) << " " << c.Volume << " " << c.Stage;
        EXPECT_EQ(MusicState.load(), c.Music) << int(c.Key) << " " << c.Volume << " " << c.Stage;
    }
}

// Plays the real interface sounds on the test device. Music volume stays at 0 so that only the
// effects are involved.
class RaceFlowSoundsAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        ResetMenuKeys();
        SoundVolume = 1.0f;
        MusicVolume = 0.0f;
        for (int i = 0; i < kSounds; ++i)
            kNamed[i].Sound->Load(kNamed[i].Path, 0);
    }
    void TearDown() override
    {
        for (int i = 0; i < kSounds; ++i)
            kNamed[i].Sound->Unload();
        SoundVolume = 0.0f;
        ShowSettled(ScreenMainMenu);
    }
    // The names of the sounds playing after one press on the competition results.
    static std::string SoundsOf(uint8_t key)
    {
        ShowSettled(ScreenCompetitionResults);
        // A sound from the previous press may still be running and would otherwise be counted for
        // this key.
        for (int i = 0; i < kSounds; ++i)
            kNamed[i].Sound->Stop();
        PressKey(key, RunCompetitionResultsKeys);
        std::string playing;
        // Names are joined with a space in table order, so a key that set off two sounds would
        // give "click money" and fail the comparison with one name.
        for (int i = 0; i < kSounds; ++i)
            if (kNamed[i].Sound->IsPlaying())
                playing += std::string(playing.empty() ? "" : " ") + kNamed[i].Name;
        return playing;
    }
    struct NamedSound {
        SoundSource* Sound;
        const char* Path;
        const char* Name;
    };
    // The loops over kNamed run to this count, so it has to grow together with the table.
    static constexpr int kSounds = 4;
    static inline const NamedSound kNamed[kSounds] = {{&UiSoundClick, "base/sound/menu1.sbs", "click"},
                                                      {&UiSoundMove, "base/sound/menu2.sbs", "move"},
                                                      {&UiSoundMove2, "base/sound/menu3.sbs", "moved"},
                                                      {&UiSoundMoney, "base/sound/menu6.sbs", "money"}};
};

TEST_F(RaceFlowSoundsAl, CompetitionResultsSoundEachKey)
{
    EXPECT_EQ(SoundsOf(kKeyLeft), "moved");
    EXPECT_EQ(SoundsOf(kKeyRight), "moved");
    EXPECT_EQ(SoundsOf(kKeyUp), "move");
    EXPECT_EQ(SoundsOf(kKeyDown), "move");
    EXPECT_EQ(SoundsOf(kKeyEnter), "click");
    EXPECT_EQ(SoundsOf(kKeyEscape), "money");
    // SoundsOf does not reset the request state, so the pending request is still there when the
    // key is handled.
    WebRequestState.store(1);
    EXPECT_EQ(SoundsOf(kKeyLeft), "") << "a web request pending";
    WebRequestState.store(0);
}

} // namespace
