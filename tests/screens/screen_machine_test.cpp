// The screen machine without drawing: fades, the switch and its resets, banking.
#include <gtest/gtest.h>

#include <cstring>

#include "app/clocks.h"
#include "career/profile_file.h"
#include "online/web/web_client.h"
#include "platform/files.h"
#include "race/race_records.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "screens/screen_switch.h"
#include "tests/support/test_home.h"

namespace {

// Starts each test on a settled main menu with an empty session and no pending payout, entry or
// request. A frame time of 1.0 makes a frame one fade unit, which the frame counts below rely on.
class ScreenMachine : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetProfile();
        ResetRaceSession(CurrentSession);
        CurrentScreen.store(ScreenMainMenu);
        TargetScreen.store(ScreenMainMenu);
        ScreenFade.store(1.0f);
        FrameTime = 1.0;
        ExitRequested = 0;
        PayoutPending = 0;
        EntrySelectPending = 0;
        WebRequestState.store(0);
    }
    // Frames until the switch has run (at most 100).
    static int FramesToSwitch()
    {
        // The switch is recognised by CurrentScreen changing, so the caller must have set a target
        // that differs from the shown screen. Without a switch in 100 frames the result is -1.
        const int32_t before = CurrentScreen.load();
        for (int frame = 1; frame <= 100; ++frame) {
            UpdateScreenFade();
            if (CurrentScreen.load() != before)
                return frame;
        }
        return -1;
    }
};

TEST_F(ScreenMachine, LaterRequestWinsAndSettingBackCancels)
{
    // Ten frames take the fade from 1.0 to 0.6 at 0.04 a frame. The new target keeps that
    // progress, so 15 more frames reach 0 and the switch goes straight to the profile.
    TargetScreen.store(ScreenOptions);
    for (int i = 0; i < 10; ++i)
        UpdateScreenFade();
    TargetScreen.store(ScreenProfile);
    EXPECT_EQ(FramesToSwitch(), 15);   // 25 units of fade-out in all
    EXPECT_EQ(CurrentScreen.load(), ScreenProfile);
    EXPECT_EQ(ScreenFade.load(), 0.0f);

    // Skips the fade-in, so that the next request starts from a fully shown screen.
    ScreenFade.store(1.0f);
    TargetScreen.store(ScreenMainMenu);
    for (int i = 0; i < 10; ++i)
        UpdateScreenFade();
    // Asking for the shown screen again turns the fade round: 0.6 after ten frames down, then five
    // frames up at 0.04 give 0.8.
    TargetScreen.store(ScreenProfile);
    for (int i = 0; i < 5; ++i)
        UpdateScreenFade();
    EXPECT_EQ(CurrentScreen.load(), ScreenProfile);
    EXPECT_NEAR(ScreenFade.load(), 0.8f, 1e-5f);
}

TEST_F(ScreenMachine, ZeroFrameTimeFreezesTheFade)
{
    TargetScreen.store(ScreenOptions);
    FrameTime = 0.0;
    // Twice the 25 frames a fade-out takes at normal frame time, so any progress would show.
    for (int i = 0; i < 50; ++i)
        UpdateScreenFade();
    EXPECT_EQ(ScreenFade.load(), 1.0f);
    EXPECT_EQ(CurrentScreen.load(), ScreenMainMenu);
}

TEST_F(ScreenMachine, SwitchResetsSelectionOrAppliesTheEntry)
{
    // Everything a switch has to clear gets a value other than its cleared one first, so each
    // check below can fail.
    SelectedRow = 3;
    SelectedColumn = 2;
    SetMaskedInt(&ListPosition, 7);
    ItemHighlight[3][2] = 1.0f;
    StatusText = "x";
    std::strcpy(PlayerProfile.AccountPassword, "secret");
    std::strcpy(LoginPassword, "hidden");
    WebRequestState.store(5);
    TargetScreen.store(ScreenOptions);
    FramesToSwitch();
    EXPECT_EQ(SelectedRow, 0);
    EXPECT_EQ(SelectedColumn, 0);
    EXPECT_EQ(GetMaskedInt(&ListPosition), 0);
    EXPECT_EQ(ItemHighlight[3][2], 0.0f);
    EXPECT_EQ(StatusText, nullptr);
    EXPECT_EQ(PlayerProfile.AccountPassword[0], 0);
    EXPECT_EQ(LoginPassword[0], 0) << "the registration form's password lives no longer than its screen";
    EXPECT_EQ(WebRequestState.load(), 0);

    // With an entry pending, the switch applies the stored row, column and scroll instead of
    // zeros, then clears the flag so that it counts for one switch only.
    EntrySelectPending = 1;
    EntryRow = 1;
    EntryColumn = 2;
    EntryScroll = 4;
    TargetScreen.store(ScreenMainMenu);
    FramesToSwitch();
    EXPECT_EQ(EntrySelectPending, 0);
    EXPECT_EQ(SelectedRow, 1);
    EXPECT_EQ(SelectedColumn, 2);
    EXPECT_EQ(GetMaskedInt(&ListPosition), 4);
    // The slide offset starts at the scrolled position too, in step with ListPosition.
    EXPECT_EQ(SlideOffsetC, 4.0f);
}

