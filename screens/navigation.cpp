/*
 * Decides when a held key counts, moves the selection over a screen's map of live cells, asks for
 * other screens and edits typed text. A screen's handler passes its map to an arrow routine, which
 * asks KeyAccepted for each direction and hands an accepted key to a movement; that changes
 * SelectedRow and SelectedColumn and plays a sound. KeyAccepted sets the shared KeyLatch, so one
 * press gives one action across the handlers, while RunListRow goes past the latch and paces
 * itself with UiPhase.
 */
#include "screens/navigation.h"

#include <algorithm>
#include <cstring>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "app/key_state.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "online/platform/steam_lobby.h"
#include "online/web/web_client.h"
#include "screens/screen_driver.h"
#include "ui/message_box.h"
#include "ui/chat_line.h"

// Takes indexes outside the map and calls them dead; the movements rely on this by passing −1 at
// an edge.
bool ItemMap::IsLive(int row, int column) const
{
    return row >= 0 && row < kItemMapSize && column >= 0 && column < kItemMapSize && Live[row][column];
}

bool KeyHeldSettled(uint8_t key, uint32_t terms)
{
    if (!Keys[key] || ScreenFade.load(std::memory_order_relaxed) < 0.95f)
        return false;
    if (CurrentScreen.load(std::memory_order_relaxed) != TargetScreen.load(std::memory_order_relaxed))
        return false;
    if ((terms & kNeedNoBox) && MessageBoxRequest != 0)
        return false;
    if ((terms & kNeedLoaded) && LoadStage.load(std::memory_order_acquire) != LoadMenuReady)
        return false;
    if ((terms & kNeedNoWebRequest) && WebRequestState.load(std::memory_order_acquire) != 0)
        return false;
    return true;
}

bool KeyAccepted(uint8_t key, uint32_t terms)
{
    // The latch is set on success alone, so a key held down through a fade is still accepted once
    // the screen settles.
    if (!Keys[key] || KeyLatch || !KeyHeldSettled(key, terms))
        return false;
    KeyLatch = 1;
    return true;
}

bool ShownScreenTakesKeys()
{
    const int32_t screen = CurrentScreen.load(std::memory_order_acquire);
    if (screen != TargetScreen.load(std::memory_order_acquire) ||
        LoadStage.load(std::memory_order_acquire) != LoadMenuReady)
        return false;
    // An open box is judged by its own slide, not by the fade of the screen behind it.
    if (MessageBoxRequest > 0)
        return MessageBoxSlide >= 1.0f;
    return screen == ScreenRace || ScreenFade.load(std::memory_order_acquire) >= 1.0f;
}

void PlayNavigationSound(int which)
{
    if (SoundVolume <= 0.0f)
        return;
    SoundSource* sounds[] = {&UiSoundMove, &UiSoundMove2, &UiSoundClick, &UiSoundError, &UiSoundMoney, &UiSoundAccept};
    // The index is not checked; it must stay from 0 to 5, in the table's order.
    sounds[which]->Play();
}

namespace {

void Moved()
{
    PlayNavigationSound(1);
}

void Refused()
{
    PlayNavigationSound(0);
}

void StepTo(const ItemMap& map, int row, int column)
{
    if (map.IsLive(row, column)) {
        SelectedRow = row;
        SelectedColumn = column;
        Moved();
    } else {
        Refused();
    }
}

} // namespace

void StepLeft(const ItemMap& map)
{
    StepTo(map, SelectedRow, SelectedColumn > 0 ? SelectedColumn - 1 : -1);
}

void StepRight(const ItemMap& map)
{
    StepTo(map, SelectedRow, SelectedColumn < kItemMapLast ? SelectedColumn + 1 : -1);
}

void StepUp(const ItemMap& map)
{
    StepTo(map, SelectedRow > 0 ? SelectedRow - 1 : -1, SelectedColumn);
}

// Looks one row down, at the same column first and then at those to the left. On the hub, DOWN
// from row 3, column 2 finds (4, 2) and (4, 1) dead and lands on (4, 0). Loud plays the refusal
// for each dead cell passed, so that trip would sound twice before the move; quiet plays it once,
// when nothing was found.
void Drop(const ItemMap& map, bool loud)
{
    for (int column = SelectedColumn; column >= 0; --column) {
        if (SelectedRow < kItemMapLast && map.IsLive(SelectedRow + 1, column)) {
            SelectedRow += 1;
            SelectedColumn = column;
            Moved();
            return;
        }
        if (loud)
            Refused();
    }
    if (!loud)
        Refused();
}

void ColumnScanUp(const ItemMap& map)
{
    const int before = SelectedRow;
    for (int row = SelectedRow - 1; row >= 0; --row)
        if (map.IsLive(row, SelectedColumn)) {
            SelectedRow = row;
            break;
        }
    SelectedRow != before ? Moved() : Refused();
}

