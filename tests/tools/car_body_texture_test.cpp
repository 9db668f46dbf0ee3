// The default bodies' texture space seen from outside the car: a vinyl picture on either side
// of the body reads as it was drawn (turned, perhaps, but never mirrored).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/model.h"

namespace {

// The side a body triangle faces by its winding (the bodies' faces are turned outward): +1 for
// +z, −1 for −z, 0 for a triangle facing up, down, forward or back.
int SideFaced(const Model& model, const ModelTriangle& t)
{
    const float* p0 = model.Vertices[t.VertexIndices[0]].Position;
    const float* p1 = model.Vertices[t.VertexIndices[1]].Position;
    const float* p2 = model.Vertices[t.VertexIndices[2]].Position;
    const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length <= 0.0f || std::fabs(n[2]) < 0.7f * length)
        return 0;
    return n[2] > 0.0f ? 1 : -1;
}

// Seen from the side the winding faces, a picture's u (right) and v (up) turn the same way as
// the corners when it reads as drawn, the other way when it reads mirrored; 0 without area.
int Handedness(const ModelTriangle& t)
{
    const float du1 = t.Uv1[1][0] - t.Uv1[0][0], dv1 = t.Uv1[1][1] - t.Uv1[0][1];
    const float du2 = t.Uv1[2][0] - t.Uv1[0][0], dv2 = t.Uv1[2][1] - t.Uv1[0][1];
    const float det = du1 * dv2 - du2 * dv1;
    return std::fabs(det) < 1e-7f ? 0 : det > 0.0f ? 1 : -1;
}

TEST(CarBodyTexture, PicturesOnBothSidesReadAsDrawn)
{
    for (int car : {0, 7, 19}) {
        MilkshapeModel body;
        const std::string path = std::string(KESTRAVIN_RUN_DIR) + "/base/cars/" + std::to_string(car) + "/0_0.sbm";
        ASSERT_TRUE(body.Load(path)) << path;
        int readable[2] = {}, mirrored[2] = {};
        for (const ModelTriangle& t : body.Triangles) {
            const int side = SideFaced(body, t);
            if (side == 0)
                continue;
            const int hand = Handedness(t);
            (hand > 0 ? readable : mirrored)[side > 0 ? 0 : 1] += hand != 0;
        }
        for (int side : {0, 1}) {
            // A few slivers where the surface folds over itself (the fender tops) read mirrored.
            EXPECT_GT(readable[side], 20) << "car " << car << (side ? " -z" : " +z");
            EXPECT_LT(10 * mirrored[side], readable[side]) << "car " << car << (side ? " -z" : " +z");
        }
    }
}

}  // namespace
