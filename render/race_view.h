// The race frame's view, kept between frames: the matrices read back at the end of the scene
// drawing are the previous view of the next frame, from which the scene programs write the
// screen motion of every fragment.
#pragma once
#include "foundation/vector_math.h"

extern Matrix4 ModelViewMatrix;       // the previous race frame's GL modelview
extern Matrix4 ProjectionMatrix;      // and projection
extern Matrix4 ModelViewProjection;   // ProjectionMatrix x the modelview of what is drawn next

// Renders every racer's name-tag texture (main thread, while the race loading is asked for).
void RenderRacerNameTags();
