// The race frame's view, kept between frames: the matrices read back at the end of the scene
// drawing are the previous view of the next frame, from which the scene programs write the
// screen motion of every fragment.
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"

extern Matrix4 ModelViewMatrix;       // the previous race frame's GL modelview
extern Matrix4 ProjectionMatrix;      // and projection
extern Matrix4 ModelViewProjection;   // ProjectionMatrix x the modelview of what is drawn next

// Set by the race loader: the next race frame renders the reflection cube map once.
extern uint8_t CubeMapDirty;

// Renders all six faces of the reflection cube map around carPosition.
void RenderEnvironmentCubeMap(bool full, const Vector3& eye, const Vector3& centre, const Vector3& up,
                              const Vector3& carPosition);
// The whole race frame from the render copies, ending with the HUD.
void DrawRaceView();
// Renders every racer's name-tag texture (main thread, while the race loading is asked for).
void RenderRacerNameTags();
