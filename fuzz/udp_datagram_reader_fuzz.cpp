// Any bytes as one datagram from the old game server, handled by HandleUdpDatagram: every type is
// read within the datagram's length, and a car frame reaches only cars 1..4 at indices 0..10,799.
#include <cstring>

#include "app/platform_identity.h"
#include "career/profile_file.h"
#include "fuzz/fuzz_folder.h"
#include "online/udp/udp_client.h"
#include "race/sample_car.h"
#include "screens/screen_driver.h"

namespace {

// A session of three racers (ids 1, 2 and −1) on cars 0..2, in a room the seeds name.
bool PrepareSession()
{
    SetMaskedInt(&VersionMajor, 141);
    CurrentSession.RacerCount = 3;
    const uint64_t ids[] = {1, 2, ~uint64_t(0)};
    for (int i = 0; i < 3; ++i) {
        CurrentSession.Racers[i].SteamId = ids[i];
        CurrentSession.Racers[i].CarIndex = i;
    }
    PlayerProfile.ProfileSteamId = 1;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = PrepareSession();
    (void)prepared;
    if (size > static_cast<size_t>(kUdpBufferSize))
        return 0;
    TargetScreen = ScreenCompetitions;
    HandleUdpDatagram(data, static_cast<int32_t>(size));
    for (int car = 0; car < kMaxRacers; ++car)
        FuzzCheck(Cars[car].LastRecordedIndex >= 0 && Cars[car].LastRecordedIndex < kRecordedFrames,
                  "a car's latest frame index stays within its recording");
    FuzzCheck(Cars[0].LastRecordedIndex == 0, "the player's own car takes no frame");
    return 0;
}
