/*
 * Turns the model files of a track folder into the data of one QuadTreeModel, then gets the leaf
 * records filled. LoadTrack runs the sequence: tree first, then models, then leaves, since both
 * ways of filling the leaves take the finished model. Inside a layer, the groups of its first file
 * that have a material decide the mesh and material numbers, and the sibling files are matched to
 * those groups by their original index. Bad data does not stop the load: a step reports it, skips
 * that part and adds to a count of problems passed up to the caller. Grass and trees draw from the
 * shared GameRand sequence, so the order of the steps and loops affects where and how large they
 * come out.
 */
#include "content/track_loading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/run_state.h"
#include "content/model.h"
#include "content/track_quadtree_file.h"
#include "foundation/game_random.h"

namespace {

constexpr int32_t kTrackTexturePreset = 6;

// Returns 1 so that a caller can add the call straight to its problem count; one call is one line
// on stderr.
int Report(const std::string& file, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", file.c_str(), what.c_str());
    return 1;
}

// The path travels with the model because later steps compare two files and name both in their
// messages.
struct LoadedModel {
    MilkshapeModel Model;
    std::string File;
};

// A missing file is a model without groups, as the track rules allow; a file that is there
// but cannot be read is reported.
int LoadLayerFile(LoadedModel& loaded, const std::string& folder, const std::string& name)
{
    // Set before the load is tried, so messages can name the file even when there is nothing to
    // read.
    loaded.File = folder + name;
    if (loaded.Model.Load(loaded.File)) return 0;
    std::error_code error;
    // The overloads with an error code do not throw; a path that cannot be examined gives false
    // and so counts as missing. The fallback name is asked for too, so a file present only under
    // that name is still reported as unreadable.
    const bool present = std::filesystem::exists(loaded.File, error) ||
                         std::filesystem::exists(MilkshapeFallbackFile(loaded.File), error);
    return present ? Report(loaded.File, "cannot be read; the layer goes without it") : 0;
}

// The groups of a layer's first file that have a material; a group without one is skipped.
std::vector<int> GroupsWithMaterial(const LoadedModel& loaded, int* problems)
{
    // Holds group numbers of the file, while the position in the vector becomes the mesh and
    // material number of the layer. If group 1 of three has no material, the result is {0, 2}, and
    // group 2 becomes mesh 1.
    std::vector<int> groups;
    for (int g = 0; g < loaded.Model.MeshCount(); ++g) {
        const int material = loaded.Model.Meshes[g].MaterialIndex;
        if (material >= 0 && material < loaded.Model.MaterialCount())
            groups.push_back(g);
        else
            *problems += Report(loaded.File, "group " + std::to_string(g) + " has no material and is skipped");
    }
    return groups;
}

void CopyCorners(const Model& model, const ModelTriangle& source, bool normals, TrackTriangle* triangle)
{
    // The corners are written out in full, so the layer's triangles no longer need the model's
    // shared vertices once it is gone. With normals clear, the triangle's normals stay as they
    // were constructed.
    for (int corner = 0; corner < 3; ++corner) {
        const ModelVertex& vertex = model.Vertices[source.VertexIndices[corner]];
        for (int i = 0; i < 3; ++i) {
            triangle->Positions[corner][i] = vertex.Position[i];
            if (normals) triangle->Normals[corner][i] = source.Normals[corner][i];
        }
        // The file's own Uv1 becomes Uv0 here; Uv1 and Uv2 of the track triangle are left for
        // CopyUvSet.
        triangle->Uv0[corner][0] = source.Uv1[corner][0];
        triangle->Uv0[corner][1] = source.Uv1[corner][1];
    }
}

int SetTexturePath(const std::string& folder, const std::string& name, const std::string& file, std::string* path)
{
    // Cleared first, so an absent or overlong name leaves an empty path, which
    // LoadMaterialTextures takes as no texture.
    path->clear();
    if (name.empty()) return 0;
    // A total of exactly 255 still passes: with the 14 characters of "base/tracks/3/" a name may
    // have up to 241.
    if (folder.size() + name.size() > kTexturePathLimit)
        return Report(file, "texture name " + name + " makes a path longer than 255 characters; it is skipped");
    *path = folder + name;
    return 0;
}

// Materials of the kept groups: the texture paths, only the road with second textures.
int SetUpMaterials(TrackModelLayer& layer, const LoadedModel& first, const std::vector<int>& groups,
                   const std::string& folder, bool road)
{
    int problems = 0;
    // Built at the final size and moved in as a whole, because a Texture can be neither copied nor
    // moved and the vector could not grow element by element. Materials and meshes share the index
    // m.
    layer.Materials = std::vector<TrackMaterial>(groups.size());
    layer.Meshes = std::vector<TrackMesh>(groups.size());
    for (size_t m = 0; m < groups.size(); ++m) {
        const ModelMaterial& source = first.Model.Materials[first.Model.Meshes[groups[m]].MaterialIndex];
        problems += SetTexturePath(folder, source.ColourMapName, first.File, &layer.Materials[m].DiffusePath);
        if (road) problems += SetTexturePath(folder, source.AlphaMapName, first.File, &layer.Materials[m].SecondPath);
    }
    return problems;
}

// The main thread finds these textures through TrackModel and walks every layer's materials
// whenever it serves GL work, so they are loaded only once all six layers stand, and handed
// over together.
void LoadMaterialTextures(QuadTreeModel* model)
{
    // The batch is local and collects the uploads of the loop below, so it must be waited for
    // before this function returns.
    GlWorkBatch uploads;
    for (TrackModelLayer& layer : model->Layers)
        for (TrackMaterial& material : layer.Materials) {
            if (!material.DiffusePath.empty()) material.Diffuse.Load(material.DiffusePath, kTrackTexturePreset, uploads);
            if (!material.SecondPath.empty()) material.Second.Load(material.SecondPath, kTrackTexturePreset, uploads);
        }
    // After this each texture given to the batch is either uploaded or, if its file was missing or
    // refused, empty.
    uploads.Wait();
}

void AppendGroupTriangles(const Model& model, int group, bool normals, TrackMesh* mesh)
{
    // Triangles are added behind those already in the mesh, in list order. CopyUvSet relies on
    // that order, and LoadFourFileLayer on the appending.
    for (int32_t t : model.Meshes[group].TriangleList) {
        TrackTriangle triangle;
        CopyCorners(model, model.Triangles[t], normals, &triangle);
        mesh->Triangles.push_back(triangle);
    }
}

// road_1 and road_2 (land_1) carry uv1 and uv2 of the first file's triangles, group by group.
int CopyUvSet(TrackModelLayer& layer, const std::vector<int>& groups, const LoadedModel& first,
              const LoadedModel& source, int set)
{
    int problems = 0;
    for (size_t m = 0; m < groups.size(); ++m) {
        // Two indices are in play: g finds the group in the files, m finds its mesh in the layer.
        const int g = groups[m];
        const size_t needed = first.Model.Meshes[g].TriangleList.size();
        // The counts must agree because triangles are paired by position alone. A sibling without
        // groups, such as a missing file, is therefore reported once for each kept group.
        if (g >= source.Model.MeshCount() || source.Model.Meshes[g].TriangleList.size() != needed) {
            const size_t has = g < source.Model.MeshCount() ? source.Model.Meshes[g].TriangleList.size() : 0;
            problems += Report(source.File, "group " + std::to_string(g) + " has " + std::to_string(has) +
                                                " triangles where " + first.File + " has " + std::to_string(needed) +
                                                "; its texture coordinates are skipped");
            continue;
        }
        for (size_t t = 0; t < needed; ++t) {
            const ModelTriangle& from = source.Model.Triangles[source.Model.Meshes[g].TriangleList[t]];
            TrackTriangle& to = layer.Meshes[m].Triangles[t];
            for (int corner = 0; corner < 3; ++corner)
                for (int i = 0; i < 2; ++i) (set == 1 ? to.Uv1 : to.Uv2)[corner][i] = from.Uv1[corner][i];
        }
    }
    return problems;
}

// A layer from one file, with extra uv sets from the sibling files (road_1, road_2, land_1).
int LoadSingleFileLayer(TrackModelLayer& layer, const std::string& folder, const std::string& first,
                        const std::vector<std::string>& uvFiles, bool normals, bool road)
{
    LoadedModel model;
    int problems = LoadLayerFile(model, folder, first);
    const std::vector<int> groups = GroupsWithMaterial(model, &problems);
    problems += SetUpMaterials(layer, model, groups, folder, road);
    // The triangles must be in place before the loop below, as CopyUvSet writes into existing ones
    // and adds none.
    for (size_t m = 0; m < groups.size(); ++m) AppendGroupTriangles(model.Model, groups[m], normals, &layer.Meshes[m]);
    for (size_t k = 0; k < uvFiles.size(); ++k) {
        LoadedModel source;
        problems += LoadLayerFile(source, folder, uvFiles[k]);
        // File k fills set k + 1: the first sibling goes to Uv1, the second to Uv2.
        problems += CopyUvSet(layer, groups, model, source, static_cast<int>(k) + 1);
    }
    return problems;
}

// map_0..map_3 or trans_0..trans_3: materials from file 0, mesh g of every file into mesh g.
int LoadFourFileLayer(TrackModelLayer& layer, const std::string& folder, const std::string& prefix)
{
    LoadedModel files[4];
    int problems = 0;
    for (int f = 0; f < 4; ++f) problems += LoadLayerFile(files[f], folder, prefix + std::to_string(f) + ".sbm");
    const std::vector<int> groups = GroupsWithMaterial(files[0], &problems);
    problems += SetUpMaterials(layer, files[0], groups, folder, false);
    for (int f = 0; f < 4; ++f) {
        // The kept indices come from file 0, so a file with fewer groups could be indexed past its
        // end. It is dropped whole: with 5 groups in file 0 and 4 in file 2, even groups 0 to 3 of
        // file 2 stay out.
        if (f > 0 && files[f].Model.MeshCount() < files[0].Model.MeshCount()) {
            problems += Report(files[f].File, "has " + std::to_string(files[f].Model.MeshCount()) + " groups where " +
                                                  files[0].File + " has " +
                                                  std::to_string(files[0].Model.MeshCount()) + "; it is skipped");
            continue;
        }
        for (size_t m = 0; m < groups.size(); ++m) AppendGroupTriangles(files[f].Model, groups[m], true, &layer.Meshes[m]);
    }
    return problems;
}

struct Corners {
    float P[3][3];
};

Corners CornersOf(const Model& model, const ModelTriangle& triangle)
{
    Corners corners;
    for (int corner = 0; corner < 3; ++corner)
        for (int i = 0; i < 3; ++i) corners.P[corner][i] = model.Vertices[triangle.VertexIndices[corner]].Position[i];
    return corners;
}

float Length(const float a[3], const float b[3])
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Heron's formula in single precision; a degenerate triangle may come out as NaN.
float TriangleArea(const Corners& c)
{
    const float l1 = Length(c.P[0], c.P[1]), l2 = Length(c.P[0], c.P[2]), l3 = Length(c.P[1], c.P[2]);
    // Half the perimeter. Sides 3, 4 and 5 give s = 6 and an area of sqrt(6 * 3 * 2 * 1) = 6. For
    // a nearly flat triangle rounding can make one factor negative, and the root is then NaN.
    const float s = (l1 + l2 + l3) / 2;
    return std::sqrt(s * (s - l1) * (s - l2) * (s - l3));
}

float GrassWeight()
{
    // A remainder of 37 gives 0.37 and 100 gives 1. Zero is possible too, so three weights can sum
    // to nothing, which ScatterGrass has to handle.
    return static_cast<float>(GameRand() % 101) * 0.01f;
}

}  // namespace

