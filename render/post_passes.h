// Full-screen passes over rectangle textures: the smoke blur, the menus' blur and grade, the
// race's plain screen pass and its motion blur. Each draws one quad into its destination and
// leaves framebuffer 0, the W × H viewport, the caller's projection and no program.
#pragma once
#include <GL/glew.h>
#include <atomic>
#include <cstdint>

// A pass's destination may be the window's back buffer in place of a rectangle texture.
constexpr GLuint kBackBuffer = 0;

// Set once a race frame has read back its view; the race loader clears it, since the first
// frame of a race would otherwise blur by the last race's camera.
extern std::atomic<uint8_t> MotionBlurPreviousViewValid;

// texOffset of the smoke blur for a direction and screen width; false leaves it as it was.
bool SmokeBlurOffset(int direction, int screenWidth, float offset[2]);
// The motion blur's Scale: none in photo mode, after a stalled frame (frameTime 0) or without
// a previous view.
float MotionBlurScale(int screenWidth, double frameTime, bool photoMode, bool previousViewValid);

void RenderBlurSmokePass(GLuint source, GLuint destination, int direction);
void RenderBlurMenuPass(GLuint source, GLuint destination, int type);
void RenderMenuPostPass(GLuint source, GLuint destination, float value);
void RenderScreenPostPass(GLuint source, GLuint destination, float value);
// scale: the MotionBlurScale of the frame the velocity image is of.
void RenderMotionBlurPass(GLuint destination, GLuint source, float scale);

// The race frame's layers joined in one pass into destination: the scene, the car glass over
// it, the blurred smoke screened over both when smoke is set, then graded by value as the
// screen post pass grades (0 = not at all). The picture of the separate passes, which this one
// stands in for.
void RenderRaceLayersPass(GLuint destination, float value, bool smoke);

// The motion blur is the only reader of the velocity target: while the race frame's post pass
// is the low-quality screen pass, no scene pass writes it.
bool VelocityTargetRead();
// The scene passes' draw buffers: colour and velocity while the velocity is read, else colour.
const GLenum* SceneDrawBuffers();
