#version 120
// The land layer of a track: terrain with near and far detail.
#include "SurfaceVertex.glsl"
