/*
 * Edits the race's chat text in place, in a buffer owned by the lobby object. EditChatLine takes
 * the pending character through TypeIntoChatLine first, then ENTER and ESC, so a letter typed in
 * the same step is part of the message sent. The session's game mode picks both the buffer and the
 * send call, and the two choices must agree.
 */
#include "ui/chat_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/key_state.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "input/driving_controls.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "race/race_records.h"

namespace {

constexpr uint8_t kBackspace = 8;

void PlayInterfaceSound(SoundSource& sound)
{
    if (SoundVolume > 0.0f)
        sound.Play();
}

void SendRaceChatInput()
{
    if (CurrentSession.GameMode == GameModeOnlineCompetition)
        SteamLobby->SendRaceLobbyChatInput();
    else
        SteamLobby->SendGlobalChatInput();
}

bool KeyFresh(uint8_t vk)
{
    return Keys[vk] && !KeyLatch;
}

} // namespace

bool IsChatCharacter(uint8_t c)
{
    // Zero is ruled out first because strchr would find the list's terminator and accept it.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192 || c == ' ' ||
           (c != 0 && std::strchr("?@!()*+-.:;,_", c) != nullptr);
}

bool TypeIntoChatLine(char* input, uint8_t c)
{
    if (c != kBackspace && !IsChatCharacter(c))
        return false;
    const int length = static_cast<int>(strnlen(input, kChatTextBytes - 1));
    if (c == kBackspace) {
        // Clears from the last character to byte 126, leaving the final byte alone; on an empty
        // line the index is held at 0.
        const int from = std::max(length - 1, 0);
        std::memset(input + from, 0, static_cast<size_t>(kChatTextBytes - 1 - from));
        return true;
    }
    // The width is measured before the character is added, so the one that crosses the limit is
    // taken and the next is refused.
    const ChatWrap wrap = WrapChatText(input);
    if (length < kChatTextBytes - 1 && wrap.Line2Width <= kChatWrapWidth && !(c == ' ' && length == 0))
        input[length] = static_cast<char>(c);
    return true;
}

ChatWrap ChatLinesWithCaret(const char* input, float caretPhase)
{
    ChatWrap wrap = WrapChatText(input);
    if (!(std::sin(caretPhase) > 0.0f))
        return wrap;
    char* line = wrap.IsOneEntry() ? wrap.Line1 : wrap.Line2;
    const size_t length = strnlen(line, kChatTextBytes);
    // The bar needs room for itself and a terminator; it goes into the wrapped copy, not the
    // input.
    if (length + 1 < kChatTextBytes) {
        line[length] = '|';
        line[length + 1] = 0;
    }
    return wrap;
}

char* RaceChatInput()
{
    if (!SteamLobby)
        return nullptr;
    return CurrentSession.GameMode == GameModeOnlineCompetition ? SteamLobby->RaceLobbyChatInput
                                                                : SteamLobby->ChatInput;
}

void EditChatLine()
{
    char* input = RaceChatInput();
    if (!input)
        return;
    // A character refused for lack of room still counts as handled; a non-chat character leaves
    // CharTyped set.
    if (CharTyped && TypeIntoChatLine(input, static_cast<uint8_t>(TypedChar))) {
        CharTyped = 0;
        PlayInterfaceSound(UiSoundMove);
    }
    if (KeyFresh(VkReturn)) {
        // The latch also makes the ESC test below fail in this step.
        KeyLatch = 1;
        if (input[0])
            SendRaceChatInput();
        PlayInterfaceSound(UiSoundClick);
    }
    if (KeyFresh(VkEscape)) {
        KeyLatch = 1;
        ChatInputActive.store(0, std::memory_order_release);
        PlayInterfaceSound(UiSoundClick);
    }
}
