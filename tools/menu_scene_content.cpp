// The showroom scene of base/menu/: the round floor the garage car stands on (road_0 with the
// coordinate sets of road_1 and road_2, each material with two pictures), the walls, glass and
// shadow models the start-up loads, the marker triangles of the showroom trees, and the
// landscape and world pictures the menus bind.
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "tools/content_builder.h"
#include "tools/content_pictures.h"
#include "tools/model_assembler.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kFloorSegments = 48;
// The first radius must be exactly 0, because MakeFloor closes that ring with single triangles.
// The last is also the scale FloorCorner uses for the second and third coordinate sets.
constexpr float kFloorRings[] = {0.0f, 12.0f, 30.0f, 60.0f};
constexpr float kWallRadius = 80.0f;
constexpr float kWallHeight = 30.0f;

// Turns polar coordinates into one floor corner, with a different mapping in each of the three
// sets; the normal keeps its default, straight up. The angle is used unwrapped, so the last
// segment runs its u from 47/48 to 1 and not back to 0.
AssembledCorner FloorCorner(float radius, float angle)
{
    AssembledCorner corner;
    const float x = radius * std::cos(angle), z = radius * std::sin(angle);
    corner.Position[0] = x, corner.Position[1] = 0, corner.Position[2] = z;
    corner.Uv[0][0] = x / 10, corner.Uv[0][1] = z / 10;                                   // tiles
    corner.Uv[1][0] = angle / (2 * kPi), corner.Uv[1][1] = radius / kFloorRings[3];      // rings of light
    // Lays one picture over the whole floor: x from -60 to 60 becomes 0 to 1, so x = 30 gives 30 /
    // 120 + 0.5 = 0.75.
    corner.Uv[2][0] = x / (2 * kFloorRings[3]) + 0.5f, corner.Uv[2][1] = z / (2 * kFloorRings[3]) + 0.5f;
    return corner;
}

// Rings of quads, wound to face up (+y) so that the floor survives face culling.
ModelAssembler MakeFloor()
{
    ModelAssembler floor;
    const int centre = floor.AddGroup(floor.AddMaterial("floor.tga", "floor_detail.tga"));
    const int outer = floor.AddGroup(floor.AddMaterial("floor_edge.tga", "floor_detail.tga"));
    for (int ring = 0; ring + 1 < static_cast<int>(std::size(kFloorRings)); ++ring)
        for (int k = 0; k < kFloorSegments; ++k) {
            // Neighbouring segments compute their common angle with the same expression, so their
            // corners get equal positions and the assembler can share the vertices.
            const float a0 = 2 * kPi * k / kFloorSegments, a1 = 2 * kPi * (k + 1) / kFloorSegments;
            const float r0 = kFloorRings[ring], r1 = kFloorRings[ring + 1];
            // Rings 0 and 1, out to radius 30, take the centre material; ring 2, from 30 to 60,
            // takes the edge material.
            const int group = ring < 2 ? centre : outer;
            // At the centre both inner corners of a quad would coincide and one of its triangles
            // would have no area, so a segment here is a single triangle. The floor has 48 + 96 +
            // 96 = 240 triangles.
            if (r0 == 0) {
                floor.AddTriangle(group, FloorCorner(0, a0), FloorCorner(r1, a1), FloorCorner(r1, a0));
            } else {
                floor.AddQuad(group, FloorCorner(r0, a0), FloorCorner(r0, a1), FloorCorner(r1, a1), FloorCorner(r1, a0));
            }
        }
    return floor;
}

// The inside of a cylinder round the floor.
ModelAssembler MakeWalls(const std::string& picture)
{
    ModelAssembler walls;
    const int group = walls.AddGroup(walls.AddMaterial(picture));
    for (int k = 0; k < kFloorSegments; ++k) {
        AssembledCorner corners[4];
        const float angles[2] = {2 * kPi * k / kFloorSegments, 2 * kPi * (k + 1) / kFloorSegments};
        for (int c = 0; c < 4; ++c) {
            // Corners 0 and 3 take the first angle, 1 and 2 the second, and 2 and 3 lie at the
            // top. Another order could turn the walls' backs to the floor.
            const float a = angles[c == 1 || c == 2], y = c >= 2 ? kWallHeight : 0;
            AssembledCorner& corner = corners[c];
            corner.Position[0] = kWallRadius * std::cos(a), corner.Position[1] = y, corner.Position[2] = kWallRadius * std::sin(a);
            corner.Normal[0] = -std::cos(a), corner.Normal[1] = 0, corner.Normal[2] = -std::sin(a);
            // The picture repeats eight times round the wall, once every six segments, and once
            // over the height.
            corner.Uv[0][0] = a / (2 * kPi) * 8, corner.Uv[0][1] = y / kWallHeight;
        }
        walls.AddQuad(group, corners[0], corners[1], corners[2], corners[3]);   // facing in
    }
    return walls;
}

