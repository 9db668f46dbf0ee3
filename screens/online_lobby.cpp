/*
 * Runs and draws three online screens: the lobby (46), the list of found lobbies (43) and the form
 * that creates one (45). Each Draw function runs its key handler before drawing, and without a
 * SteamLobby object both do nothing. Settings are edited in CurrentSession; in the lobby the owner
 * also publishes them as Steam lobby data. The lobby's members are walked under MembersLock, with
 * their count held inside the table. Key presses go through the shared latch, typed characters
 * through CharTyped, and the same SelectedRow and SelectedColumn mean other cells on each screen.
 */
#include "screens/online_lobby.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "app/key_state.h"
#include "career/car_catalogue.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/platform/platform_objects.h"
#include "race/race_records.h"
#include "render/text_printing.h"
#include "screens/competitions.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"
#include "ui/chat_line.h"

float LobbyCaretClock = 0.0f;
float NameCursorPhase = 0.0f;

namespace {

constexpr int kLobbyRows = 6;
constexpr int kLobbyColumns = 3;
// The bottom row of the lobby: send chat, invite friends, ready or start.
constexpr int kActionRow = 5;
constexpr int kMemberColumn = 2;
constexpr float kLobbyNameWidthLimit = 90.0f;
constexpr int kMinimumLobbyName = 6;
// Caps what is read from LobbyList and ListItemAnim, whatever count the search reports.
constexpr int kListTimeEntries = 100;

bool Settled(uint8_t key, uint32_t terms)
{
    return KeyAccepted(key, kNeedNoBox | terms);
}

bool ScreenSettled()
{
    return CurrentScreen.load(std::memory_order_relaxed) == TargetScreen.load(std::memory_order_relaxed);
}

bool IsOwner()
{
    return SteamLobby && SteamLobby->LobbyOwnerId.ConvertToUint64() == PlayerProfile.ProfileSteamId;
}

// The count is clamped to the table, so it can serve as a loop bound; without a lobby object it is
// 0.
int LobbyMembers()
{
    return SteamLobby ? std::clamp(SteamLobby->MemberCount, 0, kLobbyMemberSlots) : 0;
}

// The row is where the competitions screen opens: 0 from the lobby and the list, 1 from the create
// form.
void BackToHub(int row)
{
    RequestScreenAt(ScreenCompetitions, row, 0);
    LobbySearchCooldown = 0.0f;
    PlayNavigationSound(4);
}

void SetStatus(const char* russian, const char* english)
{
    StatusTextTimer = 0.0f;
    StatusText = Language == 0 ? Cp1251Text(russian) : english;
}

void DrawSelectionBand(float x0, float y0, float x1, float y1)
{
    BindBaseTexture(kPlainWhiteTexture);
    DrawGradientQuad(x0, y0, x1, y1, Shifted(ColorWhite, -0.1f), FadeEase, Shifted(ColorWhite, 0.05f), FadeEase);
}

// ---- 46 ----

ItemMap LobbyMap()
{
    // The six rows of the member column are marked live even when fewer members are present;
    // RunLobbyArrows and MemberOnRow deal with the empty ones. Column 1 has track, condition and
    // time above the invite button, column 0 the chat button alone.
    ItemMap map;
    for (int row = 0; row < kLobbyRows; ++row)
        map.SetLive(row, kMemberColumn);
    map.SetLive(2, 1);
    map.SetLive(3, 1);
    map.SetLive(4, 1);
    map.SetLive(kActionRow, 0);
    map.SetLive(kActionRow, 1);
    return map;
}

// The member on a row of the member column; -1 when the row holds none.
int MemberOnRow(int row)
{
    // Members sit at the bottom of the column: with three of them, rows 2, 3 and 4 hold members 0,
    // 1 and 2, and row 1 gives −1. DrawLobbyMembers uses the same mapping, so change both
    // together.
    const int member = row - (kActionRow - LobbyMembers());
    return row < kActionRow && member >= 0 && member < LobbyMembers() ? member : -1;
}

void RunLobbyArrows(const ItemMap& map)
{
    // LEFT searches downwards, since the columns to the left have their cells lower: from member
    // row 0 it reaches the track at (2, 1), and from there the chat at (5, 0).
    if (Settled(kKeyLeft, 0)) {
        bool moved = false;
        // Only columns and rows of the map are looked at.
        for (int row = SelectedRow; SelectedColumn > 0 && row < kLobbyRows && !moved; ++row) {
            if (map.IsLive(row, SelectedColumn - 1)) {
                SelectedRow = row;
                --SelectedColumn;
                moved = true;
            }
        }
        PlayNavigationSound(moved ? 1 : 0);
    }
    if (Settled(kKeyRight, 0)) {
        bool moved = false;
        for (int row = std::min(SelectedRow, kLobbyRows - 1); SelectedColumn < kLobbyColumns - 1 && row >= 0 && !moved;
             --row) {
            if (map.IsLive(row, SelectedColumn + 1)) {
                ++SelectedColumn;
                // Entering the member column anywhere but on the ready button goes to row 4, which
                // holds the last member; from the track at (2, 1) that avoids row 2, which is
                // empty with fewer than three members.
                SelectedRow = SelectedColumn == kMemberColumn && row != kActionRow ? kActionRow - 1 : row;
                moved = true;
            }
        }
        PlayNavigationSound(moved ? 1 : 0);
    }
    if (Settled(kKeyUp, 0)) {
        // The map calls empty member rows live, so UP stops here at the first occupied one: row 2
        // with three members.
        if (SelectedColumn != kMemberColumn) {
            StepUp(map);
        } else if (SelectedRow > kActionRow - LobbyMembers()) {
            --SelectedRow;
            PlayNavigationSound(1);
        } else {
            PlayNavigationSound(0);
        }
    }
    if (Settled(kKeyDown, 0))
        Drop(map, true);
}

// Steam accepts lobby data from the owner alone, so callers test IsOwner first; SteamLobby must
// exist.
void SetOwnerData(const char* key, int32_t value)
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyData(SteamLobby->RaceLobbyId, key, std::to_string(value).c_str());
}

