#include "render/pass_views.h"

#include <cmath>

#include "career/settings_file.h"
#include "race/race_camera.h"

FrustumPlaneSet FrustumPlanes = {};
Matrix4 StepLightProjection;
Matrix4 StepLightView;
Vector3 ShadowTarget;
// The race sun until the scene lighting chooses one per preset.
Vector3 SunDirection(0.4082483f, 0.8164966f, 0.4082483f);

namespace {

constexpr float kCubeHalfSize = 10.0f;

void ComputeFrustumPlanes(const Matrix4& projection, const Matrix4& view)
{
    const Matrix4 c = projection * view;
    auto row = [&](int i, float out[4]) {
        for (int k = 0; k < 4; ++k)
            out[k] = c.m[4 * k + i];
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0);
    row(1, r1);
    row(2, r2);
    row(3, r3);
    for (int k = 0; k < 4; ++k) {
        FrustumPlanes[0][k] = r3[k] - r0[k];
        FrustumPlanes[1][k] = r3[k] + r0[k];
        FrustumPlanes[2][k] = r3[k] - r2[k];
        FrustumPlanes[3][k] = r3[k] + r2[k];
        FrustumPlanes[4][k] = r3[k] + r1[k];
        FrustumPlanes[5][k] = r3[k] - r1[k];
    }
    for (auto& plane : FrustumPlanes) {
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length > 0.0f)
            for (float& value : plane)
                value /= length;
    }
}

}  // namespace

void SetupPassView(PassType pass)
{
    Matrix4 projection, view;
    if (pass == CameraPass) {
        const float aspect = ScreenHeight > 0 ? static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight) : 1.0f;
        BuildPerspectiveMatrix(projection, 42.0f, aspect, 1.0f, 1000000.0f);
        BuildLookAtMatrix(view, CameraEye, CameraCentre, CameraUp);
    } else if (pass == SunPass) {
        Vector3 toward = CameraCentre - CameraEye;
        toward.Normalize();
        ShadowTarget = CameraEye + 50.0f * toward;
        BuildPerspectiveMatrix(projection, 1.6f, 1.0f, 3500.0f, 5500.0f);
        BuildLookAtMatrix(view, SunDirection * 4636.0f, ShadowTarget, Vector3(0.0f, 1.0f, 0.0f));
        StepLightProjection = projection;
        StepLightView = view;
    } else {
        return;
    }
    ComputeFrustumPlanes(projection, view);
}

bool IsCubeVisible(const FrustumPlaneSet& planes, float x, float y, float z)
{
    for (const auto& plane : planes) {
        bool inFront = false;
        for (int corner = 0; corner < 8 && !inFront; ++corner) {
            const float cx = x + (corner & 1 ? kCubeHalfSize : -kCubeHalfSize);
            const float cy = y + (corner & 2 ? kCubeHalfSize : -kCubeHalfSize);
            const float cz = z + (corner & 4 ? kCubeHalfSize : -kCubeHalfSize);
            inFront = plane[0] * cx + plane[1] * cy + plane[2] * cz + plane[3] > 0.0f;
        }
        if (!inFront)
            return false;
    }
    return true;
}
