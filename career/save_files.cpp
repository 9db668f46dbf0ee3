/*
 * Sends saves through SaveFileWriter and remembers the path of the latest failure until it is
 * taken, forgotten or followed by a good save of the same path. UntoldGuard protects that one
 * string, since saves may come from several threads. Separately, the data folder's lock is taken
 * at start-up, leftovers are removed while it is held alone, and it is then shared until release.
 */
#include "career/save_files.h"

#include <cstdio>
#include <mutex>

#include "platform/files.h"

SaveWriterFunction SaveFileWriter = PlatformWriteFileAtomically;

namespace {

std::mutex UntoldGuard;
std::string UntoldFailure;   // the file; "" for none

FolderLock DataFolderLock;

void RememberFailure(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(UntoldGuard);
    // An empty string already means that nothing failed, so a save without a path needs a text of
    // its own to be noticed.
    UntoldFailure = path.empty() ? "(no documents folder)" : path;
}

bool WriteOrSayWhy(const std::string& folder, const std::string& path, const void* data, size_t size)
{
    if (path.empty()) {
        std::fprintf(stderr, "Cannot save: no documents folder (set HOME or XDG_DOCUMENTS_DIR)\n");
        return false;
    }
    // An empty folder skips the creation, which is how WriteSettingsFile writes to a path whose
    // folder it does not manage.
    if (!folder.empty() && !PlatformCreateFolder(folder)) {
        std::fprintf(stderr, "Cannot save %s: the folder %s cannot be created\n", path.c_str(), folder.c_str());
        return false;
    }
    if (!SaveFileWriter(path, data, size)) {
        std::fprintf(stderr, "Cannot save %s: the write failed, the previous file is kept\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string PlayerDataFolder()
{
    const std::string documents = PlatformDocumentsFolder();
    return documents.empty() ? std::string() : documents + "/KESTRAVIN";
}

void ForgetUntoldFailureOf(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(UntoldGuard);
    // A good save of one file leaves the remembered failure of another waiting.
    if (UntoldFailure == path)
        UntoldFailure.clear();
}

bool WriteSaveFile(const std::string& folder, const std::string& path, const void* data, size_t size)
{
    if (!WriteOrSayWhy(folder, path, data, size)) {
        RememberFailure(path);
        return false;
    }
    ForgetUntoldFailureOf(path);
    return true;
}

bool TakeUntoldSaveFailure(std::string* path)
{
    const std::lock_guard<std::mutex> lock(UntoldGuard);
    if (UntoldFailure.empty())
        return false;
    *path = UntoldFailure;
    UntoldFailure.clear();
    return true;
}

void HoldPlayerDataFolder(const std::vector<std::string>& ownSaves)
{
    const std::string folder = PlayerDataFolder();
    // A descriptor of 0 or more means that the lock is already held, so a second call does
    // nothing.
    if (folder.empty() || DataFolderLock.Descriptor >= 0 || !PlatformCreateFolder(folder))
        return;
    DataFolderLock = PlatformTakeFolderLock(folder + "/game.lock");
    if (!DataFolderLock.Alone)
        return;
    int removed = 0;
    for (const std::string& save : ownSaves)
        if (!save.empty())
            removed += PlatformRemoveTemporariesBeside(save);
    if (removed > 0)
        std::fprintf(stderr, "Removed %d unfinished saves left in %s by a game that was stopped while saving\n",
                     removed, folder.c_str());
    // Comes after the removal, so that files are deleted only while this game is the lock's sole
    // holder.
    PlatformShareFolderLock(&DataFolderLock);
}

void ReleasePlayerDataFolder()
{
    PlatformReleaseFolderLock(&DataFolderLock);
}
