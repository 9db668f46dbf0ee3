/*
 * Runs and draws one frame of the page that binds controls. ENTER on a binding cell starts a
 * capture, and BindingCaptureState then steers the page: while it is not idle, the arrows and
 * ENTER are ignored and the selected cell reads PRESS. When the capture is done, the next run of
 * the keys sets the state back to idle. The cells show BindingsEdit, found through
 * BindingSlotOfCell, which also marks the one cell that cycles the transmission instead. Keys run
 * before drawing, so the cells show the state they leave.
 */
#include "screens/controls_settings.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/key_state.h"
#include "career/settings_file.h"
#include "input/binding_capture.h"
#include "input/control_codes.h"
#include "input/input_device.h"
#include "screens/navigation.h"
#include "screens/options.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box_catalogue.h"

namespace {

struct ControlLabel {
    const char* Russian;
    const char* English;
};

// By slot; slot 12 + 0 is the TRANSMISSION cell, not a binding.
const ControlLabel kControlLabels[kShownBindings] = {
    {"РУЛЬ ВЛЕВО", "STEER LEFT"},
    {"РУЛЬ ВПРАВО", "STEER RIGHT"},
    {"ГАЗ", "ACCELERATOR"},
    {"ТОРМОЗ/НАЗАД", "BRAKE/REVERSE"},
    {"РУЧНОЙ ТОРМОЗ", "HAND BRAKE"},
    {"СЦЕПЛЕНИЕ", "CLUTCH"},
    {"КАМЕРА", "CAMERA"},
    {"ВИД НАЗАД", "VIEW BACK"},
    {"ВИД ВЛЕВО", "VIEW LEFT"},
    {"ВИД ВПРАВО", "VIEW RIGHT"},
    {"КАМЕРА СЛЕДУЮЩЕГО СОПЕРНИКА", "NEXT COMPETITOR CAMERA"},
    {"КАМЕРА ПРЕДЫДУЩЕГО СОПЕРНИКА", "PREVIOUS COMPETITOR CAMERA"},
    {"СИГНАЛ", "HORN"},
    {"ПЕРЕДАЧА ВВЕРХ", "GEAR UP"},
    {"ПЕРЕДАЧА ВНИЗ", "GEAR DOWN"},
    {"1 ПЕРЕДАЧА", "1 GEAR"},
    {"2 ПЕРЕДАЧА", "2 GEAR"},
    {"3 ПЕРЕДАЧА", "3 GEAR"},
    {"4 ПЕРЕДАЧА", "4 GEAR"},
    {"5 ПЕРЕДАЧА", "5 GEAR"},
    {"6 ПЕРЕДАЧА", "6 GEAR"},
    {"ЗАДНЯЯ ПЕРЕДАЧА", "R GEAR"},
    {"ПАУЗА", "PAUSE"},
    {"ЧАТ", "ONLINE CHAT"},
    {"ВОЗВРАТ НА ТРАССУ", "RECOVERY ON TRACK"},
};

// Indexed by Transmission, so the order must match its values 0 to 2.
const ControlLabel kTransmissionTexts[] = {
    {"< > АВТОМАТИЧЕСКАЯ", "< > AUTOMATIC"},
    {"< > РУЧНАЯ [РАЗДЕЛЬНЫЙ H-ШИФТЕР]", "< > MANUAL [SEPARATE H-SHIFTER]"},
    {"< > РУЧНАЯ [СЕКВЕНТАЛЬНЫЙ ШИФТЕР]", "< > MANUAL [SEQUENTIAL SHIFTER]"},
};

// Steps 0, 1, 2 and back to 0; a value above 2 also returns to 0.
void CycleTransmission()
{
    Transmission = Transmission >= 2 ? 0 : Transmission + 1;
    PlayNavigationSound(2);
}

} // namespace

// The left column holds slots 0 to 12 and the right one 13 to 24. The right column's top cell
// would work out as 12, the slot already shown at the foot of the left column, so it is singled
// out as −1. Callers must test for that before indexing BindingsEdit or kControlLabels.
int BindingSlotOfCell(int row, int column)
{
    if (column == 1 && row == 0)
        return -1;
    return column * 12 + row;
}

// The order of the tests matters: a waiting cell reads PRESS whatever it is bound to, and
// kNoControl is caught before a name is looked up. For the two steering slots any mouse code is
// shown as the mouse axis.
void BindingCellText(int slot, int32_t code, bool waiting, char* text, size_t size)
{
    char name[96];
    if (waiting)
        std::snprintf(name, sizeof name, "PRESS");
    else if (code == kNoControl)
        std::snprintf(name, sizeof name, "EMPTY");
    else if ((slot == BindSteerLeft || slot == BindSteerRight) && code >= kMouseAxisCode && code < kMouseCodeEnd)
        ControlDisplayName(kMouseAxisCode, name, sizeof name);   // the mouse steers by its axis alone
    else
        ControlDisplayName(code, name, sizeof name);
    std::snprintf(text, size, "< > %s", name);
}

