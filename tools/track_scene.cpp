/*
 * Builds the 3D scene of one track from its finished centreline: meshes, collision, pictures and
 * marker points, all as named files in memory. BuildTrackScene drives it: a Terrain fixes the
 * ground heights first, then the Add functions walk the lap samples or draw random places and
 * append to the assemblers held together in TrackModels. Much geometry goes into several
 * assemblers at once, so what is drawn, what casts shadows and what a car hits stay aligned.
 * Objects placed early are remembered, so that later ones keep clear of them. Only when all the
 * geometry is complete are the assemblers encoded into files and the pictures they name added.
 */
#include "tools/track_scene.h"

#include <algorithm>
#include <cmath>

#include "tools/content_pictures.h"
#include "tools/content_random.h"
#include "tools/model_assembler.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLandHeight = -0.15f;   // ground and run-off lie just below the road surface
constexpr float kGridMin = -1480.0f;    // the land and the collision mesh end inside the track square
constexpr int kGridCells = 50;
// 2 x 1480 / 50 = 59.2 units a cell, so a cell's diagonal is about 83.7; the flat band in
// Terrain::HeightFor depends on that figure.
constexpr float kGridStep = -2 * kGridMin / kGridCells;
constexpr float kKerbWidth = 3.0f;
// Past the run-off at 72 but still on flat ground, which lasts to 102, so barriers can stand at
// kLandHeight without asking the terrain. kWallOffset keeps to the same range.
constexpr float kBarrierOffset = 76.0f;
constexpr float kWallOffset = 74.0f;
// 15 units inside the collision boundary at 1480, so the trees stand in front of it.
constexpr float kTreelineEdge = 1465.0f;
constexpr float kSunPoint[3] = {700.0f, 1400.0f, 500.0f};

// Groups of the collision mesh: the wheels tell road from off-road by their friction.
enum PhysicGroup { PhysicRoad = 0, PhysicOffRoad = 1, PhysicWalls = 2 };

struct Vec {
    float x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }

Vec Cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A vector of zero length gives straight up instead of a division by zero, so degenerate pieces
// still get a usable normal.
Vec Normalised(Vec v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0 ? v * (1.0f / length) : Vec{0, 1, 0};
}

// Eases from 0 at edge0 to 1 at edge1 with no slope at either end. With edges 102 and 126, x = 108
// gives t = 0.25 and a result of about 0.16. The edges must differ.
float SmoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A corner carries three sets of texture coordinates; those not given are zero. AddModelFile later
// picks which one set goes into a file.
AssembledCorner Corner(Vec p, Vec n, float s0, float t0, float s1 = 0, float t1 = 0, float s2 = 0, float t2 = 0)
{
    AssembledCorner corner;
    corner.Position[0] = p.x, corner.Position[1] = p.y, corner.Position[2] = p.z;
    corner.Normal[0] = n.x, corner.Normal[1] = n.y, corner.Normal[2] = n.z;
    corner.Uv[0][0] = s0, corner.Uv[0][1] = t0;
    corner.Uv[1][0] = s1, corner.Uv[1][1] = t1;
    corner.Uv[2][0] = s2, corner.Uv[2][1] = t2;
    return corner;
}

Vec PositionOf(const AssembledCorner& c)
{
    return {c.Position[0], c.Position[1], c.Position[2]};
}

// The quad a-b-c-d wound so that its face looks along facing (the side drawn and the side a
// wheel lands on).
void AddFacingQuad(ModelAssembler& model, int group, AssembledCorner a, AssembledCorner b, AssembledCorner c,
                   AssembledCorner d, Vec facing)
{
    // The winding is judged from a, b and c alone, so the quad should be close to flat. Swapping b
    // and d reverses the order but keeps a first and leaves the same outline; each corner carries
    // its own coordinates, so the picture stays in place.
    const Vec geometric = Cross(PositionOf(b) - PositionOf(a), PositionOf(c) - PositionOf(a));
    if (Dot(geometric, facing) < 0) std::swap(b, d);
    model.AddQuad(group, a, b, c, d);
}

// The same rule for a triangle. The swap may change which corner comes second, so callers that
// depend on corner order must not use this one.
void AddFacingTriangle(ModelAssembler& model, int group, AssembledCorner a, AssembledCorner b, AssembledCorner c,
                       Vec facing)
{
    const Vec geometric = Cross(PositionOf(b) - PositionOf(a), PositionOf(c) - PositionOf(a));
    if (Dot(geometric, facing) < 0) std::swap(b, c);
    model.AddTriangle(group, a, b, c);
}

// Unit length, since the tangent is. Heading along +z, left is +x. Offsets along it therefore
// match the sign of Curvature, which is above 0 for a left turn.
Vec LeftOf(const LayoutSample& s)
{
    return {s.TangentZ, 0, -s.TangentX};
}

Vec CentreOf(const LayoutSample& s, float y = 0)
{
    return {s.X, y, s.Z};
}

