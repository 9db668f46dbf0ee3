#include "render/billboards.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>

#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/projection.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/screen_driver.h"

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
constexpr float kScaledTexCoords[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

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
    glTranslatef(256, 256, 0);
    glRotatef(-225, 0, 0, 1);
    glTranslatef(-140, 0, 0);
    glScalef(2.85f, 2.85f, 1);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kAvatarStripTexture].GlName);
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
    PrintText(14, -1, 1, fade, 3, 1.55f, true, 0, "%.13s", racer.Nickname);
    glPopMatrix();
}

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
    return std::clamp(CurrentSession.RacerCount, 0, std::min(kMaxRacers, kNameTagTextureCount));
}

} // namespace

FacingQuadCorners FacingQuadAt(const Vector3& eye, const Vector3& centre, const Vector3& scale)
{
    Vector3 look = eye - centre;
    look.Normalize();
    const Vector3 r(-look.z, 0.0f, look.x);
    Vector3 u;
    ComputeCrossProduct(u, look, r);
    const Vector3 sr(r.x * scale.x, r.y * scale.y, r.z * scale.z);
    const Vector3 su(u.x * scale.x, u.y * scale.y, u.z * scale.z);
    return {{centre + sr, centre - su, centre - sr, centre + su}};
}

void EmitFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize)
{
    EmitCorners(FacingQuadAt(eye, centre, Vector3(halfSize, halfSize, halfSize)), kEmitTexCoords);
}

void EmitHalfHeightFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize)
{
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
    return avatarIndex >= 0 && avatarIndex < kAvatarIcons ? avatarIndex : 0;
}

int NameTagCarSlot(int racer)
{
    const int slot = CurrentSession.Racers[racer].CarIndex;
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
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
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
        const float d = std::max((RenderCameraEye - p).Length(), 1.0f);
        p.y += 0.1f * std::sqrt(d) + 2.75f;
        const float s = 0.85f * std::sqrt(d);
        DrawScaledFacingQuad(RenderCameraEye, p, s, s, s);
    }
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
}
