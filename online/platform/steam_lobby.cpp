/*
 * Runs the game's two kinds of platform lobby: the global chat lobby and the race lobby. Requests
 * such as a search, a creation or a join return at once, and their answers arrive later in the
 * On... handlers, which tell the two kinds apart by the lobby's member limit. Refreshes copy the
 * platform's lobby and member data into local fields, while lobby chat messages carry text, car
 * records and the racer list that starts a race. The race lobby's member slots are shared state
 * under MembersLock, and RaceLobbyId decides which race-lobby answers are taken at all.
 */
#include "online/platform/steam_lobby.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/interface_sounds.h"
#include "career/car_catalogue.h"
#include "career/car_record_check.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/trace_line.h"
#include "online/online_race.h"
#include "race/race_records.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/message_box_catalogue.h"

namespace {

// The member limit alone marks a chat lobby, so it works before any lobby data has been written or
// received. Race lobbies are created with a limit clamped to 2..kLobbyMemberSlots, and that range
// has to stay clear of kChatLobbyMemberLimit. Without the matchmaking interface the answer is
// false.
bool IsChatLobby(CSteamID lobby)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    return matchmaking && matchmaking->GetLobbyMemberLimit(lobby) == kChatLobbyMemberLimit;
}

// The wire format is a fixed block: the name from byte 0, the text from byte kChatNameBytes, zeros
// elsewhere. A name or text that fills its field travels without a terminator, so OnLobbyChatMsg
// adds its own when it takes the block apart.
void SendChatLine(CSteamID lobby, const char* nickname, const char* text)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    uint8_t line[kChatLineBytes] = {};
    std::memcpy(line, nickname, strnlen(nickname, kChatNameBytes));
    std::memcpy(line + kChatNameBytes, text, strnlen(text, kChatTextBytes));
    matchmaking->SendLobbyChatMsg(lobby, line, kChatLineBytes);
}

float ChatWidth(const char* text)
{
    return MeasureTextWidth(2, 0.85f, "%s", text);
}

int DecimalOf(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

void CopyName(char (&destination)[kChatNameBytes], const char* source)
{
    // Clearing the whole field and copying at most kChatNameBytes - 1 bytes guarantees a
    // terminator and leaves no tail of a longer earlier name.
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, source, strnlen(source, kChatNameBytes - 1));
}

// A remote number in its range; outside it, the fallback.
int RangedOf(const char* text, int lowest, int highest, int fallback)
{
    // Text that is empty or does not begin with a number parses as 0. That passes where 0 is in
    // range, as for a track; for "n_sec", whose lowest value is 1, it gives the fallback instead.
    const long value = std::strtol(text, nullptr, 10);
    return value >= lowest && value <= highest ? static_cast<int>(value) : fallback;
}

std::string DecimalText(int32_t value)
{
    return std::to_string(value);
}

void SetStatusNotice(const char* russian, const char* english)
{
    StatusTextTimer = 0.0f;
    StatusText = Language == 0 ? Cp1251Text(russian) : english;
}

void PlayIfSounding(SoundSource& sound)
{
    if (SoundVolume > 0.0f)
        sound.Play();
}

void OpenLobbyScreen()
{
    RequestScreenAt(ScreenOnlineLobby, 5, 2);
}

bool IsLocalPlayer(CSteamID id)
{
    return id.ConvertToUint64() == PlayerProfile.ProfileSteamId;
}

int32_t CurrentCarModel()
{
    // CurrentCar is clamped to a real garage slot before it is used as an index. The model id is
    // stored masked, so it has to be read through GetMaskedInt.
    return GetMaskedInt(&PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)].ModelId);
}

// The local member data of a race lobby, written on creating and on entering it.
void WriteRaceMemberData(ISteamMatchmaking* matchmaking, CSteamID lobby)
{
    // These four keys are the ones RefreshRaceLobby reads back for each member, so a key renamed
    // here must be renamed there too.
    matchmaking->SetLobbyMemberData(lobby, "status", "0");
    char nickname[kChatNameBytes] = {};
    std::memcpy(nickname, PlayerProfile.PlayerNickname, kChatNameBytes - 1);
    matchmaking->SetLobbyMemberData(lobby, "nickname", nickname);
    matchmaking->SetLobbyMemberData(lobby, "pic", DecimalText(PlayerProfile.ProfileAvatar).c_str());
    matchmaking->SetLobbyMemberData(lobby, "car_type", DecimalText(CurrentCarModel()).c_str());
}

// Unlike a global chat line, this message starts with a kind byte, because cars and racer lists
// use the same lobby channel. The name follows at byte 1 and the text at byte 1 + kChatNameBytes,
// the offsets TakeRaceLobbyText reads.
void SendRaceLobbyText(CSteamID lobby, const char* text)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    uint8_t message[kRaceLobbyTextMessageBytes] = {kRaceLobbyTextMessageKind};
    std::memcpy(message + 1, PlayerProfile.PlayerNickname, strnlen(PlayerProfile.PlayerNickname, kChatNameBytes));
    std::memcpy(message + 1 + kChatNameBytes, text, strnlen(text, kChatTextBytes - 1));
    matchmaking->SendLobbyChatMsg(lobby, message, kRaceLobbyTextMessageBytes);
}

