// The three part-preview sounds of the engine, exhaust and turbo kit pickers: one short sample
// of the highlighted part, loaded when the player moves to it and unloaded when the picker is
// left and at shutdown.
#pragma once
#include <string>

#include "audio/sound_source.h"

extern SoundSource EnginePreviewSound;    // base/sound/<engine>/p.sbs
extern SoundSource ExhaustPreviewSound;   // base/sound/exhaust/pb<row>.sbs
extern SoundSource TurboPreviewSound;     // base/sound/turbo/<row>/p.sbs

// The sample of a part row of the engine (5), exhaust (12) or turbo kit (13) slot; "" otherwise.
std::string PreviewSoundPath(int slot, int row);
// The slot's preview source, or null for a slot without one.
SoundSource* PreviewSoundOf(int slot);

// Replaces the slot's preview with the row's sample and plays it once at SoundVolume; with the
// volume at 0 the source is only unloaded.
void PlayPartPreview(int slot, int row);
void UnloadPreviewSound(int slot);
void UnloadPreviewSounds();
