/*
 * Stands in for the platform in the lobby targets: a target queues the rival's bytes as a chat
 * event, and the events are handed out one by one, oldest first, until the queue is empty.
 */
#include "fuzz/fuzz_lobby_backend.h"

#include <algorithm>
#include <memory>

#include "career/car_catalogue.h"
#include "career/profile_file.h"
#include "online/platform/platform_objects.h"

bool FuzzLobbyBackend::LoadStats(uint64_t, StoredStats* stats)
{
    *stats = {};
    return true;
}

std::vector<uint64_t> FuzzLobbyBackend::LobbyMembers(uint64_t lobby)
{
    return lobby == kFuzzLobby ? std::vector<uint64_t>{kFuzzRival, kFuzzPlayer} : std::vector<uint64_t>{};
}

bool FuzzLobbyBackend::TakeLobbyEvent(LobbyEvent* event)
{
    if (Events.empty())
        return false;
    *event = std::move(Events.front());
    Events.pop_front();
    return true;
}

void FuzzLobbyBackend::QueueRivalEntry(const uint8_t* data, size_t size)
{
    // The bytes are copied, so the input need not outlive the call; anything past
    // kMaxChatEntryBytes is dropped.
    Events.push_back({LobbyEvent::ChatEntry, kFuzzLobby, kFuzzRival, 0,
                      std::vector<unsigned char>(data, data + std::min(size, kMaxChatEntryBytes))});
}

FuzzLobbyBackend* StartFuzzLobbyPlatform(int memberLimit)
{
    InitCarCatalogue();
    auto backend = std::make_unique<FuzzLobbyBackend>(memberLimit);
    // Taken before the move empties backend, so that the caller can still queue entries on it.
    FuzzLobbyBackend* started = backend.get();
    SetSteamBackend(std::move(backend));
    SteamAPI_Init();
    SteamLobby = new CSteamLobby();
    PlayerProfile.ProfileSteamId = kFuzzPlayer;
    return started;
}
