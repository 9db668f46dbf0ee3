// Any bytes as a race-lobby chat entry from the other member of a lobby, read by
// CSteamLobby::OnLobbyChatMsg: a car record is taken only when it passes the car check, a racer
// list never names more than five racers, and no entry starts a race unless it is the owner's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "career/car_catalogue.h"
#include "career/car_record_check.h"
#include "career/profile_file.h"
#include "online/platform/platform_objects.h"
#include "platform/steam/steam_backend.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"

namespace {

constexpr uint64_t kPlayer = 0x0110000100001234ull, kRival = 0x011000010000aaaaull;
constexpr uint64_t kLobby = 0x0180000000000101ull;

// A lobby of two, the rival its owner, whose every entry the pump hands over.
class TwoMemberBackend : public SteamBackend {
public:
    bool Open() override { return true; }
    void Close() override {}
    uint64_t UserId() override { return kPlayer; }
    std::string PersonaName() override { return "Fuzz"; }
    bool LoadStats(uint64_t, StoredStats* stats) override { *stats = {}; return true; }
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats&) override { return StatsStoreOutcome::Stored; }
    uint64_t FindLeaderboard(const std::string&) override { return 1; }
    std::vector<uint64_t> LobbyMembers(uint64_t lobby) override
    {
        return lobby == kLobby ? std::vector<uint64_t>{kRival, kPlayer} : std::vector<uint64_t>{};
    }
    int LobbyMemberLimit(uint64_t lobby) override { return lobby == kLobby ? 2 : 0; }
    uint64_t LobbyOwner(uint64_t lobby) override { return lobby == kLobby ? kRival : 0; }
    bool TakeLobbyEvent(LobbyEvent* event) override
    {
        if (Events.empty())
            return false;
        *event = std::move(Events.front());
        Events.pop_front();
        return true;
    }
    std::deque<LobbyEvent> Events;
};

TwoMemberBackend* Backend = nullptr;

void Check(bool kept, const char* promise)
{
    if (!kept) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitCarCatalogue();
    auto backend = std::make_unique<TwoMemberBackend>();
    Backend = backend.get();
    SetSteamBackend(std::move(backend));
    SteamAPI_Init();
    SteamLobby = new CSteamLobby();
    PlayerProfile.ProfileSteamId = kPlayer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSteamLobby& lobby = *SteamLobby;
    lobby.ResetLobby();
    lobby.RaceLobbyId = CSteamID(kLobby);
    lobby.MemberCount = 2;
    lobby.Members[0].SteamId = CSteamID(kRival);
    lobby.Members[1].SteamId = CSteamID(kPlayer);
    lobby.Members[1].CarReceived = 1;
    lobby.LobbyOwnerId = CSteamID(kPlayer);   // the rival's lists start nothing
    TargetScreen = CurrentScreen = ScreenOnlineLobby;
    ResetRaceSession(CurrentSession);
    Backend->Events.push_back({LobbyEvent::ChatEntry, kLobby, kRival, 0,
                               std::vector<unsigned char>(data, data + std::min<size_t>(size, kMaxChatEntryBytes))});
    SteamAPI_RunCallbacks();
    const LobbyMember& rival = lobby.Members[0];
    if (rival.CarReceived) {
        CarRecord copy = rival.Car;
        Check(CheckCarRecord(copy), "a car taken passes the car check");
    }
    Check(LobbyRacerList.Count <= kMaxRacers, "a racer list names at most five racers");
    Check(TargetScreen.load() == ScreenOnlineLobby, "a member's list starts no race");
    return 0;
}
