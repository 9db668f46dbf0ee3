/*
 * Chooses the light of the scene and hands it to the shader programs. SetSceneLighting copies a
 * preset, or the showroom's row outside a race, into SunDirection and SceneLightValues and places
 * the two GL lights. SetShaderUniforms then finds a set number in a constant table and writes that
 * program's sampler units and values, scaling the shared light values per program. Uniforms keep
 * what they were last given, so a change of lighting reaches a program only at its next
 * SetShaderUniforms call, which should follow SetSceneLighting.
 */
#include "render/scene_lighting.h"

#include <GL/glew.h>

#include "app/snapshot_state.h"
#include "career/settings_file.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"
#include "screens/screen_state.h"

Vector3 SunDirection(0.0f, 1.0f, 0.0f);
// In force until SetSceneLighting first copies a row over it.
SceneLightBlock SceneLightValues = {
    0.5f, 0.0005f, {0.75f, 0.75f, 0.75f, 1.0f}, {1.0f, 0.8f, 0.6f, 1.0f}, 1000.0f, {1.0f, 1.0f, 1.0f}, 0.6f, 0.45f,
};
// The fourth component is 1 in both lights, which makes them positional for GL; 0 would make them
// directional.
float Light0Position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float Light1Position[4] = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {

// Multiplies SunDirection to give light 0 a position. A unit direction puts the light 20000 units
// from the origin.
constexpr float kSunLightDistance = 20000.0f;
// Divides the screen size in the TexelTerm values, giving how many 64-pixel tiles span the screen.
constexpr float kNoiseEdge = 64.0f;

struct LightPresetRow {
    Vector3 Sun;              // before normalising
    SceneLightBlock Values;
};

// Indexed by CurrentSession.LightPreset, in step with kGrassAmbient. Raising kLightPresetCount
// without adding a row leaves a zero-filled one, whose sun has no direction to normalise.
const LightPresetRow kLightPresets[kLightPresetCount] = {
    {{100.0f, 35.0f, 25.0f},
     {0.75f, 0.0012f, {0.85f, 0.85f, 0.85f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 1000.0f, {0.55f, 0.5f, 0.3f}, 0.63f, 0.4f}},
    {{20.0f, 85.0f, 100.0f},
     {0.7f, 0.0008f, {0.4f, 0.4f, 0.4f, 1.0f}, {0.85f, 0.85f, 0.85f, 1.0f}, 1000.0f, {0.1f, 0.1f, 0.1f}, 0.82f, 0.15f}},
    {{-35.0f, 60.0f, 80.0f},
     {0.7f, 0.0003f, {0.75f, 0.8f, 0.9f, 1.0f}, {1.0f, 0.8f, 0.6f, 1.0f}, 1000.0f, {1.0f, 0.96f, 0.92f}, 0.68f, 0.4f}},
    {{-80.0f, 50.0f, 35.0f},
     {0.7f, 0.0004f, {0.6f, 0.6f, 0.6f, 1.0f}, {1.0f, 0.4f, 0.1f, 1.0f}, 1000.0f, {1.0f, 0.95f, 0.9f}, 0.55f, 0.4f}},
    {{-100.0f, 40.0f, 20.0f},
     {0.7f, 0.0006f, {0.35f, 0.35f, 0.35f, 1.0f}, {1.0f, 0.1f, 0.1f, 1.0f}, 1000.0f, {1.0f, 0.9f, 0.9f}, 0.42f, 0.4f}},
};

// The showroom sets everything but the specular, which follows the session's preset; its sun
// stays unnormalised, which the garage's sun views are built around.
const LightPresetRow kShowroomLighting = {
    {25000.0f, 50000.0f, 25000.0f},
    {1.0f, 0.0005f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.6f, 1.0f}, 1000.0f, {0.85f, 0.85f, 0.85f}, 0.6f, 0.0f},
};

// One value per preset, in the order of kLightPresets. It is separate from the material ambient,
// so the grass can be tuned alone: preset 2 has 1.03 here against 0.68 there.
constexpr float kGrassAmbient[kLightPresetCount] = {0.7f, 0.75f, 1.03f, 0.77f, 0.62f};

// What a uniform of a set receives.
enum class UniformValue {
    Constant,       // Scale
    Ambient,        // Scale x A
    Diffuse,        // Scale x D (three floats)
    Specular,       // Scale x S
    // Sent as it stands; the entry's Scale is not applied.
    MaxFog,
    // Four floats: the screen size in noise tiles, then the size of a shadow map texel twice.
    // Scale is not applied.
    TexelTerm,
    CameraTurn,     // CameraRotation, 3 x 3
    Grass,          // by preset
    Clock,          // Scale x MenuClock
};

// One value of a set: which uniform it goes to, where the number comes from and the factor for the
// kinds that use one.
struct UniformEntry {
    ShaderUniform Uniform;
    UniformValue Value;
    float Scale;
};

// Ties a sampler to a texture unit. Whoever draws must bind the matching texture to that unit.
struct SamplerEntry {
    ShaderUniform Uniform;
    int Unit;
};

// Capacity of the arrays in each row. The water set, the largest, uses 9 of each, so a longer list
// needs these raised.
constexpr int kMaxSetSamplers = 10;
constexpr int kMaxSetValues = 10;

// Everything SetShaderUniforms writes for one set. Only the first SamplerCount and ValueCount
// entries count; the rest are zero-filled and must not be read, as zero is itself a valid
// enumerator and unit.
struct UniformSetRow {
    int Set;
    ShaderProgramId Program;
    SamplerEntry Samplers[kMaxSetSamplers];
    int SamplerCount;
    UniformEntry Values[kMaxSetValues];
    int ValueCount;
};

// In these two lists the unit equals the digit in the name, while the lists that start with
// UniformDecal run one behind it: UniformDecal2 is on unit 1.
constexpr SamplerEntry kDecal0To4[] = {
    {UniformDecal0, 0}, {UniformDecal1, 1}, {UniformDecal2, 2}, {UniformDecal3, 3}, {UniformDecal4, 4}};
constexpr SamplerEntry kDecal0To5[] = {
    {UniformDecal0, 0}, {UniformDecal1, 1}, {UniformDecal2, 2}, {UniformDecal3, 3}, {UniformDecal4, 4},
    {UniformDecal5, 5}};

// Copies both lists into a fixed-size row and takes the counts from the array types, so they
// cannot drift from the lists. S and V must not exceed kMaxSetSamplers and kMaxSetValues.
template <size_t S, size_t V>
constexpr UniformSetRow MakeSet(int set, ShaderProgramId program, const SamplerEntry (&samplers)[S],
                                const UniformEntry (&values)[V])
{
    UniformSetRow row = {set, program, {}, static_cast<int>(S), {}, static_cast<int>(V)};
    for (size_t i = 0; i < S; ++i)
        row.Samplers[i] = samplers[i];
    for (size_t i = 0; i < V; ++i)
        row.Values[i] = values[i];
    return row;
}

// For programs that need only their samplers: ValueCount is 0, so the value loop does nothing.
template <size_t S>
constexpr UniformSetRow MakeSet(int set, ShaderProgramId program, const SamplerEntry (&samplers)[S])
{
    UniformSetRow row = {set, program, {}, static_cast<int>(S), {}, 0};
    for (size_t i = 0; i < S; ++i)
        row.Samplers[i] = samplers[i];
    return row;
}

constexpr UniformEntry kObjectsValues[] = {
    {UniformMatAmbient, UniformValue::Ambient, 1.0f}, {UniformMatDiffuse, UniformValue::Diffuse, 0.5f},
    {UniformMatSpecular, UniformValue::Specular, 1.25f}, {UniformEmissive, UniformValue::Constant, 0.0f},
    {UniformMaxFogFactor, UniformValue::MaxFog, 1.0f}, {UniformDistortShadowTexel, UniformValue::TexelTerm, 1.0f},
    {UniformSpeedScale, UniformValue::Constant, 1.0f}, {UniformMatr2, UniformValue::CameraTurn, 1.0f}};
constexpr UniformEntry kMapValues[] = {
    {UniformLightNow, UniformValue::Constant, 1.0f}, {UniformMatAmbient, UniformValue::Ambient, 1.0f},
    {UniformMatDiffuse, UniformValue::Diffuse, 1.0f}, {UniformMatSpecular, UniformValue::Specular, 0.5f},
    {UniformEmissive, UniformValue::Constant, 0.0f}, {UniformShininess, UniformValue::Constant, 0.0f},
    {UniformMaxFogFactor, UniformValue::MaxFog, 1.0f}, {UniformDistortShadowTexel, UniformValue::TexelTerm, 1.0f}};
// Shared by the garage, road and landscape sets, so an edit changes all three. It differs from
// kMapValues only in the specular scale, 1.0 instead of 0.5.
constexpr UniformEntry kGarageValues[] = {
    {UniformLightNow, UniformValue::Constant, 1.0f}, {UniformMatAmbient, UniformValue::Ambient, 1.0f},
    {UniformMatDiffuse, UniformValue::Diffuse, 1.0f}, {UniformMatSpecular, UniformValue::Specular, 1.0f},
    {UniformEmissive, UniformValue::Constant, 0.0f}, {UniformShininess, UniformValue::Constant, 0.0f},
    {UniformMaxFogFactor, UniformValue::MaxFog, 1.0f}, {UniformDistortShadowTexel, UniformValue::TexelTerm, 1.0f}};
constexpr UniformEntry kTransparencyValues[] = {
    {UniformMatAmbient, UniformValue::Ambient, 1.0f}, {UniformMatDiffuse, UniformValue::Diffuse, 1.0f},
    {UniformIsTree, UniformValue::Constant, 0.0f}, {UniformMaxFogFactor, UniformValue::MaxFog, 1.0f},
    {UniformDistortShadowTexel, UniformValue::TexelTerm, 1.0f}};
constexpr UniformEntry kGrassValues[] = {{UniformAmbient, UniformValue::Grass, 1.0f}};
constexpr UniformEntry kTreesValues[] = {
    {UniformMatAmbient, UniformValue::Ambient, 1.0f}, {UniformMaxFogFactor, UniformValue::MaxFog, 1.0f}};
// The clock is slowed by its scale: a MenuClock of 10 sends 1.5.
constexpr UniformEntry kWaterValues[] = {
    {UniformTime, UniformValue::Clock, 0.15f}, {UniformLightNow, UniformValue::Constant, 1.0f},
    {UniformMatAmbient, UniformValue::Ambient, 1.0f}, {UniformMatDiffuse, UniformValue::Diffuse, 0.5f},
    {UniformMatSpecular, UniformValue::Specular, 1.0f}, {UniformEmissive, UniformValue::Constant, 0.0f},
    {UniformShininess, UniformValue::Constant, 0.0f}, {UniformMaxFogFactor, UniformValue::MaxFog, 1.0f},
    {UniformDistortShadowTexel, UniformValue::TexelTerm, 1.0f}};
constexpr UniformEntry kDirtTraceValues[] = {
    {UniformMatAmbient, UniformValue::Ambient, 1.0f}, {UniformMatDiffuse, UniformValue::Diffuse, 1.0f},
    {UniformMatSpecular, UniformValue::Specular, 1.0f}, {UniformEmissive, UniformValue::Constant, 0.0f},
    {UniformShininess, UniformValue::Constant, 0.0f}, {UniformMaxFogFactor, UniformValue::MaxFog, 1.0f},
    {UniformRefInt, UniformValue::Constant, 1.0f}, {UniformDistortShadowTexel, UniformValue::TexelTerm, 1.0f}};

constexpr SamplerEntry kMapSamplers[] = {{UniformDecal, 0}, {UniformDecal2, 1}, {UniformDecal3, 2}};
constexpr SamplerEntry kTransparencySamplers[] = {{UniformDecal, 0}, {UniformDecal2, 1}, {UniformDecal3, 2}};
constexpr SamplerEntry kDecalOnly[] = {{UniformDecal, 0}};
constexpr SamplerEntry kWaterSamplers[] = {
    {UniformDecal, 0}, {UniformDecal2, 1}, {UniformDecal3, 2}, {UniformDecal4, 3}, {UniformDecal5, 4},
    {UniformDecal6, 5}, {UniformDecal7, 6}, {UniformDecal8, 7}, {UniformDecal9, 8}};
constexpr SamplerEntry kDirtTraceSamplers[] = {
    {UniformDecal, 0}, {UniformDecal2, 1}, {UniformDecal3, 2}, {UniformDecal4, 3}, {UniformDecal5, 4}};
constexpr SamplerEntry kMenuSamplers[] = {{UniformDecal, 0}, {UniformDecal2, 1}};

// Each set number must match the one in the program's row of the shader program table, and must
// appear once, as the search stops at the first match.
const UniformSetRow kUniformSets[] = {
    MakeSet(0, ProgramObjects, kDecal0To4, kObjectsValues),
    MakeSet(18, ProgramObjectsLS, kDecal0To4, kObjectsValues),
    MakeSet(6, ProgramMap, kMapSamplers, kMapValues),
    MakeSet(17, ProgramGarage, kDecal0To5, kGarageValues),
    MakeSet(7, ProgramRoad, kDecal0To5, kGarageValues),
    MakeSet(15, ProgramLandscape, kDecal0To5, kGarageValues),
    MakeSet(5, ProgramTransparency, kTransparencySamplers, kTransparencyValues),
    MakeSet(10, ProgramGrass, kDecalOnly, kGrassValues),
    MakeSet(12, ProgramTrees, kDecalOnly, kTreesValues),
    MakeSet(11, ProgramShadows, kDecalOnly),
    MakeSet(13, ProgramWater, kWaterSamplers, kWaterValues),
    MakeSet(14, ProgramDirtTrace, kDirtTraceSamplers, kDirtTraceValues),
    MakeSet(16, ProgramMenu, kMenuSamplers),
};

// Replaces the whole block. With keepSpecular the current specular is saved first and put back
// afterwards, since the struct copy overwrites it.
void ApplyLighting(const LightPresetRow& row, bool keepSpecular)
{
    const float specular = SceneLightValues.MaterialSpecular;
    SceneLightValues = row.Values;
    if (keepSpecular)
        SceneLightValues.MaterialSpecular = specular;
}

// Writes one value into the program in use. The call has to fit the type the shader declares: one
// float, three, four or a 3 x 3 matrix; a mismatch raises GL_INVALID_OPERATION and leaves the
// uniform unchanged.
void SetUniformValue(GLint location, const UniformEntry& entry)
{
    const SceneLightBlock& light = SceneLightValues;
    // With no shadow map size set, the size for shadows off stands in, which avoids a division by
    // zero.
    const float texel = 1.0f / static_cast<float>(ShadowMapSize > 0 ? ShadowMapSize : kShadowsOffMapSize);
    switch (entry.Value) {
    case UniformValue::Constant: glUniform1fARB(location, entry.Scale); break;
    case UniformValue::Ambient: glUniform1fARB(location, entry.Scale * light.MaterialAmbient); break;
    case UniformValue::Diffuse:
        glUniform3fARB(location, entry.Scale * light.MaterialDiffuse[0], entry.Scale * light.MaterialDiffuse[1],
                       entry.Scale * light.MaterialDiffuse[2]);
        break;
    case UniformValue::Specular: glUniform1fARB(location, entry.Scale * light.MaterialSpecular); break;
    case UniformValue::MaxFog: glUniform1fARB(location, light.MaxFogFactor); break;
    case UniformValue::TexelTerm:
        // For example, a 1280 x 768 screen and a 2048 shadow map give 20, 12 and twice 1/2048,
        // about 0.00049.
        glUniform4fARB(location, static_cast<float>(ScreenWidth) / kNoiseEdge,
                       static_cast<float>(ScreenHeight) / kNoiseEdge, texel, texel);
        break;
    // GL_FALSE: the matrix is read as column-major, with no transposing.
    case UniformValue::CameraTurn: glUniformMatrix3fvARB(location, 1, GL_FALSE, CameraRotation); break;
    case UniformValue::Grass: glUniform1fARB(location, GrassAmbient(CurrentSession.LightPreset)); break;
    case UniformValue::Clock: glUniform1fARB(location, entry.Scale * MenuClock); break;
    }
}

} // namespace

