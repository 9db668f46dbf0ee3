/*
 * Writes the text from TelemetryDescription to TelemetryData.txt beside the content folder, not
 * inside it, and returns false with a message when that fails.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "input/motion_telemetry.h"
#include "tools/content_builder.h"

bool BuildTelemetryNote(const std::string& baseDir)
{
    std::filesystem::path base(baseDir);
    if (!base.has_filename())
        base = base.parent_path();   // "run/base/" names the same folder as "run/base"
    // "run/base" gives run/TelemetryData.txt; a bare "base" gives the file name alone, in the
    // working directory.
    const std::filesystem::path path = base.parent_path() / "TelemetryData.txt";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string text = TelemetryDescription();
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.good())
        return true;
    std::fprintf(stderr, "build_content: cannot write %s\n", path.string().c_str());
    return false;
}
