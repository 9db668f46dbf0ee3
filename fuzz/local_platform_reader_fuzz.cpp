// Any bytes as the files the local platform reads from KESTRAVIN/platform/: the player's id
// (user.id), the player's statistics (stats-<id>.txt) and a cloud file the player shares
// (cloud-<id>/<name>). The player always has an individual account id, the file's own when it
// holds one; every statistic has a name and a finite value and is stored back as read; a cloud
// file within the size limit is shared byte for byte.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "platform/steam/steam_backend.h"

namespace {

constexpr uint64_t kIndividualAccountBase = 0x0110000100000000ull;
const std::string kFolder = "documents/KESTRAVIN/platform/";

bool IsIndividualId(uint64_t id)
{
    return (id & 0xFFFFFFFF00000000ull) == kIndividualAccountBase && (id & 0xFFFFFFFFull) != 0;
}

// The id a user.id of these bytes names, 0 when it names none.
uint64_t IdTheFileHolds(const uint8_t* data, size_t size)
{
    if (size > 64)
        return 0;
    const std::string text(data, data + size);
    const uint64_t id = std::strtoull(text.c_str(), nullptr, 10);
    return IsIndividualId(id) ? id : 0;
}

uint64_t CheckUserId(SteamBackend& backend, const uint8_t* data, size_t size)
{
    RemoveFuzzFile(kFolder + "user.id.bad");
    WriteFuzzFile(kFolder + "user.id", data, size);
    FuzzCheck(backend.Open(), "the local platform opens on any id file");
    const uint64_t user = backend.UserId();
    FuzzCheck(IsIndividualId(user), "the player has an individual account id");
    const uint64_t held = IdTheFileHolds(data, size);
    FuzzCheck(held == 0 || user == held, "an id the file holds is the player's");
    return user;
}

void CheckStats(SteamBackend& backend, uint64_t user, const uint8_t* data, size_t size)
{
    WriteFuzzFile(kFolder + "stats-" + std::to_string(user) + ".txt", data, size);
    StoredStats stats;
    FuzzCheck(backend.LoadStats(user, &stats), "statistics always load");
    for (const auto& [name, value] : stats.Ints)
        FuzzCheck(!name.empty(), "every whole-number statistic has a name");
    for (const auto& [name, value] : stats.Floats)
        FuzzCheck(!name.empty() && std::isfinite(value), "every decimal statistic has a name and a finite value");
    StoredStats again;
    FuzzCheck(backend.SaveStats(user, stats) == StatsStoreOutcome::Stored && backend.LoadStats(user, &again) &&
                  again.Ints == stats.Ints && again.Floats == stats.Floats,
              "statistics stored come back as they were");
}

void CheckCloudFile(SteamBackend& backend, uint64_t user, const uint8_t* data, size_t size)
{
    WriteFuzzFile(kFolder + "cloud-" + std::to_string(user) + "/ghost.rp2", data, size);
    const uint64_t handle = backend.ShareCloudFile(user, "ghost.rp2");
    FuzzCheck(handle != 0 || size > kMaxCloudFileBytes, "a cloud file within the limit is shared");
    if (handle == 0)
        return;
    std::vector<unsigned char> bytes;
    uint64_t owner = 0;
    FuzzCheck(backend.ReadSharedFile(handle, &bytes, &owner) && owner == user &&
                  bytes == std::vector<unsigned char>(data, data + size),
              "the share holds the cloud file's bytes and its owner");
    RemoveFuzzFile(kFolder + "shared/" + std::to_string(handle) + ".ugc");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::unique_ptr<SteamBackend> backend = MakeLocalSteamBackend();
    const uint64_t user = CheckUserId(*backend, data, size);
    CheckStats(*backend, user, data, size);
    CheckCloudFile(*backend, user, data, size);
    // A new id each run would fill the folder with statistics and cloud folders.
    std::error_code ignored;
    RemoveFuzzFile(kFolder + "stats-" + std::to_string(user) + ".txt");
    std::filesystem::remove_all(kFolder + "cloud-" + std::to_string(user), ignored);
    return 0;
}
