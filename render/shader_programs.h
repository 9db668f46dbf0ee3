// Uniform locations of the GLSL programs that code outside the renderer sets.
#pragma once
#include <cstdint>

// The float uniform "emissive" of the Objects program, looked up once at start-up; -1 until
// then (setting -1 changes nothing). Car bodies set it per mesh for their lamps.
extern int32_t EmissiveUniform;
