/*
 * Feeds hand-made messages to WndProc and checks the globals it writes: the key table, the typed
 * character, the quit message and the focus flag. Small builders fill in the messages from a
 * zeroed one, so that fields a test doesn't name are zero. The fixture resets the globals before
 * each test, which matters most for the focus flag, as no activation in these tests sets it back
 * to 1.
 */
#include "app/window_procedure.h"
#include "career/settings_file.h"
#include "screens/screen_driver.h"
#include <gtest/gtest.h>

namespace {

WindowMessage Message(WindowMessageKind kind)
{
    WindowMessage message = {};
    message.Kind = kind;
    return message;
}

WindowMessage Key(WindowMessageKind kind, uint8_t vk)
{
    WindowMessage message = Message(kind);
    message.VirtualKey = vk;
    return message;
}

WindowMessage Activation(bool active, bool minimised)
{
    WindowMessage message = Message(WindowMessageKind::Activate);
    message.Active = active;
    message.Minimised = minimised;
    return message;
}

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::fill(std::begin(Keys), std::end(Keys), 0);
        CharTyped = 0;
        TypedChar = 0;
        WindowFocused = 1;
        QuitMessagePosted = false;
        Fullscreen = 0;
    }
};

} // namespace

TEST_F(WindowProcedure, KeysHeldFromDownToUpThroughRepeats)
{
    WndProc(Key(WindowMessageKind::KeyDown, 'W'));
    WndProc(Key(WindowMessageKind::KeyDown, 'W'));   // auto-repeat
    WndProc(Key(WindowMessageKind::KeyDown, VkEscape));
    EXPECT_EQ(Keys['W'], 1);
    EXPECT_EQ(Keys[VkEscape], 1);
    WndProc(Key(WindowMessageKind::KeyUp, 'W'));
    EXPECT_EQ(Keys['W'], 0);
    EXPECT_EQ(Keys[VkEscape], 1);
}

TEST_F(WindowProcedure, TypedCharacterKeepsTheWindows1251Byte)
{
    WindowMessage message = Message(WindowMessageKind::Char);
    // The byte is 228, above 127: kept in a signed 8-bit type it would read -28 and fail the
    // comparison below.
    message.Character = 0xE4;   // д
    WndProc(message);
    EXPECT_EQ(CharTyped, 1);
    EXPECT_EQ(TypedChar, 0xE4);
}

TEST_F(WindowProcedure, CloseRequestPostsTheQuitMessageWithCodeZero)
{
    // Starting from 7 shows that the close request itself writes the zero.
    QuitMessageCode = 7;
    WndProc(Message(WindowMessageKind::Close));
    EXPECT_TRUE(QuitMessagePosted);
    EXPECT_EQ(QuitMessageCode, 0);
}

TEST_F(WindowProcedure, FocusFlagClearsAtTheFirstDeactivationAndStaysClear)
{
    WndProc(Activation(true, false));          // the activation at window creation
    EXPECT_EQ(WindowFocused, 1);
    WndProc(Activation(true, true));           // activated while minimised counts as away
    EXPECT_EQ(WindowFocused, 0);
    // A normal activation after the loss of focus must leave the flag at 0.
    WndProc(Activation(true, false));
    EXPECT_EQ(WindowFocused, 0);
    WndProc(Activation(false, false));
    EXPECT_EQ(WindowFocused, 0);
}
