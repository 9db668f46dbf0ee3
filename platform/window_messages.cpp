/*
 * Turns SDL events into a queue of Windows-style messages that the game takes one at a time.
 * PlatformNextWindowMessage polls SDL only while that queue is empty, shows the event to the
 * observers and lets Translate append none, one or several messages. Keys go through a scan-code
 * table built at start-up, and HeldKeys remembers which were reported down, so that losing the
 * focus can release them. PlatformCloseWaiting looks into both this queue and SDL's own without
 * taking anything. The queue, observers and held keys are plain globals without a lock, so these
 * calls belong on one thread.
 */
#include "platform/window_messages.h"

#include <SDL.h>
#include <array>
#include <deque>
#include <vector>

#include "platform/code_page.h"
#include "platform/window.h"

namespace {

std::deque<WindowMessage> WaitingMessages;
std::vector<PlatformEventObserver> EventObservers;
// Indexed by virtual-key code, not scan code, so left and right Shift share entry 0x10.
std::array<bool, 256> HeldKeys = {};

// Windows virtual-key codes by physical key; letters and digits are their ASCII capitals.
std::array<uint8_t, SDL_NUM_SCANCODES> BuildVirtualKeyTable()
{
    // Zero means "no code", so a scan code not filled in below makes TranslateKey ignore the key.
    std::array<uint8_t, SDL_NUM_SCANCODES> table = {};
    for (int i = 0; i < 26; ++i)
        table[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
    // SDL numbers the 0 key after 9, while ASCII puts '0' before '1', so it cannot join the loop
    // above.
    table[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; ++i)
        table[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x70 + i);
    // A loop of its own because SDL's F13 does not directly follow F12, although the virtual-key
    // codes run on from 0x7B to 0x7C.
    for (int i = 0; i < 12; ++i)
        table[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(0x7C + i);
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_KP_1 + i] = static_cast<uint8_t>(0x61 + i);
    table[SDL_SCANCODE_KP_0] = 0x60;
    // Several physical keys may share one code: both Enter keys give 0x0D, and left and right Ctrl
    // both give 0x11.
    const std::pair<SDL_Scancode, uint8_t> named[] = {
        {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09}, {SDL_SCANCODE_RETURN, 0x0D},
        {SDL_SCANCODE_KP_ENTER, 0x0D}, {SDL_SCANCODE_LSHIFT, 0x10}, {SDL_SCANCODE_RSHIFT, 0x10},
        {SDL_SCANCODE_LCTRL, 0x11}, {SDL_SCANCODE_RCTRL, 0x11}, {SDL_SCANCODE_LALT, 0x12},
        {SDL_SCANCODE_RALT, 0x12}, {SDL_SCANCODE_PAUSE, 0x13}, {SDL_SCANCODE_CAPSLOCK, 0x14},
        {SDL_SCANCODE_ESCAPE, 0x1B}, {SDL_SCANCODE_SPACE, 0x20}, {SDL_SCANCODE_PAGEUP, 0x21},
        {SDL_SCANCODE_PAGEDOWN, 0x22}, {SDL_SCANCODE_END, 0x23}, {SDL_SCANCODE_HOME, 0x24},
        {SDL_SCANCODE_LEFT, 0x25}, {SDL_SCANCODE_UP, 0x26}, {SDL_SCANCODE_RIGHT, 0x27},
        {SDL_SCANCODE_DOWN, 0x28}, {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_INSERT, 0x2D},
        {SDL_SCANCODE_DELETE, 0x2E}, {SDL_SCANCODE_LGUI, 0x5B}, {SDL_SCANCODE_RGUI, 0x5C},
        {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDL_SCANCODE_KP_MINUS, 0x6D}, {SDL_SCANCODE_KP_PERIOD, 0x6E}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91}, {SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDL_SCANCODE_EQUALS, 0xBB}, {SDL_SCANCODE_COMMA, 0xBC}, {SDL_SCANCODE_MINUS, 0xBD},
        {SDL_SCANCODE_PERIOD, 0xBE}, {SDL_SCANCODE_SLASH, 0xBF}, {SDL_SCANCODE_GRAVE, 0xC0},
        {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
        {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    };
    for (const auto& [scancode, vk] : named)
        table[scancode] = vk;
    return table;
}

// Filled during static initialisation, so a static initialiser in another source file must not
// rely on VirtualKeyOfScancode: it could still read zeros.
const std::array<uint8_t, SDL_NUM_SCANCODES> VirtualKeys = BuildVirtualKeyTable();

WindowMessage MakeMessage(WindowMessageKind kind)
{
    // Zeroed first, so the fields that do not belong to this kind read as 0 or false.
    WindowMessage message = {};
    message.Kind = kind;
    return message;
}

void QueueKey(WindowMessageKind kind, uint8_t vk)
{
    WindowMessage message = MakeMessage(kind);
    message.VirtualKey = vk;
    WaitingMessages.push_back(message);
}

void QueueCharacter(uint8_t byte)
{
    WindowMessage message = MakeMessage(WindowMessageKind::Char);
    message.Character = byte;
    WaitingMessages.push_back(message);
}

// A key released while another window had the focus would otherwise stay held for ever.
void ReleaseHeldKeys()
{
    for (int vk = 0; vk < 256; ++vk)
        if (HeldKeys[vk]) {
            HeldKeys[vk] = false;
            QueueKey(WindowMessageKind::KeyUp, static_cast<uint8_t>(vk));
        }
}

void QueueActivation(bool active, bool minimised)
{
    WindowMessage message = MakeMessage(WindowMessageKind::Activate);
    message.Active = active;
    message.Minimised = minimised;
    WaitingMessages.push_back(message);
}

// ALT combinations and F10 are system keys: the window procedure never records them.
bool IsSystemKey(const SDL_KeyboardEvent& key)
{
    return (key.keysym.mod & KMOD_ALT) != 0 || key.keysym.scancode == SDL_SCANCODE_F10;
}

// Control characters that typing produces besides text.
uint8_t ControlCharacterOf(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 0x0D;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    default: return 0;
    }
}

void TranslateKey(const SDL_KeyboardEvent& key)
{
    const uint8_t vk = VirtualKeyOfScancode(key.keysym.scancode);
    if (vk == 0)
        return;
    if (key.type == SDL_KEYUP) {
        // A key already reported down gets its KeyUp even if ALT has been pressed since. Press W,
        // then ALT, then release W: HeldKeys[0x57] is set, so the release still goes out.
        if (HeldKeys[vk] || !IsSystemKey(key)) {
            HeldKeys[vk] = false;
            QueueKey(WindowMessageKind::KeyUp, vk);
        }
        return;
    }
    if (IsSystemKey(key))
        return;
    // SDL sends auto-repeat as further SDL_KEYDOWN events, so a key kept down queues KeyDown
    // repeatedly.
    HeldKeys[vk] = true;
    QueueKey(WindowMessageKind::KeyDown, vk);
    // SDL text input does not deliver these keys as text, so their characters are made here, right
    // after the KeyDown.
    if (const uint8_t control = ControlCharacterOf(key.keysym.scancode))
        QueueCharacter(control);
}

// Decodes UTF-8 text; characters without a Windows-1251 byte are dropped.
void TranslateText(const char* text)
{
    // Unsigned, because UTF-8 bytes above 0x7F would be negative where char is signed.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; bytes[i];) {
        // Advances i past the whole sequence; the loop has no other step and ends at the
        // terminating zero.
        const uint32_t codePoint = NextUtf8CodePoint(bytes, &i);
        // The limit of 0x20 also keeps out control characters, which TranslateKey queues itself.
        // U+0410, for instance, goes out as 0xC0.
        if (const uint8_t byte = Cp1251OfCodePoint(codePoint); byte >= 0x20)
            QueueCharacter(byte);
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& window)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        WindowMessage message = MakeMessage(WindowMessageKind::Size);
        PlatformGetClientSize(&message.Width, &message.Height);
        // When no client size can be had, the size carried by the event stands in for it.
        if (message.Width == 0 && message.Height == 0) {
            message.Width = window.data1;
            message.Height = window.data2;
        }
        WaitingMessages.push_back(message);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED: QueueActivation(true, false); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Before the activation message, so the game sees the keys go up while it still counts as
        // active.
        ReleaseHeldKeys();
        QueueActivation(false, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED: QueueActivation(false, true); break;
    case SDL_WINDOWEVENT_CLOSE: WaitingMessages.push_back(MakeMessage(WindowMessageKind::Close)); break;
    default: break;
    }
}

void Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_TEXTINPUT: TranslateText(event.text.text); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    // Closing the only window can raise both its close event and SDL_QUIT, so the receiver may get
    // two Close messages.
    case SDL_QUIT: WaitingMessages.push_back(MakeMessage(WindowMessageKind::Close)); break;
    default: break;
    }
}

} // namespace

