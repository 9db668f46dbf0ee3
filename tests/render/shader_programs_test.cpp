/*
 * Tests how shader text is read, what the table of shader programs holds and how the programs are
 * built on a GL context. The text tests write small files into a temporary home and compare what
 * comes back. The build tests run BuildShaderPrograms on the game's sources or on a private copy
 * with one file removed or replaced, then look in the global ShaderPrograms array to see how far
 * the build got. A ShaderProgramId indexes both that array and the table, so a row and its built
 * program are checked side by side.
 */
#include <GL/glew.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "render/render_targets.h"
#include "render/shader_programs.h"
#include "tests/support/gl_test.h"
#include "tests/support/test_home.h"

namespace {
// Binary mode lets "\r\n" and zero bytes reach the disk unchanged. The stream is a temporary,
// closed at the end of the statement, so a Read that follows sees the whole text.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The caller owns the buffer ReadTextFile returns and frees it with delete[]. A null result
// becomes "<null>", which keeps a failed read distinct from an empty file.
std::string Read(const std::string& path)
{
    char* text = ReadTextFile(path.c_str());
    if (!text)
        return "<null>";
    std::string result = text;
    delete[] text;
    return result;
}

// The value starts at 0, so a query that GL rejects reads as "not linked" or "nothing attached".
GLint ObjectParameter(GLhandleARB object, GLenum parameter)
{
    GLint value = 0;
    glGetObjectParameterivARB(object, parameter, &value);
    return value;
}

// The uniforms a program's row names that no drawing code sets, so a source may leave them out.
// The vinyl programs leave the mixing over the map so far (decal1) and the layer's material
// (reflection0) to the paint composer's blend.
bool UnsetUniform(ShaderProgramId id, ShaderUniform uniform)
{
    const bool vinylProgram =
        id == ProgramMixVinylsDiffuse || id == ProgramMixVinylsReflection || id == ProgramMixVinylsTransparency;
    // Each exemption is tied to its program: decal3 is excused for ProgramMixVinylsDiffuse alone,
    // while decal1 is excused for all three vinyl programs.
    return (id == ProgramReflections && uniform == UniformDecal) ||
           (id == ProgramDirtTrace && uniform == UniformLightNow) ||
           (id == ProgramMixVinylsDiffuse && uniform == UniformDecal3) ||
           (vinylProgram && uniform == UniformDecal1) ||
           (id == ProgramMixVinylsReflection && uniform == UniformReflection0);
}
} // namespace

using ShaderSource = TempHomeTest;

TEST_F(ShaderSource, ReadsTextFilesWhole)
{
    WriteText(Home + "/crlf.glsl", "void main()\r\n{\r\n}\r\n");
    EXPECT_EQ(Read(Home + "/crlf.glsl"), "void main()\n{\n}\n");
    WriteText(Home + "/open.glsl", "a\nlast line");
    EXPECT_EQ(Read(Home + "/open.glsl"), "a\nlast line");
    // The length is given because a plain literal would end at the zero byte: 6 + 1 + 5 = 12 bytes
    // go to disk, and the text read back must stop after the first 6.
    WriteText(Home + "/nul.glsl", std::string("before\0after", 12));
    EXPECT_EQ(Read(Home + "/nul.glsl"), "before");
    EXPECT_EQ(Read(Home + "/missing.glsl"), "<null>");
}

TEST_F(ShaderSource, LongLinesNeitherHangNorCut)
{
    std::string hundredLines;
    // Each line is 127 letters and a newline, 128 bytes, making 12,800 in all. The letter changes
    // from line to line, so a dropped or repeated line shows up.
    for (int i = 0; i < 100; ++i)
        hundredLines += std::string(127, 'a' + i % 26) + "\n";
    WriteText(Home + "/hundred.glsl", hundredLines);
    EXPECT_EQ(Read(Home + "/hundred.glsl"), hundredLines);
    const std::string wide = "// " + std::string(400, 'x') + "\nvoid main() {}\n";
    WriteText(Home + "/wide.glsl", wide);
    EXPECT_EQ(Read(Home + "/wide.glsl"), wide);
}

TEST(ShaderTable, RowsMatchTheProgramsAndTheirSets)
{
    std::set<std::string> names;
    for (int id = 0; id < kShaderProgramCount; ++id) {
        const ShaderProgramRow& row = ShaderProgramTable(static_cast<ShaderProgramId>(id));
        // Rows may share a name if their variants differ, as "MenuPost" and "MenuPost RACE_LAYERS"
        // do. The set swallows duplicates, so its size equals the row count only when each pair is
        // unique.
        names.insert(std::string(row.Name) + (row.Variant ? std::string(" ") + row.Variant : ""));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kShaderProgramCount));
    EXPECT_EQ(ProgramRaceLayers, 22);   // the variants come after the game's 22 programs
    EXPECT_STREQ(ShaderProgramTable(ProgramRaceLayers).Name, "MenuPost");
    EXPECT_STREQ(ShaderProgramTable(ProgramRaceLayers).Variant, "RACE_LAYERS");
    EXPECT_STREQ(ShaderProgramTable(ProgramObjectsLS).Name, "ObjectsLS");
    EXPECT_EQ(ShaderProgramTable(ProgramObjectsLS).UniformSet, 18);
    EXPECT_EQ(ShaderProgramTable(ProgramTransparency).UniformSet, 5);
    EXPECT_EQ(ShaderProgramTable(ProgramMenu).UniformSet, 16);
    EXPECT_EQ(ShaderProgramTable(ProgramBlurSmoke).UniformSet, kNoUniformSet);
    EXPECT_EQ(ShaderProgramTable(ProgramWater).UniformCount, 18);
    const ShaderProgramRow& landscape = ShaderProgramTable(ProgramLandscape);
    const ShaderProgramRow& road = ShaderProgramTable(ProgramRoad);
    // This must be an ASSERT: the loop below indexes landscape's uniforms by road's count.
    ASSERT_EQ(landscape.UniformCount, road.UniformCount);
    for (int i = 0; i < road.UniformCount; ++i)
        EXPECT_EQ(landscape.Uniforms[i], road.Uniforms[i]);
    EXPECT_STREQ(ShaderUniformName(UniformDistortShadowTexel), "DistortShadowTexel");
    EXPECT_STREQ(ShaderUniformName(UniformDecal9), "decal9");
}

class ShaderProgramsGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
        char pattern[] = "/tmp/kestravin-shaders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        std::filesystem::copy(std::string(KESTRAVIN_RUN_DIR) + "/base/shaders", Folder);
    }
    void TearDown() override
    {
        // With an error_code, remove_all reports a failed clean-up there and doesn't throw.
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    std::string Folder;
};

TEST_F(ShaderProgramsGl, EveryProgramLinksAndFindsItsUniforms)
{
    ShadowMapSize = 1024;   // shadows on: the lit programs take their shadow uniforms too
    ASSERT_TRUE(BuildShaderPrograms("base/shaders/"));
    for (int id = 0; id < kShaderProgramCount; ++id) {
        const ShaderProgramRow& row = ShaderProgramTable(static_cast<ShaderProgramId>(id));
        const GlslProgram& program = ShaderPrograms[id];
        ASSERT_NE(program.Program, 0u) << row.Name;
        EXPECT_EQ(ObjectParameter(program.Program, GL_OBJECT_LINK_STATUS_ARB), 1) << row.Name;
        for (int i = 0; i < row.UniformCount; ++i) {
            if (UnsetUniform(static_cast<ShaderProgramId>(id), row.Uniforms[i]))
                continue;
            // The row lists uniform ids, and the id, not the position i, indexes the program's
            // locations. GL gives -1 for a name that isn't active in the linked program, even if
            // the source declares it.
            EXPECT_NE(program.Uniforms[row.Uniforms[i]], -1) << row.Name << " " << ShaderUniformName(row.Uniforms[i]);
        }
    }
    EXPECT_EQ(EmissiveUniform, ShaderPrograms[ProgramObjects].Uniforms[UniformEmissive]);
    // Without this check, the comparison above would also pass if both locations were -1.
    EXPECT_NE(EmissiveUniform, -1);
    // Names outside a program's row are never looked up.
    EXPECT_EQ(ShaderPrograms[ProgramSky].Uniforms[UniformDecal], -1);
}

TEST_F(ShaderProgramsGl, MissingSourceStopsTheBuild)
{
    std::filesystem::remove(Folder + "/SkyPS.glsl");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(BuildShaderPrograms(Folder + "/"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SkyPS.glsl"), std::string::npos) << log;
    EXPECT_EQ(ObjectParameter(ShaderPrograms[ProgramObjects].Program, GL_OBJECT_LINK_STATUS_ARB), 1);
    EXPECT_EQ(ObjectParameter(ShaderPrograms[ProgramMenuPost].Program, GL_OBJECT_LINK_STATUS_ARB), 1);
    const GlslProgram& sky = ShaderPrograms[ProgramSky];
    ASSERT_NE(sky.Program, 0u);
    // One attached object and no link: the build got as far as Sky's first shader, then stopped at
    // the missing fragment source. Programs built earlier stay linked, and those from
    // ProgramMotionBlur on are never created.
    EXPECT_EQ(ObjectParameter(sky.Program, GL_OBJECT_ATTACHED_OBJECTS_ARB), 1);
    EXPECT_EQ(ObjectParameter(sky.Program, GL_OBJECT_LINK_STATUS_ARB), 0);
    EXPECT_EQ(sky.FragmentShader, 0u);
    for (int id = ProgramMotionBlur; id < kShaderProgramCount; ++id)
        EXPECT_EQ(ShaderPrograms[id].Program, 0u) << ShaderProgramTable(static_cast<ShaderProgramId>(id)).Name;
}

TEST_F(ShaderProgramsGl, BrokenSourceShowsTheLinkLogAndStops)
{
    WriteText(Folder + "/MenuPostPS.glsl", "#version 120\nvoid main() { gl_FragColor = undeclaredColour; }\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(BuildShaderPrograms(Folder + "/"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[Error linking shaders...]"), std::string::npos) << log;
    EXPECT_NE(log.find("undeclaredColour"), std::string::npos) << log;
    // The program object exists before linking, so its handle is nonzero even though the link
    // fails. Sky comes later in the build, and its zero handle shows that the build stopped here.
    EXPECT_NE(ShaderPrograms[ProgramMenuPost].Program, 0u);
    EXPECT_EQ(ShaderPrograms[ProgramSky].Program, 0u);
}