// Asks the platform for the current members instead of searching ChatMembers, which is as old as
// the last refresh. Without the interface nobody counts as a member.
bool IsLobbyMember(CSteamID lobby, CSteamID user)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    const int members = matchmaking ? matchmaking->GetNumLobbyMembers(lobby) : 0;
    for (int i = 0; i < members; ++i)
        if (matchmaking->GetLobbyMemberByIndex(lobby, i) == user)
            return true;
    return false;
}

// Decides for global chat lines only: they sound in the main menu, or in a race outside game mode
// 0 while the chat is visible. Race lobby text plays its sound without asking here.
bool ChatSoundWanted()
{
    if (CurrentScreen.load(std::memory_order_relaxed) == ScreenMainMenu)
        return true;
    return TargetScreen.load(std::memory_order_relaxed) == ScreenRace && CurrentSession.GameMode != 0 && ChatVisible;
}

// The owner sends its racer list from the lobby screen, where every member waits for it. Anywhere
// else (a race still running here, its results, the pause) the list is ignored whole: starting
// over would pull the session out from under the race, and even the sender's status would end it.
bool RacerListExpected()
{
    // During a change of screen the current and the target screen differ, so a list arriving on
    // the way into or out of the lobby is ignored too.
    return CurrentScreen.load(std::memory_order_acquire) == ScreenOnlineLobby &&
           TargetScreen.load(std::memory_order_acquire) == ScreenOnlineLobby;
}

void PlayChatSound()
{
    if (SoundVolume <= 0.0f || !ChatMessageSound.Source)
        return;
    // A sound still playing is left to finish, so a burst of messages does not keep restarting it.
    ALint state = 0;
    alGetSourcei(ChatMessageSound.Source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        ChatMessageSound.Play();
}

} // namespace

// Splits a message into at most two display lines by measuring a growing prefix until it is too
// wide, then cutting after the last space. The second line takes all the rest and is not wrapped
// again, so it can be wider than kChatWrapWidth. The prefix is measured as a string, which relies
// on the buffers of a new ChatWrap being zeroed.
ChatWrap WrapChatText(const char* text)
{
    ChatWrap wrap;
    const size_t length = strnlen(text, kChatTextBytes - 1);
    size_t cut = 0;
    for (size_t i = 0; i < length; ++i) {
        wrap.Line1[i] = text[i];
        if (ChatWidth(wrap.Line1) <= kChatWrapWidth)
            continue;
        // Walks back from the character that overflowed to just after the nearest space. With
        // "hello world" overflowing at the "r" (i = 8), k goes from 9 down to 6, so the lines
        // become "hello " and "world".
        size_t k = i + 1;
        while (k > 0 && text[k - 1] != ' ')
            --k;
        if (k > 0) {
            wrap.Line1[k] = 0;    // the space stays the last character of the first line
            std::memset(wrap.Line1 + k, 0, kChatTextBytes - k);
            cut = k;
        } else {
            // With no space to cut at, the word itself is broken, and the character that did not
            // fit becomes the first of the second line.
            std::memset(wrap.Line1 + i, 0, kChatTextBytes - i);
            cut = i;
        }
        break;
    }
    // A cut of 0 means the text fitted, and the second line stays empty.
    if (cut > 0)
        std::memcpy(wrap.Line2, text + cut, length - cut);
    wrap.Line1Width = ChatWidth(wrap.Line1);
    wrap.Line2Width = ChatWidth(wrap.Line2);
    return wrap;
}

// The history runs from oldest at index 0 to newest at the end. A message takes one or two places
// there, and as many of the oldest lines are dropped. Lines and names move together, so a name
// stays beside its text, and both halves of a wrapped message carry the nickname.
void PushChatLines(char lines[kChatHistoryLines][kChatTextBytes], char names[kChatHistoryLines][kChatNameBytes],
                   const char* nickname, const ChatWrap& wrap)
{
    const int entries = wrap.IsOneEntry() ? 1 : 2;
    std::memmove(lines[0], lines[entries], sizeof(lines[0]) * (kChatHistoryLines - entries));
    std::memmove(names[0], names[entries], sizeof(names[0]) * (kChatHistoryLines - entries));
    const char* texts[2] = {wrap.Line1, wrap.Line2};
    for (int e = 0; e < entries; ++e) {
        const int line = kChatHistoryLines - entries + e;
        std::memset(names[line], 0, kChatNameBytes);
        std::memcpy(names[line], nickname, strnlen(nickname, kChatNameBytes - 1));
        std::memcpy(lines[line], texts[e], kChatTextBytes);
        lines[line][kChatTextBytes - 1] = 0;
    }
}

CSteamLobby::CSteamLobby()
{
    ResetLobby();
}

