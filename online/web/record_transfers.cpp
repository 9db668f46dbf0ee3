/*
 * Moves whole RacerRecord structures between CurrentSession and the web server as raw memory
 * images, so both ends must agree on the structure's layout. BuildRecordTransfer asks for one
 * competitor's record and StoreDownloadedRecord takes it in. The two form a loop through
 * WebRequestState: the same kind goes back into the slot until MissingRecordRacer finds no gap.
 * The download is handled on the web client thread, while the racers are replaced through
 * RunOnMainThread.
 */
#include "online/web/record_transfers.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/run_state.h"
#include "career/profile_file.h"
#include "online/web/account_requests.h"
#include "online/web/event_requests.h"
#include "race/race_record_check.h"
#include "race/race_records.h"

namespace {

// The clamp keeps every loop over the racers inside the array, whatever count the session holds.
int Racers()
{
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

// The checked record waiting for the main thread, and whether every racer then had one.
std::unique_ptr<RacerRecord> ReceivedRecord;
bool AllRecordsPresent = false;

// Main thread: the record takes the first racer still without one. The racers are the main
// thread's: drawing and the race read them every frame.
void TakeReceivedRecord()
{
    if (const int k = MissingRecordRacer(); k > 0) {
        std::memcpy(&CurrentSession.Racers[k], ReceivedRecord.get(), sizeof(RacerRecord));
        // Raised only after the whole record is copied. The release store pairs with the acquire
        // load in MissingRecordRacer, so a thread that sees the flag also sees the record.
        std::atomic_ref(CurrentSession.Racers[k].Downloaded).store(1, std::memory_order_release);
    }
    AllRecordsPresent = MissingRecordRacer() < 0;
}

} // namespace

// With world 2 and track 5, racer 3 gives "2_5_3", which BuildRecordTransfer turns into
// uploads/2_5_3.rp2.
std::string RecordName(int32_t kind, int racer)
{
    const std::string k = std::to_string(racer);
    if (kind == 42)
        return std::to_string(ChampionshipStage) + "_" + k;
    return std::to_string(CurrentSession.WorldIndex) + "_" + std::to_string(CurrentSession.TrackIndex) + "_" + k;
}

int MissingRecordRacer()
{
    // Racer 0 is the player, whose record is uploaded and not fetched, so the search starts at 1.
    for (int k = 1; k < Racers(); ++k)
        if (std::atomic_ref(CurrentSession.Racers[k].Downloaded).load(std::memory_order_acquire) == 0)
            return k;
    return -1;
}

bool BuildRecordTransfer(int32_t kind, WebRequest& request)
{
    const std::string version = std::to_string(GetMaskedInt(&VersionMajor));
    const std::string account = std::to_string(WebAccountId);
    const RacerRecord& player = CurrentSession.Racers[0];
    const std::string world = std::to_string(CurrentSession.WorldIndex);
    const std::string track = std::to_string(CurrentSession.TrackIndex);
    const std::string point = std::to_string(player.StartSlot);
    bool built = false;
    switch (kind) {
    case 40:
    case 42: {
        const int k = MissingRecordRacer();
        // With no gap left, racer 1's record is fetched anyway. TakeReceivedRecord then drops it
        // and the chain still ends with its normal outcome.
        built = BuildRawDownload(std::string(kind == 40 ? "uploads/" : "uploads/championship/") +
                                 RecordName(kind, k < 0 ? 1 : k) + ".rp2");
        break;
    }
    case 41: {
        const WebQueryParam params[] = {{"version", version, true}, {"id", account, true}, {"league", "0", true},
                                        {"car_perf", "0", true},    {"world", world, true}, {"track", track, true},
                                        {"point", point, true}};
        built = BuildMultipartUpload("realline_upload.php", params, 7, &player, sizeof(RacerRecord));
        break;
    }
    case 43: {
        const WebQueryParam params[] = {{"version", version, true},
                                        {"stage_num", std::to_string(ChampionshipStage), true},
                                        {"id", account, true},
                                        {"nickname", PlayerNicknameText(), true},
                                        {"pic", std::to_string(PlayerProfile.ProfileAvatar), true},
                                        {"world", world, true},
                                        {"track", track, true},
                                        {"point", point, true},
                                        {"pts", std::to_string(GetMaskedInt2(&player.TotalPoints)), true}};
        built = BuildMultipartUpload("championship_upload.php", params, 9, &player, sizeof(RacerRecord));
        break;
    }
    default: return false;
    }
    // Tells RunWebClientPass to report a format problem instead of a connection problem.
    request.Unsafe = !built;
    return built;
}

void StoreDownloadedRecord(int32_t kind, const uint8_t* body, size_t length)
{
    // A record comes from anyone who uploaded it: it is checked whole before it replaces a racer.
    if (!ReceivedRecord)
        ReceivedRecord = std::make_unique<RacerRecord>();
    // The length is tested first because the copy takes that many bytes into a buffer of exactly
    // one record.
    if (length != sizeof(RacerRecord) ||
        (std::memcpy(ReceivedRecord.get(), body, length), !CheckRacerRecord(*ReceivedRecord))) {
        PublishWebOutcome(kWebRequestFailed, "DATA IS INVALID", "ДАННЫЕ НЕКОРРЕКТНЫ", WebSoundError);
        return;
    }
    // Returns only when the work has run, so AllRecordsPresent below is already up to date.
    RunOnMainThread(TakeReceivedRecord);
    if (AllRecordsPresent)
        PublishWebOutcome(kWebRequestDone, "ALL DATA DOWNLOADED", "ВСЕ ДАННЫЕ ЗАГРУЖЕНЫ", WebSoundNone);
    else
        WebRequestState.store(kind, std::memory_order_release);
}
