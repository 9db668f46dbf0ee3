// Any bytes as the player's <id>.kp2, read by LoadProfile. A file of the wrong length changes no
// value of the career and is kept aside; a file of another player's id gives a new career of this
// player; the player's own file gives a career whose every garage index and car the game can use,
// brought up to the current version.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/platform_identity.h"
#include "career/car_catalogue.h"
#include "career/car_record_check.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "fuzz/fuzz_folder.h"

namespace {

bool Terminated(const char (&name)[kNameSize])
{
    return std::memchr(name, '\0', kNameSize) != nullptr;
}

// Every index in range, every value finite and already within the tuning ranges.
void CheckUsableCar(const CarRecord& car)
{
    CarRecord copy = car;
    FuzzCheck(CheckCarRecord(copy), "every car passes the car check");
    FuzzCheck(std::memcmp(&copy, &car, sizeof car) == 0, "every car is within the tuning ranges");
}

void CheckOwnCareer(const Profile& profile)
{
    FuzzCheck(profile.ProfileSteamId == kFuzzPlayerId, "the career is the player's");
    FuzzCheck(Terminated(profile.PlayerNickname) && Terminated(profile.AccountPassword) && Terminated(profile.TeamName),
              "the names are terminated");
    FuzzCheck(profile.LastGarageSlot >= kFirstGarageSlots && profile.LastGarageSlot <= kGarageSlots, "the usable garage places are 2..40");
    FuzzCheck(profile.CurrentCar >= 0 && profile.CurrentCar < kGarageSlots, "the current car is a slot");
    FuzzCheck(profile.Version >= kProfileVersion, "the career is brought up to the current version");
    for (const CarRecord& car : profile.GarageCars)
        CheckUsableCar(car);
    FuzzCheck(GetMaskedInt(&ActiveCar.ModelId) == GetMaskedInt(&profile.GarageCars[profile.CurrentCar].ModelId),
              "the active car is the current garage car");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        InitTaskTable();
        InitCarCatalogue();
        SetSteamIdentity(kFuzzPlayerId);
        return true;
    }();
    (void)ready;
    const std::string path = ProfilePath();
    const std::string badCopy = path + ".bad";
    RemoveFuzzFile(badCopy);
    ResetProfile();
    auto before = std::make_unique<Profile>(PlayerProfile);
    WriteFuzzFile(path, data, size);
    LoadProfile();

    if (size != sizeof(Profile)) {
        FuzzCheck(std::memcmp(before.get(), &PlayerProfile, sizeof(Profile)) == 0,
                  "a file of the wrong length changes nothing");
        FuzzCheck(FuzzFileExists(badCopy) || FuzzFileExists(path), "a file of the wrong length is kept");
        return 0;
    }
    uint64_t owner;
    std::memcpy(&owner, data + offsetof(Profile, ProfileSteamId), sizeof owner);
    if (owner != kFuzzPlayerId) {
        // Another player's career is never taken: this player's new one replaces it.
        FuzzCheck(PlayerProfile.ProfileSteamId == kFuzzPlayerId && PlayerProfile.Version == kNewProfileVersion,
                  "another player's file gives a new career");
        FuzzCheck(PlayerProfile.LastGarageSlot == 2 && PlayerProfile.CurrentCar == 0,
                  "another player's file gives a new garage");
        return 0;
    }
    CheckOwnCareer(PlayerProfile);
    return 0;
}
