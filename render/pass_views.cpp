/*
 * Works out the projection, view and culling planes of a scene pass. SetupPassView drives it:
 * BuildPassView reads the camera, the sun and car 0, the light matrices go to the StepLight pair
 * for the race sun or the Light pair for the garage, and ComputeFrustumPlanes refills
 * FrustumPlanes. Those planes belong to whichever pass was set up last, so culling for a pass has
 * to come after its setup and before the next one.
 */
#include "render/pass_views.h"

#include <GL/glew.h>
#include <cmath>

#include "app/snapshot_state.h"
#include "career/settings_file.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "render/scene_lighting.h"

FrustumPlaneSet FrustumPlanes = {};
Vector3 ShadowTarget;
Matrix4 StepLightProjection;
Matrix4 StepLightView;

namespace {

struct PassLens {
    float FieldOfView, Aspect, Near, Far;
    float SunScale;   // garage eyes: SunDirection scaled from the origin
};

// With a unit SunDirection the eye is 4636 from the target, so the depth range reaches 1136 in
// front of the target and 864 behind it.
constexpr PassLens kSunLens = {1.6f, 1.0f, 3500.0f, 5500.0f, kSunEyeDistance};
constexpr PassLens kGaragePlainLens = {1.5f, 1.0f, 350.0f, 1000000.0f, 0.0135f};
constexpr PassLens kGarageShadowLens = {1.5f, 1.0f, 350.0f, 1000000.0f, 0.1f};

const Vector3 kWorldUp(0.0f, 1.0f, 0.0f);

float ScreenAspect()
{
    const int height = ScreenHeight > 0 ? ScreenHeight : 1;
    return static_cast<float>(ScreenWidth) / static_cast<float>(height);
}

Vector3 RaceSunTarget()
{
    Vector3 ahead = CameraCentre - CameraEye;
    ahead.Normalize();
    return CameraEye + ahead * kSunTargetAhead;
}

Vector3 GarageSunTarget()
{
    const PxVec3& car = Cars[0].Pose.p;
    return Vector3(car.x, 0.0f, car.z);
}

PassViewMatrices SunView(const PassLens& lens, const Vector3& target, const Vector3& eye)
{
    PassViewMatrices view;
    view.Target = target;
    BuildPerspectiveMatrix(view.Projection, lens.FieldOfView, lens.Aspect, lens.Near, lens.Far);
    BuildLookAtMatrix(view.View, eye, target, kWorldUp);
    return view;
}

void NormalisePlane(float plane[4])
{
    // The fourth term is divided too, which keeps the plane where it is and makes its value at a
    // point a true distance. A zero normal is left alone.
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (length > 0.0f)
        for (int i = 0; i < 4; ++i)
            plane[i] /= length;
}

} // namespace

PassViewMatrices BuildPassView(PassType type)
{
    switch (type) {
    case CameraPass: {
        PassViewMatrices view;
        view.Target = ShadowTarget;
        BuildPerspectiveMatrix(view.Projection, 42.0f, ScreenAspect(), 1.0f, 1000000.0f);
        BuildLookAtMatrix(view.View, CameraEye, CameraCentre, CameraUp);
        return view;
    }
    case SunPass: {
        // The eye stands off the target along the sun, so the target always lies in the middle of
        // the sun's depth range wherever the camera is on the track.
        const Vector3 target = RaceSunTarget();
        return SunView(kSunLens, target, target + SunDirection * kSunEyeDistance);
    }
    case GaragePlainPass:
        return SunView(kGaragePlainLens, GarageSunTarget(), SunDirection * kGaragePlainLens.SunScale);
    case GarageShadowPass:
        return SunView(kGarageShadowLens, GarageSunTarget(), SunDirection * kGarageShadowLens.SunScale);
    }
    PassViewMatrices none;
    none.Target = ShadowTarget;
    return none;
}

void SetupPassView(PassType type)
{
    // BuildPassView answers an unknown type with identities, which the branches below would store
    // as the garage's light matrices.
    if (type != CameraPass && type != SunPass && type != GaragePlainPass && type != GarageShadowPass)
        return;
    const PassViewMatrices view = BuildPassView(type);
    if (type == SunPass) {
        StepLightProjection = view.Projection;
        StepLightView = view.View;
    } else if (type != CameraPass) {
        LightProjection = view.Projection;
        LightView = view.View;
    }
    if (type != CameraPass)
        ShadowTarget = view.Target;
    ComputeFrustumPlanes(view.Projection, view.View, FrustumPlanes);
}

void ComputeFrustumPlanes(const Matrix4& projection, const Matrix4& view, FrustumPlaneSet planes)
{
    // A point is inside when its clip x, y and z lie between -w and w. Plane 0 is row 3 minus row
    // 0, so w - x > 0 bounds the right side; plane 3 is row 3 plus row 2, so w + z > 0 bounds the
    // near side.
    const Matrix4 clip = projection * view;
    auto row = [&clip](int r, int column) { return clip.At(r, column); };
    // Plane p = row 3 + sign x row r.
    constexpr int kRow[6] = {0, 0, 2, 2, 1, 1};
    constexpr float kSign[6] = {-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f};
    for (int p = 0; p < 6; ++p) {
        for (int column = 0; column < 4; ++column)
            planes[p][column] = row(3, column) + kSign[p] * row(kRow[p], column);
        NormalisePlane(planes[p]);
    }
}

bool IsCubeVisible(const FrustumPlaneSet& planes, float x, float y, float z)
{
    // One plane with all eight corners behind it rules the cube out. A cube outside near an edge
    // of the frustum can still pass, so the answer errs towards drawing.
    for (int p = 0; p < 6; ++p) {
        const float* plane = planes[p];
        bool inFront = false;
        for (int corner = 0; corner < 8 && !inFront; ++corner) {
            // The three bits of the corner number choose the signs: corner 5 is +x, -y, +z.
            const float cx = x + ((corner & 1) ? kCubeHalfSize : -kCubeHalfSize);
            const float cy = y + ((corner & 2) ? kCubeHalfSize : -kCubeHalfSize);
            const float cz = z + ((corner & 4) ? kCubeHalfSize : -kCubeHalfSize);
            inFront = plane[0] * cx + plane[1] * cy + plane[2] * cz + plane[3] > 0.0f;
        }
        if (!inFront)
            return false;
    }
    return true;
}

void ExtractFrustumPlanes()
{
    Matrix4 projection, view;
    // The modelview has to hold the camera's view alone; a model transform on it would put the
    // planes in that model's space.
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    ComputeFrustumPlanes(projection, view, FrustumPlanes);
}