// An upright box without a floor, standing on base; axis gives its length direction.
void AddBox(ModelAssembler& model, int group, Vec base, float yaw, float length, float width, float height,
            float uvPerUnit)
{
    // a runs along the length and b across it, so yaw is measured from +x towards +z; callers get
    // it as atan2(z, x) of the wanted direction.
    const Vec a = {std::cos(yaw), 0, std::sin(yaw)}, b = {-std::sin(yaw), 0, std::cos(yaw)}, up = {0, height, 0};
    const Vec corners[4] = {base - a * (length / 2) - b * (width / 2), base + a * (length / 2) - b * (width / 2),
                            base + a * (length / 2) + b * (width / 2), base - a * (length / 2) + b * (width / 2)};
    const float sizes[4] = {length, width, length, width};
    for (int side = 0; side < 4; ++side) {
        const Vec p = corners[side], q = corners[(side + 1) % 4];
        // The corners run round the base in a fixed order, so this cross product, negated, points
        // away from the box on each side. At yaw 0 the first side lies at -width / 2 in z and gets
        // (0, 0, -1).
        const Vec outward = Normalised(Cross(q - p, Vec{0, 1, 0}) * -1.0f);
        const float s = sizes[side] * uvPerUnit, t = height * uvPerUnit;
        AddFacingQuad(model, group, Corner(p, outward, 0, 0), Corner(q, outward, s, 0), Corner(q + up, outward, s, t),
                      Corner(p + up, outward, 0, t), outward);
    }
    const Vec top = {0, 1, 0};
    AddFacingQuad(model, group, Corner(corners[0] + up, top, 0, 0), Corner(corners[1] + up, top, length * uvPerUnit, 0),
                  Corner(corners[2] + up, top, length * uvPerUnit, width * uvPerUnit),
                  Corner(corners[3] + up, top, 0, width * uvPerUnit), top);
}

// Two crossed upright quads, cut out by the tree picture; lit from above.
void AddTreeQuads(ModelAssembler& model, int group, Vec base, float angle, float height)
{
    const float width = height * 0.6f;
    const Vec up = {0, 1, 0};
    for (int quad = 0; quad < 2; ++quad) {
        // The second quad is turned by a quarter circle, so the tree shows some width from
        // whichever side it is seen.
        const float a = angle + quad * kPi / 2;
        const Vec along = {std::cos(a) * width / 2, 0, std::sin(a) * width / 2}, top = {0, height, 0};
        model.AddQuad(group, Corner(base - along, up, 0, 0), Corner(base + along, up, 1, 0),
                      Corner(base + along + top, up, 1, 1), Corner(base - along + top, up, 0, 1));
    }
}

// The ground: a height field over the whole square, flat at the road and its run-off, banked
// beyond, with low hills far from the lap.
class Terrain {
public:
    Terrain(const TrackLayout& layout, int track)
    {
        // Each random step seeds its own generator from its own constant plus the track number, so
        // a change in the number of draws in one step does not move the objects of another.
        ContentRandom random(0x6c616e64u + track);
        BankHeight = random.Uniform(2.5f, 5.0f);
        HillPhaseX = random.Uniform(0, 2 * kPi);
        HillPhaseZ = random.Uniform(0, 2 * kPi);
        Heights.resize((kGridCells + 1) * (kGridCells + 1));
        Distances.resize(Heights.size());
        for (int j = 0; j <= kGridCells; ++j)
            for (int i = 0; i <= kGridCells; ++i) {
                // Distances are kept beside the heights because AddLand needs them again to choose
                // the ground picture for each cell.
                const float x = GridX(i), z = GridX(j), d = DistanceToCentreline(layout, x, z);
                Distances[Index(i, j)] = d;
                Heights[Index(i, j)] = HeightFor(x, z, d);
            }
    }

    static float GridX(int i) { return kGridMin + i * kGridStep; }
    static int Index(int i, int j) { return j * (kGridCells + 1) + i; }

    float Height(int i, int j) const { return Heights[Index(i, j)]; }
    float Distance(int i, int j) const { return Distances[Index(i, j)]; }

    // Bilinear between the grid points: close to the drawn triangles, good for standing things on.
    float HeightAt(float x, float z) const
    {
        // The upper limit stays just under 50, so i is at most 49 and i + 1 is still a grid point.
        // Places outside the grid take the height at its edge.
        const float gx = std::clamp((x - kGridMin) / kGridStep, 0.0f, float(kGridCells) - 0.001f);
        const float gz = std::clamp((z - kGridMin) / kGridStep, 0.0f, float(kGridCells) - 0.001f);
        const int i = static_cast<int>(gx), j = static_cast<int>(gz);
        const float fx = gx - i, fz = gz - j;
        const float a = Height(i, j), b = Height(i + 1, j), c = Height(i, j + 1), d = Height(i + 1, j + 1);
        return (a + (b - a) * fx) * (1 - fz) + (c + (d - c) * fx) * fz;
    }

    // Slopes come from the neighbours on both sides, with the indexes held inside the grid at its
    // border. Flat ground gives straight up.
    Vec Normal(int i, int j) const
    {
        const float dx = Height(std::min(i + 1, kGridCells), j) - Height(std::max(i - 1, 0), j);
        const float dz = Height(i, std::min(j + 1, kGridCells)) - Height(i, std::max(j - 1, 0));
        return Normalised({-dx / (2 * kGridStep), 1, -dz / (2 * kGridStep)});
    }

private:
    // Flat out past the road's edge by more than a grid diagonal, so that no ground triangle
    // under the road rises through it.
    float HeightFor(float x, float z, float d) const
    {
        // The bank rises between 102 and 126 from the centreline and is gone again by 185. Its
        // start matters: half a road, a kerb and a cell diagonal make 14.7 + 3 + 83.7 = 101.4, so
        // a triangle touching road or kerb has all its corners on the flat.
        const float bank = BankHeight * SmoothStep(102, 126, d) * (1 - SmoothStep(140, 185, d));
        // The + 1 keeps the wave between 0 and 2, so hills add 0 to 5 units and never dig below
        // kLandHeight. They begin at 200, after the bank has ended, so the two do not add up and
        // the ground stays under 5.
        const float hills = 2.5f * (std::sin(x / 190 + HillPhaseX) * std::cos(z / 230 + HillPhaseZ) + 1) * SmoothStep(200, 320, d);
        return kLandHeight + bank + hills;
    }

    float BankHeight, HillPhaseX, HillPhaseZ;
    std::vector<float> Heights, Distances;
};