void ColumnScanDown(const ItemMap& map)
{
    const int before = SelectedRow;
    for (int row = SelectedRow + 1; row <= 10; ++row)
        if (map.IsLive(row, SelectedColumn)) {
            SelectedRow = row;
            break;
        }
    SelectedRow != before ? Moved() : Refused();
}

namespace {

// Tries the wanted column at the selected row and then higher, because columns may differ in
// length: on the hub RIGHT from (5, 0) finds rows 5 and 4 dead in column 1 and lands on (3, 1).
// Column −1 has no live cell and is refused.
void RowScanInto(const ItemMap& map, int column)
{
    const int before = SelectedColumn;
    for (int row = SelectedRow; row >= 0; --row)
        if (map.IsLive(row, column)) {
            SelectedRow = row;
            SelectedColumn = column;
            break;
        }
    SelectedColumn != before ? Moved() : Refused();
}

} // namespace

void RowScanLeft(const ItemMap& map)
{
    RowScanInto(map, SelectedColumn > 0 ? SelectedColumn - 1 : -1);
}

void RowScanRight(const ItemMap& map)
{
    RowScanInto(map, SelectedColumn < kItemMapLast ? SelectedColumn + 1 : -1);
}

void RequestScreen(int32_t screen)
{
    TargetScreen.store(screen, std::memory_order_release);
}

// The entry is written before the screen is asked for, so whoever sees the new screen sees where
// it opens.
void RequestScreenAt(int32_t screen, int entryRow, int entryColumn)
{
    EntrySelectPending = 1;
    EntryRow = entryRow;
    EntryColumn = entryColumn;
    RequestScreen(screen);
}

bool RunListRow(bool onListRow, uint32_t terms)
{
    const bool left = onListRow && KeyHeldSettled(kKeyLeft, terms);
    const bool right = onListRow && !left && KeyHeldSettled(kKeyRight, terms);
    if (!left && !right) {
        // Releasing the key primes the phase, so the next press steps at once.
        UiPhase = 0.75f;
        UiPulse = 0.0f;
        return false;
    }
    UiPulse = std::min(UiPulse + 0.015f * static_cast<float>(FrameTime), 4.0f);
    if (UiPhase < 0.75f)
        return false;
    // Reset before the range test, so at an end of the list the refusal sounds at the repeat pace,
    // not in every frame.
    UiPhase = 0.0f;
    const int32_t position = GetMaskedInt(&ListPosition);
    // ListCount holds the last index, not the number of entries; −1 for an empty list refuses both
    // ways.
    const int32_t last = GetMaskedInt(&ListCount);
    const int32_t next = left ? position - 1 : position + 1;
    if (next < 0 || next > last) {
        Refused();
        return false;
    }
    SetMaskedInt(&ListPosition, next);
    Moved();
    if (SoundVolume > 0.0f)
        MenuSound7.Play();
    return true;
}

bool IsNameCharacter(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsPasswordCharacter(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsEmailCharacter(uint8_t c)
{
    return IsNameCharacter(c) || c == '-' || c == '.' || c == '@';
}

// The field must be zero behind its text: adding a character writes no terminator. A refused
// character stays pending in CharTyped.
void RunTextField(char* field, int size, bool (*accepts)(uint8_t))
{
    if (!CharTyped)
        return;
    const uint8_t c = static_cast<uint8_t>(TypedChar);
    // The keyboard layout switch to US English has no counterpart here: the character is only refused.
    if (c != kKeyBackspace && !accepts(c))
        return;
    CharTyped = 0;
    const int length = static_cast<int>(strnlen(field, static_cast<size_t>(size)));
    // Clears from the last character to the last byte but one, keeping that zero tail; with size
    // 32 and five characters, bytes 4 to 30.
    if (c == kKeyBackspace)
        std::memset(field + std::max(length - 1, 0), 0, static_cast<size_t>(size - 1 - std::max(length - 1, 0)));
    else if (length < size - 1)
        field[length] = static_cast<char>(c);
    Refused();
}

void TakeTypedChatCharacter(char* input)
{
    if (!CharTyped || !TypeIntoChatLine(input, static_cast<uint8_t>(TypedChar)))
        return;
    CharTyped = 0;
    Refused();
}

void RunGridArrows(const ItemMap& map)
{
    if (KeyAccepted(kKeyLeft, kNeedNoBox))
        StepLeft(map);
    if (KeyAccepted(kKeyRight, kNeedNoBox))
        StepRight(map);
    if (KeyAccepted(kKeyUp, kNeedNoBox))
        StepUp(map);
    if (KeyAccepted(kKeyDown, kNeedNoBox))
        Drop(map, true);
}

void RunHubArrows(const ItemMap& map)
{
    if (KeyAccepted(kKeyLeft, kNeedNoBox))
        RowScanLeft(map);
    if (KeyAccepted(kKeyRight, kNeedNoBox))
        RowScanRight(map);
    if (KeyAccepted(kKeyUp, kNeedNoBox))
        StepUp(map);
    if (KeyAccepted(kKeyDown, kNeedNoBox))
        Drop(map, false);
}
