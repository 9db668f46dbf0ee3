// The sky of the race and the menus, the backdrop that gives the sky its motion, and the
// reflection cube map the car paint samples, rendered once per race around the player's car.
#pragma once
#include <atomic>
#include <cstdint>

#include "foundation/vector_math.h"

// Set at start and by the race loader: the next race frame renders the cube map.
extern std::atomic<uint8_t> CubeMapDirty;

struct SkyDomeLook {
    float Yaw;      // degrees about y
    int Texture;    // index into BaseTextures
};
// The dome of a light preset on the race screen (preset 2's for one outside 0..4), and of the
// menus' cube map.
SkyDomeLook RaceSkyDome(int preset);
SkyDomeLook MenuCubeMapSkyDome();

// All six faces, whatever the cube-map setting says: the sky about the origin and a ground
// quad under it whose texture follows carPosition. eye, centre and up are the race camera's.
void RenderEnvironmentCubeMap(bool full, const Vector3& eye, const Vector3& centre, const Vector3& up,
                              const Vector3& carPosition);
// The dome at (x, 0, z); the caller's matrices place and size it.
void DrawSkyDome(float x, float y, float z);
// Four walls and a roof of ±2500 about (x, z), from y + 200 to y + 1000, untextured.
void DrawBackdropBox(float x, float y, float z);
// No path of the game calls it: the preset's dome, small, inside an open box of tex14 walls
// 64 x 16 x 64 about (x, y - 2, z), over a tex69 ground 12800 across at height y - 2.
void DrawSkyAndGround(float x, float y, float z);