// The assemblers being filled and the group numbers inside them. The Add functions append to
// these, so the groups must exist before the first of them runs; the constructor sees to that.
struct TrackModels {
    ModelAssembler Road, Land, Map, Trans, Shadows, Reflections, Grass, Trees, Physic;
    int RoadAsphalt, RoadKerb, LandGround, LandRunOff, MapBarrier, MapContainer, TransTreeline, TransTreeA, TransTreeB,
        ShadowTreeA, ShadowTreeB, ShadowSolid, ReflectionHorizon, GrassPatches, TreeGroupA, TreeGroupB;

    TrackModels()
    {
        // The picture names here must match those AddPictures writes, and the order of the Map and
        // Trans groups must match the lists given to EmptyGroupsLike.
        RoadAsphalt = Road.AddGroup(Road.AddMaterial("road.tga", "road_detail.tga"));
        RoadKerb = Road.AddGroup(Road.AddMaterial("kerb.tga", "kerb_detail.tga"));
        LandGround = Land.AddGroup(Land.AddMaterial("ground.tga"));
        LandRunOff = Land.AddGroup(Land.AddMaterial("runoff.tga"));
        MapBarrier = Map.AddGroup(Map.AddMaterial("barrier.tga"));
        MapContainer = Map.AddGroup(Map.AddMaterial("container.tga"));
        // The last two transparency materials are drawn as trees.
        TransTreeline = Trans.AddGroup(Trans.AddMaterial("treeline.tga"));
        TransTreeA = Trans.AddGroup(Trans.AddMaterial("tree_a.tga"));
        TransTreeB = Trans.AddGroup(Trans.AddMaterial("tree_b.tga"));
        ShadowTreeA = Shadows.AddGroup(Shadows.AddMaterial("tree_a.tga"));
        ShadowTreeB = Shadows.AddGroup(Shadows.AddMaterial("tree_b.tga"));
        ShadowSolid = Shadows.AddGroup(Shadows.AddMaterial("barrier.tga"));
        ReflectionHorizon = Reflections.AddGroup(Reflections.AddMaterial("horizon.tga"));
        GrassPatches = Grass.AddGroup(Grass.AddMaterial(""));
        TreeGroupA = Trees.AddGroup(Trees.AddMaterial(""));
        TreeGroupB = Trees.AddGroup(Trees.AddMaterial(""));
        // Added in the order of PhysicGroup, because callers pass those values directly as group
        // numbers. A new kind of surface has to be added at the same place in both.
        for (int group = PhysicRoad; group <= PhysicWalls; ++group) Physic.AddGroup(Physic.AddMaterial(""));
    }
};

// Texture repeats along the lap, rounded so the coordinates meet where the lap closes.
float RepeatLength(float lapLength, float wanted)
{
    // A lap of 2500 with a wanted length of 24 gives 104.2 repeats, rounded to 104, so each
    // becomes 24.04 long. The minimum of one repeat avoids a division by zero on a lap much
    // shorter than the wanted length.
    return lapLength / std::max(1.0f, std::round(lapLength / wanted));
}

void AddRoad(const TrackLayout& layout, TrackModels& models)
{
    const std::vector<LayoutSample>& s = layout.Samples;
    const size_t n = s.size();
    const float asphalt = RepeatLength(layout.Length, 24), markings = RepeatLength(layout.Length, 192);
    const Vec up = {0, 1, 0};
    auto corner = [&](size_t i, float across, float distance) {
        // across runs from 0 at the left edge to 1 at the right: 0 gives an offset of
        // +kRoadHalfWidth, 1 gives the negative.
        const Vec p = CentreOf(s[i]) + LeftOf(s[i]) * ((0.5f - across) * 2 * kRoadHalfWidth);
        // The three sets are the asphalt, the markings at their own longer repeat, and the place
        // in the 3000-unit track square mapped to 0..1, where x = 0 gives 0.5. They become road_0,
        // road_1 and road_2.
        return Corner(p, up, across, distance / asphalt, across, distance / markings, p.x / 3000 + 0.5f, p.z / 3000 + 0.5f);
    };
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // The closing quad ends at the full lap length, not at the 0 of sample 0; otherwise the
        // whole lap's worth of texture would run backwards across that one quad.
        const float d0 = s[i].Distance, d1 = j == 0 ? layout.Length : s[j].Distance;
        const AssembledCorner a = corner(i, 0, d0), b = corner(i, 1, d0), c = corner(j, 1, d1), d = corner(j, 0, d1);
        AddFacingQuad(models.Road, models.RoadAsphalt, a, b, c, d, up);
        AddFacingQuad(models.Physic, PhysicRoad, a, b, c, d, up);
    }
}

// Kerbs on the inside of every corner tighter than a radius of 150.
void AddKerbs(const TrackLayout& layout, TrackModels& models)
{
    const std::vector<LayoutSample>& s = layout.Samples;
    const int n = static_cast<int>(s.size());
    // +1 for a kerb on the left, -1 for one on the right, 0 for none: the inside of the turn at
    // each sample.
    std::vector<int> side(n, 0);
    for (int i = 0; i < n; ++i)
        if (std::fabs(s[i].Curvature) > 1.0f / 150) side[i] = s[i].Curvature > 0 ? 1 : -1;
    std::vector<int> widened = side;
    // Kerbs reach three samples, about 18 units, beyond the turn at both ends. Reading from side
    // and writing to widened stops the growth from feeding itself round the lap. Where two turns
    // are close, the first kerb found from three samples back wins. The double remainder wraps
    // negative indexes: with n = 400, -2 becomes 398.
    for (int i = 0; i < n; ++i)
        for (int k = -3; k <= 3; ++k)
            if (side[((i + k) % n + n) % n] != 0 && widened[i] == 0) widened[i] = side[((i + k) % n + n) % n];
    const float stripes = RepeatLength(layout.Length, 4);
    const Vec up = {0, 1, 0};
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // A quad needs the same side at both ends; joining a left kerb to a right one would lay it
        // across the road.
        if (widened[i] == 0 || widened[i] != widened[j]) continue;
        const float d0 = s[i].Distance, d1 = j == 0 ? layout.Length : s[j].Distance;
        const float sign = static_cast<float>(widened[i]);
        auto corner = [&](int k, float offset, float across, float distance) {
            const Vec p = CentreOf(s[k]) + LeftOf(s[k]) * (sign * offset);
            // The first two sets are equal, so the stripes and the grime over them repeat
            // together, about every 4 units. The world set matches the road's, as both share the
            // same files.
            return Corner(p, up, across, distance / stripes, across, distance / stripes, p.x / 3000 + 0.5f, p.z / 3000 + 0.5f);
        };
        const AssembledCorner a = corner(i, kRoadHalfWidth, 0, d0), b = corner(i, kRoadHalfWidth + kKerbWidth, 1, d0),
                              c = corner(j, kRoadHalfWidth + kKerbWidth, 1, d1), d = corner(j, kRoadHalfWidth, 0, d1);
        AddFacingQuad(models.Road, models.RoadKerb, a, b, c, d, up);
        // Kerbs count as road for the wheels, so cutting a corner over one costs no grip.
        AddFacingQuad(models.Physic, PhysicRoad, a, b, c, d, up);
    }
}

