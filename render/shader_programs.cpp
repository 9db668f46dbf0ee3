/*
 * Builds the GLSL programs the renderer uses from pairs of source files and remembers where their
 * uniforms are. A constant table gives each program its file name, uniform set, uniforms and an
 * optional define. BuildShaderPrograms goes through it in order: both stages are read, given their
 * defines, compiled and attached, then the program is linked and its uniform locations are stored
 * in ShaderPrograms. The first program that fails stops the build. A current GL context with its
 * entry points loaded is needed, and ShadowMapSize must be set beforehand.
 */
#include "render/shader_programs.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "platform/files.h"
#include "platform/message_box.h"
#include "render/render_targets.h"

GlslProgram ShaderPrograms[kShaderProgramCount] = {};
// Locations in the Objects program alone. GL assigns locations per program, so these are not valid
// for another one.
GLint EmissiveUniform = -1;
GLint MatrUniform = -1;

namespace {
constexpr size_t kMaxShaderSourceBytes = 1 << 20;
constexpr int kInfoLogBytes = 4096;

// Indexed by ShaderUniform, so the order must follow the enumerators: a name out of place would
// silently give one uniform another's location.
constexpr const char* kUniformNames[kShaderUniformCount] = {
    "matAmbient", "matDiffuse", "matSpecular", "emissive", "shininess", "LightNow", "MaxFogFactor",
    "DistortShadowTexel", "matr", "matr2", "SpeedScale", "decal", "decal0", "decal1", "decal2", "decal3",
    "decal4", "decal5", "decal6", "decal7", "decal8", "decal9", "value", "ColorMap", "VelocityMap", "Scale",
    "texOffset", "IsTree", "Right", "Up", "ambient", "Time", "RefInt", "GlassNow", "GlassAlpha",
    "IsGlassOverlay", "reflection0", "IsOnlyAlpha", "SmokeNow",
};

// Counts and copies the list, leaving Variant null. The table is constexpr, so a list longer than
// the row's array fails to compile instead of writing past it.
constexpr ShaderProgramRow MakeRow(const char* name, int set, std::initializer_list<ShaderUniform> uniforms)
{
    ShaderProgramRow row = {name, set, static_cast<int>(uniforms.size()), {}};
    int i = 0;
    for (ShaderUniform uniform : uniforms)
        row.Uniforms[i++] = uniform;
    return row;
}

// Takes the row by value, so the original is unchanged. The copy keeps the uniform list but reads
// other source files and answers to another set.
constexpr ShaderProgramRow Renamed(ShaderProgramRow row, const char* name, int set)
{
    row.Name = name;
    row.UniformSet = set;
    return row;
}

// Keeps the name, so the same source files are built a second time with the define added. That is
// how MenuPost gives two programs.
constexpr ShaderProgramRow Variant(ShaderProgramRow row, const char* define)
{
    row.Variant = define;
    return row;
}

constexpr ShaderProgramRow kObjectsRow = MakeRow("Objects", 0, {
    UniformMatAmbient, UniformMatDiffuse, UniformMatSpecular, UniformEmissive, UniformMaxFogFactor,
    UniformDecal0, UniformDecal1, UniformDecal2, UniformDecal3, UniformDecal4, UniformDistortShadowTexel,
    UniformMatr, UniformMatr2, UniformSpeedScale});

constexpr ShaderProgramRow kRoadRow = MakeRow("Road", 7, {
    UniformLightNow, UniformMatAmbient, UniformMatDiffuse, UniformMatSpecular, UniformEmissive,
    UniformShininess, UniformMaxFogFactor, UniformDecal0, UniformDecal1, UniformDecal2, UniformDecal3,
    UniformDecal4, UniformDecal5, UniformDistortShadowTexel, UniformMatr});

// Indexed by ShaderProgramId: the rows must stay in the order of its enumerators. Name selects the
// source files, and kNoUniformSet marks programs without a shared set of values.
constexpr ShaderProgramRow kProgramTable[kShaderProgramCount] = {
    kObjectsRow,
    MakeRow("MenuPost", kNoUniformSet, {UniformDecal, UniformValue}),
    MakeRow("Sky", kNoUniformSet, {UniformMatr, UniformSpeedScale}),
    MakeRow("MotionBlur", kNoUniformSet, {UniformColorMap, UniformVelocityMap, UniformScale}),
    MakeRow("Transparency", 5, {
        UniformMatAmbient, UniformMatDiffuse, UniformIsTree, UniformMaxFogFactor, UniformDecal, UniformDecal2,
        UniformDecal3, UniformDistortShadowTexel, UniformMatr}),
    MakeRow("Map", 6, {
        UniformLightNow, UniformMatAmbient, UniformMatDiffuse, UniformMatSpecular, UniformEmissive,
        UniformShininess, UniformMaxFogFactor, UniformDecal, UniformDecal2, UniformDecal3,
        UniformDistortShadowTexel, UniformMatr}),
    kRoadRow,
    MakeRow("Reflections", kNoUniformSet, {UniformDecal}),
    MakeRow("BlurSmoke", kNoUniformSet, {UniformTexOffset, UniformDecal}),
    MakeRow("Grass", 10, {UniformRight, UniformUp, UniformDecal, UniformAmbient, UniformMatr}),
    MakeRow("Shadows", 11, {UniformDecal}),
    MakeRow("Trees", 12, {UniformMatAmbient, UniformMaxFogFactor, UniformDecal, UniformMatr}),
    MakeRow("Water", 13, {
        UniformLightNow, UniformTime, UniformMatAmbient, UniformMatDiffuse, UniformMatSpecular, UniformEmissive,
        UniformShininess, UniformMaxFogFactor, UniformDecal, UniformDecal2, UniformDecal3, UniformDecal4,
        UniformDecal5, UniformDecal6, UniformDecal7, UniformDecal8, UniformDecal9, UniformDistortShadowTexel}),
    MakeRow("DirtTrace", 14, {
        UniformMatAmbient, UniformMatDiffuse, UniformMatSpecular, UniformEmissive, UniformShininess,
        UniformMaxFogFactor, UniformDecal, UniformDecal2, UniformDecal3, UniformDecal4, UniformDecal5,
        UniformRefInt, UniformGlassNow, UniformGlassAlpha, UniformLightNow, UniformDistortShadowTexel}),
    Renamed(kRoadRow, "Landscape", 15),
    MakeRow("Menu", 16, {UniformDecal, UniformDecal2}),
    Renamed(kRoadRow, "Garage", 17),
    Renamed(kObjectsRow, "ObjectsLS", 18),
    MakeRow("BlurMenu", kNoUniformSet, {UniformTexOffset, UniformDecal}),
    MakeRow("MixVinylsReflection", kNoUniformSet, {
        UniformDecal0, UniformDecal1, UniformDecal2, UniformDecal3, UniformIsGlassOverlay, UniformReflection0}),
    MakeRow("MixVinylsTransparency", kNoUniformSet, {
        UniformDecal0, UniformDecal1, UniformDecal2, UniformIsGlassOverlay}),
    MakeRow("MixVinylsDiffuse", kNoUniformSet, {
        UniformDecal0, UniformDecal1, UniformDecal2, UniformDecal3, UniformIsGlassOverlay, UniformIsOnlyAlpha}),
    Variant(MakeRow("MenuPost", kNoUniformSet, {UniformDecal, UniformDecal2, UniformDecal3, UniformValue,
                                                UniformSmokeNow}), "RACE_LAYERS"),
};

GlslProgram EmptyProgram()
{
    GlslProgram program = {};
    // Zero is a valid location, so zero-filling alone would make absent uniforms look present. GL
    // ignores writes to -1.
    for (GLint& location : program.Uniforms)
        location = -1;
    return program;
}

std::string InfoLog(GLhandleARB object)
{
    std::vector<char> log(kInfoLogBytes, '\0');
    GLsizei length = 0;
    glGetInfoLogARB(object, kInfoLogBytes, &length, log.data());
    // The length GL returns leaves out the terminator. A log that does not fit is cut at 4095
    // characters, as the terminator takes the last byte.
    return std::string(log.data(), static_cast<size_t>(length > 0 ? length : 0));
}

// The #defines a program's sources are built with: its variant's, and the shadow setting's.
std::string ProgramDefines(const ShaderProgramRow& row)
{
    std::string defines;
    if (row.Variant)
        defines += std::string("#define ") + row.Variant + "\n";
    // The shadow setting is compiled in, so a later change of ShadowMapSize across this limit has
    // no effect on the shaders until they are built again.
    if (ShadowMapSize <= kShadowsOffMapSize)
        defines += "#define SUN_SHADOWS_OFF\n";
    return defines;
}

// The defines go right after the #version line, which must come first.
std::string WithDefines(const char* text, const std::string& defines)
{
    std::string source = text;
    // With nothing to add, the source goes to the compiler unchanged.
    if (defines.empty())
        return source;
    size_t at = 0;
    // Only a #version at the very start of the text is recognised; without one the defines go to
    // the top. For "#version 120" followed by a line break, the defines are inserted at offset 13,
    // the start of the second line.
    if (source.compare(0, 8, "#version") == 0) {
        const size_t end = source.find('\n');
        at = end == std::string::npos ? source.size() : end + 1;
        if (end == std::string::npos)
            source += '\n';
    }
    return source.insert(at, defines);
}

// Attaches one compiled stage; false when its source cannot be read. A stage that does not
// compile is attached all the same: the link fails and reports it.
bool AttachShaderStage(GLhandleARB program, GLenum type, const std::string& path, const std::string& defines,
                       GLhandleARB* shader, std::string* compileLog)
{
    // ReadTextFile returns an array that belongs to the caller; it is released below once GL has
    // its copy.
    char* text = ReadTextFile(path.c_str());
    if (!text) {
        std::fprintf(stderr, "renderer: cannot read the shader %s\n", path.c_str());
        return false;
    }
    *shader = glCreateShaderObjectARB(type);
    const std::string built = WithDefines(text, defines);
    const GLcharARB* source = built.c_str();
    // GL copies the string during the call, so the local source may go afterwards. The null length
    // array means the text is read up to its NUL.
    glShaderSourceARB(*shader, 1, &source, nullptr);
    glCompileShaderARB(*shader);
    GLint compiled = 0;
    glGetObjectParameterivARB(*shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    // The log is only collected here, under the file's path, so that one message can show the
    // errors of both stages after the link fails.
    if (!compiled)
        *compileLog += path + ":\n" + InfoLog(*shader);
    glAttachObjectARB(program, *shader);
    delete[] text;
    return true;
}

// Builds one program into its slot of ShaderPrograms. A source that cannot be read returns false
// before the link; a compile error is found only by the link, so both stages get compiled and
// their messages are gathered first.
bool BuildShaderProgram(ShaderProgramId id, const std::string& folder)
{
    const ShaderProgramRow& row = kProgramTable[id];
    GlslProgram& program = ShaderPrograms[id];
    program.Program = glCreateProgramObjectARB();
    // Joined without a separator, so folder has to end with one. The row named Road reads
    // RoadVS.glsl and RoadPS.glsl from it.
    const std::string stem = folder + row.Name;
    const std::string defines = ProgramDefines(row);
    std::string compileLog;
    if (!AttachShaderStage(program.Program, GL_VERTEX_SHADER_ARB, stem + "VS.glsl", defines, &program.VertexShader,
                           &compileLog))
        return false;
    if (!AttachShaderStage(program.Program, GL_FRAGMENT_SHADER_ARB, stem + "PS.glsl", defines,
                           &program.FragmentShader, &compileLog))
        return false;
    glLinkProgramARB(program.Program);
    GLint linked = 0;
    glGetObjectParameterivARB(program.Program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        // Mesa's link log only says a stage did not compile; the compiler's own messages follow it.
        std::string text = InfoLog(program.Program);
        if (!compileLog.empty())
            text += "\n" + compileLog;
        PlatformMessageBox(text.c_str(), "Error linking shaders...", BoxIcon::None);
        return false;
    }
    // Locations exist only after a successful link. A uniform the linker dropped as unused gets
    // -1, and those outside the row keep the -1 from EmptyProgram, so callers test one value for
    // both cases.
    for (int i = 0; i < row.UniformCount; ++i)
        program.Uniforms[row.Uniforms[i]] = glGetUniformLocationARB(program.Program, kUniformNames[row.Uniforms[i]]);
    return true;
}
} // namespace

const ShaderProgramRow& ShaderProgramTable(ShaderProgramId id)
{
    // The id is used as an index without a check, so it must be below kShaderProgramCount.
    return kProgramTable[id];
}

const char* ShaderUniformName(ShaderUniform uniform)
{
    return kUniformNames[uniform];
}

// Returns the file as a NUL-terminated text, or null when the path is null or the read fails. The
// caller owns the array and must release it with delete[].
char* ReadTextFile(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!path || !PlatformReadFile(path, &bytes, kMaxShaderSourceBytes))
        return nullptr;
    // Read as a text stream does on the game's home platform: CR LF becomes LF, and the text
    // ends at the first NUL.
    char* text = new char[bytes.size() + 1];
    // Counts what is written, which falls behind the read index as CRs are dropped. The text never
    // grows, so one byte beyond the file's size is enough.
    size_t length = 0;
    for (size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays. The bytes "a", CR, LF, "b"
        // become "a", LF, "b".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text[length++] = static_cast<char>(bytes[i]);
    }
    text[length] = '\0';
    return text;
}

// Builds the programs in table order and returns false at the first failure. Those already built
// keep their slots, while the later ones stay empty.
bool BuildShaderPrograms(const std::string& folder)
{
    // Every slot is emptied before any build, so after an early return the programs not reached
    // have -1 for all their locations and not a misleading 0.
    for (GlslProgram& program : ShaderPrograms)
        program = EmptyProgram();
    EmissiveUniform = -1;
    MatrUniform = -1;
    for (int id = 0; id < kShaderProgramCount; ++id)
        if (!BuildShaderProgram(static_cast<ShaderProgramId>(id), folder))
            return false;
    // Set only once all programs are built; after a failure both stay -1.
    EmissiveUniform = ShaderPrograms[ProgramObjects].Uniforms[UniformEmissive];
    MatrUniform = ShaderPrograms[ProgramObjects].Uniforms[UniformMatr];
    return true;
}
