// The race frame's view matrices.
#pragma once
#include "foundation/vector_math.h"

// The GL model-view and projection matrices read back at the end of each race frame's scene,
// and their product, which every scene program takes as "matr".
extern Matrix4 ModelViewMatrix;
extern Matrix4 ProjectionMatrix;
extern Matrix4 ModelViewProjection;
