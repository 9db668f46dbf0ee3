// base/shaders: the program sources were copied in with base/; here their include lines take the
// shared GLSL, and the shared folder goes, since the game reads only the programs.
#include "tools/shader_content.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/content_builder.h"

namespace {

const std::string kIncludeStart = "#include \"";

// The file name of an include line, or "" for any other line.
std::string IncludedName(std::string line)
{
    // The source is read in binary and split at \n, so files with \r\n endings still carry the \r
    // here.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The match is exact from the first column: an indented include, text after the closing quote
    // or an empty name leaves an ordinary line. The length test comes first and demands at least
    // one character between the quotes.
    if (line.size() <= kIncludeStart.size() + 1 || line.compare(0, kIncludeStart.size(), kIncludeStart) != 0 ||
        line.back() != '"')
        return "";
    return line.substr(kIncludeStart.size(), line.size() - kIncludeStart.size() - 1);
}

bool ReadText(const std::filesystem::path& path, std::string* text)
{
    std::ifstream file(path, std::ios::binary);
    if (file) {
        text->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (!file.bad())
            return true;
    }
    std::fprintf(stderr, "build_content: cannot read %s\n", path.string().c_str());
    return false;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.good())
        return true;
    std::fprintf(stderr, "build_content: cannot write %s\n", path.string().c_str());
    return false;
}

// Every .glsl file of folder by file name; none when the folder is not there.
bool ReadGlslFiles(const std::filesystem::path& folder, std::map<std::string, std::string>* files)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The shared folder is not a regular file, so reading the programs' folder passes over it.
        if (!entry.is_regular_file() || entry.path().extension() != ".glsl")
            continue;
        if (!ReadText(entry.path(), &(*files)[entry.path().filename().string()]))
            return false;
    }
    return true;
}

} // namespace

bool AssembleShaderSource(const std::string& source, const std::map<std::string, std::string>& shared,
                          std::string* assembled, std::string* missing)
{
    assembled->clear();
    for (size_t start = 0; start < source.size();) {
        // A last line without \n ends at the end of the source. For "a\nb" the slices are 0..2 and
        // 2..3.
        const size_t end = std::min(source.find('\n', start), source.size());
        const size_t next = std::min(end + 1, source.size());
        const std::string name = IncludedName(source.substr(start, end - start));
        if (name.empty()) {
            // Ordinary lines keep their own endings, so a source without includes comes out byte
            // for byte the same, which BuildShaderContent relies on to leave its file alone.
            assembled->append(source, start, next - start);
        } else {
            const auto found = shared.find(name);
            if (found == shared.end()) {
                *missing = name;
                return false;
            }
            *assembled += found->second;
            // The include line's own line break was dropped with it; without this one the next
            // source line would join the shared text's last line. Shared text goes in as it is, so
            // include lines inside it are not expanded.
            if (!found->second.empty() && found->second.back() != '\n')
                *assembled += '\n';
        }
        start = next;
    }
    return true;
}

bool BuildShaderContent(const std::string& baseDir)
{
    const std::filesystem::path folder = std::filesystem::path(baseDir) / "shaders";
    std::map<std::string, std::string> shared, programs;
    if (!ReadGlslFiles(folder / "shared", &shared) || !ReadGlslFiles(folder, &programs))
        return false;
    for (const auto& [name, source] : programs) {
        std::string assembled, missing;
        if (!AssembleShaderSource(source, shared, &assembled, &missing)) {
            std::fprintf(stderr, "build_content: shaders/%s includes %s, which shaders/shared/ does not hold\n",
                         name.c_str(), missing.c_str());
            return false;
        }
        if (assembled != source && !WriteText(folder / name, assembled))
            return false;
    }
    std::error_code error;
    // This comes last, so a failure above leaves the shared sources in place for another run. A
    // folder that is already gone is no error, so programs without include lines can be built
    // again.
    std::filesystem::remove_all(folder / "shared", error);
    if (!error)
        return true;
    std::fprintf(stderr, "build_content: cannot remove %s: %s\n", (folder / "shared").string().c_str(),
                 error.message().c_str());
    return false;
}
