#include "online/platform/steam_lobby.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/trace.h"
#include "audio/interface_sounds.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "race/race_records.h"
#include "render/text_printing.h"
#include "screens/screen_driver.h"
#include "ui/message_box_catalogue.h"

namespace {

bool IsChatLobby(CSteamID lobby)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    return matchmaking && matchmaking->GetLobbyMemberLimit(lobby) == kChatLobbyMemberLimit;
}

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
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, source, strnlen(source, kChatNameBytes - 1));
}

bool ChatSoundWanted()
{
    if (CurrentScreen.load(std::memory_order_relaxed) == ScreenMainMenu)
        return true;
    return TargetScreen.load(std::memory_order_relaxed) == ScreenRace && CurrentSession.GameMode != 0 && ChatVisible;
}

void PlayChatSound()
{
    if (SoundVolume <= 0.0f || !ChatMessageSound.Source)
        return;
    ALint state = 0;
    alGetSourcei(ChatMessageSound.Source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        ChatMessageSound.Play();
}

} // namespace

ChatWrap WrapChatText(const char* text)
{
    ChatWrap wrap;
    const size_t length = strnlen(text, kChatTextBytes - 1);
    size_t cut = 0;
    for (size_t i = 0; i < length; ++i) {
        wrap.Line1[i] = text[i];
        if (ChatWidth(wrap.Line1) <= kChatWrapWidth)
            continue;
        size_t k = i + 1;
        while (k > 0 && text[k - 1] != ' ')
            --k;
        if (k > 0) {
            wrap.Line1[k] = 0;    // the space stays the last character of the first line
            std::memset(wrap.Line1 + k, 0, kChatTextBytes - k);
            cut = k;
        } else {
            std::memset(wrap.Line1 + i, 0, kChatTextBytes - i);
            cut = i;
        }
        break;
    }
    if (cut > 0)
        std::memcpy(wrap.Line2, text + cut, length - cut);
    wrap.Line1Width = ChatWidth(wrap.Line1);
    wrap.Line2Width = ChatWidth(wrap.Line2);
    return wrap;
}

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

void CSteamLobby::ResetLobby()
{
    LobbyStatus = 0;
    LobbyListCount = 0;
    RaceLobbyId = CSteamID();
    InvitedLobbyId = CSteamID();   // a pending invitation is dropped
    std::memset(RaceLobbyChatLines, 0, sizeof(RaceLobbyChatLines));
    std::memset(RaceLobbyChatInput, 0, sizeof(RaceLobbyChatInput));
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
    SearchingChatLobby = 1;
    matchmaking->AddRequestLobbyListStringFilter("lobby_type", "chat", k_ELobbyComparisonEqual);
    matchmaking->RequestLobbyList();
}

void CSteamLobby::CreateChatLobby()
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->CreateLobby(k_ELobbyTypeInvisible, kChatLobbyMemberLimit);
}

void CSteamLobby::JoinLobby(CSteamID lobby)
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->JoinLobby(lobby);
}

void CSteamLobby::SendGlobalChatInput()
{
    ChatInput[kChatTextBytes - 1] = 0;
    SendChatLine(ChatLobbyId, PlayerProfile.PlayerNickname, ChatInput);
    std::memset(ChatInput, 0, sizeof ChatInput);
}

constexpr uint8_t kRaceLobbyChatKind = 15;
constexpr int kRaceLobbyChatBytes = 1 + kChatNameBytes + kChatTextBytes;

void CSteamLobby::SendRaceLobbyChatInput()
{
    RaceLobbyChatInput[kChatTextBytes - 1] = 0;
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking && RaceLobbyId.IsValid()) {
        uint8_t message[kRaceLobbyChatBytes] = {kRaceLobbyChatKind};
        std::memcpy(message + 1, PlayerProfile.PlayerNickname, strnlen(PlayerProfile.PlayerNickname, kChatNameBytes));
        std::memcpy(message + 1 + kChatNameBytes, RaceLobbyChatInput, strnlen(RaceLobbyChatInput, kChatTextBytes));
        matchmaking->SendLobbyChatMsg(RaceLobbyId, message, kRaceLobbyChatBytes);
    }
    std::memset(RaceLobbyChatInput, 0, sizeof RaceLobbyChatInput);
}