void AddLand(const Terrain& terrain, TrackModels& models)
{
    const Vec up = {0, 1, 0};
    auto corner = [&](int i, int j) {
        const float x = Terrain::GridX(i), z = Terrain::GridX(j);
        // The first set repeats the ground picture once per cell; the second spreads one picture
        // over the whole track square, as the third set does on the road.
        return Corner({x, terrain.Height(i, j), z}, terrain.Normal(i, j), x / kGridStep, z / kGridStep,
                      x / 3000 + 0.5f, z / 3000 + 0.5f);
    };
    for (int j = 0; j < kGridCells; ++j)
        for (int i = 0; i < kGridCells; ++i) {
            // One corner within the run-off radius is enough to give the whole cell the run-off
            // picture, so the border between the two pictures follows the grid lines.
            const float nearest = std::min({terrain.Distance(i, j), terrain.Distance(i + 1, j), terrain.Distance(i, j + 1),
                                            terrain.Distance(i + 1, j + 1)});
            const int group = nearest < kRunOffRadius ? models.LandRunOff : models.LandGround;
            const AssembledCorner a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
            AddFacingQuad(models.Land, group, a, b, c, d, up);
            // The ground also runs on beneath the road as off-road surface. It lies 0.15 lower
            // there, so a wheel coming down meets the road first.
            AddFacingQuad(models.Physic, PhysicOffRoad, a, b, c, d, up);
        }
}

// Concrete barriers along the outside of the hairpins, at the foot of the bank.
void AddBarriers(const TrackLayout& layout, TrackModels& models)
{
    const std::vector<LayoutSample>& s = layout.Samples;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Both ends must be tighter than a radius of 90, so a barrier is not started or ended by a
        // single bent sample.
        if (std::fabs(s[i].Curvature) < 1.0f / 90 || std::fabs(s[j].Curvature) < 1.0f / 90) continue;
        // A left turn has its outside on the right, hence the opposite sign to the kerbs.
        const float outside = s[i].Curvature > 0 ? -1.0f : 1.0f;
        const Vec p = CentreOf(s[i], kLandHeight) + LeftOf(s[i]) * (outside * kBarrierOffset);
        const Vec q = CentreOf(s[j], kLandHeight) + LeftOf(s[j]) * (outside * kBarrierOffset);
        const Vec middle = (p + q) * 0.5f;
        // The middle of a piece should be about 76 from the lap. Less than 70 means another part
        // of the lap runs closer by, and a barrier there would stand in its run-off.
        if (DistanceToCentreline(layout, middle.x, middle.z) < kBarrierOffset - 6) continue;
        const Vec along = q - p;
        const float length = std::sqrt(Dot(along, along));
        const float yaw = std::atan2(along.z, along.x);
        // The extra 0.2 makes neighbouring boxes overlap so no slits open between them. Each
        // length is measured, not assumed: outside a turn of radius 40, samples 6 apart spread to
        // 6 x 116 / 40 = 17.4.
        AddBox(models.Map, models.MapBarrier, middle, yaw, length + 0.2f, 1.0f, 1.3f, 0.25f);
        AddBox(models.Shadows, models.ShadowSolid, middle, yaw, length + 0.2f, 1.0f, 1.3f, 0.25f);
        AddBox(models.Physic, PhysicWalls, middle, yaw, length + 0.2f, 1.0f, 1.3f, 0.25f);
    }
}

// One side of the walled track: the road's edge moved out, with the folds on the inside of
// tight turns left out.
std::vector<Vec> WallLine(const TrackLayout& layout, float side)
{
    std::vector<Vec> line;
    for (const LayoutSample& sample : layout.Samples) {
        const Vec p = CentreOf(sample, kLandHeight) + LeftOf(sample) * (side * kWallOffset);
        // In a left turn of radius 40, a point 74 to the left lands 34 beyond the turn's centre,
        // and such lines fold over themselves. Points nearer than 73 to some part of the lap are
        // dropped, which also keeps the wall off neighbouring stretches. The rest stay in lap
        // order.
        if (DistanceToCentreline(layout, p.x, p.z) >= kWallOffset - 1) line.push_back(p);
    }
    return line;
}

