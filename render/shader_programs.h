// The 22 GLSL programs of the game, built once at start-up from base/shaders/<Name>VS.glsl and
// <Name>PS.glsl, with every uniform location looked up once, and after them the variants that
// build a program's sources again with a #define of their own. The shaders take their vertex
// data from the built-in inputs (position, normal, colour, texture-coordinate sets).
//
// Every program is built for the shadow setting in force: with shadows off (a 16-texel map)
// the sources get SUN_SHADOWS_OFF, and the lit programs take no shadow-map or noise taps.
#pragma once
#include <GL/glew.h>
#include <string>

enum ShaderProgramId {
    ProgramObjects,
    ProgramMenuPost,
    ProgramSky,
    ProgramMotionBlur,
    ProgramTransparency,
    ProgramMap,
    ProgramRoad,
    ProgramReflections,
    ProgramBlurSmoke,
    ProgramGrass,
    ProgramShadows,
    ProgramTrees,
    ProgramWater,
    ProgramDirtTrace,
    ProgramLandscape,
    ProgramMenu,
    ProgramGarage,
    ProgramObjectsLS,
    ProgramBlurMenu,
    ProgramMixVinylsReflection,
    ProgramMixVinylsTransparency,
    ProgramMixVinylsDiffuse,
    ProgramRaceLayers,       // MenuPost with RACE_LAYERS: the race frame's layers joined and graded
    kShaderProgramCount
};

// Every uniform name any program declares; a program's locations are indexed by these.
enum ShaderUniform {
    UniformMatAmbient,
    UniformMatDiffuse,
    UniformMatSpecular,
    UniformEmissive,
    UniformShininess,
    UniformLightNow,
    UniformMaxFogFactor,
    UniformDistortShadowTexel,
    UniformMatr,
    UniformMatr2,
    UniformSpeedScale,
    UniformDecal,
    UniformDecal0,
    UniformDecal1,
    UniformDecal2,
    UniformDecal3,
    UniformDecal4,
    UniformDecal5,
    UniformDecal6,
    UniformDecal7,
    UniformDecal8,
    UniformDecal9,
    UniformValue,
    UniformColorMap,
    UniformVelocityMap,
    UniformScale,
    UniformTexOffset,
    UniformIsTree,
    UniformRight,
    UniformUp,
    UniformAmbient,
    UniformTime,
    UniformRefInt,
    UniformGlassNow,
    UniformGlassAlpha,
    UniformIsGlassOverlay,
    UniformReflection0,
    UniformIsOnlyAlpha,
    UniformSmokeNow,
    kShaderUniformCount
};

constexpr int kMaxProgramUniforms = 18;
constexpr int kNoUniformSet = -1;

// One row of the program table: the file name stem, the uniform set that the scene's uniform
// loader takes (kNoUniformSet for programs whose pass sets everything itself), the uniforms in
// look-up order, and for a variant the name it defines in both sources.
struct ShaderProgramRow {
    const char* Name;
    int UniformSet;
    int UniformCount;
    ShaderUniform Uniforms[kMaxProgramUniforms];
    const char* Variant = nullptr;
};

struct GlslProgram {
    GLhandleARB Program;
    GLhandleARB VertexShader;
    GLhandleARB FragmentShader;
    GLint Uniforms[kShaderUniformCount];   // -1 where the program does not use the name
};

extern GlslProgram ShaderPrograms[kShaderProgramCount];
extern GLint EmissiveUniform;              // "emissive" of the Objects program
extern GLint MatrUniform;                  // "matr" of the Objects program; passes may point it
                                           // at the program they bind

const ShaderProgramRow& ShaderProgramTable(ShaderProgramId id);
const char* ShaderUniformName(ShaderUniform uniform);

// The whole text of a file as a new NUL-terminated buffer (release with delete[]), CR LF read
// as LF; null when the file cannot be read.
char* ReadTextFile(const char* path);

// Builds the programs in table order from the sources in folder (ending in "/"), for the
// ShadowMapSize in force; false at the first missing source or failed link, which shows the
// link log in a box. Programs after the failing one are left empty.
bool BuildShaderPrograms(const std::string& folder = "base/shaders/");
