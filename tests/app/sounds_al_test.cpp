/*
 * Drives window activation messages and the music state machine against real OpenAL sources and
 * reads the outcome back from the library. The fixture sets volumes, focus flag and frame times to
 * known values, since these globals outlive a test. The car tests load the sounds of car 0, send
 * messages through WndProc and watch one looping source; whether it resumes depends on the target
 * screen. The music test steps the state machine by hand, from the start of the menu music to the
 * end of its fade.
 */
#include "race/sample_car.h"
// The window procedure and the music state machine on real sound sources (OpenAL's null output).
#include <AL/al.h>
#include <filesystem>
#include <string>

#include "app/clocks.h"
#include "app/music.h"
#include "app/window_procedure.h"
#include "audio/car_sounds.h"
#include "audio/music_tracks.h"
#include "career/settings_file.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/screen_driver.h"
#include "tests/support/al_test.h"

namespace {

ALint StateOf(const SoundSource& sound)
{
    // The starting value is neither playing nor paused, so a query that writes nothing cannot
    // satisfy the checks.
    ALint state = AL_INITIAL;
    alGetSourcei(sound.Source, AL_SOURCE_STATE, &state);
    return state;
}

WindowMessage Activation(bool active)
{
    WindowMessage message = {};
    message.Kind = WindowMessageKind::Activate;
    message.Active = active;
    return message;
}

class SoundsAl : public AlTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, before a test creates sources.
        AlTest::SetUp();
        SoundVolume = 1.0f;
        MusicVolume = 1.0f;
        MusicGain = 1.0f;
        WindowFocused = 1;
        // The fade is counted in frames of this length: the 134 frames expected below make 1.34 s.
        FrameSeconds = 0.01;
        FrameTime = 1.0;
    }
    void TearDown() override
    {
        // The session record is global, so the racer a test added is taken out again.
        CurrentSession.RacerCount = 0;
        for (SoundSource& sound : Cars[0].Audio().CarSounds)
            sound.Unload();
        UnloadMusicTracks();
    }
    SoundSource& Loop() { return Cars[0].Audio().CarSounds[CarSoundRollAsphalt]; }
};

} // namespace

TEST_F(SoundsAl, SwitchingAwayInARacePausesTheCarSoundsAndComingBackResumesThem)
{
    CurrentSession.RacerCount = 1;
    LoadCarSounds(Cars[0].Audio());
    TargetScreen.store(ScreenRace);
    // The loop plays from loading on, so the pause seen later can only come from the deactivation.
    ASSERT_EQ(StateOf(Loop()), AL_PLAYING);
    WndProc(Activation(true));                  // the first activation resumes nothing
    WndProc(Activation(false));
    EXPECT_EQ(WindowFocused, 0);
    EXPECT_EQ(StateOf(Loop()), AL_PAUSED);
    WndProc(Activation(true));
    EXPECT_EQ(StateOf(Loop()), AL_PLAYING);
}

TEST_F(SoundsAl, SwitchingAwayInAMenuPausesThemAndComingBackLeavesThemPaused)
{
    CurrentSession.RacerCount = 1;
    LoadCarSounds(Cars[0].Audio());
    // The target screen is what differs from the race test: the pause happens on both screens, the
    // resume only in the race.
    TargetScreen.store(ScreenMainMenu);
    WndProc(Activation(false));
    EXPECT_EQ(StateOf(Loop()), AL_PAUSED);
    WndProc(Activation(true));
    EXPECT_EQ(StateOf(Loop()), AL_PAUSED);
}

TEST_F(SoundsAl, MenuMusicStartsFromTheShippedTracks)
{
    for (int i = 0; i < kMenuTrackCount; ++i)
        EXPECT_TRUE(std::filesystem::is_regular_file("base/music/m" + std::to_string(i) + ".sbs")) << i;
    for (int i = 0; i < kRaceTrackCount; ++i)
        EXPECT_TRUE(std::filesystem::is_regular_file("base/music/s" + std::to_string(i) + ".sbs")) << i;
    CurrentScreen.store(ScreenMainMenu);
    MusicState.store(MusicMenuStart);
    RunMusicStateMachine();   // nothing loaded yet: state 1 plays nothing, state 2 loads a track
    EXPECT_EQ(MusicState.load(), MusicMenuPlaying);
    EXPECT_TRUE(MenuMusic.IsPlaying());
    ALfloat gain = 0.0f;
    alGetSourcef(MenuMusic.Source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 1.0f);

    MusicState.store(MusicMenuFadeOut);
    int frames = 0;
    // The cap of 1000 frames makes a fade that never ends fail the count below instead of hanging
    // the test.
    while (MusicState.load() == MusicMenuFadeOut && frames < 1000) {
        RunMusicStateMachine();
        ++frames;
    }
    EXPECT_EQ(frames, 134);
    EXPECT_FALSE(MenuMusic.IsPlaying());
}