void AddWalls(const TrackLayout& layout, TrackModels& models)
{
    const Vec height = {0, 2.0f, 0};
    for (float side : {1.0f, -1.0f}) {
        const std::vector<Vec> line = WallLine(layout, side);
        for (size_t k = 0; k < line.size(); ++k) {
            const Vec p = line[k], q = line[(k + 1) % line.size()];
            const Vec along = q - p;
            // Dropped points are bridged by a straight piece, but a gap over 150 is left open, as
            // a piece that long could cut across something else. The squares are compared to save
            // the root.
            if (Dot(along, along) > 150 * 150) continue;
            const Vec facing = Normalised(Cross(Vec{0, 1, 0}, along));
            // One repeat every 4 units along the wall; the 2 units of height therefore take half
            // the picture, which keeps its proportions.
            const float s = std::sqrt(Dot(along, along)) / 4;
            // Drawn once for each direction with its own normal, so the wall is visible and lit
            // from either side.
            for (float face : {1.0f, -1.0f})
                AddFacingQuad(models.Map, models.MapBarrier, Corner(p, facing * face, 0, 0), Corner(q, facing * face, s, 0),
                              Corner(q + height, facing * face, s, 0.5f), Corner(p + height, facing * face, 0, 0.5f),
                              facing * face);
            AddFacingQuad(models.Physic, PhysicWalls, Corner(p, facing, 0, 0), Corner(q, facing, 0, 0),
                          Corner(q + height, facing, 0, 0), Corner(p + height, facing, 0, 0), facing);
        }
    }
}

// The edge of the world: walls no car gets over, hidden behind the tree line.
void AddBoundary(TrackModels& models)
{
    const float edge = kGridMin + kGridCells * kGridStep;
    // The walls start at -5, below the lowest ground at -0.15, and reach 25, well above the land's
    // highest point of under 5, so no gap opens along the bottom.
    const Vec corners[4] = {{kGridMin, -5, kGridMin}, {edge, -5, kGridMin}, {edge, -5, edge}, {kGridMin, -5, edge}};
    const Vec height = {0, 30, 0};
    for (int k = 0; k < 4; ++k) {
        const Vec p = corners[k], q = corners[(k + 1) % 4];
        const Vec inward = Normalised(Cross(Vec{0, 1, 0}, q - p)) * -1.0f;
        const Vec middle = (p + q) * 0.5f;
        // The square is centred on the origin, so the vector to a side's middle points outward.
        // Whatever sign the cross product had, the direction against that vector is chosen.
        const Vec towardCentre = Dot(inward, middle) < 0 ? inward : inward * -1.0f;
        AddFacingQuad(models.Physic, PhysicWalls, Corner(p, towardCentre, 0, 0), Corner(q, towardCentre, 0, 0),
                      Corner(q + height, towardCentre, 0, 0), Corner(p + height, towardCentre, 0, 0), towardCentre);
    }
}

// Quads of the tree line round the edge of the square, facing in, into one layer group.
void AddTreeline(const Terrain& terrain, ModelAssembler& model, int group)
{
    constexpr float kWidth = 40.0f, kHeight = 35.0f;
    // 2930 / 40 gives 73 whole pieces, each then stretched to about 40.1, so the row ends exactly
    // at the corner.
    const int pieces = static_cast<int>(2 * kTreelineEdge / kWidth);
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < pieces; ++k) {
            const float a = -kTreelineEdge + k * (2 * kTreelineEdge / pieces), b = a + 2 * kTreelineEdge / pieces;
            Vec p, q, facing;
            switch (side) {
            case 0: p = {a, 0, -kTreelineEdge}, q = {b, 0, -kTreelineEdge}, facing = {0, 0, 1}; break;
            case 1: p = {kTreelineEdge, 0, a}, q = {kTreelineEdge, 0, b}, facing = {-1, 0, 0}; break;
            case 2: p = {b, 0, kTreelineEdge}, q = {a, 0, kTreelineEdge}, facing = {0, 0, -1}; break;
            default: p = {-kTreelineEdge, 0, b}, q = {-kTreelineEdge, 0, a}, facing = {1, 0, 0}; break;
            }
            // Sunk by 1 because the ground between the two ends of a piece can dip below the
            // straight line joining them.
            p.y = terrain.HeightAt(p.x, p.z) - 1.0f;
            q.y = terrain.HeightAt(q.x, q.z) - 1.0f;
            const Vec up = {0, kHeight, 0};
            AddFacingQuad(model, group, Corner(p, facing, 0, 0), Corner(q, facing, 1, 0), Corner(q + up, facing, 1, 1),
                          Corner(p + up, facing, 0, 1), facing);
        }
}

// The ground circle an object takes up, shared by containers and trees.
struct Placed {
    float x, z, radius;
};

// Circles may touch but not overlap. The scan covers all objects placed so far, so the order of
// placing decides who gets the room.
bool FarFromAll(const std::vector<Placed>& placed, float x, float z, float radius)
{
    for (const Placed& p : placed)
        if (std::hypot(p.x - x, p.z - z) < p.radius + radius) return false;
    return true;
}

void AddContainers(int track, const TrackLayout& layout, const Terrain& terrain, TrackModels& models,
                   std::vector<Placed>* placed)
{
    ContentRandom random(0x626f78u + track);
    // 8 to 14 containers depending on the track. The limit on tries ends the search when room is
    // scarce, so fewer may be made.
    const int wanted = 8 + track % 7;
    for (int tries = 0, made = 0; tries < 400 && made < wanted; ++tries) {
        const float x = random.Uniform(-1380, 1380), z = random.Uniform(-1380, 1380);
        // At 260 from the centreline the containers stand beyond the bank, among the low hills.
        if (DistanceToCentreline(layout, x, z) < 260 || !FarFromAll(*placed, x, z, 12)) continue;
        const float yaw = random.Uniform(0, kPi);
        // The lowest ground at the middle and at four points around it, less 0.3, so that no
        // corner of the box hangs in the air on a slope.
        float base = terrain.HeightAt(x, z);
        for (float dx : {-8.0f, 8.0f})
            for (float dz : {-8.0f, 8.0f}) base = std::min(base, terrain.HeightAt(x + dx, z + dz));
        const Vec at = {x, base - 0.3f, z};
        AddBox(models.Map, models.MapContainer, at, yaw, 14, 5.5f, 6, 1.0f / 14);
        AddBox(models.Shadows, models.ShadowSolid, at, yaw, 14, 5.5f, 6, 1.0f / 14);
        AddBox(models.Physic, PhysicWalls, at, yaw, 14, 5.5f, 6, 1.0f / 14);
        // The box is 14 by 5.5, so its corners are about 7.5 from the middle, inside a circle of
        // 10 at any yaw.
        placed->push_back({x, z, 10});
        ++made;
    }
}

