/*
 * Checks the tangent and binormal vectors computed for one floor triangle whose u grows along x
 * and v along z, which makes the right answers (1,0,0) and (0,0,1). The tests then disturb normals
 * or coordinates to reach the degenerate cases.
 */
#include <gtest/gtest.h>

#include "content/model.h"

namespace {

// One triangle (0,0,0), (1,0,0), (0,0,1) with coordinates (0,0), (1,0), (0,1) in both sets
// and all normals up, listed by one mesh; a second triangle that no mesh lists.
void MakeFloorTriangle(MilkshapeModel* model)
{
    model->Vertices.resize(3);
    model->Vertices[1].Position[0] = 1.0f;
    model->Vertices[2].Position[2] = 1.0f;
    ModelTriangle triangle;
    for (int c = 0; c < 3; ++c) {
        triangle.VertexIndices[c] = c;
        triangle.Normals[c][1] = 1.0f;
    }
    triangle.Uv1[1][0] = triangle.Uv2[1][0] = 1.0f;
    triangle.Uv1[2][1] = triangle.Uv2[2][1] = 1.0f;
    model->Triangles = {triangle, triangle};
    // A marker: a pass that walked the triangle list instead of the mesh lists would overwrite it.
    model->Triangles[1].Tangents1[0][0] = 7.0f;
    model->Meshes.resize(1);
    model->Meshes[0].TriangleList = {0};
}

// A NaN fails EXPECT_NEAR too, so a division by zero in the passes does not slip through.
void ExpectVector(const float (&v)[3], float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v[0], x, 1e-6) << what;
    EXPECT_NEAR(v[1], y, 1e-6) << what;
    EXPECT_NEAR(v[2], z, 1e-6) << what;
}

TEST(TangentFrames, UAndVGrowAlongTheTriangleAtEveryCorner)
{
    MilkshapeModel model;
    MakeFloorTriangle(&model);
    // Despite its number, this call fills set 1: the tests below make only this call and read
    // Tangents1 and Binormals1.
    model.ComputeTangents2();
    model.ComputeTangents();
    const ModelTriangle& t = model.Triangles[0];
    for (int c = 0; c < 3; ++c) {
        ExpectVector(t.Tangents1[c], 1, 0, 0, "tangent of set 1");
        ExpectVector(t.Binormals1[c], 0, 0, 1, "binormal of set 1");
        ExpectVector(t.Tangents2[c], 1, 0, 0, "tangent of set 2");
        ExpectVector(t.Binormals2[c], 0, 0, 1, "binormal of set 2");
    }
    EXPECT_EQ(model.Triangles[1].Tangents1[0][0], 7.0f);   // listed by no mesh: untouched
    EXPECT_EQ(model.Triangles[1].Tangents2[0][0], 0.0f);
}

TEST(TangentFrames, TheSecondPassTakesAwayThePartAlongEachCornersNormal)
{
    MilkshapeModel model;
    MakeFloorTriangle(&model);
    ModelTriangle& t = model.Triangles[0];
    t.Normals[0][1] = 0.0f;                                           // no normal: the first pass stands
    t.Normals[1][0] = 1.0f;                                           // along the tangent: it vanishes
    t.Normals[1][1] = 0.0f;
    t.Normals[2][0] = 0.70710678f;                                    // tilted toward +x
    t.Normals[2][1] = 0.70710678f;
    model.ComputeTangents2();
    ExpectVector(t.Tangents1[0], 1, 0, 0, "corner without a normal");
    // The tangent (1,0,0) minus its part along the normal (1,0,0) is zero, and it must stay zero
    // rather than be divided by its length.
    ExpectVector(t.Tangents1[1], 0, 0, 0, "tangent parallel to the normal");
    ExpectVector(t.Binormals1[1], 0, 0, 1, "binormal across the normal");
    // The dot product with the normal is 0.7071, so (1,0,0) loses (0.5,0.5,0); the rest,
    // (0.5,-0.5,0), is scaled to length 1.
    ExpectVector(t.Tangents1[2], 0.70710678f, -0.70710678f, 0, "tangent off a tilted normal");
}

TEST(TangentFrames, CoordinatesWithoutAreaGiveZeroVectors)
{
    MilkshapeModel model;
    MakeFloorTriangle(&model);
    // With the same coordinate at each corner the u and v differences are zero, and so is the
    // determinant the vectors would be divided by.
    for (auto& corner : model.Triangles[0].Uv1)
        corner[0] = corner[1] = 0.5f;
    model.ComputeTangents2();
    ExpectVector(model.Triangles[0].Tangents1[0], 0, 0, 0, "tangent");
    ExpectVector(model.Triangles[0].Binormals1[2], 0, 0, 0, "binormal");
}

} // namespace
