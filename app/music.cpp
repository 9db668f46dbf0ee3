#include "app/music.h"

#include <string>

#include "app/clocks.h"
#include "app/worker_thread.h"
#include "audio/music_tracks.h"
#include "career/settings_file.h"
#include "foundation/game_random.h"
#include "screens/screen_driver.h"

std::atomic<int32_t> MusicState{MusicMenuStart};
float MusicFade = 0.0f;
float MusicGain = 1.0f;

namespace {

extern const MusicTrackOps SoundSourceTrackOps;
const MusicTrackOps* Tracks = &SoundSourceTrackOps;

// A frame longer than 0.2 s has FrameTime 0 and so moves no fade. On a machine where every
// frame is that long a fade would never end and the race loader would wait for ever, so from
// the second such frame in a row each counts as 0.2 s.
constexpr double kLongFrameSeconds = 0.2f;
constexpr double kLongFrameFadeTime = 20.0;
int LongFramesInRow = 0;

// A menu track that cannot be read plays nothing, so without a pause the machine would load
// another one every frame.
constexpr double kFailedLoadPauseSeconds = 1.0;
double MenuLoadPause = 0.0;

// During a race the worker writes FrameTime and FrameSeconds in every step, so race frames take
// the snapshot's copy of the step's frame time instead.
double FadeFrameTime()
{
    if (CurrentScreen.load(std::memory_order_acquire) == ScreenRace)
        return RenderFrameTime;
    if (FrameSeconds <= kLongFrameSeconds) {
        LongFramesInRow = 0;
        return FrameTime;
    }
    ++LongFramesInRow;
    return LongFramesInRow >= 2 ? kLongFrameFadeTime : 0.0;
}

int32_t State()
{
    return MusicState.load(std::memory_order_acquire);
}

void SetState(int32_t state)
{
    MusicState.store(state, std::memory_order_release);
    WakeWaiters();   // the race loader may be waiting for this state
}

float MenuGain()
{
    return MusicFade * MusicVolume * MusicGain;
}

float RaceGain()
{
    return MusicFade * MusicVolume;
}

// Lowers the fade by one frame's share; true once the track has faded out.
bool AdvanceFade(double frameTime)
{
    MusicFade = static_cast<float>(MusicFade - kMusicFadePerHundredth * frameTime);
    return MusicFade <= 0.0f;
}

// Screens on which an ended menu track is not replaced: the race and the screens around it.
bool MenuTrackMayFollow()
{
    switch (CurrentScreen.load(std::memory_order_relaxed)) {
    case ScreenRace:
    case ScreenTuning:
    case ScreenPause:
    case ScreenRaceLoading:
    case ScreenRaceFinishing:
    case ScreenRaceResults:
    case ScreenCompetitionResults:
        return false;
    default:
        return true;
    }
}

void StartMenuMusic()
{
    if (!Tracks->IsPlaying(MenuTrack)) {
        MusicFade = 1.0f;
        Tracks->Play(MenuTrack);
        Tracks->SetGain(MenuTrack, MenuGain());
        SetState(MusicMenuPlaying);
        return;
    }
    SetState(MusicMenuPlaying);
    Tracks->SetGain(MenuTrack, MenuGain());
}

void KeepMenuMusicPlaying()
{
    if (Tracks->IsPlaying(MenuTrack) || !MenuTrackMayFollow())
        return;
    if (MenuLoadPause > 0.0) {
        MenuLoadPause -= FrameSeconds;
        if (MenuLoadPause > 0.0)
            return;
    }
    const std::string path = "base/music/m" + std::to_string(GameRand() % kMenuTrackCount) + ".sbs";
    if (!Tracks->Load(MenuTrack, path.c_str())) {
        MenuLoadPause = kFailedLoadPauseSeconds;
        return;
    }
    MusicFade = 1.0f;
    Tracks->Play(MenuTrack);
    Tracks->SetGain(MenuTrack, MenuGain());
}

void FadeOutMenuMusic(double frameTime)
{
    if (!Tracks->IsPlaying(MenuTrack)) {
        MusicFade = 0.0f;
        SetState(MusicMenuFaded);
        return;
    }
    if (AdvanceFade(frameTime)) {
        MusicFade = 0.0f;
        Tracks->Stop(MenuTrack);
        Tracks->Unload(MenuTrack);
        SetState(MusicMenuFaded);
    }
    Tracks->SetGain(MenuTrack, MenuGain());
}

void StartRaceMusic(MusicTrack track, int32_t next)
{
    if (!Tracks->IsPlaying(track)) {
        MusicFade = 1.0f;
        Tracks->Play(track);
        Tracks->SetGain(track, RaceGain());
    }
    SetState(next);
}

void FadeOutRaceMusicA(double frameTime)
{
    if (!Tracks->IsPlaying(RaceTrackA)) {
        MusicFade = 0.0f;
        SetState(MusicRaceAFaded);
        return;
    }
    if (AdvanceFade(frameTime)) {
        MusicFade = 0.0f;
        Tracks->Stop(RaceTrackA);
        SetState(MusicRaceAFaded);
    }
    Tracks->SetGain(RaceTrackA, RaceGain());
}

// Back to the menus after the results: the next run starts a menu track.
void FadeOutRaceMusicB(double frameTime)
{
    if (!Tracks->IsPlaying(RaceTrackB)) {
        Tracks->Stop(RaceTrackB);
        MusicFade = 1.0f;
        SetState(MusicMenuStart);
        return;
    }
    if (AdvanceFade(frameTime)) {
        Tracks->Stop(RaceTrackB);
        MusicFade = 1.0f;
        SetState(MusicMenuStart);
    }
    Tracks->SetGain(RaceTrackB, RaceGain());
}

} // namespace