// A marker triangle whose centroid is the tree's foot and whose first edge is 1 unit long.
void AddTreeMarker(ModelAssembler& trees, int group, Vec foot)
{
    // The offsets add up to zero in x (-0.5 + 0.5 + 0) and z (-0.3 - 0.3 + 0.6), so the centroid
    // is the foot, and a change of winding does not move it.
    const Vec up = {0, 1, 0};
    AddFacingTriangle(trees, group, Corner(foot + Vec{-0.5f, 0, -0.3f}, up, 0, 0), Corner(foot + Vec{0.5f, 0, -0.3f}, up, 1, 0),
                      Corner(foot + Vec{0, 0, 0.6f}, up, 0.5f, 1), up);
}

// The light triangle that opens a tree group: its third corner is the point the trees are lit
// from, its first edge longer than a marker's.
void AddTreeLight(ModelAssembler& trees, int group)
{
    const Vec up = {0, 1, 0};
    // Added without the facing check, since that could swap the second and third corners and the
    // light point must stay third.
    trees.AddTriangle(group, Corner({0, 0, 0}, up, 0, 0), Corner({2, 0, 0}, up, 1, 0),
                      Corner({kSunPoint[0], kSunPoint[1], kSunPoint[2]}, up, 0, 1));
}

void AddTrees(int track, const TrackLayout& layout, const Terrain& terrain, TrackModels& models,
              std::vector<Placed>* placed)
{
    ContentRandom random(0x74726565u + track);
    // Both lights go in before any marker, as the light has to be the first triangle of its group.
    // They are added even if no tree of that kind follows.
    AddTreeLight(models.Trees, models.TreeGroupA);
    AddTreeLight(models.Trees, models.TreeGroupB);
    const int groves = 22 + track % 5;
    for (int grove = 0; grove < groves; ++grove) {
        float cx = 0, cz = 0;
        bool found = false;
        for (int tries = 0; tries < 100 && !found; ++tries) {
            cx = random.Uniform(-1400, 1400), cz = random.Uniform(-1400, 1400);
            const float d = DistanceToCentreline(layout, cx, cz);
            // Near enough to be seen from the road, far enough that the grove starts on or behind
            // the bank. A grove without such a centre after 100 tries is left out.
            found = d > 130 && d < 650;
        }
        if (!found) continue;
        const int kind = random.Int(0, 1);
        const int count = random.Int(6, 14);
        for (int t = 0, tries = 0; t < count && tries < 60; ++tries) {
            const float x = cx + random.Uniform(-45, 45), z = cz + random.Uniform(-45, 45);
            // Keeps trees inside the tree line at 1465, since a grove may start close to the edge.
            if (std::fabs(x) > 1440 || std::fabs(z) > 1440) continue;
            // Checked again for each tree because it may stand up to 45 in x and z from its
            // grove's centre, which could bring it too close to the road.
            if (DistanceToCentreline(layout, x, z) < 100 || !FarFromAll(*placed, x, z, 4.5f)) continue;
            const Vec foot = {x, terrain.HeightAt(x, z) - 0.3f, z};
            const float height = random.Uniform(18, 30), angle = random.Uniform(0, kPi);
            // The picture, the shadow and the marker all use the same kind, foot and, where it
            // applies, angle. They describe one tree and must change together.
            AddTreeQuads(models.Trans, kind ? models.TransTreeB : models.TransTreeA, foot, angle, height);
            AddTreeQuads(models.Shadows, kind ? models.ShadowTreeB : models.ShadowTreeA, foot, angle, height);
            AddTreeMarker(models.Trees, kind ? models.TreeGroupB : models.TreeGroupA, foot);
            // Only a thin upright box is solid, so cars can pass beneath the branches.
            AddBox(models.Physic, PhysicWalls, foot, angle, 1.4f, 1.4f, 6, 0.25f);
            placed->push_back({x, z, 4.5f});
            ++t;
        }
    }
}

// Tufts in the run-off, each good for ten grass points, well within the budget.
void AddGrassPatches(int track, const TrackLayout& layout, TrackModels& models)
{
    constexpr float kSide = 8.8f;   // area about 33.5: trunc(33.5 x 0.3) + 1 = 11 points
    constexpr int kPatches = 650;
    ContentRandom random(0x67726173u + track);
    const Vec up = {0, 1, 0};
    for (int patch = 0, tries = 0; patch < kPatches && tries < kPatches * 4; ++tries) {
        const LayoutSample at = SampleAtDistance(layout, random.Uniform(0, layout.Length));
        const float side = random.Int(0, 1) ? 1.0f : -1.0f;
        // The farthest centre at 66 plus the triangle's reach of about 5.1 stays within the
        // run-off radius of 72. The ground is flat there, so kLandHeight is its true height.
        const Vec centre = CentreOf(at, kLandHeight) + LeftOf(at) * (side * random.Uniform(kRoadHalfWidth + kKerbWidth + 1, 66));
        // The offset is measured from one sample only; inside a tight turn the same place may lie
        // on another part of the road, so the distance to the whole lap is tested too.
        if (DistanceToCentreline(layout, centre.x, centre.z) < kRoadHalfWidth + kKerbWidth + 0.5f) continue;
        const float angle = random.Uniform(0, 2 * kPi);
        AssembledCorner corners[3];
        for (int k = 0; k < 3; ++k) {
            // An equilateral triangle with side kSide has its corners at kSide / sqrt(3), about
            // 5.08, from the centre.
            const float a = angle + k * 2 * kPi / 3, r = kSide / std::sqrt(3.0f);
            corners[k] = Corner(centre + Vec{std::cos(a) * r, 0, std::sin(a) * r}, up, 0, 0);
        }
        AddFacingTriangle(models.Grass, models.GrassPatches, corners[0], corners[1], corners[2], up);
        ++patch;
    }
}

