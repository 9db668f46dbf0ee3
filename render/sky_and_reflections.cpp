/*
 * Draws the sky domes, ground and walls around the viewer, and renders two offscreen reflections:
 * the environment cube map and the view mirrored in the plane y = 0. DrawDome does the dome work
 * for the cube faces, the main view and the mirror, with the look chosen by screen and light
 * preset. Most drawing here undoes its own transforms and GL switches by hand instead of pushing
 * matrices, so each change needs its inverse. RenderEnvironmentCubeMap records the inputs it drew
 * from, and CubeMapShows compares them with a new scene to tell whether the faces still match.
 */
#include "render/sky_and_reflections.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "app/snapshot_state.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "race/race_records.h"
#include "render/billboards.h"
#include "render/car_drawing.h"
#include "render/render_targets.h"
#include "screens/screen_state.h"

std::atomic<uint8_t> CubeMapDirty{1};
// Modelview at 0 and projection at 1, as last used by RenderMirrorReflection.
Matrix4 MirrorMatrices[2];

namespace {

// Yaw in degrees and an index into BaseTextures, one row for each light preset 0..4.
constexpr SkyDomeLook kRaceSkyDomes[5] = {{35.0f, 59}, {-5.0f, 41}, {-50.0f, 57}, {-100.0f, 61}, {-124.0f, 62}};
constexpr SkyDomeLook kMenuCubeMapDome = {-50.0f, 57};
constexpr int kMenuSkyTexture = 51;
constexpr int kCubeGroundTexture = 69;
constexpr int kWallTexture = 14;
constexpr float kGroundHalfSize = 6400.0f;
// Spread over the 12800 units of the ground's side, this is one repeat every 5.12 units.
constexpr float kGroundRepeats = 2500.0f;
constexpr float kMirrorFieldOfView = 53.0f;
constexpr float kMirrorNear = 0.1f;
constexpr float kMirrorFar = 25000.0f;
constexpr float kMirrorSkyDomeY = -200.0f;

struct FaceTurn {
    float Angle, X, Y, Z;
};
// +X, -X, +Y, -Y, +Z, -Z; a second turn of angle 0 is none.
constexpr FaceTurn kFaceTurns[6][2] = {
    {{90, 0, 1, 0}, {180, 1, 0, 0}}, {{-90, 0, 1, 0}, {180, 1, 0, 0}}, {{-90, 1, 0, 0}, {0, 0, 0, 0}},
    {{90, 1, 0, 0}, {0, 0, 0, 0}},   {{180, 1, 0, 0}, {0, 0, 0, 0}},   {{180, 0, 0, 1}, {0, 0, 0, 0}},
};

// The scene the faces hold, and whether they hold any.
CubeMapScene ShownCubeMapScene = {};
bool CubeMapSceneKnown = false;

GLuint BaseTexture(int index)
{
    return BaseTextures[index].GlName;
}

// Turns back by the opposite yaw afterwards, so the caller's matrix is kept. Without a model, or
// with kNoSkyDome, nothing is drawn.
void DrawDome(const SkyDomeLook& look)
{
    if (!SkyDomeModel || look.Texture == kNoSkyDome)
        return;
    glRotatef(look.Yaw, 0, 1, 0);
    SkyDomeModel->DrawWithTexture(static_cast<int32_t>(BaseTexture(look.Texture)));
    glRotatef(-look.Yaw, 0, 1, 0);
}

void BindCubeFace(int face)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, CubeMapFaceTargets[face],
                              EnvironmentCubeMap, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 CubeMapDepthRenderbuffer);
    glViewport(0, 0, CubeMapSize, CubeMapSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A square 90-degree view covers exactly one face, so the six join without gaps or overlap.
    gluPerspective(90.0, 1.0, 0.05, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.4f, 0.4f, 0.4f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Puts black back at once, since the clear colour is global and later clears elsewhere would
    // otherwise be grey.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glLoadIdentity();
    // Only rotations are loaded, so the eye sits at the origin and the car's position enters
    // through the ground's texture coordinates alone.
    for (const FaceTurn& turn : kFaceTurns[face])
        if (turn.Angle != 0.0f)
            glRotatef(turn.Angle, turn.X, turn.Y, turn.Z);
}

// Shrinks the dome a hundredfold and then scales back, because DrawCubeFaceGround uses the same
// matrix at full size.
void DrawCubeFaceSky()
{
    glDisable(GL_CULL_FACE);
    glScalef(0.01f, 0.01f, 0.01f);
    DrawDome(CubeMapSkyDome(TargetScreen.load(std::memory_order_acquire), CurrentSession.LightPreset));
    glScalef(100.0f, 100.0f, 100.0f);
    glEnable(GL_CULL_FACE);
}

// The quad stays centred one unit below the eye, 128 units wide; the texture slides across it as
// the car moves.
void DrawCubeFaceGround(const Vector3& car)
{
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, BaseTexture(kCubeGroundTexture));
    constexpr float kCorners[4][3] = {{-64, -1, 64}, {64, -1, 64}, {64, -1, -64}, {-64, -1, -64}};
    glBegin(GL_QUADS);
    for (int corner = 0; corner < 4; ++corner) {
        const GroundTexCoord at = CubeMapGroundTexCoord(corner, car);
        glTexCoord2f(at.S, at.T);
        glVertex3fv(kCorners[corner]);
    }
    glEnd();
}

} // namespace

