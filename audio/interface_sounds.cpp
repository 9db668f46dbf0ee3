/*
 * Holds the game's interface sounds and one table that pairs each with its file. Loading,
 * unloading and setting the volume all walk that table, so a sound takes part in them only through
 * its row. Loading ends by applying the volume, and unloading also releases the preview sounds.
 */
#include "audio/interface_sounds.h"

#include "audio/preview_sounds.h"
#include "career/settings_file.h"

SoundSource CrashSoundSoft;
SoundSource CrashSoundHard;
SoundSource FlagSound;
SoundSource UiSoundClick;
SoundSource UiSoundMove;
SoundSource UiSoundMove2;
SoundSource UiSoundAccept;
SoundSource UiSoundError;
SoundSource UiSoundMoney;
SoundSource MenuSound7;
SoundSource ClippingPointSound;
SoundSource DriftBankedSound;
SoundSource CountdownSound;
SoundSource DriftGradeSound;
SoundSource MenuSound12;
SoundSource ChatMessageSound;
SoundSource MenuSound14;

// The two crash sounds must stay in the first two rows, because SetMenuSoundVolume skips them by
// index. Each of the 17 rows must be filled: a missing one would leave a null Sound that the loops
// below dereference.
const InterfaceSoundFile InterfaceSoundFiles[kInterfaceSoundCount] = {
    {&CrashSoundSoft, "base/sound/car_crash_0.sbs"},
    {&CrashSoundHard, "base/sound/car_crash_1.sbs"},
    {&FlagSound, "base/sound/flag.sbs"},
    {&UiSoundClick, "base/sound/menu1.sbs"},
    {&UiSoundMove, "base/sound/menu2.sbs"},
    {&UiSoundMove2, "base/sound/menu3.sbs"},
    {&UiSoundAccept, "base/sound/menu4.sbs"},
    {&UiSoundError, "base/sound/menu5.sbs"},
    {&UiSoundMoney, "base/sound/menu6.sbs"},
    {&MenuSound7, "base/sound/menu7.sbs"},
    {&ClippingPointSound, "base/sound/menu8.sbs"},
    {&DriftBankedSound, "base/sound/menu9.sbs"},
    {&CountdownSound, "base/sound/menu10.sbs"},
    {&DriftGradeSound, "base/sound/menu11.sbs"},
    {&MenuSound12, "base/sound/menu12.sbs"},
    {&ChatMessageSound, "base/sound/menu13.sbs"},
    {&MenuSound14, "base/sound/menu14.sbs"},
};

void LoadInterfaceSounds()
{
    for (const InterfaceSoundFile& file : InterfaceSoundFiles)
        file.Sound->Load(file.Path, 0);
    SetMenuSoundVolume();
}

void UnloadInterfaceSounds()
{
    for (const InterfaceSoundFile& file : InterfaceSoundFiles)
        file.Sound->Unload();
    UnloadPreviewSounds();
}

// Copies SoundVolume as it stands now, so it has to be called again after that setting changes.
void SetMenuSoundVolume()
{
    // Everything after the two crash sounds: the flag and menu1 .. menu14.
    for (int i = 2; i < kInterfaceSoundCount; ++i)
        InterfaceSoundFiles[i].Sound->SetGain(SoundVolume);
}