// Ten points spread round the lap, each where the road runs straightest near its share of the
// lap, a car's height above the road, facing along it.
void PlaceTrackPoints(const TrackLayout& layout, TrackPoint points[kTrackPointCount])
{
    const std::vector<LayoutSample>& s = layout.Samples;
    const int n = static_cast<int>(s.size());
    for (int k = 0; k < kTrackPointCount; ++k) {
        // With 400 samples and ten points the targets are 20, 60, 100 and so on, each searched 10
        // samples either way. The windows 10..30 and 50..70 do not meet, so two points cannot
        // settle on the same sample.
        const int target = static_cast<int>((k + 0.5f) * n / kTrackPointCount), window = n / 40;
        int best = target;
        for (int i = target - window; i <= target + window; ++i) {
            const int at = ((i % n) + n) % n;
            // The comparison is strict, so on an even stretch the point stays at its target and
            // does not drift to the window's end.
            if (std::fabs(s[at].Curvature) < std::fabs(s[best].Curvature)) best = at;
        }
        points[k].Position = {s[best].X, 1.0f, s[best].Z};
        points[k].Heading = {s[best].TangentX, 0.0f, s[best].TangentZ};
    }
}

// Clipping points on the corners: one on the inside edge at the apex, one on the outside edge
// where the car runs out of the corner.
void PlaceClippingPoints(const TrackLayout& layout, FlagFileRecord flags[kClippingPointCount])
{
    // Every slot starts as unused, marked by -1; a track with few corners leaves the later ones
    // that way.
    for (int k = 0; k < kClippingPointCount; ++k) flags[k] = {-1, 0, 0, 0};
    const std::vector<LayoutSample>& s = layout.Samples;
    const int n = static_cast<int>(s.size());
    const int spacing = static_cast<int>(150 / kLayoutSpacing), exit = static_cast<int>(36 / kLayoutSpacing);
    int used = 0;
    float lastApex = -1e9f;
    // Points come in pairs, so the loop stops while fewer than two slots are left and never writes
    // half a corner.
    for (int i = 0; i < n && used + 2 <= kClippingPointCount; ++i) {
        const float bend = std::fabs(s[i].Curvature);
        // Skips bends wider than a radius of 110 and anything within 150 after the last apex. The
        // very low starting value of lastApex lets the first corner through.
        if (bend < 1.0f / 110 || s[i].Distance - lastApex < 150) continue;
        bool peak = true;
        // An apex is at least as tight as the 25 samples on both sides, wrapping over the lap's
        // join. Equal values pass, so a turn of constant radius takes its first such sample, and
        // the 150 rule above holds back the rest.
        for (int k = -spacing; k <= spacing && peak; ++k) peak = std::fabs(s[((i + k) % n + n) % n].Curvature) <= bend;
        if (!peak) continue;
        const float inside = s[i].Curvature > 0 ? 1.0f : -1.0f;
        const Vec apex = CentreOf(s[i]) + LeftOf(s[i]) * (inside * (kRoadHalfWidth - 2));
        // Six samples, about 36 units, past the apex. The outside is that of the apex's turn, even
        // if the road has already begun to bend the other way.
        const LayoutSample& out = s[(i + exit) % n];
        const Vec edge = CentreOf(out) + LeftOf(out) * (-inside * (kRoadHalfWidth - 2));
        flags[used] = {used, apex.x, 0.0f, apex.z};
        ++used;
        flags[used] = {used, edge.x, 0.0f, edge.z};
        ++used;
        lastApex = s[i].Distance;
    }
}

void AddPictures(int track, std::vector<ContentFile>* files)
{
    ContentRandom random(0x70696374u + track);
    // Each track gets its own block of a thousand seeds and each picture its own offset in it, so
    // the pictures differ from one another and from track to track but come out the same on every
    // run.
    const uint32_t seed = static_cast<uint32_t>(track) * 1000u;
    const float dry = random.Uniform(0, 0.15f);   // some tracks have browner grass
    const Colour grassDark = {0.16f + dry, 0.3f, 0.1f}, grassLight = {0.3f + dry, 0.5f, 0.2f + dry * 0.5f};
    const float grey = random.Uniform(0.25f, 0.35f);
    // Three components unless a picture also needs its fourth, as the cut-out trees and the layers
    // laid over others do.
    auto add = [&](const char* name, const Picture& picture, int components = 3) {
        files->push_back({name, picture.Encode(components)});
    };
    add("road.tga", MakeNoisePicture(256, seed + 1, {grey * 0.7f, grey * 0.7f, grey * 0.72f}, {grey * 1.4f, grey * 1.4f, grey * 1.45f}, 32));
    add("road_detail.tga", MakeRoadMarkings(128), 4);
    add("kerb.tga", MakeStripes(64, {0.8f, 0.1f, 0.1f}, {0.92f, 0.92f, 0.92f}));
    // A faint grime over the kerb's stripes, which show through it.
    add("kerb_detail.tga", MakeNoisePicture(64, seed + 2, {0.6f, 0.6f, 0.6f, 0.3f}, {0.9f, 0.9f, 0.9f, 0.3f}, 8), 4);
    add("ground.tga", MakeNoisePicture(256, seed + 3, grassDark, grassLight, 8));
    add("runoff.tga", MakeNoisePicture(128, seed + 4, {grassDark.R * 1.2f, grassDark.G * 1.2f, grassDark.B}, grassLight, 16));
    add("barrier.tga", MakeConcrete(128, seed + 5));
    const Colour paints[3] = {{0.6f, 0.15f, 0.1f}, {0.1f, 0.3f, 0.55f}, {0.2f, 0.45f, 0.2f}};
    add("container.tga", MakeContainer(128, seed + 6, paints[track % 3]));
    add("treeline.tga", MakeTreeline(128, seed + 7), 4);
    add("tree_a.tga", MakeTree(128, seed + 8, {0.2f, 0.45f, 0.15f}), 4);
    add("tree_b.tga", MakeTree(128, seed + 9, {0.25f + dry, 0.4f, 0.12f}), 4);
    add("horizon.tga", MakeHorizon(128, seed + 10));
    AddWorldPictures(seed + 20, files);
}