uint8_t VirtualKeyOfScancode(int sdlScancode)
{
    // The argument is a plain int, so both ends are checked before it indexes the table.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES)
        return 0;
    return VirtualKeys[sdlScancode];
}

bool PlatformNextWindowMessage(WindowMessage* message)
{
    SDL_Event event;
    // Stops at the first event that yields a message, leaving later ones in SDL's queue; events
    // that yield none are passed over within the same call.
    while (WaitingMessages.empty() && SDL_PollEvent(&event)) {
        for (PlatformEventObserver observer : EventObservers)
            observer(&event);
        Translate(event);
    }
    if (WaitingMessages.empty())
        return false;
    *message = WaitingMessages.front();
    WaitingMessages.pop_front();
    return true;
}

bool PlatformCloseWaiting()
{
    for (const WindowMessage& message : WaitingMessages)
        if (message.Kind == WindowMessageKind::Close)
            return true;
    // Closing the only window also posts the quit event, so that one event stands for both.
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void PlatformAddEventObserver(PlatformEventObserver observer)
{
    EventObservers.push_back(observer);
}

void PlatformPlaceWindow(int width, int height)
{
    SDL_Window* window = PlatformWindow();
    if (!window)
        return;
    // Zeros remain if the border sizes cannot be had, and the outer size is then used as the
    // client size.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    // The outer size is asked for, so the client area shrinks by the frame.
    SDL_SetWindowSize(window, width - left - right > 0 ? width - left - right : width,
                      height - top - bottom > 0 ? height - top - bottom : height);
    // SDL positions the client area, so it is moved in by the left and top borders to bring the
    // frame's corner to 0,0.
    SDL_SetWindowPosition(window, left, top);
    SDL_ShowWindow(window);
}
