/*
 * Builds by hand two small models with fixed contents, so that targets and seeds start from the
 * same data. Both functions expect a fresh model, as the first appends its triangles to those
 * already there.
 */
#include "fuzz/fuzz_models.h"

#include "content/track_quadtree.h"

void MakeFuzzModel(Model* model)
{
    model->Vertices.resize(5);
    for (int v = 0; v < 5; ++v) {
        // Two columns, filled row by row: vertex 3 lands at (1, 1) and vertex 4 at (0, 2).
        model->Vertices[v].Position[0] = static_cast<float>(v % 2);
        model->Vertices[v].Position[1] = static_cast<float>(v / 2);
    }
    const int corners[4][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {0, 2, 4}};
    for (const auto& c : corners) {
        ModelTriangle triangle;
        for (int k = 0; k < 3; ++k) {
            triangle.VertexIndices[k] = c[k];
            triangle.Normals[k][2] = 1.0f;
            triangle.Uv1[k][0] = model->Vertices[c[k]].Position[0];
        }
        model->Triangles.push_back(triangle);
    }
    model->Meshes.resize(2);
    // These are indices into Triangles, so the two meshes split the four triangles without sharing
    // one.
    model->Meshes[0].TriangleList = {0, 1};
    model->Meshes[1].TriangleList = {2, 3};
    model->Meshes[1].MaterialIndex = 0;
    model->Materials = std::vector<ModelMaterial>(1);
    model->Materials[0].ColourMapName = "paint.tga";
}

void MakeFuzzTrackModel(QuadTreeModel* model)
{
    for (int layer : {int(TrackLayerRoad), int(TrackLayerMap)}) {
        model->Layers[layer].Materials = std::vector<TrackMaterial>(1);
        model->Layers[layer].Meshes.resize(1);
        TrackTriangle triangle;
        const float corners[3][3] = {{-1450, 0, -1450}, {-1440, 0, -1450}, {-1450, 0, -1440}};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) triangle.Positions[k][i] = corners[k][i];
        model->Layers[layer].Meshes[0].Triangles = {triangle};
    }
    // The instance stands at y = 0 on the triangle's long edge, midway between (-1440, -1450) and
    // (-1450, -1440) in x and z.
    model->Instances[kGrassInstanceList] = {{{-1445, 0, -1445}, 1, {0, 0, 0, 0}, 1}};
}
