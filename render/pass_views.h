// The software views of the race's culling passes: the race camera's frustum and the sun's
// shadow view, built without GL so the worker can cull inside the world step.
#pragma once
#include "content/track_quadtree.h"
#include "foundation/vector_math.h"

enum PassType { CameraPass = 0, SunPass = 1, GaragePlainPass = 3, GarageShadowPass = 4 };

// Six planes {a, b, c, d}, unit normals: right, left, far, near, bottom, top.
extern FrustumPlaneSet FrustumPlanes;
extern Matrix4 StepLightProjection;
extern Matrix4 StepLightView;
extern Vector3 ShadowTarget;
extern Vector3 SunDirection;

// Builds the pass's matrices and recomputes FrustumPlanes; no GL call.
void SetupPassView(PassType pass);
// Whether the 20-unit cube about (x, y, z) has a corner in front of every plane.
bool IsCubeVisible(const FrustumPlaneSet& planes, float x, float y, float z);
