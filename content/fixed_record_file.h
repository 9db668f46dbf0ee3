// Files that are a fixed number of fixed-size records of 4-byte little-endian values and
// nothing else (points.pnt, flags.flg).
#pragma once
#include <cstddef>
#include <string>

// Reads at most recordCount records of recordSize bytes into records, value by value: a short
// file fills the whole values it covers and leaves the rest as they were, a missing file leaves
// every record as it was, and bytes past the last record are not read. The bytes taken.
size_t ReadFixedRecordFile(const std::string& path, void* records, size_t recordSize, size_t recordCount);
