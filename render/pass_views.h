// The software views of the scene passes: the race camera's culling frustum and the sun's
// view of the shadow map, built without GL on the worker thread inside the world step, and
// the sun's view of the showroom car, built on the main thread in the menus. The two sides
// never run at once: the world step runs only while a race is shown.
#pragma once
#include "content/track_quadtree.h"
#include "foundation/vector_math.h"

enum PassType : int {
    CameraPass = 0,
    SunPass = 1,
    GaragePlainPass = 3,
    GarageShadowPass = 4,
};

constexpr float kSunEyeDistance = 4636.0f;
constexpr float kSunTargetAhead = 50.0f;   // the sun looks at this far ahead of the race camera
constexpr float kCubeHalfSize = 10.0f;

// Planes of the last pass, in the order right, left, far, near, bottom, top.
extern FrustumPlaneSet FrustumPlanes;
extern Vector3 ShadowTarget;               // what the sun views of passes 1, 3 and 4 look at
extern Matrix4 StepLightProjection;        // the sun pass of the current world step
extern Matrix4 StepLightView;

struct PassViewMatrices {
    Matrix4 Projection;
    Matrix4 View;
    Vector3 Target;
};

// The matrices of a pass from the current camera, sun and car 0; another type gives
// identities and the current ShadowTarget.
PassViewMatrices BuildPassView(PassType type);
// Builds the pass's matrices, stores what the pass keeps and recomputes FrustumPlanes. Makes
// no GL call. A type other than the four does nothing.
void SetupPassView(PassType type);

// The normalised planes of projection x view (both column-major).
void ComputeFrustumPlanes(const Matrix4& projection, const Matrix4& view, FrustumPlaneSet planes);
// A cube of edge 20 about (x, y, z) has a corner in front of every plane.
bool IsCubeVisible(const FrustumPlaneSet& planes, float x, float y, float z);
// FrustumPlanes from the current GL projection and modelview (main thread).
void ExtractFrustumPlanes();