// Glass panels standing round the floor.
ModelAssembler MakeGlass()
{
    ModelAssembler glass;
    const int group = glass.AddGroup(glass.AddMaterial("glass.tga"));
    for (int k = 0; k < 6; ++k) {
        // The panels stand between the floor's edge at 60 and the walls at 80. (tx, tz) is half
        // the width along the tangent: for k = 0 the panel is centred on x = 66 and runs from z =
        // -8 to z = 8.
        const float a = 2 * kPi * k / 6, r = 66, half = 8;
        const float cx = r * std::cos(a), cz = r * std::sin(a), tx = -std::sin(a) * half, tz = std::cos(a) * half;
        AssembledCorner corners[4];
        const float xs[4] = {cx - tx, cx + tx, cx + tx, cx - tx}, zs[4] = {cz - tz, cz + tz, cz + tz, cz - tz};
        for (int c = 0; c < 4; ++c) {
            corners[c].Position[0] = xs[c], corners[c].Position[1] = c >= 2 ? 12.0f : 0.0f, corners[c].Position[2] = zs[c];
            corners[c].Uv[0][0] = c == 1 || c == 2 ? 1.0f : 0.0f, corners[c].Uv[0][1] = c >= 2 ? 1.0f : 0.0f;
        }
        // Wound like the walls, so the front of a panel looks toward the centre.
        glass.AddQuad(group, corners[0], corners[1], corners[2], corners[3]);
    }
    return glass;
}

// A light triangle, then the marker triangles of a ring of trees outside the walls.
ModelAssembler MakeTreeMarkers()
{
    ModelAssembler trees;
    const int group = trees.AddGroup(trees.AddMaterial(""));
    AssembledCorner light[3];
    // Corner 0 stays at the origin. This triangle is added before the markers, which makes it
    // triangle 0 of the assembly.
    light[1].Position[0] = 2;
    light[2].Position[0] = 400, light[2].Position[1] = 800, light[2].Position[2] = 300;
    trees.AddTriangle(group, light[0], light[1], light[2]);
    for (int k = 0; k < 24; ++k) {
        // One tree every 15 degrees, at radii 95, 103 and 111 in turn.
        const float a = 2 * kPi * k / 24, r = 95 + 8 * (k % 3);
        AssembledCorner marker[3];
        // The offsets sum to zero on both axes, so the average of a marker's corners is the tree's
        // own position.
        const float offsets[3][2] = {{-0.5f, -0.3f}, {0.5f, -0.3f}, {0, 0.6f}};
        for (int c = 0; c < 3; ++c)
            marker[c].Position[0] = r * std::cos(a) + offsets[c][0], marker[c].Position[2] = r * std::sin(a) + offsets[c][1];
        trees.AddTriangle(group, marker[0], marker[1], marker[2]);
    }
    return trees;
}

}  // namespace

bool BuildMenuSceneContent(const std::string& baseDir)
{
    // Models and pictures are gathered in memory before the first write. The picture names listed
    // here must match those given to AddMaterial above.
    std::vector<ContentFile> files;
    const ModelAssembler floor = MakeFloor();
    // One floor is encoded three times, so the three files agree in vertices, triangles and groups
    // and differ in texture coordinates.
    for (int set = 0; set < 3; ++set) files.push_back({"road_" + std::to_string(set) + ".sbm", EncodeAssembledModel(floor, set)});
    files.push_back({"map.sbm", EncodeAssembledModel(MakeWalls("wall.tga"), 0)});
    files.push_back({"trans.sbm", EncodeAssembledModel(MakeGlass(), 0)});
    files.push_back({"shadows.sbm", EncodeAssembledModel(MakeWalls("wall.tga"), 0)});
    files.push_back({"trees.sbm", EncodeAssembledModel(MakeTreeMarkers(), 0)});
    files.push_back({"floor.tga", MakeNoisePicture(256, 901, {0.2f, 0.2f, 0.22f}, {0.45f, 0.45f, 0.5f}, 16).Encode(3)});
    files.push_back({"floor_edge.tga", MakeConcrete(128, 902).Encode(3)});
    files.push_back({"floor_detail.tga", MakeNoisePicture(128, 903, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 4).Encode(3)});
    files.push_back({"wall.tga", MakeNoisePicture(128, 904, {0.5f, 0.52f, 0.55f}, {0.75f, 0.77f, 0.8f}, 4).Encode(3)});
    files.push_back({"glass.tga", MakeNoisePicture(64, 905, {0.6f, 0.7f, 0.8f, 0.35f}, {0.8f, 0.9f, 1.0f, 0.4f}, 2).Encode(4)});
    AddWorldPictures(950, &files);

    const std::string folder = baseDir + "/menu/";
    if (!PlatformCreateFolder(folder)) return false;
    // Stops at the first failed write; files already written stay in the folder.
    for (const auto& [name, bytes] : files)
        if (!PlatformWriteFileAtomically(folder + name, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "build_content: cannot write %s%s\n", folder.c_str(), name.c_str());
            return false;
        }
    return true;
}