// Returns the race lobby's fields to their defaults without telling the platform; leaving is
// LeaveRaceLobby's work. The chat lobby's id, members and history are not touched.
void CSteamLobby::ResetLobby()
{
    LobbyStatus = 0;
    LobbyListCount = 0;
    RaceLobbyId = CSteamID();
    InvitedLobbyId = CSteamID();   // a pending invitation is dropped
    std::memset(RaceLobbyChatLines, 0, sizeof(RaceLobbyChatLines));
    std::memset(RaceLobbyChatInput, 0, sizeof(RaceLobbyChatInput));
    // Ending the name at its first byte is enough, since PushChatLines clears a whole name before
    // writing it.
    for (char* name : RaceLobbyChatNames)
        name[0] = 0;
    for (LobbyMember& member : Members) {
        member.Status = kMemberWaiting;
        member.SteamId = CSteamID();
        std::memset(member.Nickname, 0, sizeof(member.Nickname));
        member.Pic = -1;
        member.CarType = -1;
        member.CarReceived = 0;    // the car record's bytes stay
    }
    MemberCount = 0;
    std::memset(LobbyName, 0, sizeof(LobbyName));
    Track = 0;
    Condition = 0;
    Collisions = 0;
    SessionSeconds = kDefaultSessionSeconds;
    RaceTime = 0;
    TimeLeft = 0.0f;
}

void CSteamLobby::FindChatLobbies()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    // Both searches are answered by OnLobbyMatchList, which reads this flag to know whose answer
    // it has. It must therefore keep its value until the answer arrives.
    SearchingChatLobby = 1;
    // A filter applies to the next list request, so it has to be added before RequestLobbyList.
    matchmaking->AddRequestLobbyListStringFilter("lobby_type", "chat", k_ELobbyComparisonEqual);
    matchmaking->RequestLobbyList();
}

// An invisible lobby can be found by a search but is not shown to friends. The member limit given
// here is what IsChatLobby later recognises it by, and CreationPending stays untouched because it
// belongs to race lobbies.
void CSteamLobby::CreateChatLobby()
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->CreateLobby(k_ELobbyTypeInvisible, kChatLobbyMemberLimit);
}

// Serves both kinds of lobby. The answer comes to OnLobbyEntered, where a race lobby is left again
// unless the player chose it from the list or was invited to it.
void CSteamLobby::JoinLobby(CSteamID lobby)
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->JoinLobby(lobby);
}

// The input line is emptied whether or not the platform took the message, so a failed send is not
// offered again.
void CSteamLobby::SendGlobalChatInput()
{
    ChatInput[kChatTextBytes - 1] = 0;
    SendChatLine(ChatLobbyId, PlayerProfile.PlayerNickname, ChatInput);
    std::memset(ChatInput, 0, sizeof ChatInput);
}

// For the game's own notices. A player without a nickname yet appears as "new player", and a null
// text is sent as an empty one.
void CSteamLobby::SendGlobalChatText(const char* text)
{
    const char* nickname = PlayerProfile.PlayerNickname[0] ? PlayerProfile.PlayerNickname : "new player";
    SendChatLine(ChatLobbyId, nickname, text ? text : "");
}

void CSteamLobby::LeaveChatLobby()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking || !ChatLobbyId.IsValid())
        return;
    // The notice has to go out first, because a lobby takes messages only from its members.
    SendGlobalChatText("[has left the game]");
    matchmaking->LeaveLobby(ChatLobbyId);
}

// Also called with no race lobby (shutdown): the notice and the leave then go to the nil id.
void CSteamLobby::LeaveRaceLobby()
{
    // The order matters here: the notice is sent through RaceLobbyId, so it must precede the
    // clearing of that id. The id is cleared before the platform call, and updates about the old
    // lobby that still arrive no longer match and are ignored.
    CloseRacerP2PSessions();
    SendRaceLobbyChatText("[has left the lobby]");
    const CSteamID left = RaceLobbyId;
    RaceLobbyId = CSteamID();
    // With the flag down, OnLobbyCreated passes over the answer to a race lobby creation still
    // under way.
    CreationPending = 0;
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->LeaveLobby(left);
}

// Takes the settings from the current session now and publishes them in OnLobbyCreated once the
// lobby exists. LobbyName is not taken from the session, so it has to be filled before the answer
// comes. While one creation is pending, further calls do nothing.
void CSteamLobby::CreateRaceLobby()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking || CreationPending)
        return;
    const RaceSession& session = CurrentSession;
    LobbyStatus = 0;
    Track = session.TrackIndex;
    Condition = session.LightPreset;
    Collisions = session.CollisionsEnabled;
    SessionSeconds = session.SessionTime;
    CreationPending = 1;
    // The limit is held between 2 and the number of member slots, so a session set for 1 racer
    // still opens a lobby for 2.
    matchmaking->CreateLobby(k_ELobbyTypePublic, std::clamp(session.MaxRacers, 2, kLobbyMemberSlots));
}

void CSteamLobby::FindCompetitionLobbies()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    SearchingChatLobby = 0;
    matchmaking->AddRequestLobbyListStringFilter("lobby_type", "competition", k_ELobbyComparisonEqual);
    matchmaking->RequestLobbyList();
}

// The platform lets only the owner write lobby data, so for other members the call does nothing,
// not even locally. They receive the value through RefreshRaceLobby, which reads anything but 0 or
// 1 as 0.
void CSteamLobby::SetLobbyStatus(int32_t status)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking || !IsLocalPlayer(LobbyOwnerId))
        return;
    LobbyStatus = status;
    matchmaking->SetLobbyData(RaceLobbyId, "lobby_status", DecimalText(status).c_str());
}

