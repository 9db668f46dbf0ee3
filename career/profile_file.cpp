/*
 * Creates, loads, repairs and saves the career held in PlayerProfile, and keeps ActiveCar as a
 * copy of the selected garage car after a reset or load. LoadProfile works on a separate Profile:
 * it checks size and owner, repairs, migrates older versions, settles the current car and only
 * then replaces PlayerProfile. ResetProfile relies on InitTaskTable having run, since it opens the
 * first tasks.
 */
#include "career/profile_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "app/run_state.h"
#include "career/car_record_check.h"
#include "career/save_files.h"
#include "foundation/game_random.h"
#include "foundation/trace_line.h"
#include "platform/files.h"

Profile PlayerProfile;

namespace {

constexpr int32_t kNoCar = -1;

void TerminateName(char (&name)[kNameSize])
{
    // A name that fills the whole array loses its last character; at most 12 remain.
    name[kNameSize - 1] = '\0';
}

// The garage walks stop at the last slot even when all 40 places are usable.
int LastUsableSlot(const Profile& profile)
{
    // LastGarageSlot may be 40 after the repair, one past the last array index, hence the limit of
    // 39.
    return std::min(profile.LastGarageSlot, kGarageSlots - 1);
}

void MigrateGarage(Profile& profile)
{
    profile.Version = kProfileVersion;
    for (int slot = 0; slot <= LastUsableSlot(profile); ++slot) {
        CarRecord& car = profile.GarageCars[slot];
        if (IsEmptyCarSlot(car))
            continue;
        // A weight or engine speed at the edge of the float range derives an infinite torque.
        RederiveEngineValues(car);
        // The earlier repair checked the stored values; this second check covers those just
        // derived.
        if (!CheckCarRecord(car))
            EmptyCarRecord(car);
    }
}

int FirstCarSlot(const Profile& profile)
{
    for (int slot = 0; slot <= LastUsableSlot(profile); ++slot)
        if (!IsEmptyCarSlot(profile.GarageCars[slot]))
            return slot;
    return kNoCar;
}

void FixCurrentCar(Profile& profile)
{
    const int current = profile.CurrentCar;
    // RepairLoadedProfile has already reduced the index to -1 or 0..39, so testing for a negative
    // value is enough before indexing.
    if (current >= 0 && !IsEmptyCarSlot(profile.GarageCars[current]))
        return;
    // A garage without a car keeps slot 0 selected: the car is never taken from outside it.
    const int first = FirstCarSlot(profile);
    profile.CurrentCar = first == kNoCar ? 0 : first;
}

// A profile that cannot be used is moved aside, not overwritten by the next save, so nothing
// is lost.
void SetBadProfileAside(const std::string& path, const std::string& why)
{
    const std::string kept = path + ".bad";
    // If the rename fails, the message simply omits the name of the kept file.
    const bool moved = PlatformRenameFile(path, kept);
    std::fprintf(stderr, "Profile %s %s; starting a new career%s%s\n", path.c_str(), why.c_str(),
                 moved ? ", the file is kept as " : "", moved ? kept.c_str() : "");
}

}  // namespace

std::string ProfilePath()
{
    const std::string folder = PlayerDataFolder();
    if (folder.empty())
        return "";
    char name[kSteamIdTextSize + 8];
    std::snprintf(name, sizeof name, "%llu.kp2", static_cast<unsigned long long>(SteamId64));
    return folder + "/" + name;
}