// Encodes one assembler with one of its three coordinate sets. The size is tested before encoding,
// and on failure nothing is added and the counts go into the error text.
bool AddModelFile(const std::string& name, const ModelAssembler& model, int uvSet,
                  std::vector<ContentFile>* files, std::string* error)
{
    if (!model.FitsTheFileFormat()) {
        *error = name + " holds more than a model file can (" + std::to_string(model.VertexCount()) + " vertices, " +
                 std::to_string(model.TriangleCount()) + " triangles)";
        return false;
    }
    files->push_back({name, EncodeAssembledModel(model, uvSet)});
    return true;
}

// map_1..3 and trans_1..3 repeat the groups of their first file, empty.
ModelAssembler EmptyGroupsLike(const std::vector<std::string>& pictures)
{
    ModelAssembler model;
    for (const std::string& picture : pictures) model.AddGroup(model.AddMaterial(picture));
    return model;
}

}  // namespace

// Each pair is tested once, by straight-line distance, so points far apart along the lap still
// fail where two stretches run side by side. The first failure found is the one reported.
bool CheckTrackPoints(const TrackLayout& layout, const TrackPoint points[kTrackPointCount], std::string* why)
{
    for (int k = 0; k < kTrackPointCount; ++k) {
        if (!IsOnRoad(layout, points[k].Position.x, points[k].Position.z)) {
            *why = "track point " + std::to_string(k) + " is off the road";
            return false;
        }
        for (int j = 0; j < k; ++j) {
            const float dx = points[k].Position.x - points[j].Position.x, dz = points[k].Position.z - points[j].Position.z;
            if (std::hypot(dx, dz) < kTrackPointSpacing) {
                *why = "track points " + std::to_string(j) + " and " + std::to_string(k) + " are too close";
                return false;
            }
        }
    }
    return true;
}

// After a false return the scene may already hold points or some of the files, so it is complete
// only when the result is true. The same track number and layout give the same choices each time.
bool BuildTrackScene(int track, const TrackLayout& layout, TrackScene* scene, std::string* error)
{
    TrackModels models;
    const Terrain terrain(layout, track);
    AddRoad(layout, models);
    AddKerbs(layout, models);
    AddLand(terrain, models);
    AddBarriers(layout, models);
    if (track == kWalledTrack) AddWalls(layout, models);
    AddBoundary(models);
    AddTreeline(terrain, models.Trans, models.TransTreeline);
    AddTreeline(terrain, models.Reflections, models.ReflectionHorizon);
    // Filled by the containers first and then read and extended by the trees, so trees give way to
    // containers and never the reverse.
    std::vector<Placed> placed;
    AddContainers(track, layout, terrain, models, &placed);
    AddTrees(track, layout, terrain, models, &placed);
    AddGrassPatches(track, layout, models);

    PlaceTrackPoints(layout, scene->Points);
    // Tested before any file is encoded, so a layout without usable points fails early; error
    // already holds the reason.
    if (!CheckTrackPoints(layout, scene->Points, error)) return false;
    PlaceClippingPoints(layout, scene->Flags);

    std::vector<ContentFile>& files = scene->Files;
    files.clear();
    const ModelAssembler mapRest = EmptyGroupsLike({"barrier.tga", "container.tga"});
    const ModelAssembler transRest = EmptyGroupsLike({"treeline.tga", "tree_a.tga", "tree_b.tga"});
    // The chain stops at the first model that does not fit, so error names that one. Road and land
    // are written once per coordinate set, with the same geometry each time.
    const bool ok = AddModelFile("road_0.sbm", models.Road, 0, &files, error) &&
                    AddModelFile("road_1.sbm", models.Road, 1, &files, error) &&
                    AddModelFile("road_2.sbm", models.Road, 2, &files, error) &&
                    AddModelFile("land_0.sbm", models.Land, 0, &files, error) &&
                    AddModelFile("land_1.sbm", models.Land, 1, &files, error) &&
                    AddModelFile("map_0.sbm", models.Map, 0, &files, error) &&
                    AddModelFile("map_1.sbm", mapRest, 0, &files, error) &&
                    AddModelFile("map_2.sbm", mapRest, 0, &files, error) &&
                    AddModelFile("map_3.sbm", mapRest, 0, &files, error) &&
                    AddModelFile("trans_0.sbm", models.Trans, 0, &files, error) &&
                    AddModelFile("trans_1.sbm", transRest, 0, &files, error) &&
                    AddModelFile("trans_2.sbm", transRest, 0, &files, error) &&
                    AddModelFile("trans_3.sbm", transRest, 0, &files, error) &&
                    AddModelFile("shadows.sbm", models.Shadows, 0, &files, error) &&
                    AddModelFile("reflections.sbm", models.Reflections, 0, &files, error) &&
                    AddModelFile("grass.sbm", models.Grass, 0, &files, error) &&
                    AddModelFile("trees.sbm", models.Trees, 0, &files, error) &&
                    AddModelFile("physic.sbm", models.Physic, 0, &files, error);
    if (!ok) return false;
    AddPictures(track, &files);
    return true;
}