void RunMusicStateMachine()
{
    const double frameTime = FadeFrameTime();
    // Each test sees the state the tests before it left, so state 1 goes on to 2 in the same
    // run, while a state reached from 11 waits for the next run.
    if (State() == MusicMenuStart)
        StartMenuMusic();
    if (State() == MusicMenuPlaying)
        KeepMenuMusicPlaying();
    if (State() == MusicMenuFadeOut)
        FadeOutMenuMusic(frameTime);
    Tracks->SetGain(MenuTrack, MenuGain());
    if (State() == MusicRaceAStart)
        StartRaceMusic(RaceTrackA, MusicRaceAPlaying);
    if (State() == MusicRaceAFadeOut)
        FadeOutRaceMusicA(frameTime);
    if (State() == MusicRaceBStart)
        StartRaceMusic(RaceTrackB, MusicRaceBPlaying);
    if (State() == MusicRaceBFadeOut)
        FadeOutRaceMusicB(frameTime);
}

bool WaitForMusicState(int32_t state)
{
    return SpinWaitUntil([state] { return State() == state; });
}

const MusicTrackOps& MusicTracks()
{
    return *Tracks;
}

void SetMusicTrackOps(const MusicTrackOps* ops)
{
    Tracks = ops ? ops : &SoundSourceTrackOps;
    MenuLoadPause = 0.0;
}

namespace {

SoundSource& SourceOf(MusicTrack track)
{
    switch (track) {
    case RaceTrackA: return RaceMusicA;
    case RaceTrackB: return RaceMusicB;
    default: return MenuMusic;
    }
}

bool SourceIsPlaying(MusicTrack track) { return SourceOf(track).IsPlaying(); }
bool SourceLoad(MusicTrack track, const char* path) { return SourceOf(track).Load(path, 0); }
void SourcePlay(MusicTrack track) { SourceOf(track).Play(); }
void SourceStop(MusicTrack track) { SourceOf(track).Stop(); }
void SourceUnload(MusicTrack track) { SourceOf(track).Unload(); }
void SourceSetGain(MusicTrack track, float gain) { SourceOf(track).SetGain(gain); }

const MusicTrackOps SoundSourceTrackOps = {SourceIsPlaying, SourceLoad,   SourcePlay,
                                           SourceStop,      SourceUnload, SourceSetGain};

} // namespace