// Publishes the seconds already raced. The local RaceTime is not changed here; the next refresh
// reads it back and derives the time left, for example 600 - 150 = 450 seconds.
void CSteamLobby::SetRaceTime(int32_t seconds)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking && IsLocalPlayer(LobbyOwnerId))
        matchmaking->SetLobbyData(RaceLobbyId, "race_time", DecimalText(seconds).c_str());
}

void CSteamLobby::SetMemberStatus(int32_t status)
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyMemberData(RaceLobbyId, "status", DecimalText(status).c_str());
    // The local player's slot is written directly because RefreshRaceLobby skips the local status
    // when it reads the platform's values.
    std::lock_guard guard(MembersLock);
    const int count = std::clamp(MemberCount, 0, kLobbyMemberSlots);
    for (int i = 0; i < count; ++i)
        if (IsLocalPlayer(Members[i].SteamId))
            Members[i].Status = status;
}

// Gives -1 until a refresh has put the local player into a slot. Slots follow the platform's
// member order, so the index can change with the next refresh and should not be kept.
int CSteamLobby::LocalMemberSlot()
{
    std::lock_guard guard(MembersLock);
    const int count = std::clamp(MemberCount, 0, kLobbyMemberSlots);
    for (int i = 0; i < count; ++i)
        if (IsLocalPlayer(Members[i].SteamId))
            return i;
    return -1;
}

void CSteamLobby::SendRaceLobbyChatInput()
{
    RaceLobbyChatInput[kChatTextBytes - 1] = 0;
    SendRaceLobbyText(RaceLobbyId, RaceLobbyChatInput);
    std::memset(RaceLobbyChatInput, 0, sizeof RaceLobbyChatInput);
}

void CSteamLobby::SendRaceLobbyChatText(const char* text)
{
    SendRaceLobbyText(RaceLobbyId, text ? text : "");
}

// The car travels as a lobby chat message, a kind byte followed by the raw record, and reaches
// every member. The platform also returns it to the sender, which is how the local player's own
// slot gets its car.
void CSteamLobby::SendCarInfo()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    static uint8_t message[kCarRecordMessageBytes];
    message[0] = kCarRecordMessageKind;
    std::memcpy(message + 1, &PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)],
                sizeof(CarRecord));
    matchmaking->SendLobbyChatMsg(RaceLobbyId, message, kCarRecordMessageBytes);
}

// Names the racers of the coming race. Members whose car has not arrived are left out, since the
// others would have no record to race them with. The owner gets its own message back and so starts
// the race by the same path as everyone else.
void CSteamLobby::SendRacerList()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    RacerListMessage list{};
    list.Kind = kRacerListKind;
    // Receivers start the race only when the sender's state is ready, so the list declares it
    // whatever the sender's slot holds.
    list.SenderState = kMemberReady;
    {
        std::lock_guard guard(MembersLock);
        const int count = std::clamp(MemberCount, 0, kLobbyMemberSlots);
        for (int i = 0; i < count; ++i)
            if (Members[i].CarReceived)
                list.RacerIds[list.Count++] = Members[i].SteamId.ConvertToUint64();
    }
    LobbyRacerList = list;
    matchmaking->SendLobbyChatMsg(RaceLobbyId, &LobbyRacerList, sizeof LobbyRacerList);
}

void CSteamLobby::InviteFriends()
{
    if (ISteamFriends* friends = SteamFriends())
        friends->ActivateGameOverlayInviteDialog(RaceLobbyId);
}

// Packets go unreliably and without delay: one that is lost or cannot be sent at once is dropped
// and not repeated. That suits data which the next packet replaces, not anything that must arrive.
void CSteamLobby::SendPacket(uint64_t steamId, const void* data, uint32_t length)
{
    if (ISteamNetworking* networking = SteamNetworking())
        networking->SendP2PPacket(CSteamID(steamId), data, length, k_EP2PSendUnreliableNoDelay, 0);
}