void RunLobbyEnter()
{
    RaceSession& session = CurrentSession;
    // Row and column as two digits: 21 track, 31 condition, 41 time, 50 chat, 51 invite, 52 ready.
    // The owner's three settings respond only while the lobby's copy equals the session's, so a
    // second press is ignored until the two agree again. An ENTER that matches nothing, such as
    // one on an empty chat line, still clicks.
    const int cell = SelectedRow * 10 + SelectedColumn;
    if (cell == kActionRow * 10 && SteamLobby->RaceLobbyChatInput[0]) {
        SteamLobby->SendRaceLobbyChatInput();
    } else if (cell == kActionRow * 10 + 1) {
        SteamLobby->InviteFriends();
    } else if (cell == 21 && IsOwner() && SteamLobby->Track == session.TrackIndex) {
        RequestScreenAt(ScreenLobbySelectTrack, 0, 0);
    } else if (cell == 31 && IsOwner() && SteamLobby->Condition == session.LightPreset) {
        // Wraps, so ENTER alone reaches every condition: (4 + 1) % 5 is 0.
        session.LightPreset = (session.LightPreset + 1) % 5;
        SetOwnerData("condition", session.LightPreset);
    } else if (cell == 41 && IsOwner() && SteamLobby->SessionSeconds == session.SessionTime) {
        session.SessionTime = NextSessionTime(session.SessionTime);
        SetOwnerData("n_sec", session.SessionTime);
    } else if (SelectedColumn == kMemberColumn && SelectedRow < kActionRow) {
        const int member = MemberOnRow(SelectedRow);
        if (member >= 0 && SteamFriends())
            SteamFriends()->ActivateGameOverlayToUser("steamid", SteamLobby->Members[member].SteamId);
    } else if (cell == kActionRow * 10 + kMemberColumn) {
        ToggleLobbyReady();
    }
    PlayNavigationSound(2);
}

void RunLobbyChatTyping()
{
    // Characters arrive through CharTyped, not through KeyAccepted, so screen, box and loading
    // have to be tested here.
    if (SelectedColumn != 0 || !ScreenSettled() || MessageBoxRequest != 0 ||
        LoadStage.load(std::memory_order_acquire) != LoadMenuReady)
        return;
    TakeTypedChatCharacter(SteamLobby->RaceLobbyChatInput);
}