void RunControlsSettingsKeys()
{
    if (BindingCaptureState == CaptureDone) {
        BindingCaptureState = CaptureIdle;
        // Has to come before the key tests below, which run in this same frame now that the state
        // is idle. Otherwise binding ENTER could start another capture at once.
        KeyLatch = 1;   // the control just captured is no menu key this frame
    }
    if (BindingCaptureState == CaptureIdle) {
        RunOptionRowArrows(kControlRows - 1, 1, kNeedNoBox);
        if (KeyAccepted(kKeyEnter, kNeedLoaded | kNeedNoBox)) {
            if (BindingSlotOfCell(SelectedRow, SelectedColumn) < 0) {
                CycleTransmission();
            } else {
                StartBindingCapture();
                PlayNavigationSound(2);
            }
        }
    }
    // Stands outside the idle block so that it also works during a capture. The state is reset
    // before leaving, so the page does not come back still waiting.
    if (KeyAccepted(kKeyEscape, kNeedLoaded)) {
        BindingCaptureState = CaptureIdle;
        ReturnToOptionsHub(1, 0, 4);
    }
    // The notice is cleared during a capture and set afresh on each idle frame.
    if (BindingCaptureState != CaptureIdle) {
        NoticeId = 0;
        NoticeTimer = 0.0f;
    } else {
        NoticeId = 18;
        NoticeTimer = 1.0f;
    }
}

namespace {

// Null for a value outside the text table, so it is never indexed out of range; the caller then
// passes null as the value text.
const ControlLabel* TransmissionText()
{
    return Transmission >= 0 && Transmission <= 2 ? &kTransmissionTexts[Transmission] : nullptr;
}

// The rows of one column, zoomed with the column's emphasis.
void DrawControlColumn(int column, float emphasis)
{
    // Column 0 is centred at −150 and column 1 at 150, matching the two panels.
    const float x = 300.0f * static_cast<float>(column) - 150.0f;
    char text[128];
    for (int row = 0; row < kControlRows; ++row) {
        const float y = 82.5f - 15.0f * static_cast<float>(row);
        const int slot = BindingSlotOfCell(row, column);
        if (slot < 0) {
            const ControlLabel* transmission = TransmissionText();
            DrawOptionRow(x, y, 300.0f, 15.0f, 0.0f, Cp1251Text("КОРОБКА ПЕРЕДАЧ"),
                          transmission ? Cp1251Text(transmission->Russian) : nullptr, "TRANSMISSION",
                          transmission ? transmission->English : nullptr, ItemHighlight[row][column], emphasis);
            // Skips the lookups below, which a slot of −1 would index before their first element.
            continue;
        }
        // Only the selected cell can wait, as the capture state does not itself say which cell it
        // belongs to.
        const bool waiting = BindingCaptureState == CaptureWaiting && SelectedRow == row && SelectedColumn == column;
        BindingCellText(slot, BindingsEdit[slot], waiting, text, sizeof text);
        DrawOptionRow(x, y, 300.0f, 15.0f, 0.0f, Cp1251Text(kControlLabels[slot].Russian), text,
                      kControlLabels[slot].English, text, ItemHighlight[row][column], emphasis);
    }
}

} // namespace

void DrawControlsSettings()
{
    RunControlsSettingsKeys();
    DrawOptionsTitle(Cp1251Text("УПРАВЛЕНИЕ"), Cp1251Text("ВЫБЕРИТЕ УСТРОЙСТВО"), Cp1251Text("И НАСТРОЙТЕ УПРАВЛЕНИЕ"),
                     "CONTROLS", "SELECT INPUT DEVICE", "& CHANGE DRIVING SETTINGS");
    // A column's emphasis is the sum of its row highlights, capped at 1. Highlights of 0.3 on one
    // row and 0.7 on another still give 1, so the panel keeps its size as the highlight passes
    // between rows.
    float emphasis[2] = {0.0f, 0.0f};
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < kControlRows; ++row)
            emphasis[column] += ItemHighlight[row][column];
        emphasis[column] = std::clamp(emphasis[column], 0.0f, 1.0f);
    }
    glEnable(GL_DEPTH_TEST);
    // Thirteen rows of 15 make the 195 of each panel: row centres from 82.5 to −97.5 give edges at
    // 90 and −105, around the centre of −7.5.
    DrawPictureCard(-150.0f, -7.5f, 300.0f, 195.0f, nullptr, nullptr, nullptr, nullptr, emphasis[0], -1);
    DrawPictureCard(150.0f, -7.5f, 300.0f, 195.0f, nullptr, nullptr, nullptr, nullptr, emphasis[1], -1);
    glDisable(GL_DEPTH_TEST);
    // The emphasised column's panel grows a tenth toward the player and reaches some 14 units
    // over the middle, where the depth test would hide the other column's first letters and
    // last values behind it. The rows are therefore drawn untested, the emphasised column's
    // first, so the resting column stays whole on top of that overhang.
    const int front = emphasis[1] > emphasis[0] ? 1 : 0;
    // With equal emphasis the left column counts as the front one and is drawn first.
    DrawControlColumn(front, emphasis[front]);
    DrawControlColumn(1 - front, emphasis[1 - front]);
}