void CSteamLobby::OnLobbyMatchList(LobbyMatchList_t* answer)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    // The count is capped before the cast so that it stays positive as an int.
    const int matches = static_cast<int>(std::min<uint32_t>(answer->LobbiesMatching, 1u << 30));
    if (matchmaking && !SearchingChatLobby) {
        LobbyListCount = std::min(matches, kLobbyListCapacity);
        for (int i = 0; i < LobbyListCount; ++i) {
            const CSteamID lobby = matchmaking->GetLobbyByIndex(i);
            if (std::strcmp(matchmaking->GetLobbyData(lobby, "lobby_type"), "competition") != 0)
                continue;   // the entry keeps what it held, and counts
            LobbyListEntry& entry = LobbyList[i];
            entry.LobbyId = lobby;
            std::memset(entry.Name, 0, sizeof entry.Name);
            const char* name = matchmaking->GetLobbyData(lobby, "name");
            std::memcpy(entry.Name, name, strnlen(name, kLobbyNameBytes - 1));
            // Lobby data is written by another player's game, so each number is forced into its
            // range before it can serve as an index or a duration.
            entry.Track = RangedOf(matchmaking->GetLobbyData(lobby, "track"), 0, kLobbyTrackCount - 1, 0);
            entry.Condition = RangedOf(matchmaking->GetLobbyData(lobby, "condition"), 0, kLobbyConditionCount - 1, 0);
            entry.SessionSeconds = RangedOf(matchmaking->GetLobbyData(lobby, "n_sec"), 1, kLongestSessionSeconds,
                                            kDefaultSessionSeconds);
            entry.LobbyStatus = RangedOf(matchmaking->GetLobbyData(lobby, "lobby_status"), 0, 1, 0);
            entry.RaceTime = RangedOf(matchmaking->GetLobbyData(lobby, "race_time"), 0, INT32_MAX, 0);
            // Goes negative when a race has overrun its session: 300 seconds with 320 raced gives
            // -20.
            entry.TimeLeft = static_cast<float>(entry.SessionSeconds - entry.RaceTime);
            entry.MemberCount = matchmaking->GetNumLobbyMembers(lobby);
            entry.MemberLimit = matchmaking->GetLobbyMemberLimit(lobby);
        }
        // The player may have moved on while the search ran. Both screens must still be the
        // competitions menu, or the answer would pull the player back or show a notice out of
        // place.
        if (TargetScreen.load(std::memory_order_relaxed) == ScreenCompetitions &&
            CurrentScreen.load(std::memory_order_relaxed) == ScreenCompetitions) {
            if (LobbyListCount == 0) {
                SetStatusNotice("СОРЕВНОВАНИЯ НЕ НАЙДЕНЫ", "COMPETITIONS NOT FOUND");
                PlayIfSounding(UiSoundError);
            } else {
                TargetScreen.store(ScreenOnlineCompetitions, std::memory_order_release);
            }
        }
    }
    if (matchmaking && SearchingChatLobby) {
        // The chat answer's count is kept apart from the list it never fills.
        LobbyListCount = std::min(matches, kLobbyListCapacity);
        // The first chat lobby in the answer is joined and the search ends there, so one answer
        // leads to one join.
        for (int i = 0; i < matches; ++i) {
            const CSteamID lobby = matchmaking->GetLobbyByIndex(i);
            if (std::strcmp(matchmaking->GetLobbyData(lobby, "lobby_type"), "chat") == 0) {
                ChatLobbyId = lobby;
                JoinLobby(lobby);
                break;
            }
        }
        // With nothing found, this player opens the chat lobby that later searches will find.
        if (matches == 0)
            CreateChatLobby();
    }
    SearchingChatLobby = 0;
}

void CSteamLobby::OnLobbyCreated(LobbyCreated_t* created)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    if (IsChatLobby(created->Lobby)) {
        ChatLobbyId = created->Lobby;
        // This value is what the chat search filters on; without it other players could not find
        // the lobby.
        matchmaking->SetLobbyData(ChatLobbyId, "lobby_type", "chat");
        return;
    }
    if (!CreationPending)
        return;   // not ours: a chat lobby whose creation failed, or a lobby nobody asked for
    CreationPending = 0;
    if (created->Result != k_EResultOK || !created->Lobby.IsValid()) {
        PlayIfSounding(UiSoundError);   // the creation screen stays
        return;
    }
    // The platform also reports the creator's entry into the new lobby. Storing the id here lets
    // EnterRaceLobby recognise that entry and do nothing.
    RaceLobbyId = created->Lobby;
    matchmaking->SetLobbyData(RaceLobbyId, "lobby_type", "competition");
    matchmaking->SetLobbyData(RaceLobbyId, "lobby_status", DecimalText(LobbyStatus).c_str());
    matchmaking->SetLobbyData(RaceLobbyId, "name", LobbyName);
    matchmaking->SetLobbyData(RaceLobbyId, "track", DecimalText(Track).c_str());
    matchmaking->SetLobbyData(RaceLobbyId, "condition", DecimalText(Condition).c_str());
    matchmaking->SetLobbyData(RaceLobbyId, "collisions", DecimalText(Collisions).c_str());
    matchmaking->SetLobbyData(RaceLobbyId, "n_sec", DecimalText(SessionSeconds).c_str());
    WriteRaceMemberData(matchmaking, RaceLobbyId);
    // Ownership is recorded at once instead of at the first refresh, since SetLobbyStatus and
    // SetRaceTime refuse to act for anyone but the owner.
    LobbyOwnerId = CSteamID(PlayerProfile.ProfileSteamId);
    SendGlobalChatText("[has created Online Competition]");
    SendRaceLobbyChatText("[has created the lobby]");
    OpenLobbyScreen();
}