const char* StatusWord(int32_t status)
{
    switch (status) {
    case kMemberWaiting: return "WAITING";
    case kMemberReady: return "READY";
    case kMemberRaceStarting:
    case kMemberRacing: return "IN RACE";
    default: return "-------";
    }
}

Shade StatusColour(int32_t status)
{
    // Groups the states as StatusWord does; keep the two in step, as they are drawn on the same
    // row.
    switch (status) {
    case kMemberWaiting: return Shifted(ColorAccent, 0.0f);
    case kMemberReady: return Shifted(ColorGreen, 0.0f);
    case kMemberRaceStarting:
    case kMemberRacing: return Shifted(ColorBlack, 0.0f);
    default: return Shade{0.5f, 0.5f, 0.5f};
    }
}

void DrawLobbyChat()
{
    DrawPictureCard(-200.0f, 16.666f, 200.0f, 166.666f, nullptr, Cp1251Text("ЧАТ ЛОББИ"), nullptr, "LOBBY CHAT", 0.0f,
                    -1);
    for (int i = 0; i < kChatHistoryLines; ++i) {
        const char* name = SteamLobby->RaceLobbyChatNames[i];
        const char* text = SteamLobby->RaceLobbyChatLines[i];
        if (name[0] && text[0])
            PrintText(-293.0f, 90.0f - 8.5f * static_cast<float>(i), 0, FadeEase, 2, 0.6f, false, 0, "[%.12s] : %.127s",
                      name, text);
    }
    LobbyCaretClock += 0.1f * FrameTimeFloat();
    const ChatWrap wrap = ChatLinesWithCaret(SteamLobby->RaceLobbyChatInput, LobbyCaretClock);
    // The caption is dropped once the typed text no longer fits one entry, leaving the button to
    // the two wrapped lines.
    const bool fits = WrapChatText(SteamLobby->RaceLobbyChatInput).IsOneEntry();
    const float h = ItemHighlight[kActionRow][0];
    DrawPictureCard(-200.0f, -83.333f, 200.0f, 33.333f, nullptr, fits ? Cp1251Text("ОТПРАВИТЬ") : nullptr, nullptr,
                    fits ? "SEND MESSAGE" : nullptr, h, -1);
    // Same centre and highlight as the card above, so the text rises with it; EndCardLift must
    // follow.
    BeginCardLift(-200.0f, -83.333f, h);
    PrintPlainText(-95.0f, 7.0f, 0, FadeEase, 2, 0.85f, 0, wrap.Line1);
    PrintPlainText(-95.0f, -6.5f, 0, FadeEase, 2, 0.85f, 0, wrap.Line2);
    EndCardLift();
}

void DrawLobbySettings()
{
    const int track = SteamLobby->Track;
    if (track >= 0 && track < kTrackCount) {
        DrawPictureCard(0.0f, 50.0f, 200.0f, 100.0f, TrackCaptions[track].Name, TrackCaptions[track].Region,
                        TrackCaptions[track].Name, TrackCaptions[track].Region, ItemHighlight[2][1], 100 + track);
        BeginCardLift(0.0f, 50.0f, ItemHighlight[2][1]);
        PrintPlainText(-95.0f, 40.5f, 0, 1.0f, 3, 1.15f, 0, SteamLobby->LobbyName);
        EndCardLift();
    }
    // Condition and time share one card, so their highlights are added; the cap holds the sum at 1
    // while both are above 0 during a move.
    const float h = std::min(1.0f, ItemHighlight[3][1] + ItemHighlight[4][1]);
    DrawPictureCard(0.0f, -33.333f, 200.0f, 66.666f, nullptr, nullptr, nullptr, nullptr, h, -1);
    BeginCardLift(0.0f, -33.333f, h);
    glTranslatef(0.0f, 33.333f, 0.0f);   // the rows are placed from the card's top edge
    const RaceSession& session = CurrentSession;
    const char* values[2] = {ConditionText(session.LightPreset), SessionTimeText(session.SessionTime)};
    const char* labels[2] = {"CONDITION", "TIME"};
    for (int k = 0; k < 2; ++k) {
        const float shift = 33.333f * static_cast<float>(k);
        if (SelectedRow == 3 + k && SelectedColumn == 1)
            DrawSelectionBand(-98.5f, (k == 0 ? -34.666f : -29.0f) - shift, 98.5f, -1.334f - shift);
        const char* value = values[k] ? values[k] : "";
        // Only the owner may change them, so only the owner sees the arrows.
        if (!IsOwner() && std::strncmp(value, "< > ", 4) == 0)
            value += 4;
        PrintPlainText(95.0f, -10.166f - shift, 0, FadeEase, 3, 1.15f, 2, value);
        PrintPlainText(95.0f, -23.166f - shift, 0, FadeEase, 1, 1.15f, 2, labels[k]);
    }
    EndCardLift();
    DrawPictureCard(0.0f, -83.333f, 200.0f, 33.333f, Cp1251Text("ПРИГЛАСИТЬ"), Cp1251Text("ДРУЗЕЙ"), "INVITE",
                    "STEAM FRIENDS", ItemHighlight[kActionRow][1], -1);
}

