/*
 * Hands the record array to the file helpers as it stands in memory, so the struct's field order
 * and size are the file's layout.
 */
#include "race/clipping_point_file.h"

#include <type_traits>

#include "content/fixed_record_file.h"
#include "content/track_loading.h"
#include "platform/files.h"
// Raw byte copies are valid only for such a type.
static_assert(std::is_trivially_copyable_v<FlagFileRecord>);

std::string FlagFilePath(int track)
{
    return TrackFolder(track) + "flags.flg";
}

void ReadFlagFile(const std::string& path, FlagFileRecord records[kClippingPointCount])
{
    ReadFixedRecordFile(path, records, sizeof(FlagFileRecord), kClippingPointCount);
}

bool WriteFlagFile(const std::string& path, const FlagFileRecord records[kClippingPointCount])
{
    return PlatformWriteFileAtomically(path, records, kFlagFileSize);
}
