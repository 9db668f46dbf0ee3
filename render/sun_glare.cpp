/*
 * Draws the sun's glare and fades it by whether any of the sun's disc shows. Each frame draws a
 * depth-tested disc inside an occlusion query, reads the sample count of the other query, moves
 * the intensity one step and draws the glare at that strength. The steps share the query names,
 * the turn and the intensity, so their order matters and a GL context must be current.
 */
#include "render/sun_glare.h"

#include <algorithm>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "content/loading_steps.h"
#include "race/race_records.h"
#include "render/billboards.h"
#include "render/scene_lighting.h"
#include "screens/screen_state.h"

float SunGlareIntensity = 0.0f;
GLuint SunOcclusionQueries[2] = {};
GLuint SunVisibleSamples = 0;

namespace {

// The disc's samples are read a frame late, from the query the frame before issued: read at
// once, the answer would make the GL finish everything drawn so far in the middle of the frame.
int SunQueryTurn = 0;
bool SunQueryIssued[2] = {};

constexpr float kPresetSunHeights[kLightPresetCount] = {0.12f, 0.18f, 0.21f, 0.18f, 0.12f};
constexpr float kSunDistance = 2000.0f;
constexpr float kSunDiscSize = 20.0f;
constexpr int kSunTexture = 30;

// A race frame's own length: FrameTime there is the worker's step, not this frame.
double GlareFrameTime()
{
    return CurrentScreen.load(std::memory_order_acquire) == ScreenRace ? RenderFrameTime : FrameTime;
}

void DrawProbedDisc(const Vector3& p)
{
    // Source times destination plus destination: a white texel at 0.25 makes what lies behind 1.25
    // times as bright, and black stays black.
    glBlendFunc(GL_DST_COLOR, GL_ONE);
    glColor4f(0.25f, 0.25f, 0.25f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kSunTexture].GlName);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    if (SunOcclusionQueries[0] == 0)
        glGenQueriesARB(2, SunOcclusionQueries);
    glBeginQueryARB(GL_SAMPLES_PASSED_ARB, SunOcclusionQueries[SunQueryTurn]);
    DrawScaledFacingQuad(RenderCameraEye, p, kSunDiscSize, kSunDiscSize, kSunDiscSize);
    glEndQueryARB(GL_SAMPLES_PASSED_ARB);
    SunQueryIssued[SunQueryTurn] = true;
    SunQueryTurn ^= 1;
    // The first frame issues query 0 and finds query 1 never begun, so the count stays 0; the
    // second issues query 1 and reads query 0.
    SunVisibleSamples = 0;
    if (SunQueryIssued[SunQueryTurn])
        glGetQueryObjectuivARB(SunOcclusionQueries[SunQueryTurn], GL_QUERY_RESULT_ARB, &SunVisibleSamples);
}

void DrawGlare(const Vector3& p)
{
    // Without the depth test nothing cuts into the glare; only its intensity hides it.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const float* c = SceneLightValues.SunColor;
    glColor4f(c[0], c[1], c[2], SunGlareIntensity);
    const float size = SceneLightValues.SunGlareSize;
    DrawScaledFacingQuad(RenderCameraEye, p, size, size, size);
}

} // namespace

Vector3 SunGlarePosition(const Vector3& sunDirection, int preset)
{
    Vector3 p = sunDirection;
    // The height goes in before normalizing: (0.6, y, 0.8) with preset 0 ends about 238 units up,
    // not 240. Other presets keep the direction's own height.
    if (preset >= 0 && preset < kLightPresetCount)
        p.y = kPresetSunHeights[preset];
    p.Normalize();
    return p * kSunDistance;
}

float NextSunGlareIntensity(float intensity, bool visible, double frameTime)
{
    // From 0 to 1 takes 50 units of frameTime, the way back 100.
    const double step = visible ? 0.02 * frameTime : -0.01 * frameTime;
    return std::clamp(static_cast<float>(intensity + step), 0.0f, 1.0f);
}

void DrawSunGlare()
{
    const Vector3 p = SunGlarePosition(SunDirection, CurrentSession.LightPreset);
    DrawProbedDisc(p);
    SunGlareIntensity = NextSunGlareIntensity(SunGlareIntensity, SunVisibleSamples > 0, GlareFrameTime());
    DrawGlare(p);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
}

void DeleteSunOcclusionQuery()
{
    if (SunOcclusionQueries[0] != 0)
        glDeleteQueriesARB(2, SunOcclusionQueries);
    SunOcclusionQueries[0] = SunOcclusionQueries[1] = 0;
    // New queries must not be read before they have been begun.
    SunQueryIssued[0] = SunQueryIssued[1] = false;
}
