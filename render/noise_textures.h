// Small tiling textures of random texels. The scene shaders jitter their shadow-map taps with
// the 3D one, whose edge of 64 matches the divisor of the shadow texel uniform.
#pragma once
#include <GL/glew.h>
#include <cstdint>
#include <vector>

constexpr int kNoiseTextureEdge = 64;

extern GLuint NoiseTexture3D;

// The texel buffers, RGB, x fastest, then y, then z; drawn from the calling thread's GameRand.
std::vector<uint8_t> MakeNoiseTexels3D(int n);
std::vector<uint8_t> MakeSmoothNoiseTexels3D(int n);
std::vector<uint8_t> MakeDirectionNoiseTexels(int n);
// One texel of the direction texture from two draws: the unit vector (a, b, 0) mapped to 0..255.
void DirectionNoiseTexel(int a, int b, uint8_t* rgb);

// Each makes a new texture into *name and returns true (the GL reports no failure here).
bool CreateNoiseTexture3D(GLuint* name, int n);
bool CreateSmoothNoiseTexture3D(GLuint* name, int n);
void MakeNoiseTexture(GLuint* name, int n);
