// build_content <base folder>: writes the default content set the game plays on.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/content_builder.h"
#include "tools/vinyl_pictures.h"

// Makes the folder tree first, then runs the content builders one after another on the same base
// folder; the first one to return false ends the run, and main turns the outcome into the exit
// code.
bool BuildContentFolders(const std::string& baseDir)
{
    std::error_code error;
    // The empty entry stands for the base folder itself, so trouble there is reported before a
    // subfolder is tried.
    for (const char* folder : {"", "textures", "menu", "objects", "cars", "tracks", "shaders", "sound", "music"}) {
        // A folder that already exists is no error, so the tool can run again over an earlier
        // result.
        std::filesystem::create_directories(std::filesystem::path(baseDir) / folder, error);
        if (error) {
            std::fprintf(stderr, "build_content: cannot create %s/%s: %s\n", baseDir.c_str(), folder,
                         error.message().c_str());
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: build_content <base folder>\n");
        return 2;
    }
    const std::string baseDir = argv[1];
    // && stops at the first failure; main removes nothing already written.
    const bool ok = BuildContentFolders(baseDir) && BuildShaderContent(baseDir) && BuildCareerContent(baseDir) &&
                    BuildAudioContent(baseDir) &&
                    BuildTextureContent(baseDir) && BuildObjectContent(baseDir) && BuildTireCurveContent(baseDir) &&
                    BuildFontContent(baseDir) && BuildInterfaceTextureContent(baseDir) && BuildMenuSceneContent(baseDir) &&
                    BuildTrackContent(baseDir) &&
                    BuildServicesContent(baseDir) && BuildMusicContent(baseDir) && BuildCarContent(baseDir) &&
                    BuildVinylPictureContent(baseDir) &&
                    BuildTelemetryNote(baseDir);
    return ok ? 0 : 1;
}