void DrawMemberRow(int i, const LobbyMember& member, int row)
{
    // The index i counts from the top of the card, while row is the cell of the item map: with
    // three members, member 0 is drawn first but selected at row 2.
    const float y = 28.0f * static_cast<float>(i);
    if (SelectedColumn == kMemberColumn && SelectedRow == row)
        DrawSelectionBand(101.5f, 66.0f - y, 298.5f, 94.0f - y);
    if (member.Pic >= 0 && member.Pic < kAvatarCount) {
        BindBaseTexture(19);
        glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
        // The avatars lie side by side in one strip, each 1/kAvatarCount wide, so Pic picks the
        // left edge.
        const float u0 = static_cast<float>(member.Pic) / kAvatarCount;
        DrawTexturedQuad(106.5f, 66.5f - y, 133.5f, 93.5f - y, u0, u0 + 1.0f / kAvatarCount, 0.0f, 1.0f);
    }
    PrintPlainText(140.0f, 85.5f - y, 0, FadeEase, 2, 0.85f, 0, member.Nickname);
    // A car type outside the catalogue (a reset leaves -1) names no car.
    if (member.CarType >= 0 && member.CarType < kCarModelCount) {
        const CarModel& car = CarCatalogue[member.CarType];
        PrintText(140.0f, 74.5f - y, 0, FadeEase, 1, 0.85f, false, 0, "%d %.15s", car.Year, car.Name);
    }
    PrintPlainText(290.0f, 85.5f - y, 0, FadeEase, 1, 0.65f, 2, StatusWord(member.Status));
    if (member.SteamId == SteamLobby->LobbyOwnerId)
        PrintPlainText(290.0f, 74.5f - y, 0, FadeEase, 1, 0.65f, 2, "Lobby Owner");
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(295.5f, 66.0f - y, 298.5f, 94.0f - y, StatusColour(member.Status), FadeEase);
}

void DrawLobbyMembers()
{
    // The list is one card, so the highlights of its five rows are added and capped; it stays
    // lifted while the selection moves from row to row.
    float h = 0.0f;
    for (int row = 0; row < kActionRow; ++row)
        h += ItemHighlight[row][kMemberColumn];
    h = std::min(h, 1.0f);
    DrawPictureCard(200.0f, 16.666f, 200.0f, 166.666f, nullptr, Cp1251Text("УЧАСТНИКИ"), nullptr, "MEMBER LIST", h, -1);
    BeginCardLift(200.0f, 16.666f, h);
    glTranslatef(-200.0f, -16.666f, 0.0f);   // the rows are placed in screen coordinates
    if (SteamLobby->LobbyStatus == 1 && ScreenSettled()) {
        const int left = static_cast<int>(SteamLobby->TimeLeft);
        // Both ends of the countdown show the waiting text: 0, and the full session time. Between
        // them, 125 prints as 2:05.
        if (left == 0 || left == SteamLobby->SessionSeconds)
            PrintPlainText(295.0f, -45.0f, 0, 1.0f, 2, 0.55f, 2, "PLEASE WAIT...");
        else
            PrintText(295.0f, -45.0f, 0, 1.0f, 2, 0.55f, false, 2, "IN RACE NOW | %1i:%02i LEFT", left / 60, left % 60);
    }
    {
        // Held for the walk alone and released before the button below is drawn.
        std::lock_guard guard(SteamLobby->MembersLock);
        const int count = LobbyMembers();
        for (int i = 0; i < count; ++i) {
            const LobbyMember& member = SteamLobby->Members[i];
            // A slot without a valid id or a name is skipped but keeps its space.
            if (member.SteamId.IsValid() && member.Nickname[0])
                DrawMemberRow(i, member, i - count + kActionRow);
        }
    }
    EndCardLift();
    const bool crowd = LobbyMembers() > 1;
    const char* first = crowd ? (IsOwner() ? "START" : "") : "WAITING";
    const char* second = crowd ? (IsOwner() ? "SESSION" : "READY") : "AT LEAST 2 COMPETITORS";
    DrawPictureCard(200.0f, -83.333f, 200.0f, 33.333f, first, second, first, second,
                    ItemHighlight[kActionRow][kMemberColumn], -1);
}

