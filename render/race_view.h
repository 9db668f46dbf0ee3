// The race frame as the main thread draws it from the render copies of the frame snapshot:
// the opaque scene with its velocity image, a smoke layer blurred small and a glass layer,
// joined at the end, then the motion blur (or the plain screen pass) and the HUD.
//
// The race frame's view is kept between frames: the matrices read back at the end of the scene
// drawing are the previous view of the next frame, from which the scene programs write the
// screen motion of every fragment.
#pragma once
#include <GL/glew.h>

#include "foundation/vector_math.h"
#include "render/sky_and_reflections.h"

extern Matrix4 ModelViewMatrix;       // the previous race frame's GL modelview
extern Matrix4 ProjectionMatrix;      // and projection
extern Matrix4 ModelViewProjection;   // ProjectionMatrix x the modelview of what is drawn next

constexpr float kRaceFarPlane = 15000.0f;

// The tree pass's ambient for a preset; false leaves what the uniform loader set.
bool TreeAmbient(int preset, float* ambient);
// The transparency layer's materials drawn as plain transparent parts ([first, end)) and as
// trees: the last two are the trees, and a layer of fewer has only trees.
struct MaterialRange {
    int First, End;
};
MaterialRange TransparentPartMaterials(int materialCount);
MaterialRange TreeMaterials(int materialCount);

// One quad over the whole interface space (OrthoLeft..OrthoRight, OrthoBottom..OrthoTop) with
// rectangle-texture coordinates from (0, 0) to (width, height).
void DrawFullScreenQuad(float width, float height);

// The whole race frame, ending with the HUD. Main thread, after the snapshot's copies.
void DrawRaceView();

// The last race frame's picture without the HUD, for the screens shown over a stopped race (the
// pause menu, the tuning screen opened from it): a rectangle texture of the screen's size. The
// frame itself goes straight to the back buffer; the picture is drawn from its layers on the
// first call after it.
GLuint RacePicture();

// The GL error state into LastGlError; reports a real error on stderr and returns it, else 0.
int CheckGLError();
