#include "race/clipping_point_file.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "content/track_loading.h"
#include "platform/files.h"

static_assert(std::endian::native == std::endian::little, "flags.flg is read as little-endian values");
static_assert(std::is_trivially_copyable_v<FlagFileRecord>);

std::string FlagFilePath(int track)
{
    return TrackFolder(track) + "flags.flg";
}

void ReadFlagFile(const std::string& path, FlagFileRecord records[kClippingPointCount])
{
    unsigned char bytes[kFlagFileSize];
    const size_t got = PlatformReadFileStart(path, bytes, sizeof bytes);
    std::memcpy(records, bytes, got / 4 * 4);   // a value cut off by the end of the file is not read
}

bool WriteFlagFile(const std::string& path, const FlagFileRecord records[kClippingPointCount])
{
    return PlatformWriteFileAtomically(path, records, kFlagFileSize);
}