void CSteamLobby::FindCompetitionLobbies()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    SearchingCompetitions = 1;
    matchmaking->AddRequestLobbyListStringFilter("lobby_type", "competition", k_ELobbyComparisonEqual);
    matchmaking->RequestLobbyList();
}

namespace {

bool OwnsRaceLobby(const CSteamLobby& lobby)
{
    return lobby.RaceLobbyId.IsValid() && lobby.LobbyOwnerId.ConvertToUint64() == PlayerProfile.ProfileSteamId;
}

void SetLobbyNumber(CSteamID lobby, const char* key, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyData(lobby, key, text);
}

} // namespace

void CSteamLobby::SetLobbyStatus(int32_t status)
{
    if (!OwnsRaceLobby(*this))
        return;
    LobbyStatus = status;
    SetLobbyNumber(RaceLobbyId, "lobby_status", status);
}

void CSteamLobby::SetRaceTime(int32_t seconds)
{
    if (OwnsRaceLobby(*this))
        SetLobbyNumber(RaceLobbyId, "race_time", seconds);
}

void CSteamLobby::SetMemberStatus(int32_t status)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", status);
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking && RaceLobbyId.IsValid())
        matchmaking->SetLobbyMemberData(RaceLobbyId, "status", text);
    for (LobbyMember& member : Members)
        if (member.SteamId.IsValid() && member.SteamId.ConvertToUint64() == PlayerProfile.ProfileSteamId)
            member.Status = status;
}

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
    SendGlobalChatText("[has left the game]");
    matchmaking->LeaveLobby(ChatLobbyId);
}

// Until lobbies can be entered there is no race lobby, no racer to part from and nobody to
// tell; what is left is that the object holds no race lobby afterwards.
void CSteamLobby::LeaveRaceLobby()
{
    RaceLobbyId = CSteamID();
}

void CSteamLobby::SendPacket(uint64_t steamId, const void* data, uint32_t length)
{
    if (ISteamNetworking* networking = SteamNetworking())
        networking->SendP2PPacket(CSteamID(steamId), data, length, k_EP2PSendUnreliableNoDelay, 0);
}

namespace {

int32_t LobbyNumber(ISteamMatchmaking& matchmaking, CSteamID lobby, const char* key)
{
    return static_cast<int32_t>(std::strtol(matchmaking.GetLobbyData(lobby, key), nullptr, 10));
}

void KeepCompetitionList(CSteamLobby& owner, ISteamMatchmaking& matchmaking, int matches)
{
    owner.LobbyListCount = std::clamp(matches, 0, kLobbyListCapacity);
    for (int i = 0; i < owner.LobbyListCount; ++i) {
        LobbyListEntry& entry = owner.LobbyList[i];
        entry = LobbyListEntry{};
        entry.LobbyId = matchmaking.GetLobbyByIndex(i);
        std::snprintf(entry.Name, sizeof entry.Name, "%s", matchmaking.GetLobbyData(entry.LobbyId, "name"));
        entry.Track = LobbyNumber(matchmaking, entry.LobbyId, "track");
        entry.Condition = LobbyNumber(matchmaking, entry.LobbyId, "condition");
        entry.SessionSeconds = LobbyNumber(matchmaking, entry.LobbyId, "n_sec");
        entry.LobbyStatus = LobbyNumber(matchmaking, entry.LobbyId, "lobby_status");
        entry.RaceTime = LobbyNumber(matchmaking, entry.LobbyId, "race_time");
        entry.MemberCount = matchmaking.GetNumLobbyMembers(entry.LobbyId);
        entry.MemberLimit = matchmaking.GetLobbyMemberLimit(entry.LobbyId);
        entry.TimeLeft = static_cast<float>(entry.SessionSeconds - entry.RaceTime);
    }
}

// Only the hub that asked, still shown, reacts to the answer.
void AnswerCompetitionSearch(int found)
{
    const int32_t target = TargetScreen.load(std::memory_order_acquire);
    if (target != ScreenCompetitions || CurrentScreen.load(std::memory_order_acquire) != ScreenCompetitions)
        return;
    if (found > 0) {
        TargetScreen.store(ScreenCompetitionList, std::memory_order_release);
        return;
    }
    StatusText = "COMPETITIONS NOT FOUND";
    StatusTextTimer = 0.0f;
    if (SoundVolume > 0.0f)
        UiSoundError.Play();
}

} // namespace