// ---- 43 ----

void CountListTimesDown()
{
    const int count = std::clamp(SteamLobby->LobbyListCount, 0, kListTimeEntries);
    for (int i = 0; i < count; ++i) {
        LobbyListEntry& entry = SteamLobby->LobbyList[i];
        // The remaining time is estimated here frame by frame; at zero the entry changes to
        // waiting without asking Steam.
        entry.TimeLeft -= 0.01f * FrameTimeFloat();
        if (entry.TimeLeft < 0.0f) {
            entry.TimeLeft = 0.0f;
            entry.LobbyStatus = 0;
        }
    }
    // The last index, as RunListRow expects; an empty list gives −1.
    SetMaskedInt(&ListCount, count - 1);
    // The cards lose 0.075 per unit of frame time and DrawListEntry gives the selected one 0.225,
    // so that one gains 0.15 net, up to 1.
    for (int i = 0; i < kListTimeEntries; ++i)
        ListItemAnim[i] = std::max(ListItemAnim[i] - 0.075f * FrameTimeFloat(), 0.0f);
}

void DrawListEntry(int i)
{
    const LobbyListEntry& entry = SteamLobby->LobbyList[i];
    // The selected card ends at x 0 once SlideOffsetC has caught up; its neighbours stand 300 to
    // each side.
    const float x = 300.0f * (static_cast<float>(i) - SlideOffsetC);
    if (i == GetMaskedInt(&ListPosition))
        ListItemAnim[i] = std::min(ListItemAnim[i] + 0.225f * FrameTimeFloat(), 1.0f);
    const int track = entry.Track;
    if (track < 0 || track >= kTrackCount)
        return;
    DrawPictureCard(x, -30.0f, 300.0f, 150.0f, TrackCaptions[track].Name, TrackCaptions[track].Region,
                    TrackCaptions[track].Name, TrackCaptions[track].Region, ListItemAnim[i], 100 + track);
    BeginCardLift(x, -30.0f, ListItemAnim[i]);
    PrintPlainText(-145.0f, 65.5f, 0, 1.0f, 3, 1.15f, 0, entry.Name);
    const int left = static_cast<int>(entry.TimeLeft);
    if (entry.LobbyStatus == 0)
        PrintPlainText(-145.0f, 55.5f, 0, 1.0f, 2, 0.55f, 0, "WAITING IN LOBBY");
    else
        PrintText(-145.0f, 55.5f, 0, 1.0f, 2, 0.55f, false, 0, "IN RACE NOW | %1i:%02i LEFT", left / 60, left % 60);
    PrintText(145.0f, 65.5f, 0, 1.0f, 3, 1.15f, false, 2, "%1i/%1i", entry.MemberCount, entry.MemberLimit);
    PrintPlainText(145.0f, 55.5f, 0, 1.0f, 2, 0.55f, 2, "PLAYERS");
    EndCardLift();
}

// ---- 45 ----

bool IsLobbyNameCharacter(uint8_t c)
{
    // Chat characters, but no byte from 128 up, which leaves out Cyrillic in code page 1251.
    return c < 128 && IsChatCharacter(c);
}

