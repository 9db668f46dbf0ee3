// The music: a random menu track in the menus, a first race track while a race loads and a
// second one from the finish until the results are left. MusicState (app/hand_off_state.h)
// asks for a change; the frame function advances the machine once per frame on the main
// thread. The race loader waits on it twice (menu track faded out, first race track faded
// out), so it is also a hand-shake between the worker and the main thread.
#pragma once
#include <cstdint>

#include "app/hand_off_state.h"

extern float MusicFade;        // 0..1, the fade of the track being played or faded
// 0 on the engine, exhaust and turbo screens, so their sound previews are heard alone.
extern float MusicGain;

constexpr int kMenuTrackCount = 16;      // base/music/m0.sbs .. m15.sbs
constexpr int kRaceTrackCount = 10;      // base/music/s0.sbs .. s9.sbs
constexpr float kMusicFadePerHundredth = 0.0075f;

// One run of the machine; the frame function runs it while MusicVolume is above 0.
void RunMusicStateMachine();

// The worker's side of the hand-shake: spins until the machine has reached state; false when
// the program quits first.
bool WaitForMusicState(int32_t state);

// The three tracks the machine plays, and what it does with them. The game's table plays them
// through their sound sources; tests put a table of their own in place.
enum MusicTrack { MenuTrack = 0, RaceTrackA = 1, RaceTrackB = 2 };
struct MusicTrackOps {
    bool (*IsPlaying)(MusicTrack track);   // a track that holds no sound is not playing
    bool (*Load)(MusicTrack track, const char* path);   // without looping; false when unreadable
    void (*Play)(MusicTrack track);
    void (*Stop)(MusicTrack track);
    void (*Unload)(MusicTrack track);
    void (*SetGain)(MusicTrack track, float gain);
};
// Null puts the game's own table back.
void SetMusicTrackOps(const MusicTrackOps* ops);
// The table in use (the audio page starts, stops and turns the menu track through it).
const MusicTrackOps& MusicTracks();