// A preset outside 0..4 gives kNoSkyDome, which DrawDome skips, so a bad value never reaches the
// table.
SkyDomeLook RaceSkyDome(int preset)
{
    return preset >= 0 && preset < 5 ? kRaceSkyDomes[preset] : SkyDomeLook{0.0f, kNoSkyDome};
}

SkyDomeLook MenuCubeMapSkyDome()
{
    return kMenuCubeMapDome;
}

SkyDomeLook ViewSkyDome(int currentScreen, int preset)
{
    return currentScreen == ScreenRace ? RaceSkyDome(preset) : SkyDomeLook{0.0f, kMenuSkyTexture};
}

// Goes by the target screen where ViewSkyDome goes by the current one, so the cube map and the
// main view can show different skies while the two differ.
SkyDomeLook CubeMapSkyDome(int targetScreen, int preset)
{
    return targetScreen == ScreenRace ? RaceSkyDome(preset) : MenuCubeMapSkyDome();
}

// S follows the car's z and T its negative x, matching how the corners lie in DrawCubeFaceGround.
// For a car at x = 100, z = 200 the base is (6, -3): corner 0 gets (41, 32), corner 1 (41, -3) and
// corner 2 the base itself.
GroundTexCoord CubeMapGroundTexCoord(int corner, const Vector3& carPosition)
{
    const float s = 0.03f * carPosition.z, t = -0.03f * carPosition.x;
    const bool farS = corner == 0 || corner == 1, farT = corner == 0 || corner == 3;
    return {farS ? s + 35.0f : s, farT ? t + 35.0f : t};
}

// Looks from below the plane y = 0, so an eye at (0, 3, 10) moves to (0, -3, 10), then flips x.
// Together this equals the normal view of a world turned upside down in that plane, and so it
// reverses the winding of every triangle.
Matrix4 MirrorModelView(const Vector3& eye, const Vector3& centre, const Vector3& up)
{
    Matrix4 flip, view;
    flip.SetScale(Vector3(-1.0f, 1.0f, 1.0f));
    BuildLookAtMatrix(view, Vector3(eye.x, -eye.y, eye.z), Vector3(centre.x, -centre.y, centre.z),
                      Vector3(up.x, -up.y, up.z));
    return flip * view;
}

// Takes the aspect of the screen, not of the square target, so the image has the screen's
// proportions once stretched over it. A height of 0 falls back to 1 and avoids the division.
Matrix4 MirrorProjection(int screenWidth, int screenHeight)
{
    Matrix4 projection;
    const float aspect = screenHeight > 0 ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : 1.0f;
    BuildPerspectiveMatrix(projection, kMirrorFieldOfView, aspect, kMirrorNear, kMirrorFar);
    return projection;
}

