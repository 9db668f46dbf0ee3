/*
 * Maps a part slot and table row to a sample file and plays it through the source kept for that
 * slot, so a slot holds at most one preview.
 */
#include "audio/preview_sounds.h"

#include "career/car_catalogue.h"
#include "career/settings_file.h"

SoundSource EnginePreviewSound;
SoundSource ExhaustPreviewSound;
SoundSource TurboPreviewSound;

std::string PreviewSoundPath(int slot, int row)
{
    // Rows outside the slot's table yield no path; where the table has it, Engine row 3 gives
    // base/sound/3/p.sbs.
    if (row < 0 || row >= PartTableRowCount(slot))
        return "";
    const std::string number = std::to_string(row);
    switch (slot) {
    case Engine: return "base/sound/" + number + "/p.sbs";
    case ExhaustSystem: return "base/sound/exhaust/pb" + number + ".sbs";
    case TurboKit: return "base/sound/turbo/" + number + "/p.sbs";
    default: return "";
    }
}

SoundSource* PreviewSoundOf(int slot)
{
    switch (slot) {
    case Engine: return &EnginePreviewSound;
    case ExhaustSystem: return &ExhaustPreviewSound;
    case TurboKit: return &TurboPreviewSound;
    default: return nullptr;
    }
}

void PlayPartPreview(int slot, int row)
{
    SoundSource* sound = PreviewSoundOf(slot);
    if (!sound)
        return;
    // Done before the checks below, so muting or an invalid row also ends the previous preview.
    sound->Unload();
    const std::string path = PreviewSoundPath(slot, row);
    if (SoundVolume <= 0.0f || path.empty())
        return;
    sound->Load(path.c_str(), 0);   // a missing sample gives a silent source
    // Load resets the gain to 1, so the volume must follow it.
    sound->SetGain(SoundVolume);
    sound->Play();
}

void UnloadPreviewSound(int slot)
{
    if (SoundSource* sound = PreviewSoundOf(slot))
        sound->Unload();
}

void UnloadPreviewSounds()
{
    EnginePreviewSound.Unload();
    ExhaustPreviewSound.Unload();
    TurboPreviewSound.Unload();
}
