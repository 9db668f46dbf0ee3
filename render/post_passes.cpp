/*
 * Draws post-processing passes as pixel-aligned quads that sample rectangle textures, whose
 * coordinates count texels instead of running 0 to 1. Each pass runs BeginPass, picks its program,
 * sets state and uniforms, draws with DrawPassQuad and closes with EndPass; the two ends must stay
 * paired, since one pushes the projection and the other pops it. Other state is changed directly
 * and not saved, so what a pass leaves on or off matters to its caller.
 */
#include "render/post_passes.h"

#include "career/settings_file.h"
#include "render/projection.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"

std::atomic<uint8_t> MotionBlurPreviousViewValid{0};

namespace {

struct QuadCoords {
    float S0, T0, S1, T1;
};

void BeginPass(GLuint fbo, GLuint destination, bool detachDepth, int width, int height)
{
    if (destination == kBackBuffer) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, destination,
                                  0);
        // OffscreenFbo may still carry the race depth buffer from the smoke layer, and attachments
        // of unequal size make an EXT framebuffer incomplete.
        if (detachDepth)
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    }
    glViewport(0, 0, width, height);
    PushPixelOrtho(width, height);
}

// The quad's corners, with a second set of texture coordinates when one is given.
void DrawPassQuad(GLuint source, int width, int height, const QuadCoords& c, const QuadCoords* second = nullptr)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Corners run (0,0), (w,0), (w,h), (0,h), so corners 1 and 2 take S1 and corners 2 and 3 take
    // T1.
    const auto s = [](const QuadCoords& q, int corner) { return corner == 1 || corner == 2 ? q.S1 : q.S0; };
    const auto t = [](const QuadCoords& q, int corner) { return corner >= 2 ? q.T1 : q.T0; };
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, source);
    glBegin(GL_QUADS);
    for (int corner = 0; corner < 4; ++corner) {
        glTexCoord2f(s(c, corner), t(c, corner));
        if (second)
            glMultiTexCoord2f(GL_TEXTURE1, s(*second, corner), t(*second, corner));
        glVertex2f(corners[corner][0], corners[corner][1]);
    }
    glEnd();
}

void BindRectangle(int unit, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    // Unit 0 is made active again because DrawPassQuad binds its source to the active unit.
    glActiveTexture(GL_TEXTURE0);
}

void EndPass()
{
    glUseProgramObjectARB(0);
    PopPixelOrtho();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
}

const GlslProgram& UseProgram(ShaderProgramId id)
{
    const GlslProgram& program = ShaderPrograms[id];
    glUseProgramObjectARB(program.Program);
    return program;
}

void BlurState(const GlslProgram& program)
{
    // Needs the pass's framebuffer and program bound already: the clear hits the bound target and
    // the uniform goes to the current program.
    glColor4f(1, 1, 1, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE_ARB);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniform1iARB(program.Uniforms[UniformDecal], 0);
}

void BlurRestore()
{
    // Sets fixed values, not the ones found before the pass: depth test and depth writes end up on
    // even if the caller had them off.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE_ARB);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void PostState(const GlslProgram& program, float value)
{
    glColor4f(1, 1, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glUniform1iARB(program.Uniforms[UniformDecal], 0);
    glUniform1fARB(program.Uniforms[UniformValue], value);
}

// The MenuPost program over the top `height` rows of the screen width.
void RunGradePass(GLuint source, GLuint destination, float value, int height)
{
    BeginPass(OffscreenFbo, destination, true, ScreenWidth, height);
    PostState(UseProgram(ProgramMenuPost), value);
    DrawPassQuad(source, ScreenWidth, height, {0, 0, static_cast<float>(ScreenWidth), static_cast<float>(height)});
    EndPass();
}

} // namespace

bool SmokeBlurOffset(int direction, int screenWidth, float offset[2])
{
    switch (direction) {
    case 0:
        // The step is one small-target texel measured in texels of the screen-wide source. The
        // division is between integers: 1920 over a small width of 480 gives 4, and 1366 gives 2.
        offset[0] = static_cast<float>(screenWidth / SmallTargetWidth);
        offset[1] = 0.0f;
        return true;
    case 1:
    case 3:
        offset[0] = 0.0f;
        offset[1] = 1.0f;
        return true;
    case 2:
        offset[0] = 1.0f;
        offset[1] = 0.0f;
        return true;
    default:
        return false;
    }
}

float MotionBlurScale(int screenWidth, double frameTime, bool photoMode, bool previousViewValid)
{
    // Written as a negation so that a NaN frame time also gives no blur.
    if (photoMode || !previousViewValid || !(frameTime > 0.0))
        return 0.0f;
    // A longer frame gives a smaller scale, which offsets the longer way things move in it: at
    // width 1920, a frameTime of 16 gives 21.6 and 32 gives 10.8.
    const double f = 1.8 / frameTime;
    return static_cast<float>(screenWidth * f / 10.0);
}

void RenderBlurSmokePass(GLuint source, GLuint destination, int direction)
{
    BeginPass(OffscreenFbo, destination, true, SmallTargetWidth, SmallTargetHeight);
    const GlslProgram& program = UseProgram(ProgramBlurSmoke);
    BlurState(program);
    float offset[2];
    if (SmokeBlurOffset(direction, ScreenWidth, offset))
        glUniform2fARB(program.Uniforms[UniformTexOffset], offset[0], offset[1]);
    QuadCoords c{0, 0, static_cast<float>(SmallTargetWidth), static_cast<float>(SmallTargetHeight)};
    // Directions 100 and 0 read a screen-wide source and shrink it into the small target; the
    // others read a small one texel for texel.
    if (direction == 100)
        c = {0, 0, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeightCopy)};
    else if (direction == 0)
        c = {0, 0, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight)};
    DrawPassQuad(source, SmallTargetWidth, SmallTargetHeight, c);
    EndPass();
    BlurRestore();
}