// Only the car's position matters; the unnamed parameters are ignored. On return the default
// framebuffer and the screen's viewport are back, but the projection matrix is still that of the
// faces.
void RenderEnvironmentCubeMap(bool, const Vector3&, const Vector3&, const Vector3&, const Vector3& carPosition)
{
    for (int face = 0; face < 6; ++face) {
        BindCubeFace(face);
        DrawCubeFaceSky();
        DrawCubeFaceGround(carPosition);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glLoadIdentity();
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    // Recorded after the faces are drawn, so CubeMapShows compares against what they really hold.
    ShownCubeMapScene = CubeMapSceneAround(carPosition);
    CubeMapSceneKnown = true;
}

// Gathers what the faces are drawn from, including GL texture names, so a reloaded texture with a
// new name counts as a change. The car's y is left out because the ground's coordinates use only x
// and z. Any new input to the face drawing belongs here too, or stale faces would pass as current.
CubeMapScene CubeMapSceneAround(const Vector3& carPosition)
{
    const SkyDomeLook dome = CubeMapSkyDome(TargetScreen.load(std::memory_order_acquire), CurrentSession.LightPreset);
    const bool domeShown = SkyDomeModel && dome.Texture != kNoSkyDome;
    return {EnvironmentCubeMap,
            CubeMapSize,
            SkyDomeModel,
            dome,
            domeShown ? BaseTexture(dome.Texture) : 0u,
            BaseTexture(kCubeGroundTexture),
            carPosition.x,
            carPosition.z};
}

// False before the first render and after ForgetCubeMapScene, whatever the scene.
bool CubeMapShows(const CubeMapScene& scene)
{
    return CubeMapSceneKnown && ShownCubeMapScene == scene;
}

void ForgetCubeMapScene()
{
    CubeMapSceneKnown = false;
}

// The height argument is ignored: the dome follows x and z but stays at height 0 of the current
// matrix.
void DrawSkyDome(float x, float, float z)
{
    glColor4f(1, 1, 1, 1);
    glDisable(GL_CULL_FACE);
    glTranslatef(x, 0, z);
    DrawDome(ViewSkyDome(CurrentScreen.load(std::memory_order_acquire), CurrentSession.LightPreset));
    glTranslatef(-x, 0, -z);
    glEnable(GL_CULL_FACE);
}

// Four walls and a lid without a floor, from 200 to 1000 above y. Texturing is off, so the box
// takes the colour current on entry, which is white again afterwards.
void DrawBackdropBox(float x, float y, float z)
{
    const float x0 = x - 2500, x1 = x + 2500, y0 = y + 200, y1 = y + 1000, z0 = z - 2500, z1 = z + 2500;
    const float quads[5][4][3] = {
        {{x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z0}},
        {{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}},
        {{x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}},
        {{x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}},
        {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}},
    };
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (const auto& quad : quads)
        for (const auto& v : quad)
            glVertex3fv(v);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

void DrawSkyAndGround(float x, float y, float z)
{
    glTranslatef(x, y - 2.0f, z);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_CULL_FACE);
    glScalef(0.01f, 0.01f, 0.01f);
    DrawDome(RaceSkyDome(CurrentSession.LightPreset));
    glScalef(100.0f, 100.0f, 100.0f);
    glEnable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Keeps the walls and the ground from changing the target's alpha; the mask stays closed until
    // the end of the function.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, BaseTexture(kWallTexture));
    constexpr float kWallTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};   // corners as BoxSideCorners
    glBegin(GL_QUADS);
    for (int side = 0; side < 4; ++side) {
        const BoxSide wall = BoxSideCorners(side, 0.0f, -1.0f, 0.0f, 64.0f, 16.0f, 64.0f);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2f(kWallTexCoords[i][0], kWallTexCoords[i][1]);
            glVertex3f(wall.Corner[i].x, wall.Corner[i].y, wall.Corner[i].z);
        }
    }
    glEnd();
    glDisable(GL_BLEND);
    // Ends the move to (x, z): the walls travel with the given point, while the ground below is
    // centred on the world's origin and shares only the height.
    glTranslatef(-x, -y + 2.0f, -z);

    glTranslatef(0, y - 2.0f, 0);
    glBindTexture(GL_TEXTURE_2D, BaseTexture(kCubeGroundTexture));
    glBegin(GL_QUADS);
    glTexCoord2f(0, kGroundRepeats);
    glVertex3f(-kGroundHalfSize, 0, kGroundHalfSize);
    glTexCoord2f(kGroundRepeats, kGroundRepeats);
    glVertex3f(kGroundHalfSize, 0, kGroundHalfSize);
    glTexCoord2f(kGroundRepeats, 0);
    glVertex3f(kGroundHalfSize, 0, -kGroundHalfSize);
    glTexCoord2f(0, 0);
    glVertex3f(-kGroundHalfSize, 0, -kGroundHalfSize);
    glEnd();
    glTranslatef(0, -y + 2.0f, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(1, 1, 1, 1);
}

void RenderMirrorReflection()
{
    glDisable(GL_CULL_FACE);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, RenderTargetTextures[9], 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 MirrorDepthRenderbuffer);
    glViewport(0, 0, kMirrorTargetSize, kMirrorTargetSize);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(MirrorProjection(ScreenWidth, ScreenHeight).m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(MirrorModelView(RenderCameraEye, RaceCameraCentre, RaceCameraUp).m);

    glColor4f(1, 1, 1, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    const GLdouble aboveTheMirror[4] = {0.0, 1.0, 0.0, 0.0};
    // GL transforms the plane by the modelview matrix in force at this call, so the mirror view
    // must be loaded first. The plane then keeps what lies at y >= 0 in the world and cuts away
    // the rest.
    glClipPlane(GL_CLIP_PLANE0, aboveTheMirror);
    glEnable(GL_CLIP_PLANE0);
    DrawSkyDome(0.0f, kMirrorSkyDomeY, 0.0f);
    glColor4f(1, 1, 1, 1);
    // The sky left alpha as the clear set it; opening the mask here lets the cars write theirs.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glCullFace(GL_FRONT);   // the mirror turns every face's winding
    glEnable(GL_CULL_FACE);
    DrawCars(0);

    // Read back while the mirror's matrices are still loaded, so that later drawing can project
    // points into this texture.
    glGetFloatv(GL_MODELVIEW_MATRIX, MirrorMatrices[0].m);
    glGetFloatv(GL_PROJECTION_MATRIX, MirrorMatrices[1].m);
    glDisable(GL_CLIP_PLANE0);
    // Later passes expect back faces to be culled; leaving GL_FRONT set would turn their solid
    // models inside out.
    glCullFace(GL_BACK);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
}
