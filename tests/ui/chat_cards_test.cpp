// The chat cards of the main menu (12) and the online lobby (46) as a player sees them, with
// another card selected: the typed line blinks its caret all the same. And the lobby's own
// marks: its title in either language, the status strip of a member still in a race.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/clocks.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/online_lobby.h"
#include "screens/screen_driver.h"
#include "screens/startup_main_menu.h"
#include "tests/ui/widget_gl_fixture.h"

namespace {

constexpr float kCaretShown = 1.5707964f;    // sin > 0
constexpr float kCaretHidden = 4.712389f;    // sin < 0
constexpr uint64_t kRival = 0x0110000100000a0aull;

struct Box {
    float X0, Y0, X1, Y1;
};

class ChatCardsGl : public WidgetGl {
protected:
    void SetUp() override
    {
        WidgetGl::SetUp();
        SteamLobby = &Lobby;
        FrameTime = 0.0;   // the blink phases stay where the test puts them
        Language = 1;
        for (auto& row : ItemHighlight)
            for (float& h : row)
                h = 0.0f;
        std::strcpy(Lobby.ChatInput, "HELLO");
        std::strcpy(Lobby.RaceLobbyChatInput, "HELLO");
    }
    void TearDown() override
    {
        SteamLobby = nullptr;
        Language = 1;
        FrameTime = 1.0;
        CurrentScreen = TargetScreen = 12;
        WidgetGl::TearDown();
    }
    static int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Box& box)
    {
        return DifferingPoints(a, b, box.X0, box.Y0, box.X1, box.Y1, 1.0f);
    }
    // The lobby with the player and a rival, the rival still racing.
    void FillLobby()
    {
        PlayerProfile.ProfileSteamId = 0x0110000100001234ull;
        Lobby.MemberCount = 2;
        Lobby.LobbyOwnerId = CSteamID(kRival);
        const uint64_t ids[2] = {kRival, PlayerProfile.ProfileSteamId};
        const char* names[2] = {"RIVAL", "DRIFTER"};
        const int32_t statuses[2] = {kMemberRacing, kMemberWaiting};
        for (int i = 0; i < 2; ++i) {
            LobbyMember& member = Lobby.Members[i];
            member.SteamId = CSteamID(ids[i]);
            std::snprintf(member.Nickname, sizeof member.Nickname, "%s", names[i]);
            member.Status = statuses[i];
            member.Pic = 4;
        }
    }
    static std::vector<uint8_t> Draw(void (*draw)(), int32_t screen)
    {
        CurrentScreen = TargetScreen = screen;
        glDepthFunc(GL_LEQUAL);   // as the screen driver draws the menus
        Clear({0.2f, 0.2f, 0.2f});
        draw();
        glDepthFunc(GL_LESS);
        return ReadTarget();
    }
    CSteamLobby Lobby;
};

} // namespace

TEST_F(ChatCardsGl, TheTypedChatLineBlinksItsCaretWhicheverCardIsSelected)
{
    FillLobby();
    const float hello = MeasureTextWidth(2, 0.85f, "%s", "HELLO");
    const struct {
        const char* Name;
        int32_t Screen;
        void (*DrawScreen)();
        float* Phase;
        float LineX, LineY;   // where the typed line starts
    } cases[] = {
        {"main menu", ScreenMainMenu, DrawMainMenu, &MenuChatCursorPhase, 200.0f - 95.0f, -149.999f + 7.0f},
        {"online lobby", ScreenOnlineLobby, DrawOnlineLobby, &LobbyCaretClock, -200.0f - 95.0f, -83.333f + 7.0f},
    };
    for (const auto& c : cases) {
        SelectedRow = 0;   // the top card of the first column, far from the chat line
        SelectedColumn = 0;
        if (c.Screen == ScreenOnlineLobby)
            SelectedColumn = 1, SelectedRow = 2;
        *c.Phase = kCaretHidden;
        const std::vector<uint8_t> hidden = Draw(c.DrawScreen, c.Screen);
        *c.Phase = kCaretShown;
        const std::vector<uint8_t> shown = Draw(c.DrawScreen, c.Screen);
        SaveScreenshot(c.Screen == ScreenMainMenu ? "main-menu-caret" : "online-lobby-caret");
        const Box caret = {c.LineX + hello - 1.0f, c.LineY - 5.0f, c.LineX + hello + 5.0f, c.LineY + 5.0f};
        EXPECT_GT(Differences(hidden, shown, caret), 3) << c.Name << ": the caret after the typed text";
        const Box text = {c.LineX, c.LineY - 5.0f, c.LineX + hello - 2.0f, c.LineY + 5.0f};
        EXPECT_EQ(Differences(hidden, shown, text), 0) << c.Name << ": the text itself stays";
    }
}

TEST_F(ChatCardsGl, TheLobbyTitleIsTheSameInBothLanguagesAndARacingMemberIsMarkedDark)
{
    FillLobby();
    SelectedColumn = 1;
    SelectedRow = 2;
    Language = 0;
    const std::vector<uint8_t> russian = Draw(DrawOnlineLobby, ScreenOnlineLobby);
    Language = 1;
    const std::vector<uint8_t> english = Draw(DrawOnlineLobby, ScreenOnlineLobby);
    SaveScreenshot("online-lobby");
    EXPECT_EQ(Differences(russian, english, {-260.0f, 141.0f, -60.0f, 157.0f}), 0) << "ONLINE LOBBY";
    EXPECT_GT(Differences(russian, english, {150.0f, 138.0f, 290.0f, 160.0f}), 0) << "the subtitles have twins";
    // The rival is member 0: its strip is the first row's, the player's the second's.
    const auto racing = PixelAt(297.0f, 80.0f);
    EXPECT_LT(racing[0], 12);
    EXPECT_LT(racing[1], 12);
    EXPECT_LT(racing[2], 12);
    const auto waiting = PixelAt(297.0f, 52.0f);
    EXPECT_NEAR(waiting[0], ColorAccent[0] * 255.0f, 12.0f) << "the waiting member's strip";
}