void RunLobbyNameField()
{
    if (SelectedRow != 0 || !ScreenSettled() || MessageBoxRequest != 0 ||
        LoadStage.load(std::memory_order_acquire) != LoadMenuReady || !CharTyped)
        return;
    char* name = SteamLobby->LobbyName;
    const uint8_t c = static_cast<uint8_t>(TypedChar);
    // The width is measured before the character is added, so a name may end slightly past the
    // limit. Backspace goes past this test, or a name that is too wide could never be shortened.
    if (c != kKeyBackspace && IsLobbyNameCharacter(c) &&
        MeasureTextWidth(2, 0.85f, "%s", name) > kLobbyNameWidthLimit) {
        CharTyped = 0;   // too wide: the character is taken and dropped
        PlayNavigationSound(0);
        return;
    }
    RunTextField(name, kLobbyNameBytes, IsLobbyNameCharacter);
}

// LEFT and RIGHT stop at the ends for condition and players, while collisions flip in either
// direction. Rows 0 and 5, the name and the button, return without a sound.
void StepCreateSetting(int direction)
{
    RaceSession& session = CurrentSession;
    switch (SelectedRow) {
    case 1: session.LightPreset = std::clamp(session.LightPreset + direction, 0, 4); break;
    case 2: session.CollisionsEnabled = session.CollisionsEnabled ? 0 : 1; break;
    case 3: session.MaxRacers = std::clamp(session.MaxRacers + direction, 2, kLobbyMemberSlots); break;
    case 4:
        session.SessionTime = direction < 0 ? PreviousSessionTime(session.SessionTime)
                                            : NextSessionTime(session.SessionTime);
        break;
    default: return;
    }
    PlayNavigationSound(1);
}

void CreateCompetition()
{
    if (strnlen(SteamLobby->LobbyName, kLobbyNameBytes) < kMinimumLobbyName) {
        SetStatus("НАЗВАНИЕ НЕ МОЖЕТ БЫТЬ КОРОЧЕ 6 СИМВОЛОВ", "NAME CAN NOT BE LESS THAN 6 CHARACTERS");
        PlayNavigationSound(3);
        return;
    }
    if (SteamLobby->CreationPending)
        return;   // one lobby per CREATE: the answer to the last one is still awaited
    SetStatus("СОЗДАНИЕ СОРЕВНОВАНИЯ", "CREATE COMPETITION");
    SteamLobby->CreateRaceLobby();
    PlayNavigationSound(2);
}

} // namespace

// Flips the local member between waiting and ready, and does nothing unless at least two members
// are present, each is waiting or ready with its car received, and the local one has a slot. One
// member still racing blocks everyone.
void ToggleLobbyReady()
{
    if (!SteamLobby)
        return;
    int local = -1;
    bool allOk = true;
    {
        // The scope ends before the SetMemberStatus and SendRacerList calls, so they run without
        // this lock held.
        std::lock_guard guard(SteamLobby->MembersLock);
        for (int i = 0; i < LobbyMembers(); ++i) {
            const LobbyMember& member = SteamLobby->Members[i];
            if ((member.Status != kMemberWaiting && member.Status != kMemberReady) || !member.CarReceived)
                allOk = false;
        }
        local = SteamLobby->LocalMemberSlot();
    }
    if (LobbyMembers() <= 1 || !allOk || local < 0)
        return;
    if (SteamLobby->Members[local].Status == kMemberWaiting) {
        SteamLobby->SetMemberStatus(kMemberReady);
        // The owner's turn to ready also sends the racer list; other members just change their
        // status.
        if (IsOwner())
            SteamLobby->SendRacerList();
    } else {
        SteamLobby->SetMemberStatus(kMemberWaiting);
    }
}

