/*
 * Checks two passes over a model's triangles: copying texture coordinates from a sibling model,
 * and numbering triangles by the mesh that lists them. The models are made of quads, and quad i
 * owns triangles 2i and 2i + 1, which is what the expected values count on.
 */
#include <gtest/gtest.h>

#include "content/model.h"
#include "tests/content/model_fixtures.h"

namespace {

TEST(ModelPasses, CopiesTheFirstUvSetOfASiblingIntoTheSecondAndThird)
{
    MilkshapeModel road, second, third;
    for (Model* model : {static_cast<Model*>(&road), static_cast<Model*>(&second), static_cast<Model*>(&third)})
        AddQuadMesh(model, 0, 0, 1, 1, 0, -1);
    // The siblings are shifted by different amounts on different axes, so a copy from the wrong
    // one, or into the wrong set, shows.
    for (ModelTriangle& triangle : second.Triangles)
        for (auto& corner : triangle.Uv1)
            corner[0] += 10.0f;
    for (ModelTriangle& triangle : third.Triangles)
        for (auto& corner : triangle.Uv1)
            corner[1] += 20.0f;
    road.CopyUVSet2(second);
    road.CopyUVSet3(third);
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(road.Triangles[t].Uv2[c][0], second.Triangles[t].Uv1[c][0]);
            EXPECT_FLOAT_EQ(road.Triangles[t].Uv2[c][1], second.Triangles[t].Uv1[c][1]);
            EXPECT_FLOAT_EQ(road.Triangles[t].Uv3[c][1], third.Triangles[t].Uv1[c][1]);
            EXPECT_FLOAT_EQ(road.Triangles[t].Uv1[c][0], third.Triangles[t].Uv1[c][0]);   // unchanged
        }
    // A sibling with fewer triangles leaves the rest as they were.
    MilkshapeModel shorter;
    AddQuadMesh(&shorter, 0, 0, 1, 1, 0, -1);
    shorter.Triangles.pop_back();
    // Only triangle 0 has a counterpart now. Triangle 1 must keep the u of 10 copied from second;
    // shorter's quad had 0 there.
    road.CopyUVSet2(shorter);
    EXPECT_FLOAT_EQ(road.Triangles[1].Uv2[0][0], second.Triangles[1].Uv1[0][0]);
}

TEST(ModelPasses, EachTriangleGetsTheNumberOfTheLastMeshThatListsIt)
{
    MilkshapeModel model;
    for (int i = 0; i < 3; ++i)
        AddQuadMesh(&model, float(i), 0, float(i) + 1, 1, 0, -1);
    model.Meshes[2].TriangleList.push_back(0);   // listed by meshes 0 and 2
    model.Meshes[1].TriangleList = {2};          // triangle 3 is listed by none
    model.Triangles[3].PhysicMaterialIndex = 9;
    // The lists are now {0, 1}, {2} and {4, 5, 0}, so triangle 0 is numbered 0 first and then 2.
    SetPhysicMaterialIndices(&model);
    EXPECT_EQ(model.Triangles[0].PhysicMaterialIndex, 2);
    EXPECT_EQ(model.Triangles[1].PhysicMaterialIndex, 0);
    EXPECT_EQ(model.Triangles[2].PhysicMaterialIndex, 1);
    EXPECT_EQ(model.Triangles[3].PhysicMaterialIndex, 9);
    EXPECT_EQ(model.Triangles[5].PhysicMaterialIndex, 2);
}

} // namespace
