// The music's three sound sources: the menu track and the two race tracks of a race.
#pragma once
#include "audio/sound_source.h"

extern SoundSource MenuMusic;    // base/music/m0.sbs .. m15.sbs, one at a time
extern SoundSource RaceMusicA;   // base/music/s<n>.sbs, while the race loads
extern SoundSource RaceMusicB;   // another of s0 .. s9, from the finish to the results

void UnloadMusicTracks();        // shutdown: menu track, then both race tracks
