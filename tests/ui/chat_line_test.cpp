// The race's chat line on the local platform: what a typed character does to the field, what
// ENTER sends and ESC closes, and which field the game mode picks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/window_procedure.h"
#include "input/driving_controls.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "race/race_records.h"
#include "tests/support/local_platform.h"
#include "ui/chat_line.h"

namespace {

class ChatLine : public LocalPlatformTest {
protected:
    void SetUp() override
    {
        LocalPlatformTest::SetUp();
        CurrentSession.GameMode = GameModeOfflinePractice;
        std::memset(SteamLobby->ChatInput, 0, kChatTextBytes);
        std::memset(SteamLobby->RaceLobbyChatInput, 0, kChatTextBytes);
        std::memset(Keys, 0, sizeof Keys);
        KeyLatch = 0;
        CharTyped = 0;
        ChatInputActive.store(1);
    }
    void TearDown() override
    {
        std::memset(Keys, 0, sizeof Keys);
        KeyLatch = 0;
        CharTyped = 0;
        ChatInputActive.store(0);
        LocalPlatformTest::TearDown();
    }
    static void Type(uint8_t c)
    {
        CharTyped = 1;
        TypedChar = c;
        EditChatLine();
    }
    static void Press(uint8_t vk)
    {
        Keys[vk] = 1;
        EditChatLine();
        Keys[vk] = 0;
    }
    static std::string Input() { return SteamLobby->ChatInput; }
};

TEST_F(ChatLine, TypedCharactersFollowTheChatRules)
{
    Type(' ');
    EXPECT_EQ(CharTyped, 0);   // taken, with its sound, but a line never starts with a space
    EXPECT_EQ(Input(), "");
    Type(8);
    EXPECT_EQ(Input(), "");
    for (uint8_t c : std::string("Hi 2 you!"))
        Type(c);
    EXPECT_EQ(Input(), "Hi 2 you!");
    Type('#');
    EXPECT_EQ(CharTyped, 1);   // not a chat character: left for the main loop to clear
    Type('%');
    Type(8);
    EXPECT_EQ(Input(), "Hi 2 you");
    Type(0xC0);                // the first Cyrillic capital
    EXPECT_EQ(Input(), "Hi 2 you\xC0");
}

TEST_F(ChatLine, AMessageWithoutSpacesStopsWhenItsSecondLineIsFull)
{
    for (int i = 0; i < 200; ++i)
        Type('W');
    const std::string typed = Input();
    EXPECT_LT(typed.size(), 127u);
    const ChatWrap wrap = WrapChatText(typed.c_str());
    EXPECT_GT(wrap.Line2Width, kChatWrapWidth);   // the character that crossed it went in, no more
    std::string shorter = typed.substr(0, typed.size() - 1);
    EXPECT_LE(WrapChatText(shorter.c_str()).Line2Width, kChatWrapWidth);
}

TEST_F(ChatLine, EnterSendsANonEmptyLineAndKeepsItOpenEscClosesWithTheLatch)
{
    SteamLobby->FindChatLobbies();
    Pump();
    ASSERT_TRUE(SteamLobby->ChatLobbyId.IsValid());
    const std::string before = SteamLobby->ChatLines[15];
    Press(VkReturn);
    EXPECT_EQ(KeyLatch, 1);
    KeyLatch = 0;
    Pump();
    EXPECT_EQ(std::string(SteamLobby->ChatLines[15]), before);   // nothing was sent
    EXPECT_EQ(ChatInputActive.load(), 1);
    for (uint8_t c : std::string("gg"))
        Type(c);
    Press(VkReturn);
    KeyLatch = 0;
    EXPECT_EQ(Input(), "");
    Pump();
    EXPECT_EQ(std::string(SteamLobby->ChatLines[15]), "gg");
    EXPECT_EQ(ChatInputActive.load(), 1);
    Press(VkEscape);
    EXPECT_EQ(ChatInputActive.load(), 0);
    EXPECT_EQ(KeyLatch, 1);   // the same ESC cannot pause the race
}

TEST_F(ChatLine, AnOnlineCompetitionTypesIntoTheRaceLobbyLine)
{
    CurrentSession.GameMode = GameModeOnlineCompetition;
    Type('A');
    EXPECT_STREQ(SteamLobby->RaceLobbyChatInput, "A");
    EXPECT_EQ(Input(), "");
    Press(VkReturn);
    EXPECT_STREQ(SteamLobby->RaceLobbyChatInput, "");   // sent (no lobby to reach) and cleared
}

} // namespace
