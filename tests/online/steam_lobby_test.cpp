/*
 * Checks the lobby object's own bookkeeping and the validity rule of platform ids, with no
 * platform running. The lobby tests fill the fields by hand, call the reset or the leave methods
 * and look at what is gone and what stays. Race lobby data is dropped, while the global chat with
 * its id and lines survives both paths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "online/platform/steam_lobby.h"

TEST(SteamLobby, ResetClearsTheRaceLobbyAndKeepsTheGlobalChat)
{
    auto lobby = std::make_unique<CSteamLobby>();
    const CSteamID chat(0x0186000100000007ull), race(0x0186000100000008ull), owner(0x0110000100000009ull);
    lobby->ChatLobbyId = chat;
    std::strcpy(lobby->ChatLines[15], "hello");
    std::strcpy(lobby->ChatNames[15], "driver");
    lobby->LobbyOwnerId = owner;
    lobby->RaceLobbyId = race;
    lobby->InvitedLobbyId = race;
    lobby->LobbyStatus = 1;
    lobby->LobbyListCount = 7;
    lobby->MemberCount = 3;
    lobby->SessionSeconds = 60;
    lobby->TimeLeft = 12.5f;
    std::strcpy(lobby->LobbyName, "NO NAME 12");
    std::strcpy(lobby->RaceLobbyChatLines[3], "gl hf");
    std::strcpy(lobby->RaceLobbyChatNames[3], "rival");
    std::strcpy(lobby->RaceLobbyChatInput, "typing");
    // Slot 2 is filled while its neighbours stay untouched, so the loop below covers used and
    // unused places alike.
    lobby->Members[2] = {kMemberRacing, owner, "rival", 4, 11, 1, {}};
    SetMaskedInt(&lobby->Members[2].Car.ModelId, 7);

    lobby->ResetLobby();
    EXPECT_EQ(lobby->RaceLobbyId, CSteamID());
    EXPECT_EQ(lobby->InvitedLobbyId, CSteamID());
    EXPECT_EQ(lobby->LobbyStatus, 0);
    EXPECT_EQ(lobby->LobbyListCount, 0);
    EXPECT_EQ(lobby->MemberCount, 0);
    // The session length goes back to 300, not to zero like the counters around it.
    EXPECT_EQ(lobby->SessionSeconds, 300);
    EXPECT_EQ(lobby->TimeLeft, 0.0f);
    EXPECT_EQ(lobby->LobbyName[0], 0);
    EXPECT_EQ(lobby->RaceLobbyChatLines[3][0], 0);
    EXPECT_EQ(lobby->RaceLobbyChatNames[3][0], 0);
    EXPECT_EQ(lobby->RaceLobbyChatInput[0], 0);
    for (const LobbyMember& member : lobby->Members) {
        EXPECT_EQ(member.SteamId, CSteamID());
        EXPECT_EQ(member.Status, kMemberWaiting);
        EXPECT_EQ(member.Nickname[0], 0);
        // Zero is not the blank value here: the picture and the car type are cleared to −1.
        EXPECT_EQ(member.Pic, -1);
        EXPECT_EQ(member.CarType, -1);
        EXPECT_EQ(member.CarReceived, 0);
    }
    EXPECT_EQ(GetMaskedInt(&lobby->Members[2].Car.ModelId), 7);   // the record's bytes stay until a new one arrives
    EXPECT_EQ(lobby->ChatLobbyId, chat);
    EXPECT_STREQ(lobby->ChatLines[15], "hello");
    EXPECT_STREQ(lobby->ChatNames[15], "driver");
    EXPECT_EQ(lobby->LobbyOwnerId, owner);
}

TEST(SteamLobby, LeavingKeepsTheChatLobbyIdAndForgetsTheRaceLobby)
{
    auto lobby = std::make_unique<CSteamLobby>();
    lobby->ChatLobbyId = CSteamID(0x0186000100000007ull);
    // No race lobby was ever entered, so both leave calls also have to cope with a nil race id.
    lobby->LeaveChatLobby();
    lobby->LeaveRaceLobby();
    EXPECT_EQ(lobby->ChatLobbyId, CSteamID(0x0186000100000007ull));
    EXPECT_EQ(lobby->RaceLobbyId, CSteamID());
}

TEST(SteamId, NilAndMalformedIdsAreNotValid)
{
    // In 0x0110000100001234 the top byte is the universe, the next hex digit the account type and
    // the low 32 bits the account number. Each of the three must be non-zero: 141 fills only the
    // account number, so it fails.
    const struct { uint64_t id; bool valid; } cases[] = {
        {0, false},
        {0x0110000100001234ull, true},    // an individual account
        {0x0186000100000042ull, true},    // a lobby
        {0x0110000100000000ull, false},   // no account number
        {0x0010000100001234ull, false},   // no universe
        {0x0100000100001234ull, false},   // no account type
        {141, false},                     // a number that is no id at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSteamID(c.id).IsValid(), c.valid) << std::hex << c.id;
}