std::string TrackFolder(int track)
{
    return "base/tracks/" + std::to_string(track) + "/";
}

int ScatterGrass(const Model& grass, QuadTreeModel* model, const std::string& file)
{
    // Only the lists before the first tree list are emptied; PlaceTrees empties the rest.
    for (int list = 0; list < kFirstTreeInstanceList; ++list) model->Instances[list].clear();
    std::vector<std::array<float, 3>> points;
    int skipped = 0;
    for (const ModelMesh& group : grass.Meshes) {
        for (int32_t t : group.TriangleList) {
            const Corners c = CornersOf(grass, grass.Triangles[t]);
            const float area = TriangleArea(c);
            if (std::isnan(area)) continue;   // no room: no point, as truncating NaN gives none
            // About 0.3 points per unit of area, and at least one: area 10 gives 3 + 1 = 4 points,
            // area 2 gives 1. The number stays a double until it has passed the limit, since a
            // huge area would not fit an int.
            const double wanted = std::trunc(double(area * 0.3f)) + 1;
            if (wanted > double(kMaxGrassPoints - points.size())) {
                // A triangle that does not fit is left out whole and draws no random numbers; a
                // smaller one after it may still fit.
                ++skipped;
                continue;
            }
            for (int k = 0; k < static_cast<int>(wanted); ++k) {
                // Separate initialisers run from left to right, which fixes which draw belongs to
                // which corner. Dividing by the sum keeps the point within the triangle: weights
                // 1, 0.5 and 0.5 count corner 0 for a half and the others for a quarter each.
                const float w1 = GrassWeight(), w2 = GrassWeight(), w3 = GrassWeight();
                const float sum = w1 + w2 + w3;
                std::array<float, 3> point;
                for (int i = 0; i < 3; ++i)
                    point[i] = sum > 0 ? (w1 * c.P[0][i] + w2 * c.P[1][i] + w3 * c.P[2][i]) / sum
                                       : (c.P[0][i] + c.P[1][i] + c.P[2][i]) / 3;
                points.push_back(point);
            }
        }
    }
    std::vector<TrackInstance>& list = model->Instances[kGrassInstanceList];
    list.reserve(points.size());
    // A second pass, so the scale draws come after those of all the positions; merging the loops
    // would change the grass grown from the same random sequence.
    for (const std::array<float, 3>& point : points) {
        TrackInstance instance{{point[0], point[1], point[2]}, 0, {0, 0, 0, 0}, 0};
        // Steps of 0.05: this scale runs from 0.8 to 1.1, the second from 0.7 to 1.1.
        instance.Scale = static_cast<float>(GameRand() % 7) * 0.05f + 0.8f;
        instance.SecondScale = static_cast<float>(GameRand() % 9) * 0.05f + 0.7f;
        list.push_back(instance);
    }
    if (skipped == 0) return 0;
    return Report(file, std::to_string(skipped) + " triangles would pass the limit of " + std::to_string(kMaxGrassPoints) +
                            " grass points and are skipped");
}

