/*
 * Runs and draws one frame of the gameplay page. The keys are handled first and write straight
 * into the settings globals, and the rows are then drawn from those globals, so a change shows at
 * once. The row number ties the parts together: the labels, ValueOfRow, SwitchOfRow and
 * ChangeGameplayRow must all agree on what each row means.
 */
#include "screens/gameplay_settings.h"

#include <GL/glew.h>

#include <cstdint>

#include "career/settings_file.h"
#include "screens/navigation.h"
#include "screens/options.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box_catalogue.h"

namespace {

constexpr int kGameplayRows = 6;

// Gives reading and changing one shared map from row to flag. Null for rows 0 and 1, which are not
// on/off flags and are handled on their own.
uint8_t* SwitchOfRow(int row)
{
    switch (row) {
    case 2: return &HudVisible;
    case 3: return &NameTagsVisible;
    case 4: return &ChatVisible;
    case 5: return &TelemetryEnabled;
    default: return nullptr;
    }
}

struct RowText {
    const char* Russian;
    const char* English;
};

RowText HideOrDisplay(uint8_t value)
{
    if (value == 0)
        return {"< > СКРЫТЬ", "< > HIDE"};
    if (value == 1)
        return {"< > ПОКАЗАТЬ", "< > DISPLAY"};
    return {nullptr, nullptr};
}

// Needs a row from 0 to 5: the default case dereferences SwitchOfRow without a test, which holds
// for rows 2 to 4. Telemetry has its own case because it reads YES or NO.
RowText ValueOfRow(int row)
{
    static const RowText kCameras[] = {{"< > ОБЫЧНАЯ", "< > REGULAR"}, {"< > ДИНАМИЧНАЯ", "< > ACTION"},
                                       {"< > СТАТИЧНАЯ", "< > STATIC"}};
    switch (row) {
    case 0:
        if (Units == 0)
            return {"< > МЕТРИЧЕСКИЕ", "< > METRIC"};
        return Units == 1 ? RowText{"< > АНГЛИЙСКИЕ/АМЕРИКАНСКИЕ", "< > ENGLISH/AMERICAN"} : RowText{nullptr, nullptr};
    case 1: return CameraStyle >= 0 && CameraStyle <= 2 ? kCameras[CameraStyle] : RowText{nullptr, nullptr};
    case 5:
        if (TelemetryEnabled == 0)
            return {"< > НЕТ", "< > NO"};
        return TelemetryEnabled == 1 ? RowText{"< > ДА", "< > YES"} : RowText{nullptr, nullptr};
    default: return HideOrDisplay(*SwitchOfRow(row));
    }
}

} // namespace

// Direction matters only for the camera, which wraps both ways: RIGHT from 2 gives 0, LEFT from 0
// gives 2. The two-way rows turn any value other than 1 into 1, so a stored value that has no text
// gets one at the first press.
void ChangeGameplayRow(int row, int direction)
{
    if (row == 0) {
        Units = Units == 1 ? 0 : 1;
    } else if (row == 1) {
        if (direction > 0)
            CameraStyle = CameraStyle >= 2 ? 0 : CameraStyle + 1;
        else
            CameraStyle = CameraStyle <= 0 ? 2 : CameraStyle - 1;
    } else if (uint8_t* value = SwitchOfRow(row)) {
        *value = *value == 1 ? 0 : 1;
    }
}

void RunGameplaySettingsKeys()
{
    RunOptionRowArrows(kGameplayRows - 1, 0, 0);
    // The press is −1 or +1 as well as a truth value; 0 means no press and skips the change.
    if (const int direction = OptionValuePress())
        ChangeGameplayRow(SelectedRow, direction);
    if (KeyAccepted(kKeyEnter, kNeedLoaded))
        ApplyGraphicsChoices();
    if (KeyAccepted(kKeyEscape, kNeedLoaded))
        ReturnToOptionsHub(1, 1, NavigationSoundMoney);
}

void DrawGameplaySettings()
{
    RunGameplaySettingsKeys();
    DrawOptionsTitle(Cp1251Text("ИГРА"), Cp1251Text("ИЗМЕНИТЬ"), Cp1251Text("НАСТРОЙКИ ИГРЫ"), "GAMEPLAY", "CHANGE",
                     "GAMEPLAY SETTINGS");
    static const RowText kLabels[kGameplayRows] = {
        {"ЕДИНИЦЫ ИЗМЕРЕНИЯ", "UNITS"},         {"КАМЕРА", "VIEW CAMERA"},
        {"ИНТЕРФЕЙС", "USER INTERFACE"},        {"ИМЕНА ИГРОКОВ", "PLAYERS NAMES"},
        {"ЧАТ В ГОНКЕ", "CHAT IN THE RACE"},    {"ОТПРАВЛЯТЬ ТЕЛЕМЕТРИЮ", "SEND TELEMETRY DATA"},
    };
    glEnable(GL_DEPTH_TEST);
    // Six rows of 15 fill the 90 of the card: row centres from 30 to −45 give edges at 37.5 and
    // −52.5.
    DrawPictureCard(0.0f, -7.5f, 300.0f, 90.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    for (int row = 0; row < kGameplayRows; ++row) {
        const RowText value = ValueOfRow(row);
        DrawOptionRow(0.0f, 30.0f - 15.0f * static_cast<float>(row), 300.0f, 15.0f, 0.0f, Cp1251Text(kLabels[row].Russian),
                      Cp1251Text(value.Russian), kLabels[row].English, value.English, ItemHighlight[row][0], 0.0f);
    }
    glDisable(GL_DEPTH_TEST);
    // Only the telemetry row has a notice; its timer is set again each frame while the row is
    // selected.
    if (SelectedRow == 5) {
        NoticeId = 22;
        NoticeTimer = 1.0f;
    }
}
