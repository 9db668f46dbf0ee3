// Player data lives in KESTRAVIN/ under the documents folder: $XDG_DOCUMENTS_DIR, else
// $HOME/Documents.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

std::string PlatformDocumentsFolder();          // "" when neither variable is set
bool PlatformCreateFolder(const std::string& path);   // with every missing parent; true if it exists

// Reads a whole file; false when it cannot be opened or read, or is larger than maxBytes.
bool PlatformReadFile(const std::string& path, std::vector<unsigned char>* bytes, size_t maxBytes);

// Reads at most size bytes from the start of a file into buffer; the number read, 0 when the
// file cannot be opened. Fixed-size records are read from what a short file holds.
size_t PlatformReadFileStart(const std::string& path, void* buffer, size_t size);

// Writes a temporary file of its own beside the target and renames it over the target, so a
// crash or a full disk never leaves a half-written file where the old one was, and two games
// writing one file at once never spoil each other's copy.
bool PlatformWriteFileAtomically(const std::string& path, const void* data, size_t size);
// As above, but only when no file is at path yet: false when one is (or the write failed), and
// the file there is left as it was.
bool PlatformCreateFileExclusively(const std::string& path, const void* data, size_t size);
// Removes the temporary files that writes of path killed part-way left beside it (path and six
// letters or digits); how many went. Only for a folder no other game is writing in.
int PlatformRemoveTemporariesBeside(const std::string& path);
// For tests: called with the temporary file's path once half the bytes are written (a test
// stops the writer there to kill it in the middle of a save).
extern void (*AtomicWriteSeam)(const std::string& temporaryPath);

bool PlatformFileExists(const std::string& path);   // a regular file is there
// Moves a file to a new name in the same file system, replacing a file already there.
bool PlatformRenameFile(const std::string& from, const std::string& to);

// An advisory lock on a file (made when missing) that every game running on a folder holds
// shared. The game that takes it while nobody else holds it has it alone (exclusive) until it
// shares it; any other waits for a lone holder to share, then holds it shared. Released with the
// process at the latest; children started later do not inherit it.
struct FolderLock {
    int Descriptor = -1;   // -1: no lock (the file could not be opened or locked)
    bool Alone = false;
};
FolderLock PlatformTakeFolderLock(const std::string& lockPath);
void PlatformShareFolderLock(FolderLock* lock);
void PlatformReleaseFolderLock(FolderLock* lock);
