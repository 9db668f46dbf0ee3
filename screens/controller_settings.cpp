/*
 * Runs and draws one frame of the controller page. DrawControllerSettings handles the keys first
 * and then draws the rows from the same globals, so a change shows in the frame it is made. Rows 0
 * to 4 are switches that change once per press, while the rows from kFirstTuningRow on are floats
 * in ControllerTuning that move for as long as the key is held. A tuning row's index is its row
 * less kFirstTuningRow, and its limits, step, text and slider position are each worked out from
 * that index, so a new tuning value has to suit all four.
 */
#include "screens/controller_settings.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/clock_state.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "input/control_codes.h"
#include "input/input_device.h"
#include "screens/controls_settings.h"
#include "screens/navigation.h"
#include "screens/options.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box_catalogue.h"

namespace {

// Least distance between a dead zone and its saturation; RangeOf applies it from both sides, so
// neither can be stepped past the other.
constexpr float kPairGap = 0.1f;

struct TuningRange {
    float Low, High;
};

// Rows 8 to 17 hold the dead-zone and saturation pairs: an even index of ControllerTuning a
// saturation, an odd one from 3 a dead zone.
bool IsDeadZone(int index)
{
    return index >= TuneSteerDeadzone && index <= TuneHandBrakeDeadzone && index % 2 == 1;
}

bool IsSaturation(int index)
{
    return index >= TuneSteerSaturation && index <= TuneHandBrakeSaturation && index % 2 == 0;
}

TuningRange RangeOf(int index)
{
    if (index == TuneSteeringLinearity)
        return {0.0f, 0.25f};
    if (index == TuneMouseSensitivity)
        return {0.2f, 3.0f};
    if (IsDeadZone(index))
        return {0.0f, ControllerTuning[index + 1] - kPairGap};
    if (IsSaturation(index))
        return {ControllerTuning[index - 1] + kPairGap, 1.0f};
    return {0.0f, 1.0f};
}

// Change per unit of FrameTime. At these rates a full sweep takes 500 units for the linearity
// (0.25 / 0.0005), 1400 for the mouse (2.8 / 0.002) and 1000 for a value running from 0 to 1.
float RateOf(int index)
{
    if (index == TuneSteeringLinearity)
        return 0.0005f;
    if (index == TuneMouseSensitivity)
        return 0.002f;
    return 0.001f;
}

int32_t Toggled(int32_t value)
{
    return value != 0 ? 0 : 1;
}

struct RowText {
    const char* Russian;
    const char* English;
};

const RowText kLabels[kControllerRows] = {
    {"ПОМОЩЬ РУЛЕНИЯ", "STEERING ASSIST"},
    {"АНИМАЦИЯ РУЛЕНИЯ", "STEERING ANIMATION"},
    {"ИНДИКАТОР РУЛЯ", "STEERING WHEEL INDICATOR"},
    {"УСТРОЙСТВО ОТДАЧИ", "FEEDBACK DEVICE"},
    {"ТИП ОТДАЧИ", "FEEDBACK TYPE"},
    {"СИЛА ОТДАЧИ", "FEEDBACK SCALE"},
    {"РЕЗКОСТЬ ОТДАЧИ РУЛЯ", "FEEDBACK STEERING SHARPNESS"},
    {"ЛИНЕЙНОСТЬ РУЛЕНИЯ", "STEERING LINEARITY"},
    {"МЁРТВАЯ ЗОНА РУЛЯ", "STEERING AXIS DEADZONE"},
    {"НАСЫЩЕНИЕ РУЛЯ", "STEERING AXIS SATURATION"},
    {"МЁРТВАЯ ЗОНА ГАЗА", "ACCELERATION AXIS DEADZONE"},
    {"НАСЫЩЕНИЕ ГАЗА", "ACCELERATION AXIS SATURATION"},
    {"МЁРТВАЯ ЗОНА ТОРМОЗА", "DECELERATION AXIS DEADZONE"},
    {"НАСЫЩЕНИЕ ТОРМОЗА", "DECELERATION AXIS SATURATION"},
    {"МЁРТВАЯ ЗОНА СЦЕПЛЕНИЯ", "CLUTCH AXIS DEADZONE"},
    {"НАСЫЩЕНИЕ СЦЕПЛЕНИЯ", "CLUTCH AXIS SATURATION"},
    {"МЁРТВАЯ ЗОНА РУЧНОГО ТОРМОЗА", "HAND BRAKE AXIS DEADZONE"},
    {"НАСЫЩЕНИЕ РУЧНОГО ТОРМОЗА", "HAND BRAKE AXIS SATURATION"},
    {"ЧУВСТВИТЕЛЬНОСТЬ МЫШИ", "MOUSE SENSITIVITY"},
};

// Row 3 has no case because its text is the device name, built by FeedbackDeviceText. A feedback
// type other than 0 or 1 gives a pair of nulls.
RowText SwitchText(int row)
{
    switch (row) {
    case 0: return SteeringAssist ? RowText{"< > ВКЛ", "< > ON"} : RowText{"< > ВЫКЛ", "< > OFF"};
    case 1: return SteeringAnimation ? RowText{"< > ПЛАВНАЯ", "< > SMOOTH"} : RowText{"< > РЕАЛЬНАЯ", "< > REAL"};
    case 2: return SteeringWheelOverlay ? RowText{"< > ПОКАЗАТЬ", "< > DISPLAY"} : RowText{"< > СКРЫТЬ", "< > HIDE"};
    case 4:
        if (FeedbackType == 0)
            return {"< > СИЛА", "< > FORCE"};
        return FeedbackType == 1 ? RowText{"< > ВИБРАЦИЯ", "< > VIBRATION"} : RowText{nullptr, nullptr};
    default: return {nullptr, nullptr};
    }
}

} // namespace

