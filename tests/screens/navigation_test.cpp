// Menu navigation: the key test, the moves over the main menu's map, the list repeat and the
// text fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/clocks.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "screens/startup_main_menu.h"
#include "ui/message_box.h"

namespace {

// Drives the menu's key handlers by writing the shared input and screen globals directly, then
// reads the selection, target screen and message box request back. Before each test the fixture
// sets up a settled main menu: current and target screen equal, fade full, no latch and no box.
// The list and text field tests call their row functions frame by frame, and the list test also
// advances the UI clock itself.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        CharTyped = 0;
        MessageBoxRequest = 0;
        CurrentScreen.store(ScreenMainMenu);
        TargetScreen.store(ScreenMainMenu);
        ScreenFade.store(1.0f);
        LoadStage.store(LoadMenuReady);
        SelectedRow = SelectedColumn = 0;
        FrameTime = 1.0;
    }
    // An accepted key sets KeyLatch, so the latch is cleared along with the key; otherwise the
    // next press in the same test would be refused.
    static void Press(uint8_t key)
    {
        Keys[key] = 1;
        RunMainMenuKeys();
        Keys[key] = 0;
        KeyLatch = 0;
    }
};

TEST_F(Navigation, KeyTestNeedsLatchFadeAndASettledScreen)
{
    Keys[kKeyEnter] = 1;
    // The fade limit lies between 0.94, refused here, and 0.96, used for the remaining checks.
    ScreenFade.store(0.94f);
    EXPECT_FALSE(KeyAccepted(kKeyEnter, 0));
    ScreenFade.store(0.96f);
    TargetScreen.store(ScreenOptions);
    EXPECT_FALSE(KeyAccepted(kKeyEnter, 0));
    TargetScreen.store(ScreenMainMenu);
    MessageBoxRequest = 35;
    EXPECT_FALSE(KeyAccepted(kKeyEnter, kNeedNoBox));
    MessageBoxRequest = 0;
    LoadStage.store(LoadNothing);
    EXPECT_FALSE(KeyAccepted(kKeyEnter, kNeedLoaded));
    // The stage is still LoadNothing, but these flags ask only for no box. The refused calls above
    // must leave the latch clear for this one to pass.
    EXPECT_TRUE(KeyAccepted(kKeyEnter, kNeedNoBox));
    EXPECT_EQ(KeyLatch, 1);
    EXPECT_FALSE(KeyAccepted(kKeyEnter, 0));   // one press acts once
}

TEST_F(Navigation, RightWithDownMovesOnlyRight)
{
    // Both keys are down in one frame, so a diagonal step to row 1, column 1 would show here.
    Keys[kKeyRight] = Keys[kKeyDown] = 1;
    RunMainMenuKeys();
    EXPECT_EQ(SelectedRow, 0);
    EXPECT_EQ(SelectedColumn, 1);
}

TEST_F(Navigation, MainMenuMovesOverItsCards)
{
    struct Move {
        int Row, Column;
        uint8_t Key;
        int WantRow, WantColumn;
    };
    const Move moves[] = {
        {2, 1, kKeyRight, 1, 2},   // the chat card: column 2 has no row 2
        {0, 2, kKeyDown, 1, 2},
        {1, 2, kKeyDown, 3, 2},    // skips the dead row 2
        {3, 2, kKeyUp, 1, 2},
        {3, 0, kKeyLeft, 3, 0},    // refused at the left edge
        {1, 0, kKeyUp, 0, 0},
    };
    for (const Move& move : moves) {
        SelectedRow = move.Row;
        SelectedColumn = move.Column;
        Press(move.Key);
        EXPECT_EQ(SelectedRow, move.WantRow) << move.Row << "," << move.Column << " key " << int(move.Key);
        EXPECT_EQ(SelectedColumn, move.WantColumn) << move.Row << "," << move.Column << " key " << int(move.Key);
    }
}

TEST_F(Navigation, EscapeAsksWhetherToQuitAndUnbuiltCardsAreUnavailable)
{
    Press(kKeyEscape);
    EXPECT_EQ(MessageBoxRequest, 35);
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
    MessageBoxRequest = 0;
    SelectedRow = 1;
    SelectedColumn = 0;
    Press(kKeyEnter);
    EXPECT_EQ(MessageBoxRequest, 10);
    MessageBoxRequest = 0;
    SelectedRow = 2;
    SelectedColumn = 1;
    Press(kKeyEnter);
    EXPECT_EQ(TargetScreen.load(), ScreenProfile);
    EXPECT_EQ(EntrySelectPending, 1);
    // SetUp does not reset this flag, so it is cleared here before other tests run.
    EntrySelectPending = 0;
}

TEST_F(Navigation, HeldListKeyStepsAtOnceThenRepeatsFaster)
{
    SetMaskedInt(&ListPosition, 0);
    SetMaskedInt(&ListCount, 40);
    UiPhase = 0.0f;
    UiPulse = 0.0f;
    RunListRow(true, 0);   // nothing held: the clock is primed
    Keys[kKeyRight] = 1;
    int frames[4] = {};
    int steps = 0;
    // The bound of 400 frames ends the loop if the repeat never comes; the step count is then
    // asserted.
    for (int frame = 1; frame <= 400 && steps < 4; ++frame) {
        if (RunListRow(true, 0))
            frames[steps++] = frame;
        // The phase grows by 0.01 a frame while UiPulse is 0 and by 0.03 when it is 1.
        UiPhase += (2.0f * UiPulse + 1.0f) * 0.01f;
    }
    ASSERT_EQ(steps, 4);
    EXPECT_EQ(frames[0], 1);
    EXPECT_GT(frames[1] - frames[0], frames[3] - frames[2]);
    EXPECT_EQ(KeyLatch, 0);   // the list row never latches
    // RIGHT is still held. A position equal to the count of 40 must neither pass it nor wrap to 0.
    SetMaskedInt(&ListPosition, 40);
    for (int frame = 0; frame < 200; ++frame) {
        RunListRow(true, 0);
        UiPhase += 0.1f;
    }
    EXPECT_EQ(GetMaskedInt(&ListPosition), 40);
}

TEST_F(Navigation, NameFieldLimitsAndCharacterSet)
{
    // Thirteen bytes hold twelve characters and the terminator, so M and N of the fourteen typed
    // letters are dropped.
    char field[13] = {};
    const char* typed = "ABCDEFGHIJKLMN";
    for (const char* c = typed; *c; ++c) {
        CharTyped = 1;
        TypedChar = static_cast<uint8_t>(*c);
        RunTextField(field, sizeof field, IsNameCharacter);
    }
    EXPECT_STREQ(field, "ABCDEFGHIJKL");
    CharTyped = 1;
    TypedChar = '.';
    RunTextField(field, sizeof field, IsNameCharacter);
    EXPECT_EQ(CharTyped, 1);   // refused and left unconsumed
    CharTyped = 1;
    TypedChar = 0xC0;          // Cyrillic
    RunTextField(field, sizeof field, IsNameCharacter);
    EXPECT_STREQ(field, "ABCDEFGHIJKL");
    // Backspace with nothing to delete must leave the empty string as it is.
    char empty[13] = {};
    CharTyped = 1;
    TypedChar = kKeyBackspace;
    RunTextField(empty, sizeof empty, IsNameCharacter);
    EXPECT_STREQ(empty, "");
}

} // namespace