int PlaceTrees(const Model& trees, QuadTreeModel* model, const std::string& file)
{
    for (int list = kFirstTreeInstanceList; list < kTrackInstanceListCount; ++list) model->Instances[list].clear();
    int problems = 0;
    const int groups = std::min(trees.MeshCount(), kTreeGroupCount);
    if (trees.MeshCount() > kTreeGroupCount)
        problems += Report(file, "has " + std::to_string(trees.MeshCount()) + " groups; trees beyond group " +
                                     std::to_string(kTreeGroupCount - 1) + " are skipped");
    for (int g = 0; g < groups; ++g) {
        size_t markers = 0;
        for (int32_t t : trees.Meshes[g].TriangleList) {
            const Corners c = CornersOf(trees, trees.Triangles[t]);
            // Written as a negation so that a NaN length counts as a tree, just as in the placing
            // loop below. The two tests must stay alike for the reserved size to be exact.
            if (!(Length(c.P[0], c.P[1]) > kTreeMarkerLength)) ++markers;
        }
        model->Instances[kFirstTreeInstanceList + g].reserve(markers);
    }
    // Each tree carries the light point and length of the last light triangle before it, across
    // groups; trees before any light triangle carry zeros.
    float toLight[4] = {0, 0, 0, 0};
    for (int g = 0; g < groups; ++g) {
        for (int32_t t : trees.Meshes[g].TriangleList) {
            const Corners c = CornersOf(trees, trees.Triangles[t]);
            const float first = Length(c.P[0], c.P[1]);
            if (first > kTreeMarkerLength) {
                // A light triangle with a first edge of 12 gives its third corner and the length
                // 12 to the trees after it, until another light triangle comes. The order of
                // triangles in the file therefore matters.
                toLight[0] = c.P[2][0], toLight[1] = c.P[2][1], toLight[2] = c.P[2][2], toLight[3] = first;
                continue;
            }
            TrackInstance tree;
            // The tree stands at the centre of its marker triangle.
            for (int i = 0; i < 3; ++i) tree.Position[i] = (c.P[0][i] + c.P[1][i] + c.P[2][i]) / 3;
            // From 0.65 to 1.0 in steps of 0.05.
            tree.Scale = static_cast<float>(GameRand() % 8) * 0.05f + 0.65f;
            for (int i = 0; i < 4; ++i) tree.ToLightData[i] = toLight[i];
            tree.SecondScale = 1.0f;
            model->Instances[kFirstTreeInstanceList + g].push_back(tree);
        }
    }
    return problems;
}

