#include <SDL.h>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/code_page.h"
#include "platform/window_messages.h"
#include <gtest/gtest.h>

namespace {

class WindowMessagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(PlatformStart()); }

    void SetUp() override { Drain(); }

    static std::vector<WindowMessage> Drain()
    {
        std::vector<WindowMessage> messages;
        WindowMessage message;
        while (PlatformNextWindowMessage(&message))
            messages.push_back(message);
        return messages;
    }

    static void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 modifiers = 0)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    static void PushText(const char* utf8)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }

    static void PushWindowEvent(Uint8 windowEvent)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    }
};

} // namespace

TEST_F(WindowMessagesTest, VirtualKeyTable)
{
    const struct { SDL_Scancode scancode; uint8_t vk; } cases[] = {
        {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_Z, 'Z'}, {SDL_SCANCODE_0, '0'}, {SDL_SCANCODE_9, '9'},
        {SDL_SCANCODE_F1, 0x70}, {SDL_SCANCODE_F12, 0x7B}, {SDL_SCANCODE_ESCAPE, 0x1B},
        {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_SPACE, 0x20}, {SDL_SCANCODE_LEFT, 0x25},
        {SDL_SCANCODE_DOWN, 0x28}, {SDL_SCANCODE_LSHIFT, 0x10}, {SDL_SCANCODE_RCTRL, 0x11},
        {SDL_SCANCODE_KP_0, 0x60}, {SDL_SCANCODE_KP_9, 0x69}, {SDL_SCANCODE_BACKSPACE, 0x08},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOfScancode(c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(VirtualKeyOfScancode(-1), 0);
    EXPECT_EQ(VirtualKeyOfScancode(SDL_NUM_SCANCODES), 0);
}

TEST_F(WindowMessagesTest, KeysGoDownAndUpButSystemKeysDoNot)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);   // auto-repeat
    PushKey(SDL_KEYUP, SDL_SCANCODE_W);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F10);
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Kind, WindowMessageKind::KeyDown);
    EXPECT_EQ(messages[1].Kind, WindowMessageKind::KeyDown);
    EXPECT_EQ(messages[2].Kind, WindowMessageKind::KeyUp);
    for (const auto& message : messages)
        EXPECT_EQ(message.VirtualKey, 'W');
}

TEST_F(WindowMessagesTest, TypedTextBecomesWindows1251Bytes)
{
    // a, Zhe, yo; Ukrainian ghe with upturn and yi, Belarusian short u; en and em dash, ellipsis,
    // low and right double quotes, euro sign, numero sign; then a Greek alpha the page lacks.
    PushText("a\xD0\x96\xD1\x91" "\xD2\x91\xD1\x97\xD1\x9E" "\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA6");
    PushText("\xE2\x80\x9E\xE2\x80\x9D\xE2\x82\xAC\xE2\x84\x96" "\xCE\xB1");
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);   // a held key would come up at the next focus loss
    std::vector<uint16_t> characters;
    for (const auto& message : Drain())
        if (message.Kind == WindowMessageKind::Char)
            characters.push_back(message.Character);
    EXPECT_EQ(characters, (std::vector<uint16_t>{'a', 0xC6, 0xB8, 0xB4, 0xBF, 0xA2, 0x96, 0x97, 0x85, 0x84, 0x94,
                                                 0x88, 0xB9, 0x08}));
}

// The code page both ways: every byte but the unassigned 0x98 has a character and comes back.
TEST(CodePage, EveryByteRoundTrips)
{
    for (int code = 0; code < 256; ++code) {
        const uint32_t unicode = UnicodeOfCp1251(static_cast<uint8_t>(code));
        if (code == 0x98) {
            EXPECT_EQ(unicode, 0u);
            continue;
        }
        EXPECT_EQ(Cp1251OfCodePoint(unicode), code) << code;
    }
    EXPECT_EQ(Cp1251OfCodePoint(0x03B1), 0);   // Greek alpha
}

TEST_F(WindowMessagesTest, FocusLossReleasesHeldKeysThenDeactivates)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1].Kind, WindowMessageKind::KeyUp);
    EXPECT_EQ(messages[1].VirtualKey, 0x26);
    EXPECT_EQ(messages[2].Kind, WindowMessageKind::Activate);
    EXPECT_FALSE(messages[2].Active);
    EXPECT_EQ(messages[3].Kind, WindowMessageKind::Activate);
    EXPECT_TRUE(messages[3].Active);
}

TEST_F(WindowMessagesTest, QuitAndCloseBothAskToClose)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Kind, WindowMessageKind::Close);
    EXPECT_EQ(messages[1].Kind, WindowMessageKind::Close);
}
