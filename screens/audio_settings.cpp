/*
 * Lets the player change three volumes and the EAX switch, and draws them as rows. Keys run before
 * the drawing, so sliders and percentages show the values of the same frame. A volume change
 * writes straight to its setting and is passed on at once, to the menu sounds or to the menu
 * track; the engine volume is just stored here.
 */
#include "screens/audio_settings.h"

#include <GL/glew.h>

#include <string>

#include "app/clock_state.h"
#include "app/music.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "screens/navigation.h"
#include "screens/options.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box_catalogue.h"

namespace {

constexpr float kVolumePerUnit = 0.005f;

// The one place that ties a row number to its setting; the key handling and the drawing both go
// through it. Null marks a row that is no volume.
float* VolumeOfRow(int row)
{
    switch (row) {
    case 0: return &SoundVolume;
    case 1: return &EngineVolume;
    case 2: return &MusicVolume;
    default: return nullptr;
    }
}

// The menu track follows the music volume: silent stops it, raised starts it again.
void FollowMusicVolume(int direction)
{
    const MusicTrackOps& tracks = MusicTracks();
    // Reads MusicVolume, so the new value has to be stored before this function is called.
    const float gain = MusicFade * MusicVolume * MusicGain;
    if (direction < 0) {
        if (MusicVolume <= 0.0f && tracks.IsPlaying(MenuTrack))
            tracks.Stop(MenuTrack);
        // On the way down the gain is updated but a stopped track is not started; only raising the
        // volume does that.
        if (MusicVolume > 0.0f)
            tracks.SetGain(MenuTrack, gain);
        return;
    }
    if (MusicVolume > 0.0f) {
        if (!tracks.IsPlaying(MenuTrack))
            tracks.Play(MenuTrack);
        tracks.SetGain(MenuTrack, gain);
    }
}

} // namespace

void StepVolumeRow(int row, int direction, float dt)
{
    float* volume = VolumeOfRow(row);
    if (!volume || direction == 0)
        return;
    // The full range takes 200 time units. At 0.998, a step to the right with dt = 1 gives 1.003,
    // which is cut to 1 and answered with the limit sound.
    const float next = *volume + static_cast<float>(direction) * kVolumePerUnit * dt;
    // Tests just the end that lies in the direction of travel, and reaching it exactly counts as
    // hitting it.
    const bool hitsLimit = direction < 0 ? next <= 0.0f : next >= 1.0f;
    *volume = hitsLimit ? (direction < 0 ? 0.0f : 1.0f) : next;
    // Every interface sound needs SoundVolume above 0, so a silenced effects row plays nothing.
    PlayNavigationSound(hitsLimit ? 0 : 1);
    if (row == 0)
        SetMenuSoundVolume();
    if (row == 2)
        FollowMusicVolume(direction);
}

void RunAudioSettingsKeys()
{
    RunOptionRowArrows(3, 0, 0);
    // Volumes follow a held arrow, scaled by the frame time so that the speed does not depend on
    // the frame rate.
    if (SelectedRow <= 2)
        StepVolumeRow(SelectedRow, OptionValueHold(), static_cast<float>(FrameTime));
    // Either arrow flips the switch, since two values need no direction.
    if (OptionValuePress() != 0 && SelectedRow == 3) {
        EaxEnabled = EaxEnabled ? 0 : 1;
        GraphicsApplied = 1;
    }
    if (KeyAccepted(kKeyEnter, kNeedLoaded))
        ApplyGraphicsChoices();
    if (KeyAccepted(kKeyEscape, kNeedLoaded))
        ReturnToOptionsHub(0, 1, 4);
}

void DrawAudioSettings()
{
    RunAudioSettingsKeys();
    KeepRestartNotice();
    DrawOptionsTitle(Cp1251Text("ЗВУК"), Cp1251Text("ИЗМЕНИТЬ"), Cp1251Text("НАСТРОЙКИ ЗВУКА"), "AUDIO", "CHANGE",
                     "AUDIO SETTINGS");
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(0.0f, 0.0f, 300.0f, 60.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    const char* russianLabels[] = {Cp1251Text("ЭФФЕКТЫ"), Cp1251Text("ДВИГАТЕЛЬ"), Cp1251Text("МУЗЫКА")};
    const char* englishLabels[] = {"EFFECTS", "ENGINE", "MUSIC"};
    for (int row = 0; row < 3; ++row) {
        // Rows 0 to 2 each have a volume, so the pointer is not null here.
        const float volume = *VolumeOfRow(row);
        const std::string text = "< > " + FormatFloat0(volume * 100.0f) + "^";
        // The rows lie at 22.5, 7.5 and -7.5; the EAX row below continues the spacing at -22.5.
        // The volume itself, 0 to 1, sets the slider.
        DrawSliderRow(0.0f, 22.5f - 15.0f * static_cast<float>(row), 300.0f, 15.0f, 0.0f, russianLabels[row], text.c_str(),
                      englishLabels[row], text.c_str(), ItemHighlight[row][0], 0.0f, volume);
    }
    DrawOptionRow(0.0f, -22.5f, 300.0f, 15.0f, 0.0f, "EAX", EaxEnabled ? Cp1251Text("< > ДА") : Cp1251Text("< > НЕТ"),
                  "EAX", EaxEnabled ? "< > YES" : "< > NO", ItemHighlight[3][0], 0.0f);
    glDisable(GL_DEPTH_TEST);
}
