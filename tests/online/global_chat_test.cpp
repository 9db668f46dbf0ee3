// The global chat on the local platform backend: the start-up search creates the chat lobby,
// lines travel as 141-byte entries and show only once the platform hands them back, and a text
// wider than the chat card wraps into two history lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "career/profile_file.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "platform/steam/steam_backend.h"
#include "render/bitmap_fonts.h"
#include "render/text_printing.h"
#include "tests/support/local_platform.h"

namespace {

class GlobalChat : public LocalPlatformTest {
protected:
    // Returned as a string, so that EXPECT_EQ compares the text and not the address of a character
    // array.
    static std::string Line(int i) { return SteamLobby->ChatLines[i]; }
    static std::string Name(int i) { return SteamLobby->ChatNames[i]; }
};

TEST_F(GlobalChat, FirstSearchCreatesTheChatLobbyAndGreetsIt)
{
    SteamLobby->FindChatLobbies();
    // Search, creation and greeting are answered through callbacks, so nothing below holds before
    // they have run.
    Pump();
    ASSERT_TRUE(SteamLobby->ChatLobbyId.IsValid());
    EXPECT_EQ(SteamMatchmaking()->GetLobbyMemberLimit(SteamLobby->ChatLobbyId), kChatLobbyMemberLimit);
    EXPECT_STREQ(SteamMatchmaking()->GetLobbyData(SteamLobby->ChatLobbyId, "lobby_type"), "chat");
    EXPECT_EQ(SteamLobby->ChatLobbyMemberCount, 1);
    // Index 15 is the newest line; older ones move towards 0.
    EXPECT_EQ(Line(15), "[in game now]");
    EXPECT_EQ(Name(15), "DRIFTER");
    EXPECT_STREQ(SteamLobby->ChatMembers[0].Nickname, "DRIFTER");
}

TEST_F(GlobalChat, ASentLineShowsOnlyWhenThePlatformHandsItBack)
{
    SteamLobby->FindChatLobbies();
    Pump();
    std::strcpy(SteamLobby->ChatInput, "hello");
    SteamLobby->SendGlobalChatInput();
    // The input is emptied on sending, not on the echo, so the player can go on typing at once.
    EXPECT_EQ(SteamLobby->ChatInput[0], 0);
    EXPECT_EQ(Line(15), "[in game now]");   // not yet echoed
    Pump();
    EXPECT_EQ(Line(15), "hello");
    EXPECT_EQ(Line(14), "[in game now]");
    EXPECT_EQ(Name(15), "DRIFTER");
}

TEST_F(GlobalChat, TextVariantNamesAnEmptyNicknameNewPlayer)
{
    SteamLobby->FindChatLobbies();
    Pump();
    // Emptied after the greeting has gone out, so only the next line is sent under the replacement
    // name.
    PlayerProfile.PlayerNickname[0] = 0;
    SteamLobby->SendGlobalChatText("[has updated profile]");
    Pump();
    EXPECT_EQ(Name(15), "new player");
    EXPECT_EQ(Line(15), "[has updated profile]");
}

TEST_F(GlobalChat, EntriesOfAnotherSizeAreDropped)
{
    SteamLobby->FindChatLobbies();
    Pump();
    // 20 bytes instead of 141: the entry comes back from the platform like a valid one and has to
    // be refused by its size.
    const char shortEntry[20] = "XXXXXXXXXXXXXshort";
    SteamMatchmaking()->SendLobbyChatMsg(SteamLobby->ChatLobbyId, shortEntry, sizeof shortEntry);
    Pump();
    // The greeting is still the newest line, so the entry did not push even an empty one.
    EXPECT_EQ(Line(15), "[in game now]");
}

TEST_F(GlobalChat, WrapCutsAfterTheLastSpaceOrBeforeTheCrossingCharacter)
{
    const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    const ChatWrap spaced = WrapChatText(words.c_str());
    // A width above 0 tells that the text was cut and has a second line.
    ASSERT_GT(spaced.Line2Width, 0.0f);
    const std::string first = spaced.Line1;
    EXPECT_EQ(first.back(), ' ');
    // The space after which the line is cut stays at its end and may itself cross the limit, so it
    // is left out of the measurement.
    EXPECT_LE(MeasureTextWidth(2, 0.85f, "%s", first.substr(0, first.size() - 1).c_str()), kChatWrapWidth);
    EXPECT_EQ(first + spaced.Line2, words);

    const std::string solid(100, 'W');
    const ChatWrap unbroken = WrapChatText(solid.c_str());
    const size_t cut = std::strlen(unbroken.Line1);
    // One character more would not have fitted, so the cut did not come too early either.
    EXPECT_GT(MeasureTextWidth(2, 0.85f, "%s", solid.substr(0, cut + 1).c_str()), kChatWrapWidth);
    EXPECT_EQ(std::string(unbroken.Line1) + unbroken.Line2, solid);   // the second line is never cut again

    const ChatWrap shortLine = WrapChatText("hi there");
    EXPECT_TRUE(shortLine.IsOneEntry());
}

TEST_F(GlobalChat, TwoEntryPushMovesTheHistoryUpByTwoUnderOneName)
{
    char lines[kChatHistoryLines][kChatTextBytes] = {};
    char names[kChatHistoryLines][kChatNameBytes] = {};
    // Each line carries its own number, so that after a push its new place shows how far it moved.
    for (int i = 0; i < kChatHistoryLines; ++i) {
        std::snprintf(lines[i], kChatTextBytes, "line %d", i);
        std::snprintf(names[i], kChatNameBytes, "n%d", i);
    }
    const std::string solid(100, 'W');
    PushChatLines(lines, names, "RACER", WrapChatText(solid.c_str()));
    EXPECT_STREQ(lines[13], "line 15");
    EXPECT_STREQ(names[13], "n15");
    EXPECT_STREQ(names[14], "RACER");
    EXPECT_STREQ(names[15], "RACER");
    EXPECT_EQ(std::string(lines[14]) + lines[15], solid);
    PushChatLines(lines, names, "B", WrapChatText("short"));
    EXPECT_STREQ(lines[15], "short");
    // The short text is one entry and moves the history by one; the two halves stay together and
    // in order.
    EXPECT_EQ(std::string(lines[13]) + lines[14], solid);
}

} // namespace
