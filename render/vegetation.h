// Grass of the race track, the trees' and water's pass set-up, and where the showroom's trees
// stand (built once from the menu trees model, kept for the whole run).
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"

constexpr int kMenuTreeGroups = 8;
constexpr int32_t kGrassDrawDistance = 40000;   // squared horizontal units to the leaf

struct MenuTreeInstance {
    float Position[3];
    float Scale;
    float Marker[3];
    float MarkerSize;
};
static_assert(sizeof(MenuTreeInstance) == 32);

extern MenuTreeInstance* MenuTreeInstances[kMenuTreeGroups];
extern int32_t MenuTreeCounts[kMenuTreeGroups];
extern float TreeWindPhase;

// Half a tuft's width along the view's horizontal right: (0, 1, 0) × view direction, made unit
// and scaled to 1.45; a view straight up or down gives none.
Vector3 GrassRightAxis(const Vector3& viewDirection);
// A leaf's grass is drawn when it is nearer than kGrassDrawDistance.
bool GrassLeafNear(int32_t squaredDistance);

// Main thread, race view: the visible leaves' grass tufts.
void DrawGrass();
// Advances the trees' wind phase and readies the Trees program; draws nothing.
void SetupTreesPass();
// The water's lookup of the mirror picture: a point's texture coordinates over w are where the
// mirror pass pictured it, from 0 to 1 across the mirror target.
Matrix4 WaterMirrorTextureMatrix(const Matrix4& mirrorModelView, const Matrix4& mirrorProjection);
// Readies the Water program with the mirror picture on unit 1 and puts the units back; draws
// nothing.
void SetupWaterPass();
// Worker thread, once at start-up: the groups of MenuTreesModel into tree instances (a
// triangle whose first edge is at most 1.5) and markers (the others). Groups past the eighth
// are not read.
void BuildMenuTrees();
