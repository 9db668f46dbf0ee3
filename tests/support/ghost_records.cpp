/*
 * Builds a RacerRecord for tests, with empty or driven frames, and copies one out as raw bytes.
 * The record is reset before its fields are set, so the reset cannot undo them. InitCarCatalogue
 * runs ahead of SetupNewCar.
 */
#include "tests/support/ghost_records.h"

#include <cstring>

#include "career/car_catalogue.h"
#include "career/car_record.h"

std::unique_ptr<RacerRecord> MakeGhostRecord(uint64_t owner, const char* nickname, int startSlot,
                                             const TrackPoint* points)
{
    InitCarCatalogue();
    auto record = std::make_unique<RacerRecord>();
    ResetRacerRecord(*record);
    record->SteamId = owner;
    std::memset(record->Nickname, 0, sizeof record->Nickname);
    // Copying one byte less than the array keeps the last zero, so an overlong nickname is cut but
    // still ended.
    std::strncpy(record->Nickname, nickname, sizeof record->Nickname - 1);
    record->Kind = RacerLocal;
    record->CarIndex = 0;
    record->StartSlot = startSlot;
    record->AvatarIndex = 3;
    record->MemberState = 3;
    SetupNewCar(0, record->Car);
    constexpr int kFramesPerPoint = 300;
    for (int k = 0; k < kRecordedFrames; ++k) {
        CarFrame& frame = record->Frames[k];
        frame.Rotation[3] = 1.0f;
        if (!points)
            continue;
        // From startSlot 0, frame 450 has leg 1 and t 0.5: halfway from point 1 to point 2, at 15
        // s.
        const int leg = k / kFramesPerPoint;
        const TrackPoint& from = points[(startSlot + leg) % kTrackPointCount];
        const TrackPoint& to = points[(startSlot + leg + 1) % kTrackPointCount];
        const float t = static_cast<float>(k % kFramesPerPoint) / kFramesPerPoint;
        frame.Valid = 1;
        frame.Time = k / 30.0;
        frame.Position[0] = from.Position.x + (to.Position.x - from.Position.x) * t;
        frame.Position[1] = from.Position.y + (to.Position.y - from.Position.y) * t;
        frame.Position[2] = from.Position.z + (to.Position.z - from.Position.z) * t;
        frame.Gear = 2;
    }
    return record;
}

std::vector<unsigned char> RecordBytes(const RacerRecord& record)
{
    // The bytes are a copy, any padding included.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return {bytes, bytes + sizeof record};
}