void CSteamLobby::OnLobbyEntered(LobbyEnter_t* entered)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    // 1 is the platform's success code. On any other answer a remembered invitation is dropped, so
    // it cannot admit the player to that lobby later.
    if (entered->EnterResponse != 1) {
        InvitedLobbyId = CSteamID();
        SetStatusNotice("СОРЕВНОВАНИЕ УЖЕ НЕ СУЩЕСТВУЕТ", "COMPETITION DOES NOT EXIST ANYMORE");
        return;
    }
    if (!IsChatLobby(entered->Lobby)) {
        EnterRaceLobby(entered->Lobby);
        return;
    }
    ChatLobbyId = entered->Lobby;
    const char* nickname = PlayerProfile.PlayerNickname[0] ? PlayerProfile.PlayerNickname : "new player";
    // Twelve bytes hold the longest 32-bit number, "-2147483648", with its terminator.
    char avatar[12];
    std::snprintf(avatar, sizeof avatar, "%d", PlayerProfile.ProfileAvatar);
    matchmaking->SetLobbyMemberData(ChatLobbyId, "nickname", nickname);
    matchmaking->SetLobbyMemberData(ChatLobbyId, "pic", avatar);
    ChatLobbyMemberCount = matchmaking->GetNumLobbyMembers(ChatLobbyId);
    SendGlobalChatText("[in game now]");
}

void CSteamLobby::EnterRaceLobby(CSteamID lobby)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (lobby == RaceLobbyId)
        return;   // the creator's own enter
    const bool fromList = TargetScreen.load(std::memory_order_relaxed) == ScreenOnlineCompetitions &&
                          CurrentScreen.load(std::memory_order_relaxed) == ScreenOnlineCompetitions;
    // An invitation admits the player to the very lobby it named and to no other.
    const bool invited = InvitedLobbyId.IsValid() && InvitedLobbyId == lobby;
    if (!fromList && !invited) {
        // Staying would leave a member whose car never comes, and nobody could get ready.
        matchmaking->LeaveLobby(lobby);
        return;
    }
    // The old lobby must be left before the new id is stored, because LeaveRaceLobby works on
    // RaceLobbyId.
    if (RaceLobbyId.IsValid())
        LeaveRaceLobby();   // one race lobby at a time
    OpenLobbyScreen();
    PlayIfSounding(UiSoundClick);
    // Stored before the joining notice, which is sent to whatever lobby RaceLobbyId names.
    RaceLobbyId = lobby;
    WriteRaceMemberData(matchmaking, lobby);
    RaceTime = RangedOf(matchmaking->GetLobbyData(lobby, "race_time"), 0, INT32_MAX, 0);
    TimeLeft = static_cast<float>(SessionSeconds - RaceTime);
    SendRaceLobbyChatText("[has joined the lobby]");
}

// Both refreshes are called for every update, and each returns early when the lobby is not its
// kind. A data update also lets the session adopt the lobby's duration.
void CSteamLobby::OnLobbyDataUpdate(LobbyDataUpdate_t* update)
{
    RefreshChatLobby(update->Lobby);
    RefreshRaceLobby(update->Lobby, true);
}

// Members coming or going renew the slots but leave the session's duration as it is.
void CSteamLobby::OnLobbyChatUpdate(LobbyChatUpdate_t* update)
{
    RefreshChatLobby(update->Lobby);
    RefreshRaceLobby(update->Lobby, false);
}

// Copies the lobby's settings, owner and members into the local fields under MembersLock. Slot j
// mirrors the platform's member j, and a slot whose occupant changed loses its car until that
// member sends it again.
void CSteamLobby::RefreshRaceLobby(CSteamID lobby, bool dataUpdate)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking || !RaceLobbyId.IsValid() || lobby != RaceLobbyId || IsChatLobby(lobby))
        return;
    std::lock_guard guard(MembersLock);
    const int platformCount = std::max(matchmaking->GetNumLobbyMembers(lobby), 0);
    MemberCount = std::min(platformCount, kLobbyMemberSlots);
    LobbyStatus = RangedOf(matchmaking->GetLobbyData(lobby, "lobby_status"), 0, 1, 0);
    std::memset(LobbyName, 0, sizeof LobbyName);
    const char* name = matchmaking->GetLobbyData(lobby, "name");
    std::memcpy(LobbyName, name, strnlen(name, kLobbyNameBytes - 1));
    Track = RangedOf(matchmaking->GetLobbyData(lobby, "track"), 0, kLobbyTrackCount - 1, 0);
    Condition = RangedOf(matchmaking->GetLobbyData(lobby, "condition"), 0, kLobbyConditionCount - 1, 0);
    if (CurrentSession.LightPreset != Condition)
        CurrentSession.LightPreset = Condition;
    Collisions = RangedOf(matchmaking->GetLobbyData(lobby, "collisions"), 0, 1, 0);
    SessionSeconds = RangedOf(matchmaking->GetLobbyData(lobby, "n_sec"), 1, kLongestSessionSeconds,
                              kDefaultSessionSeconds);
    if (dataUpdate && CurrentSession.SessionTime != SessionSeconds)
        CurrentSession.SessionTime = SessionSeconds;
    RaceTime = RangedOf(matchmaking->GetLobbyData(lobby, "race_time"), 0, INT32_MAX, 0);
    TimeLeft = static_cast<float>(SessionSeconds - RaceTime);
    LobbyOwnerId = matchmaking->GetLobbyOwner(lobby);
    for (int j = 0; j < MemberCount; ++j) {
        LobbyMember& slot = Members[j];
        const CSteamID member = matchmaking->GetLobbyMemberByIndex(lobby, j);
        // The local status is skipped because the platform's copy can lag behind what
        // SetMemberStatus has just written.
        if (!IsLocalPlayer(member))
            slot.Status = RangedOf(matchmaking->GetLobbyMemberData(lobby, member, "status"), kMemberWaiting,
                                   kMemberRacing, kMemberWaiting);
        CopyName(slot.Nickname, matchmaking->GetLobbyMemberData(lobby, member, "nickname"));
        slot.Pic = RangedOf(matchmaking->GetLobbyMemberData(lobby, member, "pic"), 0, kAvatarCount - 1, -1);
        slot.CarType = RangedOf(matchmaking->GetLobbyMemberData(lobby, member, "car_type"), -1, kCarModelCount - 1, -1);
        // A departure shifts later members down. If B leaves A, B, C, slot 1 now holds C: its car
        // no longer counts as received, and the local car is sent again. The other members see the
        // same change and resend theirs, which fills the slot anew.
        if (slot.SteamId != member) {
            slot.SteamId = member;
            slot.CarReceived = 0;
            SendCarInfo();
        }
        // The owner starts the race with the racer list, so a ready member who becomes owner goes
        // back to waiting. SetMemberStatus locks MembersLock again while it is held here, so the
        // lock must allow its own thread to re-enter.
        if (IsLocalPlayer(member) && IsLocalPlayer(LobbyOwnerId) && slot.Status == kMemberReady)
            SetMemberStatus(kMemberWaiting);
    }
    // Clearing the id of an empty slot makes a player who returns to it count as new, so cars are
    // exchanged again.
    for (int j = MemberCount; j < kLobbyMemberSlots; ++j) {
        Members[j].SteamId = CSteamID();
        Members[j].CarReceived = 0;
    }
    TraceLobbyCounts();
}

