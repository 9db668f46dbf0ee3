// The race frame as the main thread draws it from the render copies of the frame snapshot.
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"

// Set by the race loader: the next race frame renders the reflection cube map once.
extern uint8_t CubeMapDirty;

// Renders all six faces of the reflection cube map around carPosition.
void RenderEnvironmentCubeMap(bool full, const Vector3& eye, const Vector3& centre, const Vector3& up,
                              const Vector3& carPosition);
// The whole race frame from the render copies, ending with the HUD.
void DrawRaceView();