void RunOnlineLobbyKeys()
{
    if (!SteamLobby)
        return;
    // An owner who finds the lobby still marked as racing reopens it. LobbyStatus is cleared
    // locally at once, so this runs a single time rather than in each frame.
    if (IsOwner() && SteamLobby->LobbyStatus != 0 && ScreenSettled()) {
        SteamLobby->SetMemberStatus(kMemberWaiting);
        SteamLobby->LobbyStatus = 0;
        SteamLobby->SetLobbyStatus(0);
        SteamLobby->SetRaceTime(0);
    }
    RunLobbyArrows(LobbyMap());
    // Armed again in each frame, so the notice stays while a member row is selected.
    if (SelectedColumn == kMemberColumn && SelectedRow < kActionRow) {
        NoticeId = 16;
        NoticeTimer = 1.0f;
    }
    if (Settled(kKeyEnter, kNeedLoaded))
        RunLobbyEnter();
    if (Settled(kKeyEscape, kNeedLoaded))
        BackToHub(0);
    // Comes last: after ESC the target screen differs, so nothing is typed into a lobby being
    // left.
    RunLobbyChatTyping();
}

void DrawOnlineLobby()
{
    RunOnlineLobbyKeys();
    if (!SteamLobby)
        return;
    DrawScreenHeader("ONLINE LOBBY", Cp1251Text("ОЖИДАНИЕ"), Cp1251Text("ИГРОКОВ"), "ONLINE LOBBY",
                     "WAITING", "FOR PLAYERS");
    glEnable(GL_DEPTH_TEST);
    DrawLobbyChat();
    DrawLobbySettings();
    SteamLobby->TimeLeft = std::max(SteamLobby->TimeLeft - 0.01f * FrameTimeFloat(), 0.0f);
    DrawLobbyMembers();
    glDisable(GL_DEPTH_TEST);
}

void RunCompetitionListKeys()
{
    if (!SteamLobby)
        return;
    // Sets ListCount, so it must run before RunListRow.
    CountListTimesDown();
    RunListRow(true, kNeedNoBox);
    if (Settled(kKeyUp, 0) || Settled(kKeyDown, 0))
        PlayNavigationSound(0);
    if (Settled(kKeyEnter, kNeedLoaded)) {
        const int at = GetMaskedInt(&ListPosition);
        // Guards against an empty list or a position left over from a longer one.
        if (at >= 0 && at < std::min(SteamLobby->LobbyListCount, kListTimeEntries))
            SteamLobby->JoinLobby(SteamLobby->LobbyList[at].LobbyId);
        PlayNavigationSound(2);
    }
    if (Settled(kKeyEscape, kNeedLoaded))
        BackToHub(0);
}