void ResetProfile()
{
    Profile& profile = PlayerProfile;
    std::memset(&profile, 0, sizeof profile);
    profile.AlwaysZero = 0;
    profile.Version = kNewProfileVersion;
    profile.ProfileSteamId = SteamId64;
    SeedGameRandom(static_cast<uint32_t>(std::time(nullptr)));
    profile.ProfileAvatar = GameRand() % kAvatarCount;
    SetMaskedInt(&profile.ProfileScore, 0);
    for (MaskedInt& counter : profile.ProfileCounters)
        SetMaskedInt(&counter, 0);
    SetMaskedInt(&profile.CreditsTotal, 0);
    SetMaskedInt2(&profile.Money, kStartingMoney);
    // The memset left these at 0, which means TaskOpen, so they have to be locked before
    // ActivateTasks counts the open ones.
    for (int32_t& state : profile.TaskStates)
        state = TaskLocked;
    ActivateTasks(profile.TaskStates);
    profile.TeamValue = 0;
    // The thirteenth byte is still zero from the memset and ends the name.
    std::strncpy(profile.TeamName, "NO_TEAM", kNameSize - 1);
    for (int slot = 0; slot < kGarageSlots; ++slot) {
        // Zeroed memory is not the empty mark; a slot is empty when its model is -1.
        EmptyCarRecord(profile.GarageCars[slot]);
        profile.CarForSale[slot] = 0;
    }
    profile.LastGarageSlot = 2;
    profile.CurrentCar = 0;
    SetupNewCar(0, profile.GarageCars[0]);
    CopyCarRecord(ActiveCar, profile.GarageCars[profile.CurrentCar]);
}

int RepairLoadedProfile(Profile& profile)
{
    TerminateName(profile.PlayerNickname);
    TerminateName(profile.AccountPassword);
    TerminateName(profile.TeamName);
    // The number of usable places: 2 for a new career, 40 once every place is bought.
    profile.LastGarageSlot = std::clamp(profile.LastGarageSlot, kFirstGarageSlots, kGarageSlots);
    // An index out of range becomes -1 here, and FixCurrentCar later replaces it with the first
    // car found or slot 0.
    if (profile.CurrentCar < 0 || profile.CurrentCar >= kGarageSlots)
        profile.CurrentCar = kNoCar;
    return EmptyDamagedCarRecords(profile.GarageCars, kGarageSlots);
}

void LoadProfile()
{
    const std::string path = ProfilePath();
    if (path.empty())
        return;
    PlatformCreateFolder(PlayerDataFolder());
    if (!PlatformFileExists(path))
        return;
    std::vector<unsigned char> bytes;
    // The record has no variable part, so any other length means that its fields cannot be read at
    // their offsets.
    if (!PlatformReadFile(path, &bytes, sizeof(Profile)) || bytes.size() != sizeof(Profile)) {
        SetBadProfileAside(path, "is not " + std::to_string(sizeof(Profile)) + " bytes long");
        return;
    }
    auto loaded = std::make_unique<Profile>();
    std::memcpy(loaded.get(), bytes.data(), sizeof(Profile));
    if (loaded->ProfileSteamId != SteamId64) {
        SetBadProfileAside(path, "belongs to player " + std::to_string(loaded->ProfileSteamId));
        // Unlike the length failure above, a file of another player also discards the career in
        // memory.
        ResetProfile();
        return;
    }
    if (const int emptied = RepairLoadedProfile(*loaded); emptied > 0)
        std::fprintf(stderr, "Profile %s: %d damaged garage cars were removed\n", path.c_str(), emptied);
    // This needs the repaired LastGarageSlot as its loop bound. It may empty further slots, so the
    // current car is settled afterwards.
    if (loaded->Version < kProfileVersion)
        MigrateGarage(*loaded);
    FixCurrentCar(*loaded);
    PlayerProfile = *loaded;
    CopyCarRecord(ActiveCar, PlayerProfile.GarageCars[PlayerProfile.CurrentCar]);
}

bool SaveProfile()
{
    // Clearing the password in a copy keeps it available in PlayerProfile. ActiveCar is not
    // written back here, so changes made only to it are not saved.
    auto stored = std::make_unique<Profile>(PlayerProfile);
    // The web account's password never reaches the disk in the clear.
    std::memset(stored->AccountPassword, 0, sizeof stored->AccountPassword);
    const bool saved = WriteSaveFile(PlayerDataFolder(), ProfilePath(), stored.get(), sizeof(Profile));
    if (saved)
        TraceLine("saved %s %zu", ProfilePath().c_str(), sizeof(Profile));
    return saved;
}