int BuildCollisionMesh(Model& physic, QuadTreeModel* model, const std::string& file)
{
    // Changes the model, which is why it is not const here, and comes before the loop that reads
    // PhysicMaterialIndex.
    SetPhysicMaterialIndices(&physic);
    int problems = 0;
    if (physic.MeshCount() > kPhysicGroupCount)
        problems += Report(file, "has " + std::to_string(physic.MeshCount()) +
                                     " groups; those past the third are taken as off-road");
    TrackCollisionMesh& mesh = model->Collision;
    // Starts from an empty mesh, so loading again into the same model does not append to the old
    // one.
    mesh = TrackCollisionMesh();
    mesh.Points.reserve(physic.Vertices.size() * 3);
    // Vertices are copied in order and without gaps, three floats each, so vertex 5 takes floats
    // 15 to 17 and the triangles can keep their vertex numbers.
    for (const ModelVertex& vertex : physic.Vertices) mesh.Points.insert(mesh.Points.end(), vertex.Position, vertex.Position + 3);
    mesh.Triangles.reserve(physic.Triangles.size() * 3);
    mesh.MaterialIndices.reserve(physic.Triangles.size());
    for (const ModelTriangle& triangle : physic.Triangles) {
        for (int corner = 0; corner < 3; ++corner) mesh.Triangles.push_back(static_cast<uint32_t>(triangle.VertexIndices[corner]));
        const int32_t group = triangle.PhysicMaterialIndex;
        // Groups 0 to 2 keep their number; others, negative ones included, become 1, so the
        // narrowing to 16 bits loses nothing.
        mesh.MaterialIndices.push_back(static_cast<uint16_t>(group >= 0 && group < kPhysicGroupCount ? group : 1));
    }
    return problems;
}