void RenderBlurMenuPass(GLuint source, GLuint destination, int type)
{
    BeginPass(OffscreenFbo, destination, true, ScreenWidth, ScreenHeightCopy);
    const GlslProgram& program = UseProgram(ProgramBlurMenu);
    BlurState(program);
    if (type % 2 == 0)
        glUniform2fARB(program.Uniforms[UniformTexOffset], 1.0f, 0.0f);
    else if (type % 2 == 1)
        glUniform2fARB(program.Uniforms[UniformTexOffset], 0.0f, 1.0f);
    const float w = static_cast<float>(ScreenWidth), hc = static_cast<float>(ScreenHeightCopy);
    QuadCoords c{0, 0, w, hc};
    if (type == 10) {
        // Type 10 cuts the middle band out of a full-height source: with heights of 1080 and 1024
        // the offset is 28 and rows 28 to 1052 are read.
        const float o = static_cast<float>(ScreenHeight - ScreenHeightCopy) / 2.0f;
        c = {0, o, w, static_cast<float>(ScreenHeight) - o};
    }
    DrawPassQuad(source, ScreenWidth, ScreenHeightCopy, c);
    EndPass();
    BlurRestore();
}

void RenderMenuPostPass(GLuint source, GLuint destination, float value)
{
    RunGradePass(source, destination, value, ScreenHeightCopy);
    // PostState left the depth test off; unlike the screen pass, this one turns it on again.
    glEnable(GL_DEPTH_TEST);
}

// Its caller runs with the depth test off, so it stays off.
void RenderScreenPostPass(GLuint source, GLuint destination, float value)
{
    RunGradePass(source, destination, value, ScreenHeight);
}

void RenderMotionBlurPass(GLuint destination, GLuint source, float scale)
{
    // Destination comes before source here, the reverse of the other passes. The depth attachment
    // of MotionBlurFbo is left as it is.
    BeginPass(MotionBlurFbo, destination, false, ScreenWidth, ScreenHeight);
    const GlslProgram& program = UseProgram(ProgramMotionBlur);
    glColor4f(1, 1, 1, 0);
    glDisable(GL_BLEND);   // the picture as it is, whatever the screen that asks for it blends
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniform1iARB(program.Uniforms[UniformColorMap], 0);
    glUniform1iARB(program.Uniforms[UniformVelocityMap], 1);
    glUniform1fARB(program.Uniforms[UniformScale], scale);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, MotionBlurTexture);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    DrawPassQuad(source, ScreenWidth, ScreenHeight,
                 {0, 0, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight)});
    EndPass();
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glActiveTexture(GL_TEXTURE0);
}

void RenderRaceLayersPass(GLuint destination, float value, bool smoke)
{
    BeginPass(OffscreenFbo, destination, true, ScreenWidth, ScreenHeight);
    const GlslProgram& program = UseProgram(ProgramRaceLayers);
    PostState(program, value);
    // The shader joins the layers itself, so blending must not mix in what the destination held.
    glDisable(GL_BLEND);
    glUniform1iARB(program.Uniforms[UniformDecal2], 1);
    glUniform1iARB(program.Uniforms[UniformDecal3], 2);
    glUniform1fARB(program.Uniforms[UniformSmokeNow], smoke ? 1.0f : 0.0f);
    BindRectangle(1, RaceGlassTexture);
    BindRectangle(2, smoke ? RenderTargetTextures[8] : 0);
    // A bound sampler overrides the filtering of whatever texture is on its unit, so both are
    // taken off after the draw. Unit 2 gets none here.
    glBindSampler(0, WholeTexelSampler);
    glBindSampler(1, WholeTexelSampler);
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    // The smoke lives in the small target, so it needs its own texel range, while the scene and
    // the glass cover the full screen size.
    const QuadCoords smokeCoords{0, 0, static_cast<float>(SmallTargetWidth), static_cast<float>(SmallTargetHeight)};
    DrawPassQuad(RaceSceneTexture, ScreenWidth, ScreenHeight, {0, 0, w, h}, &smokeCoords);
    EndPass();
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    BindRectangle(2, 0);
    BindRectangle(1, 0);
}

bool VelocityTargetRead()
{
    return LowQualityEffects == 0;
}

const GLenum* SceneDrawBuffers()
{
    return VelocityTargetRead() ? DrawBuffersColorVelocity : DrawBuffersColorOnly;
}
