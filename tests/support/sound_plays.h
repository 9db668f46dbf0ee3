// How often the game started each sound source, for tests that tell one play from two: a sound
// started again while it plays sounds the same and leaves the same source state, so only the
// count tells a doubled or a missing play apart. The starts still reach the sound library.
#pragma once
#include "audio/sound_source.h"

void ForgetSoundPlays();
int SoundPlays(const SoundSource& sound);
