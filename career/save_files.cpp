#include "career/save_files.h"

#include <cstdio>

#include "platform/files.h"

SaveWriterFunction SaveFileWriter = PlatformWriteFileAtomically;

std::string PlayerDataFolder()
{
    const std::string documents = PlatformDocumentsFolder();
    return documents.empty() ? std::string() : documents + "/KESTRAVIN";
}

bool WriteSaveFile(const std::string& folder, const std::string& path, const void* data, size_t size)
{
    if (path.empty()) {
        std::fprintf(stderr, "Cannot save: no documents folder (set HOME or XDG_DOCUMENTS_DIR)\n");
        return false;
    }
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
