// Any bytes as an entry of the global chat lobby from another player, read by
// CSteamLobby::OnLobbyChatMsg: the history keeps sixteen terminated lines and names, only an
// entry of a chat line's size is taken, one taken becomes the newest lines under the nickname it
// carries, and the member count stays within the lobby's limit.
#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_lobby_backend.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "render/bitmap_fonts.h"
#include "screens/screen_driver.h"

namespace {

// Widths of every size, so that long lines wrap as they do in the game's own font.
void SetChatFontWidths()
{
    for (int code = 0; code < kGlyphCount; ++code)
        GlyphWidths2[code] = 0.4f + static_cast<float>(code % 7) * 0.1f;
}

bool Terminated(const char* field, size_t size)
{
    return std::memchr(field, 0, size) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzLobbyBackend* const backend = StartFuzzLobbyPlatform(kChatLobbyMemberLimit);
    SetChatFontWidths();
    CSteamLobby& lobby = *SteamLobby;
    TargetScreen = CurrentScreen = ScreenMainMenu;
    char lines[kChatHistoryLines][kChatTextBytes];
    std::memcpy(lines, lobby.ChatLines, sizeof lines);
    char names[kChatHistoryLines][kChatNameBytes];
    std::memcpy(names, lobby.ChatNames, sizeof names);
    backend->QueueRivalEntry(data, size);
    SteamAPI_RunCallbacks();

    for (int i = 0; i < kChatHistoryLines; ++i) {
        FuzzCheck(Terminated(lobby.ChatLines[i], kChatTextBytes), "every chat line is terminated");
        FuzzCheck(Terminated(lobby.ChatNames[i], kChatNameBytes), "every chat name is terminated");
    }
    if (std::memcmp(lines, lobby.ChatLines, sizeof lines) != 0 || std::memcmp(names, lobby.ChatNames, sizeof names) != 0) {
        FuzzCheck(size == static_cast<size_t>(kChatLineBytes), "only an entry of a chat line's size is taken");
        char sent[kChatNameBytes] = {};
        std::memcpy(sent, data, std::min<size_t>(size, kChatNameBytes - 1));
        FuzzCheck(std::strcmp(lobby.ChatNames[kChatHistoryLines - 1], sent) == 0,
                  "a line taken is the newest under the nickname it carries");
    }
    FuzzCheck(lobby.ChatLobbyMemberCount >= 0 && lobby.ChatLobbyMemberCount <= kChatLobbyMemberLimit,
              "the chat lobby's member count stays within its limit");
    return 0;
}
