/*
 * Reads, writes, renames and locks files through the C library and POSIX calls, reporting failure
 * by return value. Both whole-file writers go through WriteTemporaryBeside, which puts the full
 * data on disk under a temporary name; they differ only in the last step, a rename that replaces
 * the target or a link that refuses to. Clearing leftover temporaries must wait until no other
 * game writes in the folder, which a folder lock held alone can show.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string PlatformDocumentsFolder()
{
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents)
        return documents;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/Documents";
    return "";
}

bool PlatformCreateFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories also returns false when the folder was already there, so the answer comes
    // from looking at the path afterwards.
    return std::filesystem::is_directory(path, error);
}

bool PlatformReadFile(const std::string& path, std::vector<unsigned char>* bytes, size_t maxBytes)
{
    bytes->clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // Room for what the file holds now, so that the chunks land without moving the bytes read.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && status.st_size > 0)
        bytes->reserve(std::min(static_cast<size_t>(status.st_size), maxBytes));
    bool ok = true;
    unsigned char chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // Checked before the chunk is kept, so the vector never grows past maxBytes; a file of
        // exactly maxBytes still passes.
        if (bytes->size() + got > maxBytes) {
            ok = false;
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
        // A short chunk means the end or an error, and ferror tells which. A file of 131072 bytes
        // takes two full chunks and a third, empty one.
        if (got < sizeof chunk) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        bytes->clear();
    return ok;
}

size_t PlatformReadFileStart(const std::string& path, void* buffer, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    const size_t got = std::fread(buffer, 1, size, file);
    std::fclose(file);
    return got;
}

void (*AtomicWriteSeam)(const std::string& temporaryPath) = nullptr;

namespace {

constexpr char kTemporarySuffix[] = ".XXXXXX";
// The array holds the dot, six X and the terminator, 8 bytes, so 6 letters remain.
constexpr size_t kTemporaryLetters = sizeof kTemporarySuffix - 2;

// A name the temporary files of path take: path, a dot and six of mkstemp's letters and digits.
bool IsTemporaryNameOf(const std::string& name, const std::string& base)
{
    // For base "save.dat" (8 characters) a match has 15, such as "save.dat.a1B2c3"; the length
    // test comes first and keeps the index of the dot in range.
    if (name.size() != base.size() + 1 + kTemporaryLetters || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.')
        return false;
    return std::all_of(name.begin() + static_cast<long>(base.size()) + 1, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// flock, again when a signal interrupts it.
bool Flock(int descriptor, int operation)
{
    int result;
    do
        result = flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Writes all of data to an open descriptor, however the system splits the writes.
bool WriteAll(int descriptor, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes data whole into a new temporary file beside path; its name, "" on failure.
std::string WriteTemporaryBeside(const std::string& path, const void* data, size_t size)
{
    // A name of its own in the target's folder: two games writing one file never share it.
    std::string temporary = path + kTemporarySuffix;
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return "";
    // mkstemp makes the file readable by its owner alone, and the target would inherit that
    // through the rename or link.
    fchmod(descriptor, 0644);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Written in two halves so that the seam runs with a partial file on disk: 5 bytes go as 2,
    // then 3.
    bool ok = WriteAll(descriptor, bytes, size / 2);
    if (ok && AtomicWriteSeam)
        AtomicWriteSeam(temporary);
    ok = ok && WriteAll(descriptor, bytes + size / 2, size - size / 2);
    // The data must reach the disk before the file gets its final name, or a crash could leave
    // that name on incomplete contents.
    ok = ok && fsync(descriptor) == 0;
    // close stands first so that the descriptor is released even when a write has already failed.
    ok = close(descriptor) == 0 && ok;
    if (!ok) {
        std::remove(temporary.c_str());
        return "";
    }
    return temporary;
}

}  // namespace

bool PlatformWriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    const std::string temporary = WriteTemporaryBeside(path, data, size);
    if (temporary.empty())
        return false;
    const bool ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

bool PlatformCreateFileExclusively(const std::string& path, const void* data, size_t size)
{
    const std::string temporary = WriteTemporaryBeside(path, data, size);
    if (temporary.empty())
        return false;
    // link tests for an existing file and creates the name in one step, so two games racing for
    // the path cannot both succeed.
    const bool ok = link(temporary.c_str(), path.c_str()) == 0;   // never replaces a file
    // After a successful link the file has two names, and removing this one leaves the data under
    // path.
    std::remove(temporary.c_str());
    return ok;
}

bool PlatformFileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool PlatformRenameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

int PlatformRemoveTemporariesBeside(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string base = target.filename().string();
    std::error_code error;
    int removed = 0;
    // A folder that cannot be opened yields an empty iteration, and the count stays 0.
    for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), error)) {
        std::error_code ignored;
        if (IsTemporaryNameOf(entry.path().filename().string(), base) && entry.is_regular_file(ignored) &&
            fs::remove(entry.path(), ignored))
            ++removed;
    }
    return removed;
}

FolderLock PlatformTakeFolderLock(const std::string& lockPath)
{
    FolderLock lock;
    lock.Descriptor = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock.Descriptor < 0)
        return lock;
    // The attempt does not block, so failing to get the exclusive lock leads to the waiting shared
    // request below.
    lock.Alone = Flock(lock.Descriptor, LOCK_EX | LOCK_NB);
    // Another game holds it: a lone one shares it as soon as it has cleaned up.
    if (!lock.Alone && !Flock(lock.Descriptor, LOCK_SH))
        PlatformReleaseFolderLock(&lock);
    return lock;
}

void PlatformShareFolderLock(FolderLock* lock)
{
    if (lock->Descriptor < 0 || !lock->Alone)
        return;
    // Asking for the shared mode on the same descriptor converts the lock and lets waiting games
    // through; if that fails, no lock is kept at all.
    if (!Flock(lock->Descriptor, LOCK_SH))
        PlatformReleaseFolderLock(lock);
    lock->Alone = false;
}

void PlatformReleaseFolderLock(FolderLock* lock)
{
    // Closing the descriptor drops the lock with it. The reset to -1 makes a second release
    // harmless.
    if (lock->Descriptor >= 0)
        close(lock->Descriptor);
    lock->Descriptor = -1;
    lock->Alone = false;
}
