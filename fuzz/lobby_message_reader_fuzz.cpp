// Any bytes as a race-lobby chat entry from the other member of a lobby, read by
// CSteamLobby::OnLobbyChatMsg: a car record is taken only when it passes the car check, a racer
// list never names more than five racers, and no entry starts a race unless it is the owner's.
#include "career/car_record_check.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_lobby_backend.h"
#include "online/platform/platform_objects.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzLobbyBackend* const backend = StartFuzzLobbyPlatform(2);
    CSteamLobby& lobby = *SteamLobby;
    lobby.ResetLobby();
    lobby.RaceLobbyId = CSteamID(kFuzzLobby);
    lobby.MemberCount = 2;
    lobby.Members[0].SteamId = CSteamID(kFuzzRival);
    lobby.Members[1].SteamId = CSteamID(kFuzzPlayer);
    lobby.Members[1].CarReceived = 1;
    lobby.LobbyOwnerId = CSteamID(kFuzzPlayer);   // the rival's lists start nothing
    TargetScreen = CurrentScreen = ScreenOnlineLobby;
    ResetRaceSession(CurrentSession);
    backend->QueueRivalEntry(data, size);
    SteamAPI_RunCallbacks();
    const LobbyMember& rival = lobby.Members[0];
    if (rival.CarReceived) {
        CarRecord copy = rival.Car;
        FuzzCheck(CheckCarRecord(copy), "a car taken passes the car check");
    }
    FuzzCheck(LobbyRacerList.Count <= kMaxRacers, "a racer list names at most five racers");
    FuzzCheck(TargetScreen.load() == ScreenOnlineLobby, "a member's list starts no race");
    return 0;
}