TEST_F(ScreenMachine, NegativeTargetExitsOnlyOnceTheWebSlotIsIdle)
{
    TargetScreen.store(ScreenQuit);
    FramesToSwitch();
    // While the slot is busy the exit must wait, however many frames pass. One frame after it
    // turns idle is enough.
    WebRequestState.store(3);   // a request posted after the switch
    for (int i = 0; i < 40; ++i)
        UpdateScreenFade();
    EXPECT_EQ(ExitRequested, 0);
    WebRequestState.store(0);
    UpdateScreenFade();
    EXPECT_EQ(ExitRequested, 1);
}

TEST_F(ScreenMachine, BankingOnceSaturatesKeepsScoreNonNegativeAndRecordsOnlyRise)
{
    struct Case {
        uint32_t Money, SessionMoney;
        int32_t Score, Change;
        uint32_t WantMoney;
        int32_t WantScore;
    };
    // First a plain sum. Then 4294967000 + 1000 passes the unsigned 32-bit limit and stays at
    // 4294967295, while 10 - 50 is held at 0. Last, 2147483000 + 2000 stops at the signed maximum
    // 2147483647.
    const Case cases[] = {
        {1000, 500, 10, 5, 1500, 15},
        {4294967000u, 1000, 10, -50, 4294967295u, 0},
        {0, 0, 2147483000, 2000, 0, 2147483647},
    };
    for (const Case& c : cases) {
        // The setter takes a signed value, so amounts above 2147483647 pass through as the same 32
        // bits and are read back as unsigned.
        SetMaskedInt2(&PlayerProfile.Money, static_cast<int32_t>(c.Money));
        SetMaskedInt(&PlayerProfile.ProfileScore, c.Score);
        SetMaskedInt(&CurrentSession.SessionMoney, static_cast<int32_t>(c.SessionMoney));
        SetMaskedInt(&CurrentSession.ScoreChange, c.Change);
        // The session's 3 is below the record of 7 and must leave it alone, while 250 beats the
        // 100 set below and replaces it.
        SetMaskedInt(&PlayerProfile.ProfileCounters[0], 7);
        SetMaskedInt(&CurrentSession.BestClipCount, 3);
        SetMaskedInt(&PlayerProfile.ProfileCounters[1], 100);
        SetMaskedInt(&CurrentSession.BestDriftPoints, 250);
        PayoutPending = 1;
        // Banking happens in the switch, which needs a target other than the shown screen.
        TargetScreen.store(CurrentScreen.load() == ScreenOptions ? ScreenMainMenu : ScreenOptions);
        FramesToSwitch();
        EXPECT_EQ(PayoutPending, 0);
        EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), c.WantMoney);
        EXPECT_EQ(GetMaskedInt(&PlayerProfile.ProfileScore), c.WantScore);
        EXPECT_EQ(GetMaskedInt(&PlayerProfile.ProfileCounters[0]), 7);
        EXPECT_EQ(GetMaskedInt(&PlayerProfile.ProfileCounters[1]), 250);
        // A second switch banks nothing more.
        ScreenFade.store(1.0f);
        // SessionMoney still holds its amount here, so only the cleared PayoutPending keeps it
        // from being added twice.
        TargetScreen.store(ScreenMainMenu == CurrentScreen.load() ? ScreenOptions : ScreenMainMenu);
        FramesToSwitch();
        EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), c.WantMoney);
        ScreenFade.store(1.0f);
    }
}

TEST_F(ScreenMachine, BankingSavesTheProfileAtOnce)
{
    SetMaskedInt2(&PlayerProfile.Money, 10);
    SetMaskedInt(&CurrentSession.SessionMoney, 90);
    PayoutPending = 1;
    TargetScreen.store(ScreenOptions);
    FramesToSwitch();
    // What the file holds, not what is still in memory.
    ASSERT_TRUE(PlatformFileExists(ProfilePath())) << "no profile was saved";
    // Wipes the profile in memory, so the 100 (10 + 90) can only come from the file.
    ResetProfile();
    LoadProfile();
    EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), 100u);
}

TEST_F(ScreenMachine, HighlightsFollowTheSelection)
{
    std::memset(ItemHighlight, 0, sizeof ItemHighlight);
    SelectedRow = 1;
    SelectedColumn = 2;
    ItemHighlight[0][0] = 1.0f;
    // Seven frames bring the selected item to exactly 1.0, while the one left behind loses 0.075 a
    // frame and is still at 0.475.
    for (int i = 0; i < 7; ++i)
        UpdateItemHighlights();
    EXPECT_EQ(ItemHighlight[1][2], 1.0f);
    EXPECT_NEAR(ItemHighlight[0][0], 1.0f - 7 * 0.075f, 1e-5f);
}

} // namespace
