// The sky of the race and the menus, the backdrop that gives the sky its motion, and the
// reflection cube map the car paint samples, rendered once per race around the player's car.
#pragma once
#include <atomic>
#include <cstdint>

#include "foundation/vector_math.h"

// Set at start and by the race loader: the next race frame renders the cube map.
extern std::atomic<uint8_t> CubeMapDirty;

// The modelview and projection of the last mirror pass, what the water's mirror lookup needs.
extern Matrix4 MirrorMatrices[2];

struct SkyDomeLook {
    float Yaw;      // degrees about y
    int Texture;    // index into BaseTextures; kNoSkyDome draws no dome
    bool operator==(const SkyDomeLook&) const = default;
};
constexpr int kNoSkyDome = -1;
// The dome of a light preset on the race screen (none for one outside 0..4), and of the
// menus' cube map.
SkyDomeLook RaceSkyDome(int preset);
SkyDomeLook MenuCubeMapSkyDome();
// The dome the view draws, by the screen shown, and the one the cube map takes, by the screen
// the game is going to: during a fade into a race they differ.
SkyDomeLook ViewSkyDome(int currentScreen, int preset);
SkyDomeLook CubeMapSkyDome(int targetScreen, int preset);
// Texture coordinates of corner 0..3 of the cube map's ground quad under a car at carPosition;
// only its x and z count.
struct GroundTexCoord {
    float S, T;
};
GroundTexCoord CubeMapGroundTexCoord(int corner, const Vector3& carPosition);

// The race camera mirrored in the plane y = 0 and flipped left for right: it pictures a point
// where the race camera would picture the point's reflection (x, -y, z).
Matrix4 MirrorModelView(const Vector3& eye, const Vector3& centre, const Vector3& up);
Matrix4 MirrorProjection(int screenWidth, int screenHeight);

// All six faces, whatever the cube-map setting says: the sky about the origin and a ground
// quad under it whose texture follows carPosition. eye, centre and up are the race camera's.
void RenderEnvironmentCubeMap(bool full, const Vector3& eye, const Vector3& centre, const Vector3& up,
                              const Vector3& carPosition);

// Everything the six faces show depends on: the cube-map texture and its size, the sky dome
// (its model, the look the screen the game goes to picks, its picture) and the ground's
// picture, placed by the car's x and z alone. The camera plays no part.
struct CubeMapScene {
    uint32_t CubeMap;
    int32_t Size;
    const void* DomeModel;
    SkyDomeLook Dome;
    uint32_t DomeTexture;
    uint32_t GroundTexture;
    float CarX, CarZ;
    bool operator==(const CubeMapScene&) const = default;
};
// The scene a render around carPosition would show now.
CubeMapScene CubeMapSceneAround(const Vector3& carPosition);
// True when the faces hold that scene: the last render showed it and the cube map was not made
// again since.
bool CubeMapShows(const CubeMapScene& scene);
// The cube map was made anew: its faces hold nothing yet.
void ForgetCubeMapScene();
// The dome at (x, 0, z); the caller's matrices place and size it.
void DrawSkyDome(float x, float y, float z);
// Four walls and a roof of ±2500 about (x, z), from y + 200 to y + 1000, untextured.
void DrawBackdropBox(float x, float y, float z);
// No path of the game calls it: the preset's dome, small, inside an open box of tex14 walls
// 64 x 16 x 64 about (x, y - 2, z), over a tex69 ground 12800 across at height y - 2.
void DrawSkyAndGround(float x, float y, float z);
// No path of the game calls it: the sky and the car bodies above y = 0, seen in a mirror lying
// in that plane, into RenderTargetTextures[9], with the matrices kept in MirrorMatrices.
void RenderMirrorReflection();