// Scans upward from the slot after current, then from 0 up to the slot before it: from 2 the order
// is 3 and up, then 0 and 1. The clamps let current lie outside the slots, so −1 starts at slot 0.
// Current itself is not tested, and comes back even if usable() would now refuse it.
int32_t NextFeedbackDevice(int32_t current, bool (*usable)(int slot))
{
    for (int slot = std::max(current + 1, 0); slot < kControllerSlots; ++slot)
        if (usable(slot))
            return slot;
    for (int slot = 0; slot < std::min(current, kControllerSlots); ++slot)
        if (usable(slot))
            return slot;
    return current;
}

// ChangeControllerSwitch hands this to NextFeedbackDevice as its test, so the device row steps
// over slots that could not play a force.
bool IsFeedbackDeviceUsable(int slot)
{
    const InputDevice* device = ReadyDevice(slot);
    return device && slot < kControllerSlots && device->Joystick && device->ForceFeedbackAvailable &&
           device->ForceEffect;
}

// Called every frame with the held direction; 0 returns early, so an idle frame makes no sound. A
// step that would cross the limit lands exactly on it and plays sound 0 instead of 1. With a dead
// zone of 0.5 and a saturation of 0.6, RIGHT leaves the dead zone at 0.5.
void StepTuningRow(int row, int direction, float dt)
{
    const int index = row - kFirstTuningRow;
    if (index < 0 || index >= kControllerTuningCount || direction == 0)
        return;
    const TuningRange range = RangeOf(index);
    float& value = ControllerTuning[index];
    const float next = value + static_cast<float>(direction) * RateOf(index) * dt;
    const bool beyond = direction < 0 ? next < range.Low : next > range.High;
    value = beyond ? (direction < 0 ? range.Low : range.High) : next;
    PlayNavigationSound(beyond ? 0 : 1);
}

// The stored value is rescaled for display only. A feedback scale of 0.5 reads 100, a sharpness of
// 0 to 1 reads 50 to 150, and a linearity of 0.25 reads 1.25.
std::string TuningValueText(int row)
{
    const int index = row - kFirstTuningRow;
    if (index < 0 || index >= kControllerTuningCount)
        return "< > ";
    const float v = ControllerTuning[index];
    switch (index) {
    case TuneFeedbackScale: return "< > " + FormatFloat0(200.0f * v) + "^";
    case TuneFeedbackSharpness: return "< > " + FormatFloat0(100.0f * v + 50.0f) + "^";
    case TuneSteeringLinearity: return "< > " + FormatFloat2(1.0f + v);
    case TuneMouseSensitivity: return "< > " + FormatFloat2(v);
    default: return "< > " + FormatFloat0(100.0f * v) + "^";
    }
}

// Maps the fixed ranges of RangeOf onto 0 to 1, so the constants here must change with those
// there: linearity 0.25 gives 1, mouse sensitivity 1.6 gives 0.5. Dead zones and saturations use
// the plain value, so a slider held back by its partner stops short of the end.
float TuningSliderPosition(int row)
{
    const int index = row - kFirstTuningRow;
    if (index < 0 || index >= kControllerTuningCount)
        return 0.0f;
    const float v = ControllerTuning[index];
    if (index == TuneSteeringLinearity)
        return 4.0f * v;
    if (index == TuneMouseSensitivity)
        return (v - 0.2f) / 2.8f;
    return v;
}

