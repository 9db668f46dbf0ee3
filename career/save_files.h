// Where the player's saves live and how every save reaches the disk: written beside the old
// file and renamed over it, so a crash or a full disk costs one save, never the career.
#pragma once
#include <cstddef>
#include <string>

// KESTRAVIN/ under the documents folder; "" when the platform has no documents folder.
std::string PlayerDataFolder();

// The writer every save goes through; tests put a failing writer here to play a crash.
using SaveWriterFunction = bool (*)(const std::string& path, const void* data, size_t size);
extern SaveWriterFunction SaveFileWriter;

// Writes one save (creating its folder) and reports a failure on stderr; the old file is kept.
bool WriteSaveFile(const std::string& folder, const std::string& path, const void* data, size_t size);
