/*
 * Tests the shader include step on two levels. Small strings in memory go through
 * AssembleShaderSource first; then the finished programs in the run folder are compared with the
 * shared GLSL in the source folder. The disk test therefore needs the shaders built beforehand,
 * and a shared file edited without a rebuild makes it fail.
 */
#include "tools/shader_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the line endings byte for byte, which the whole-text search below depends on.
// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(ShaderAssembly, IncludeLinesTakeTheSharedText)
{
    // The second text ends in a comment without a newline: unless a line break follows it, the
    // next line of GLSL would become part of that comment.
    const std::map<std::string, std::string> shared = {{"Lit.glsl", "float Lit() { return 1.0; }\n"},
                                                       {"Open.glsl", "// no newline at the end"}};
    const struct {
        const char* source;
        const char* assembled;
    } cases[] = {
        {"#version 120\n#include \"Lit.glsl\"\nvoid main() {}\n",
         "#version 120\nfloat Lit() { return 1.0; }\nvoid main() {}\n"},
        {"#include \"Lit.glsl\"\r\nvoid main() {}", "float Lit() { return 1.0; }\nvoid main() {}"},
        {"#include \"Open.glsl\"\n#include \"Lit.glsl\"", "// no newline at the end\nfloat Lit() { return 1.0; }\n"},
        // Only a whole line is an include; the rest of the text stays as it is.
        {"// #include \"Lit.glsl\"\n #include \"Lit.glsl\"\n#include \"\"\nlast",
         "// #include \"Lit.glsl\"\n #include \"Lit.glsl\"\n#include \"\"\nlast"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string assembled, missing;
        EXPECT_TRUE(AssembleShaderSource(c.source, shared, &assembled, &missing)) << c.source;
        EXPECT_EQ(assembled, c.assembled) << c.source;
    }
    std::string assembled, missing;
    // The first include can be resolved and the second cannot, so the reported name has to be that
    // of the failing one.
    EXPECT_FALSE(AssembleShaderSource("#include \"Lit.glsl\"\n#include \"Gone.glsl\"\n", shared, &assembled, &missing));
    EXPECT_EQ(missing, "Gone.glsl");
}

// The built programs the game loads: each that shares GLSL holds the shared text once, no
// include line is left, and the shared folder is not part of the game's content.
TEST(ShaderContent, BuiltProgramsHoldTheirSharedGlslOnce)
{
    const std::filesystem::path built = std::filesystem::path(KESTRAVIN_RUN_DIR) / "base" / "shaders";
    const std::filesystem::path shared = std::filesystem::path(KESTRAVIN_SOURCE_DIR) / "base" / "shaders" / "shared";
    const std::string sunShadow = ReadText(shared / "SunShadow.glsl");
    const std::string surfaceVertex = ReadText(shared / "SurfaceVertex.glsl");
    // ReadText returns empty text for a missing file, so both shared texts are checked before they
    // serve as search strings. This also proves that the signature searched for below really
    // occurs in the shared file.
    ASSERT_NE(Occurrences(sunShadow, "float SunShadow("), 0);
    ASSERT_FALSE(surfaceVertex.empty());

    const struct {
        const char* program;
        const std::string& text;
    } users[] = {
        {"GaragePS.glsl", sunShadow},    {"LandscapePS.glsl", sunShadow},    {"MapPS.glsl", sunShadow},
        {"ObjectsPS.glsl", sunShadow},   {"RoadPS.glsl", sunShadow},         {"TransparencyPS.glsl", sunShadow},
        {"GarageVS.glsl", surfaceVertex}, {"LandscapeVS.glsl", surfaceVertex}, {"RoadVS.glsl", surfaceVertex},
    };
    // A count of 0 means the program is absent or its copy differs by some byte; 2 means the text
    // went in twice.
    for (const auto& user : users)
        EXPECT_EQ(Occurrences(ReadText(built / user.program), user.text), 1) << user.program;

    for (const auto& entry : std::filesystem::directory_iterator(built)) {
        const std::string text = ReadText(entry.path());
        EXPECT_EQ(Occurrences(text, "#include"), 0) << entry.path();
        // A program with its own variant of the function has one signature but no full shared
        // text, and 1 <= 0 fails. Programs without the function pass with 0 <= 0.
        EXPECT_LE(Occurrences(text, "float SunShadow("), Occurrences(text, sunShadow)) << entry.path();
    }
    EXPECT_FALSE(std::filesystem::exists(built / "shared"));
}