void FeedbackDeviceText(char* text, size_t size)
{
    std::snprintf(text, size, "< > ");
    if (FeedbackDevice >= 0 && FeedbackDevice < kControllerSlots && InputDevices[FeedbackDevice])
        AppendProductName(InputDevices[FeedbackDevice]->ProductName, text, size);
    // Text still equal to the bare prefix means an empty slot, a slot out of range or a name that
    // added nothing, so one test covers all three.
    if (std::strcmp(text, "< > ") == 0)
        std::snprintf(text, size, "< > NO DEVICE");
}

// Takes no direction: LEFT and RIGHT do the same, and the device row steps forward for both.
void ChangeControllerSwitch(int row)
{
    switch (row) {
    case 0:
        SteeringAssist = Toggled(SteeringAssist);
        // The animation follows the assist in both directions; a press on row 1 can then turn it
        // off while the assist stays on.
        SteeringAnimation = SteeringAssist ? 1 : 0;
        break;
    case 1:
        SteeringAnimation = SteeringAnimation ? 0 : 1;
        // Without the assist the animation is held at 0, so a press on row 1 changes nothing then.
        if (SteeringAssist == 0)
            SteeringAnimation = 0;
        break;
    case 2: SteeringWheelOverlay = Toggled(SteeringWheelOverlay); break;
    case 3: FeedbackDevice = NextFeedbackDevice(FeedbackDevice, IsFeedbackDeviceUsable); break;
    case 4: FeedbackType = Toggled(FeedbackType); break;
    default: break;
    }
}

void RunControllerSettingsKeys()
{
    RunOptionRowArrows(kControllerRows - 1, 0, 0);
    // Tuning rows read the held key and switch rows the single press; a switch driven by the hold
    // would flip every frame.
    if (SelectedRow >= kFirstTuningRow)
        StepTuningRow(SelectedRow, OptionValueHold(), static_cast<float>(FrameTime));
    if (OptionValuePress() != 0 && SelectedRow < kFirstTuningRow)
        ChangeControllerSwitch(SelectedRow);
    if (KeyAccepted(kKeyEnter, kNeedLoaded))
        ReturnToOptionsHub(1, 2, 2);
    if (KeyAccepted(kKeyEscape, kNeedLoaded))
        ReturnToOptionsHub(1, 2, 4);
}

void DrawControllerSettings()
{
    RunControllerSettingsKeys();
    KeepRestartNotice();
    DrawOptionsTitle(Cp1251Text("НАСТРОЙКИ КОНТРОЛЛЕРА"), Cp1251Text("ИЗМЕНИТЬ НАСТРОЙКИ"), Cp1251Text("И ОТДАЧУ"),
                     "CONTROLLER OPTIONS", "CHANGE SETTINGS", "& FEEDBACK");
    glEnable(GL_DEPTH_TEST);
    // The 19 rows of 15 units fill the 285 of the card: row centres run from 90 to −180, which
    // puts the outer edges at 97.5 and −187.5 around the card's centre of −45.
    DrawPictureCard(0.0f, -45.0f, 370.0f, 285.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    char device[32];
    FeedbackDeviceText(device, sizeof device);
    for (int row = 0; row < kControllerRows; ++row) {
        const float y = 90.0f - 15.0f * static_cast<float>(row);
        const char* russianLabel = Cp1251Text(kLabels[row].Russian);
        if (row >= kFirstTuningRow) {
            // Kept in a local because both language arguments point into this string during the
            // draw call.
            const std::string text = TuningValueText(row);
            DrawSliderRow(0.0f, y, 370.0f, 15.0f, 0.0f, russianLabel, text.c_str(), kLabels[row].English, text.c_str(),
                          ItemHighlight[row][0], 0.0f, TuningSliderPosition(row));
        } else if (row == 3) {
            DrawOptionRow(0.0f, y, 370.0f, 15.0f, 0.0f, russianLabel, device, kLabels[row].English, device,
                          ItemHighlight[row][0], 0.0f);
        } else {
            const RowText value = SwitchText(row);
            DrawOptionRow(0.0f, y, 370.0f, 15.0f, 0.0f, russianLabel, Cp1251Text(value.Russian), kLabels[row].English,
                          value.English, ItemHighlight[row][0], 0.0f);
        }
    }
    glDisable(GL_DEPTH_TEST);
    // Indexed by row, for the first three rows only. The timer is set again each frame, so the
    // hint lasts while its row is selected; other rows leave the notice as it is.
    static const int kHints[3] = {20, 21, 19};
    if (SelectedRow >= 0 && SelectedRow <= 2) {
        NoticeId = kHints[SelectedRow];
        NoticeTimer = 1.0f;
    }
}
