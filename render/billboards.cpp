/*
 * Draws textured quads and simple solids in the 3D scene: camera-facing quads, name tags, atlas
 * icons, box sides, rings and spawn point markers. Name tags take two stages: RenderRacerNameTags
 * paints each racer's avatar and name into a texture, and DrawRacerNameTags then shows those
 * textures above the cars, so the painting has to come first. Facing quads get their corners from
 * FacingQuadAt; the emit functions need an open glBegin(GL_QUADS), while the draw functions open
 * and close their own. Rings and markers share one quadric, created on first use and released by
 * DeleteMarkerQuadric.
 */
#include "render/billboards.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

#include "app/snapshot_state.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "content/track_points.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/projection.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"

namespace {

constexpr float kAvatarHalfSize = 12.0f;

void EmitCorners(const FacingQuadCorners& q, const float (&texCoords)[4][2])
{
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(texCoords[i][0], texCoords[i][1]);
        glVertex3f(q.Corner[i].x, q.Corner[i].y, q.Corner[i].z);
    }
}

constexpr float kEmitTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The same corners with s mirrored: corner 0 takes s = 1 here and s = 0 above.
constexpr float kScaledTexCoords[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

// Redirects drawing into the slot's texture. EndTagPicture has to follow, because it restores the
// framebuffer, viewport and projection changed here.
void BeginTagPicture(int slot)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, NameTagTextures[slot], 0);
    glViewport(0, 0, kNameTagSize, kNameTagSize);
    PushPixelOrtho(kNameTagSize, kNameTagSize);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawTagContents(const RacerRecord& racer)
{
    glPushMatrix();
    // These act on the vertices in reverse order: scaling turns the half size of 12 into 34.2, the
    // shift moves the contents 140 along x, and the rotation turns them about (256, 256). The turn
    // lays them along a diagonal, because the facing quad shows the texture standing on one
    // corner.
    glTranslatef(256, 256, 0);
    glRotatef(-225, 0, 0, 1);
    glTranslatef(-140, 0, 0);
    glScalef(2.85f, 2.85f, 1);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kAvatarStripTexture].GlName);
    // The fade is painted into the texture itself; DrawRacerNameTags adds none of its own.
    const float fade = FadeEase;
    glColor4f(1, 1, 1, fade);
    const float s0 = static_cast<float>(NameTagAvatarIcon(racer.AvatarIndex)) / kAvatarIcons;
    const float s1 = s0 + 1.0f / kAvatarIcons;
    glBegin(GL_QUADS);
    glTexCoord2f(s0, 0);
    glVertex2f(-kAvatarHalfSize, -kAvatarHalfSize);
    glTexCoord2f(s1, 0);
    glVertex2f(kAvatarHalfSize, -kAvatarHalfSize);
    glTexCoord2f(s1, 1);
    glVertex2f(kAvatarHalfSize, kAvatarHalfSize);
    glTexCoord2f(s0, 1);
    glVertex2f(-kAvatarHalfSize, kAvatarHalfSize);
    glEnd();
    // The precision cuts the name after 13 bytes, and passing it as an argument keeps percent
    // signs in it from being read as formatting.
    PrintText(14, -1, 1, fade, 3, 1.55f, true, 0, "%.13s", racer.Nickname);
    glPopMatrix();
}

// Binds framebuffer 0 and the full screen viewport, not whatever was set before BeginTagPicture,
// so a caller drawing into another target has to bind it again.
void EndTagPicture()
{
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    PopPixelOrtho();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
}

int RacerSlots()
{
    // The slot indexes both the racers and the tag textures, so the smaller limit applies.
    return std::clamp(CurrentSession.RacerCount, 0, std::min(kMaxRacers, kNameTagTextureCount));
}

} // namespace

FacingQuadCorners FacingQuadAt(const Vector3& eye, const Vector3& centre, const Vector3& scale)
{
    Vector3 look = eye - centre;
    look.Normalize();
    // Level, because y is 0, but not unit length: look (0.6, 0.8, 0) gives r a length of 0.6, so
    // the quad shrinks as the view steepens.
    const Vector3 r(-look.z, 0.0f, look.x);
    Vector3 u;
    ComputeCrossProduct(u, look, r);
    const Vector3 sr(r.x * scale.x, r.y * scale.y, r.z * scale.z);
    const Vector3 su(u.x * scale.x, u.y * scale.y, u.z * scale.z);
    // The scale is the reach from centre to corner, not half a side: seen level, 1 gives a square
    // with sides of about 1.41.
    return {{centre + sr, centre - su, centre - sr, centre + su}};
}

void EmitFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize)
{
    EmitCorners(FacingQuadAt(eye, centre, Vector3(halfSize, halfSize, halfSize)), kEmitTexCoords);
}

void EmitHalfHeightFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize)
{
    // The scale works on world axes. As r has no y part, halving y lowers the quad without
    // narrowing it.
    EmitCorners(FacingQuadAt(eye, centre, Vector3(halfSize, 0.5f * halfSize, halfSize)), kEmitTexCoords);
}

void DrawFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize)
{
    glBegin(GL_QUADS);
    EmitFacingQuad(eye, centre, halfSize);
    glEnd();
}

void DrawScaledFacingQuad(const Vector3& eye, const Vector3& centre, float sx, float sy, float sz)
{
    glBegin(GL_QUADS);
    EmitCorners(FacingQuadAt(eye, centre, Vector3(sx, sy, sz)), kScaledTexCoords);
    glEnd();
}

int NameTagAvatarIcon(int avatarIndex)
{
    // An index outside the strip shows icon 0.
    return avatarIndex >= 0 && avatarIndex < kAvatarIcons ? avatarIndex : 0;
}

int NameTagCarSlot(int racer)
{
    const int slot = CurrentSession.Racers[racer].CarIndex;
    // Car 0 gets no tag, and neither does a racer whose car index is out of range.
    return slot >= 1 && slot < kMaxRacers ? slot : -1;
}

void RenderRacerNameTags()
{
    const int racers = RacerSlots();
    for (int k = 0; k < racers; ++k) {
        BeginTagPicture(k);
        DrawTagContents(CurrentSession.Racers[k]);
        EndTagPicture();
    }
}

void DrawRacerNameTags()
{
    // Only the first draw buffer's mask: in the race scene the second one, the velocity, stays
    // as the frame's step chose it.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // With alpha masked off, blending the tags leaves the target's alpha as it was.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int racers = RacerSlots();
    for (int k = 0; k < racers; ++k) {
        const int slot = NameTagCarSlot(k);
        if (slot < 0)
            continue;
        glBindTexture(GL_TEXTURE_2D, NameTagTextures[k]);
        const PxVec3& at = Cars[slot].RenderPose.p;
        Vector3 p(at.x, at.y, at.z);
        // Size follows the square root of distance, so far tags shrink more slowly than the cars:
        // at 25 units s is 4.25 and the lift 3.25, at 100 they are 8.5 and 3.75. The floor of 1
        // stops the tag from getting smaller still at close range.
        const float d = std::max((RenderCameraEye - p).Length(), 1.0f);
        p.y += 0.1f * std::sqrt(d) + 2.75f;
        const float s = 0.85f * std::sqrt(d);
        DrawScaledFacingQuad(RenderCameraEye, p, s, s, s);
    }
    // These are fixed values, not the caller's saved state: blending ends up off and culling on.
    glDepthMask(GL_TRUE);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
}

namespace {

constexpr int kIconAtlasTexture = 22;
constexpr int kIconAtlasColumns = 8;
constexpr int kBoxSidesTexture = 51;
constexpr int kRingTexture = 37;
constexpr float kRingTop = 6.0f;
constexpr int kRingSlices = 32;
constexpr int kMarkerSlices = 4;

GLUquadric* MarkerQuadric = nullptr;

// Settings made on the quadric stay for the next user, so each drawing function sets those it
// relies on.
GLUquadric* SharedQuadric()
{
    if (!MarkerQuadric)
        MarkerQuadric = gluNewQuadric();
    return MarkerQuadric;
}

void DrawIconQuad(int icon, float left, float top, float right, float bottom)
{
    // Icon 3 covers s from 0.375 to 0.5. The columns span the full texture height, with t = 1 at
    // the top edge.
    const float s0 = static_cast<float>(icon) / kIconAtlasColumns, s1 = static_cast<float>(icon + 1) / kIconAtlasColumns;
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kIconAtlasTexture].GlName);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(s0, 1);
    glVertex3f(left, top, 0);
    glTexCoord2f(s1, 1);
    glVertex3f(right, top, 0);
    glTexCoord2f(s1, 0);
    glVertex3f(right, bottom, 0);
    glTexCoord2f(s0, 0);
    glVertex3f(left, bottom, 0);
    glEnd();
}

} // namespace

// The point is the middle of the box's floor, so the box rises from y to y + height. With x = z =
// 0, width 4 and depth 2, side 1 runs from (2, -1) to (2, 1) in x and z.
BoxSide BoxSideCorners(int side, float x, float y, float z, float width, float height, float depth)
{
    const float x0 = x - width * 0.5f, x1 = x + width * 0.5f, z0 = z - depth * 0.5f, z1 = z + depth * 0.5f;
    const float y1 = y + height;
    // Each side from one bottom corner round to the next, walking the box's outline.
    const float outline[5][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}, {x0, z0}};
    const int k = std::clamp(side, 0, 3);
    const float* a = outline[k];
    const float* b = outline[k + 1];
    return {{Vector3(a[0], y, a[1]), Vector3(b[0], y, b[1]), Vector3(b[0], y1, b[1]), Vector3(a[0], y1, a[1])}};
}

