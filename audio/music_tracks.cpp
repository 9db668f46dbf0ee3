/*
 * Owns the music sources; unloading one that was never loaded is harmless.
 */
#include "audio/music_tracks.h"

SoundSource MenuMusic;
SoundSource RaceMusicA;
SoundSource RaceMusicB;

void UnloadMusicTracks()
{
    MenuMusic.Unload();
    RaceMusicA.Unload();
    RaceMusicB.Unload();
}
