#version 120
// The showroom floor: its material, a baked light map and floor detail.
#include "SurfaceVertex.glsl"