void DrawCompetitionList()
{
    RunCompetitionListKeys();
    if (!SteamLobby)
        return;
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("СЕТЕВЫЕ СОРЕВНОВАНИЯ"), Cp1251Text("ВЫБЕРИТЕ СОРЕВНОВАНИЕ"),
                     Cp1251Text("ИЗ НАЙДЕННЫХ"), "ONLINE COMPETITIONS", "SELECT COMPETITION", "FROM FOUND TO CONNECT");
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(0.0f, -190.0f, 600.0f, 6.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    const int last = GetMaskedInt(&ListCount);
    // Covers 5.5 % of the remaining distance per unit of frame time, so the slide slows as it
    // nears the selected entry.
    SlideOffsetC += (static_cast<float>(GetMaskedInt(&ListPosition)) - SlideOffsetC) * 0.055f * FrameTimeFloat();
    // Keeps the division below from meeting 0 when the list has one entry or none. With five
    // entries, last is 4 and offset 2 puts the marker at −270 + 1080 / 4 = 0.
    const float span = last > 1 ? static_cast<float>(last) : 1.0f;
    const float marker = -270.0f + 540.0f * SlideOffsetC / span;
    BindBaseTexture(kPlainWhiteTexture);
    DrawGradientQuad(marker - 30.0f, -192.0f, marker + 30.0f, -188.0f, Shifted(ColorAccent, -0.02f), FadeEase,
                     Shifted(ColorAccent, 0.02f), FadeEase);
    // A window around the slide, drawn from right to left: at 3.4 the indexes run from 11 to −4,
    // and those outside the list are skipped.
    const int first = static_cast<int>(SlideOffsetC) + 8;
    for (int i = first; i >= static_cast<int>(SlideOffsetC) - 7; --i)
        if (i >= 0 && i <= last && i < kListTimeEntries)
            DrawListEntry(i);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

void RunCreateCompetitionKeys()
{
    if (!SteamLobby)
        return;
    ItemMap map;
    for (int row = 0; row < 6; ++row)
        map.SetLive(row, 0);
    if (Settled(kKeyUp, 0))
        StepUp(map);
    if (Settled(kKeyDown, 0))
        Drop(map, true);
    if (Settled(kKeyLeft, kNeedNoWebRequest))
        StepCreateSetting(-1);
    if (Settled(kKeyRight, kNeedNoWebRequest))
        StepCreateSetting(1);
    if (Settled(kKeyEnter, kNeedLoaded)) {
        // ENTER on a setting moves to the CREATE button first, so a lobby is not created before
        // the selection stands on it.
        if (SelectedRow == 5) {
            CreateCompetition();
        } else {
            SelectedRow = 5;
            PlayNavigationSound(2);
        }
    }
    if (Settled(kKeyEscape, kNeedLoaded))
        BackToHub(1);
    RunLobbyNameField();
}

void DrawCreateCompetition()
{
    RunCreateCompetitionKeys();
    if (!SteamLobby)
        return;
    const RaceSession& session = CurrentSession;
    DrawScreenHeader(Cp1251Text("СЕТЕВОЕ СОРЕВНОВАНИЕ"), Cp1251Text("СОЗДАТЬ НОВОЕ"), Cp1251Text("СЕТЕВОЕ СОРЕВНОВАНИЕ"),
                     "ONLINE COMPETITION", "CREATE NEW", "ONLINE COMPETITION");
    glEnable(GL_DEPTH_TEST);
    const int track = std::clamp(session.TrackIndex, 0, kTrackCount - 1);
    DrawPictureCard(-100.0f, 0.0f, 400.0f, 200.0f, TrackCaptions[track].Name, TrackCaptions[track].Region,
                    TrackCaptions[track].Name, TrackCaptions[track].Region, 0.0f, 100 + track);
    float h = 0.0f;
    for (int row = 0; row < 5; ++row)
        h += ItemHighlight[row][0];
    h = std::clamp(h, 0.0f, 1.0f);
    DrawPictureCard(200.0f, 16.666f, 200.0f, 166.666f, nullptr, nullptr, nullptr, nullptr, h, -1);
    BeginCardLift(200.0f, 16.666f, h);
    glTranslatef(-200.0f, -16.666f, 0.0f);
    char players[8];
    std::snprintf(players, sizeof players, "< > %d", std::clamp(session.MaxRacers, 2, kLobbyMemberSlots));
    const char* values[5] = {SteamLobby->LobbyName, ConditionText(session.LightPreset),
                             session.CollisionsEnabled ? "< > ON" : "< > OFF", players,
                             SessionTimeText(session.SessionTime)};
    const char* labels[5] = {"ENTER COMP NAME", "CONDITION", "PHYSICS COLLISIONS", "MAX PLAYERS", "TIME"};
    for (int i = 0; i < 5; ++i) {
        const float shift = 33.333f * static_cast<float>(i);
        if (SelectedRow == i)
            DrawSelectionBand(101.5f, (i == 4 ? 71.0f : 65.334f) - shift, 298.5f, 98.666f - shift);
        PrintPlainText(295.0f, 88.5f - shift, 0, FadeEase, 3, 1.15f, 2, values[i] ? values[i] : "");
        PrintPlainText(295.0f, 75.5f - shift, 0, FadeEase, 1, 1.15f, 2, labels[i]);
    }
    // The factor 0.5 + 0.75 · sin runs from −0.25 to 1.25, so the cursor is gone for part of each
    // cycle and fully lit for another.
    NameCursorPhase += 0.1f * FrameTimeFloat();
    if (SelectedRow == 0)
        PrintPlainText(299.0f, 88.5f, 0, (0.5f + 0.75f * std::sin(NameCursorPhase)) * FadeEase, 3, 1.15f, 2, "|");
    EndCardLift();
    DrawPictureCard(200.0f, -83.333f, 200.0f, 33.333f, Cp1251Text("СОЗДАТЬ"), Cp1251Text("СЕССИЮ"), "CREATE", "SESSION",
                    ItemHighlight[5][0], -1);
    glDisable(GL_DEPTH_TEST);
}