// The race-lobby answers of joining and creating come with the online competitions; here the
// chat-lobby search and the competitions search.
void CSteamLobby::OnLobbyMatchList(LobbyMatchList_t* answer)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking && SearchingChatLobby) {
        const int matches = static_cast<int>(answer->LobbiesMatching);
        LobbyListCount = std::min(matches, kLobbyListCapacity);
        for (int i = 0; i < matches; ++i) {
            const CSteamID lobby = matchmaking->GetLobbyByIndex(i);
            if (std::strcmp(matchmaking->GetLobbyData(lobby, "lobby_type"), "chat") == 0) {
                ChatLobbyId = lobby;
                JoinLobby(lobby);
                break;
            }
        }
        if (matches == 0)
            CreateChatLobby();
    } else if (matchmaking && SearchingCompetitions) {
        KeepCompetitionList(*this, *matchmaking, static_cast<int>(answer->LobbiesMatching));
        AnswerCompetitionSearch(LobbyListCount);
    }
    SearchingChatLobby = 0;
    SearchingCompetitions = 0;
}

void CSteamLobby::OnLobbyCreated(LobbyCreated_t* created)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking || !IsChatLobby(created->Lobby))
        return;
    ChatLobbyId = created->Lobby;
    matchmaking->SetLobbyData(ChatLobbyId, "lobby_type", "chat");
}

void CSteamLobby::OnLobbyEntered(LobbyEnter_t* entered)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    if (entered->EnterResponse != 1) {
        InvitedLobbyId = CSteamID();
        StatusTextTimer = 0.0f;
        StatusText = Language == 0 ? Cp1251Text("СОРЕВНОВАНИЕ УЖЕ НЕ СУЩЕСТВУЕТ") : "COMPETITION DOES NOT EXIST ANYMORE";
        return;
    }
    if (!IsChatLobby(entered->Lobby))
        return;
    ChatLobbyId = entered->Lobby;
    const char* nickname = PlayerProfile.PlayerNickname[0] ? PlayerProfile.PlayerNickname : "new player";
    char avatar[12];
    std::snprintf(avatar, sizeof avatar, "%d", PlayerProfile.ProfileAvatar);
    matchmaking->SetLobbyMemberData(ChatLobbyId, "nickname", nickname);
    matchmaking->SetLobbyMemberData(ChatLobbyId, "pic", avatar);
    ChatLobbyMemberCount = matchmaking->GetNumLobbyMembers(ChatLobbyId);
    SendGlobalChatText("[in game now]");
}

void CSteamLobby::OnLobbyDataUpdate(LobbyDataUpdate_t* update)
{
    RefreshChatLobby(update->Lobby);
}

void CSteamLobby::OnLobbyChatUpdate(LobbyChatUpdate_t* update)
{
    RefreshChatLobby(update->Lobby);
}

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
    if (!matchmaking || !IsChatLobby(message->Lobby))
        return;   // race-lobby messages come with the online competitions
    ChatLobbyMemberCount = std::clamp(matchmaking->GetNumLobbyMembers(message->Lobby), 0, kChatLobbyMemberLimit);
    char line[kChatLineBytes + 1] = {};
    CSteamID sender;
    EChatEntryType type = k_EChatEntryTypeInvalid;
    const int size = matchmaking->GetLobbyChatEntry(message->Lobby, static_cast<int>(message->ChatId), &sender, line,
                                                    kChatLineBytes, &type);
    if (size != kChatLineBytes)
        return;   // not a chat line of this game
    char nickname[kChatNameBytes] = {};
    std::memcpy(nickname, line, kChatNameBytes - 1);
    char text[kChatTextBytes] = {};
    std::memcpy(text, line + kChatNameBytes, kChatTextBytes - 1);
    PushChatLines(ChatLines, ChatNames, nickname, WrapChatText(text));
    TraceLine("chat %.12s: %.127s", nickname, text);
    if (ChatSoundWanted())
        PlayChatSound();
}

// A peer's session request is neither accepted nor refused here.
void CSteamLobby::OnP2PSessionRequest(P2PSessionRequest_t*) {}

void CSteamLobby::OnGameLobbyJoinRequested(GameLobbyJoinRequested_t*) {}   // comes with invitations
