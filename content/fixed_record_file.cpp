#include "content/fixed_record_file.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/files.h"

static_assert(std::endian::native == std::endian::little, "fixed-record files hold little-endian values");

size_t ReadFixedRecordFile(const std::string& path, void* records, size_t recordSize, size_t recordCount)
{
    std::vector<unsigned char> bytes(recordSize * recordCount);
    const size_t got = PlatformReadFileStart(path, bytes.data(), bytes.size()) / 4 * 4;
    if (got > 0)   // a value cut off by the end of the file is not read
        std::memcpy(records, bytes.data(), got);
    return got;
}