float GrassAmbient(int preset)
{
    // A preset outside the table gives 1.0, so the array is never read out of bounds.
    return preset >= 0 && preset < kLightPresetCount ? kGrassAmbient[preset] : 1.0f;
}

void SetSceneLighting()
{
    const int preset = CurrentSession.LightPreset;
    // A preset out of range leaves the previous sun and values in force.
    if (preset >= 0 && preset < kLightPresetCount) {
        SunDirection = kLightPresets[preset].Sun;
        // Normalising leaves only the direction, so the lengths in the table do not matter. Preset
        // 0, (100, 35, 25), has length about 108.9 and becomes about (0.919, 0.322, 0.230).
        SunDirection.Normalize();
        ApplyLighting(kLightPresets[preset], false);
    }
    // On screens other than the race, the showroom replaces the preset just applied. The preset
    // still has to go first, because its specular is what the showroom keeps: with preset 1 that
    // is 0.15, not the 0 in the showroom's row.
    if (CurrentScreen.load(std::memory_order_acquire) != ScreenRace) {
        SunDirection = kShowroomLighting.Sun;
        ApplyLighting(kShowroomLighting, true);
    }
    // For preset 0 in a race this gives about (18373, 6430, 4593). The showroom's unnormalised sun
    // ends up far further out, at (5e8, 1e9, 5e8).
    const Vector3 sun = SunDirection * kSunLightDistance;
    Light0Position[0] = sun.x;
    Light0Position[1] = sun.y;
    Light0Position[2] = sun.z;
    Light0Position[3] = 1.0f;
    // The second light sits at the camera's eye, so it moves with the view and has to be set again
    // whenever the camera does.
    Light1Position[0] = RenderCameraEye.x;
    Light1Position[1] = RenderCameraEye.y;
    Light1Position[2] = RenderCameraEye.z;
    Light1Position[3] = 1.0f;
    // GL transforms a light position by the modelview matrix current at this call, so the view has
    // to be loaded before.
    glLightfv(GL_LIGHT0, GL_POSITION, Light0Position);
    glLightfv(GL_LIGHT1, GL_POSITION, Light1Position);
}

// Sends a set's samplers and values to its program. That program must already be in use, because
// the glUniform calls write to the current one while the locations come from the row's own
// program. A number without a row, as for programs that have no set, changes nothing. Uniforms
// outside the set, such as matr, are left alone.
void SetShaderUniforms(int set)
{
    for (const UniformSetRow& row : kUniformSets) {
        if (row.Set != set)
            continue;
        const GLint* locations = ShaderPrograms[row.Program].Uniforms;
        // A location of -1 marks a uniform that the program does not have or that was never looked
        // up; skipping it lets programs share one list.
        for (int i = 0; i < row.SamplerCount; ++i)
            if (locations[row.Samplers[i].Uniform] >= 0)
                glUniform1iARB(locations[row.Samplers[i].Uniform], row.Samplers[i].Unit);
        for (int i = 0; i < row.ValueCount; ++i)
            if (locations[row.Values[i].Uniform] >= 0)
                SetUniformValue(locations[row.Values[i].Uniform], row.Values[i]);
        return;
    }
}