// Turn is in degrees. Ring 0 turns against the other two, and the sine keeps each alpha between
// 0.2 and 0.8, at a different rate per ring.
RingLook RotatingRing(int ring, float t)
{
    switch (ring) {
    case 0:
        return {15.0f, -23.0f * t, std::sin(1.25f * t) * 0.3f + 0.5f};
    case 1:
        return {16.0f, 12.8f * t, std::sin(1.65f * t + 78.5f) * 0.3f + 0.5f};
    default:
        return {17.0f, 17.0f * t, std::sin(2.1f * t + 30.5f) * 0.3f + 0.5f};
    }
}

void DrawAtlasIcon3D(int icon, float x, float y, float z, float alpha)
{
    glTranslatef(x, y, z);
    glColor4f(1, 1, 1, alpha);
    // The quad is 0.28 wide and high but off centre: its middle lies at (0.09, 0.02) from the
    // given point.
    DrawIconQuad(icon, -0.05f, 0.16f, 0.23f, -0.12f);
    // The opposite translation stands in for a matrix push and pop.
    glTranslatef(-x, -y, -z);
}

void DrawScaledAtlasIcon3D(int icon, float x, float y, float z, float scale)
{
    glTranslatef(x, y, z);
    glColor4f(1, 1, 1, 1);
    // Scale 1 gives a quad 0.2 wide, centred on the point.
    const float h = 0.1f * scale;
    DrawIconQuad(icon, -h, h, h, -h);
    glTranslatef(-x, -y, -z);
}

void DrawBoxSides(float x, float y, float z, float width, float height, float depth)
{
    // s runs to 2, so a repeating texture shows twice across each side, whatever its width.
    constexpr float kTexCoords[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kBoxSidesTexture].GlName);
    glBegin(GL_QUADS);
    for (int side = 0; side < 4; ++side) {
        const BoxSide quad = BoxSideCorners(side, x, y, z, width, height, depth);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2f(kTexCoords[i][0], kTexCoords[i][1]);
            glVertex3f(quad.Corner[i].x, quad.Corner[i].y, quad.Corner[i].z);
        }
    }
    glEnd();
    glDisable(GL_BLEND);
}

void DrawRotatingRings()
{
    // The rings are translucent: without depth writes they don't hide one another, and without
    // culling their inner walls show too.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLUquadric* quadric = SharedQuadric();
    gluQuadricTexture(quadric, GL_TRUE);
    gluQuadricDrawStyle(quadric, GLU_FILL);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kRingTexture].GlName);
    glPushMatrix();
    glTranslatef(0, kRingTop, 0);
    glRotatef(90.0f, 1, 0, 0);   // the cylinders' axis down the y axis, from y 6 to y 0
    for (int ring = 0; ring < 3; ++ring) {
        const RingLook look = RotatingRing(ring, MenuClock);
        glPushMatrix();
        // After the tilt above, z is the cylinders' own axis, so this spins each ring about the
        // vertical.
        glRotatef(look.Turn, 0, 0, 1);
        glColor4f(ColorLightGrey[0], ColorLightGrey[1], ColorLightGrey[2], look.Alpha);
        gluCylinder(quadric, look.Radius, look.Radius, kRingTop, kRingSlices, 1);
        glPopMatrix();
    }
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void DrawSpawnPointMarkers()
{
    // Texturing is off so that the markers show in plain colours; it is switched back on at the
    // end.
    glDisable(GL_TEXTURE_2D);
    GLUquadric* quadric = SharedQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
    for (const TrackPoint& point : SpawnPoints) {
        // The white sphere marks the point, and the smaller red one, a heading vector further on,
        // shows which way it faces.
        const Vector3 a = point.Position, b = point.Position + point.Heading;
        glColor4f(1, 1, 1, 1);
        glPushMatrix();
        glTranslatef(a.x, a.y, a.z);
        gluSphere(quadric, 0.5, kMarkerSlices, kMarkerSlices);
        glPopMatrix();
        glColor4f(1, 0, 0, 1);
        glPushMatrix();
        glTranslatef(b.x, b.y, b.z);
        gluSphere(quadric, 0.25, kMarkerSlices, kMarkerSlices);
        glPopMatrix();
    }
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

void DeleteMarkerQuadric()
{
    if (MarkerQuadric)
        gluDeleteQuadric(MarkerQuadric);
    // The null lets SharedQuadric create a new one later and makes a second call harmless.
    MarkerQuadric = nullptr;
}
