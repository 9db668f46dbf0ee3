// Where the player's saves live and how every save reaches the disk: written beside the old
// file and renamed over it, so a crash or a full disk costs one save, never the career.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// KESTRAVIN/ under the documents folder; "" when the platform has no documents folder.
std::string PlayerDataFolder();

// The writer every save goes through; tests put a failing writer here to play a crash.
using SaveWriterFunction = bool (*)(const std::string& path, const void* data, size_t size);
extern SaveWriterFunction SaveFileWriter;

// Writes one save (creating its folder) and reports a failure on stderr; the old file is kept.
// The failure also waits to be told to the player (below), until a later save of the same file
// succeeds.
bool WriteSaveFile(const std::string& folder, const std::string& path, const void* data, size_t size);

// The file of the last save that failed and that nobody has told the player about yet; false
// when there is none. Taking it leaves none. Any thread may save.
bool TakeUntoldSaveFailure(std::string* path);
// A failure of that file counts as told: the box that names it is still up.
void ForgetUntoldFailureOf(const std::string& path);

// Every running game holds the lock on the player's data folder (KESTRAVIN/game.lock) for its
// whole run. At start-up the game that finds no other one running removes the temporary files
// that killed saves of ownSaves left; a game that finds another running leaves them, as they may
// be that game's saves in progress.
void HoldPlayerDataFolder(const std::vector<std::string>& ownSaves);
void ReleasePlayerDataFolder();