int LoadTrackModelsFrom(QuadTreeModel* model, const std::string& folder, bool loadTextures)
{
    int problems = 0;
    problems += LoadSingleFileLayer(model->Layers[TrackLayerRoad], folder, "road_0.sbm", {"road_1.sbm", "road_2.sbm"},
                                    true, true);
    problems += LoadSingleFileLayer(model->Layers[TrackLayerLand], folder, "land_0.sbm", {"land_1.sbm"}, true, false);
    problems += LoadFourFileLayer(model->Layers[TrackLayerMap], folder, "map_");
    problems += LoadFourFileLayer(model->Layers[TrackLayerTrans], folder, "trans_");
    problems += LoadSingleFileLayer(model->Layers[TrackLayerShadows], folder, "shadows.sbm", {}, false, false);
    problems += LoadSingleFileLayer(model->Layers[TrackLayerReflections], folder, "reflections.sbm", {}, false, false);
    if (loadTextures) LoadMaterialTextures(model);
    {
        // Grass, then trees, and both draw from GameRand: swapping the blocks would change both.
        // The braces free each model before the next is read.
        LoadedModel grass;
        problems += LoadLayerFile(grass, folder, "grass.sbm");
        problems += ScatterGrass(grass.Model, model, grass.File);
    }
    {
        LoadedModel trees;
        problems += LoadLayerFile(trees, folder, "trees.sbm");
        problems += PlaceTrees(trees.Model, model, trees.File);
    }
    LoadedModel physic;
    problems += LoadLayerFile(physic, folder, "physic.sbm");
    problems += BuildCollisionMesh(physic.Model, model, physic.File);
    return problems;
}

void LoadTrackModels(QuadTreeModel* model, int track)
{
    // The problem count is dropped, as the lines are already on stderr and the track is used with
    // what could be loaded.
    LoadTrackModelsFrom(model, TrackFolder(track), true);
}

void LoadTrack(QuadTree* root, int depth, QuadTreeList* leaves, QuadTreeModel* model, int track)
{
    // Shared state, put back before Build so that each track starts from the same value.
    LeafCounter = -1;
    root->Build(depth);
    LoadTrackModels(model, track);
    if (!TestTrackGenerated) {
        std::string error;
        // The file is checked against the loaded layers, so the models must come first. On success
        // the partitioner is not run at all.
        if (LoadTrackQuadTrees(leaves, track, *model, &error)) return;
        Report(TrackQuadTreePath(track), error + "; the track is cut into leaves instead");
    }
    // Raised only while the partitioner runs. The release order lets a thread that reads the 1
    // with acquire also see the model written before it, and one that reads the later 0 see the
    // partitioner's results.
    GlNodeWorkActive.store(1, std::memory_order_release);
    root->PartitionTrack(leaves, *model);
    GlNodeWorkActive.store(0, std::memory_order_release);
    // Only a requested regeneration writes the file; leaves cut because it could not be used are
    // kept in memory alone.
    if (TestTrackGenerated && !SaveTrackQuadTrees(leaves, track))
        Report(TrackQuadTreePath(track), "cannot be written");
}