// Writes a line only when the member count or the number of cars received has changed, which keeps
// frequent refreshes from filling the trace. Its callers already hold MembersLock.
void CSteamLobby::TraceLobbyCounts()
{
    int received = 0;
    for (int j = 0; j < std::clamp(MemberCount, 0, kLobbyMemberSlots); ++j)
        received += Members[j].CarReceived ? 1 : 0;
    if (MemberCount == TracedMembers && received == TracedCars)
        return;
    TracedMembers = MemberCount;
    TracedCars = received;
    TraceLine("lobby %d %d", MemberCount, received);
}

// Entries past the new count keep their old contents, so readers of ChatMembers must stop at
// ChatLobbyMemberCount.
void CSteamLobby::RefreshChatLobby(CSteamID lobby)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking || !IsChatLobby(lobby))
        return;
    ChatLobbyMemberCount = std::clamp(matchmaking->GetNumLobbyMembers(lobby), 0, kChatLobbyMemberLimit);
    for (int i = 0; i < ChatLobbyMemberCount; ++i) {
        ChatMemberEntry& member = ChatMembers[i];
        member.SteamId = matchmaking->GetLobbyMemberByIndex(lobby, i);
        CopyName(member.Nickname, matchmaking->GetLobbyMemberData(lobby, member.SteamId, "nickname"));
        member.Pic = DecimalOf(matchmaking->GetLobbyMemberData(lobby, member.SteamId, "pic"));
    }
}

void CSteamLobby::OnLobbyChatMsg(LobbyChatMsg_t* message)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    if (!IsChatLobby(message->Lobby)) {
        ReceiveRaceLobbyMessage(message);
        return;
    }
    ChatLobbyMemberCount = std::clamp(matchmaking->GetNumLobbyMembers(message->Lobby), 0, kChatLobbyMemberLimit);
    char line[kChatLineBytes + 1] = {};
    CSteamID sender;
    EChatEntryType type = k_EChatEntryTypeInvalid;
    const int size = matchmaking->GetLobbyChatEntry(message->Lobby, static_cast<int>(message->ChatId), &sender, line,
                                                    kChatLineBytes, &type);
    // SendChatLine sends exactly this many bytes, so another size cannot be split into name and
    // text at the known offsets.
    if (size != kChatLineBytes)
        return;   // not a chat line of this game
    if (!IsLobbyMember(message->Lobby, sender))
        return;   // the chat lobby takes lines only from its members
    // One byte less than the field is copied into zeroed buffers, so name and text are terminated
    // whatever the sender put in the last byte.
    char nickname[kChatNameBytes] = {};
    std::memcpy(nickname, line, kChatNameBytes - 1);
    char text[kChatTextBytes] = {};
    std::memcpy(text, line + kChatNameBytes, kChatTextBytes - 1);
    PushChatLines(ChatLines, ChatNames, nickname, WrapChatText(text));
    TraceLine("chat %.12s: %.127s", nickname, text);
    if (ChatSoundWanted())
        PlayChatSound();
}

