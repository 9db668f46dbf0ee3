#version 120
// The road layer of a track: two road materials blended, with fine surface detail.
#include "SurfaceVertex.glsl"
