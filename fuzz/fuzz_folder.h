// For the targets whose reader takes a path, as the game's loaders do: every process runs from a
// private folder of its own (base/ for the content files, documents/ as the player's documents
// folder), and each input is written there as the file the loader opens. The LLVMFuzzerInitialize
// of fuzz_folder.cpp makes the folder, once per process, in /dev/shm when it is there (else the
// temporary folder), after it has made the corpus folders and file flags of the arguments absolute.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The signed-in player of the profile target; the profile seeds are this player's.
constexpr uint64_t kFuzzPlayerId = 76561198000000001ull;

// The signing salt of the web answer target; its seeds are signed with it.
constexpr const char* kFuzzWebSalt = "FuzzSigningSalt0123456789abcdefgh";

// Replaces the file at path (relative to the fuzz folder) with the bytes, making its folders.
void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);
void RemoveFuzzFile(const std::string& path);
bool FuzzFileExists(const std::string& path);

// A promise of the reader under test: when it is broken, names it on stderr and aborts, which
// the fuzzer reports as a finding.
void FuzzCheck(bool kept, const char* promise);

// The promise of the readers of fixed records (points.pnt, flags.flg): read value by value into
// records that held FillFuzzPattern, the whole 4-byte values the input holds are its bytes and
// every value past them keeps the pattern.
void FillFuzzPattern(void* records, size_t fileSize);
void CheckReadValueByValue(const void* records, size_t fileSize, const uint8_t* data, size_t size);