void CSteamLobby::ReceiveRaceLobbyMessage(LobbyChatMsg_t* message)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!RaceLobbyId.IsValid() || message->Lobby != RaceLobbyId)
        return;
    // Held until the message is handled, since a refresh in between could give the slot found here
    // to another member.
    std::lock_guard guard(MembersLock);
    int slot = -1;
    for (int i = 0; i < std::clamp(MemberCount, 0, kLobbyMemberSlots) && slot < 0; ++i)
        if (Members[i].SteamId == message->Sender)
            slot = i;
    if (slot < 0)
        return;   // not a member: not even read
    CSteamID sender;
    EChatEntryType type = k_EChatEntryTypeInvalid;
    // The buffer is reused for every message, so it is cleared to keep bytes of a longer earlier
    // one from being read as part of this one.
    std::memset(RaceLobbyMessage, 0, sizeof RaceLobbyMessage);
    const int size = matchmaking->GetLobbyChatEntry(message->Lobby, static_cast<int>(message->ChatId), &sender,
                                                    RaceLobbyMessage, kRaceLobbyMessageBytes, &type);
    if (size < 1)
        return;
    LobbyMember& member = Members[slot];
    switch (RaceLobbyMessage[0]) {
    case kCarRecordMessageKind:
        // Each kind is handled only when at least its full length arrived, so no field is taken
        // from bytes that were not sent. Longer messages are accepted and the surplus is ignored.
        if (size >= kCarRecordMessageBytes)
            TakeCarRecord(member);
        break;
    case kRaceLobbyTextMessageKind:
        if (size >= kRaceLobbyTextMessageBytes)
            TakeRaceLobbyText(message->Sender);
        break;
    case kRacerListKind:
        if (size >= static_cast<int>(sizeof(RacerListMessage)) && RacerListExpected()) {
            // The state byte is read as signed, so 0xFF becomes -1 and not 255.
            member.Status = static_cast<int32_t>(static_cast<signed char>(RaceLobbyMessage[1]));
            std::memcpy(&LobbyRacerList, RaceLobbyMessage, sizeof LobbyRacerList);
            // The count comes from another machine and is capped before StartLobbyRace runs, so it
            // cannot exceed kMaxRacers.
            LobbyRacerList.Count = std::min<uint8_t>(LobbyRacerList.Count, kMaxRacers);
            // Any member's list is stored, but only one from the lobby's owner in the ready state
            // starts the race.
            if (member.Status == kMemberReady && message->Sender == LobbyOwnerId)
                StartLobbyRace();
        }
        break;
    default:
        break;
    }
}

void CSteamLobby::TakeCarRecord(LobbyMember& member)
{
    // The record starts at an odd offset in the message, so it is copied into a properly aligned
    // local before its fields are used. The member's slot is written only after the check has
    // passed.
    CarRecord record;
    std::memcpy(&record, RaceLobbyMessage + 1, sizeof record);
    if (!CheckCarRecord(record))
        return;   // a damaged car never reaches the race: the slot stays not received
    ClampCarTuning(record);
    CopyCarRecord(member.Car, record);
    // Set after the copy, because SendRacerList takes this flag as proof that the slot's car is
    // complete.
    member.CarReceived = 1;
    TraceLobbyCounts();
}

void CSteamLobby::TakeRaceLobbyText(CSteamID sender)
{
    char nickname[kChatNameBytes] = {};
    std::memcpy(nickname, RaceLobbyMessage + 1, kChatNameBytes - 1);
    char text[kChatTextBytes] = {};
    std::memcpy(text, RaceLobbyMessage + 1 + kChatNameBytes, kChatTextBytes - 1);
    PushChatLines(RaceLobbyChatLines, RaceLobbyChatNames, nickname, WrapChatText(text));
    TraceLine("lobby chat %.12s: %.127s", nickname, text);
    PlayChatSound();
    // The leaving notice doubles as a signal. The sender's racer is found by platform id, not by
    // nickname, which two players may share, and its id is set to 0 so that it no longer names a
    // peer. The write is atomic because other threads may be reading the ids.
    if (std::strcmp(RaceLobbyChatLines[kChatHistoryLines - 1], "[has left the lobby]") != 0)
        return;
    RaceSession& session = CurrentSession;
    for (int r = 0; r < std::clamp(session.RacerCount, 0, kMaxRacers); ++r) {
        std::atomic_ref<uint64_t> id(session.Racers[r].SteamId);
        if (id.load(std::memory_order_relaxed) == sender.ConvertToUint64())
            id.store(0, std::memory_order_release);
    }
}

// A peer's session request is neither accepted nor refused here.
void CSteamLobby::OnP2PSessionRequest(P2PSessionRequest_t*) {}

void CSteamLobby::OnGameLobbyJoinRequested(GameLobbyJoinRequested_t* request)
{
    if (!request->Lobby.IsValid())
        return;
    // The invitation is only remembered here, and a later one replaces it. The join comes from the
    // competitions menu, and EnterRaceLobby then compares the lobby entered with this id.
    InvitedLobbyId = request->Lobby;
    SetStatusNotice("ПРИГЛАШЕНИЕ ПРИНЯТО. ПРИСОЕДИНИТЬСЯ МОЖНО В МЕНЮ СОРЕВНОВАНИЯ",
                    "INVITATION ACCEPTED. YOU CAN JOIN IN COMPETITIONS MENU");
}
