// The cars of the default content: for every catalogue model a generic body of its own shape
// (length from the model's wheelbase, nose, roof and tail from its other numbers) at four levels
// of detail with its glass and lamps, shadow caster and collision model, the points model that
// places the wheels and parts, and the pictures the paint is composed from; the 40 wheel sets;
// and the vinyl picture every empty layer loads.
//
// Body space: x forward, y up, z to the left side; the body origin sits about at ground level
// when the car stands on its springs. Texture space of the body maps: u runs from the tail (0)
// to the nose (1); v runs around the body, from the +z sill (0) over the roof centre line (0.5)
// to the -z sill (1), so a picture reads as drawn from outside on either side (turned half
// round on the -z side) and a mirrored vinyl lands on the other side of the car.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "career/car_catalogue.h"
#include "content/model.h"
#include "content/texture.h"
#include "platform/physics.h"
#include "tools/content_builder.h"
#include "tools/model_assembler.h"
#include "tools/picture.h"

namespace {

constexpr int kLevels = 4;
constexpr int kWheelSets = 40;
constexpr int kProfilePoints = 13;            // +z sill .. roof centre .. -z sill
constexpr float kUnitsPerMm = 0.00175f;       // half the wheelbase is about 2.3 units
constexpr float kWheelCentreHeight = 0.72f;
constexpr float kArchRadius = 1.05f;

// The points model's marker triangle: wheel radius 0.8, width 0.5, suspension span 0.45.
constexpr float kMarkerA[3] = {0.0f, 0.0f, 1.4f};
constexpr float kMarkerB[3] = {0.0f, 0.8f, 1.9f};
constexpr float kMarkerC[3] = {0.0f, 0.45f, 1.4f};

const float kProfileV[kProfilePoints] = {0.0f, 0.08f, 0.15f, 0.25f, 0.38f, 0.45f, 0.5f,
                                         0.55f, 0.62f, 0.75f, 0.85f, 0.92f, 1.0f};

// ---------------------------------------------------------------------------------------------
// Building models on the shared assembler: faces turned to face outward.

struct Corner {
    PxVec3 Position;
    PxVec3 Normal;
    float U = 0.0f, V = 0.0f;
};

AssembledCorner Assembled(const Corner& c)
{
    AssembledCorner out;
    const PxVec3* vectors[2] = {&c.Position, &c.Normal};
    float* fields[2] = {out.Position, out.Normal};
    for (int k = 0; k < 2; ++k) {
        fields[k][0] = vectors[k]->x;
        fields[k][1] = vectors[k]->y;
        fields[k][2] = vectors[k]->z;
    }
    out.Uv[0][0] = c.U;
    out.Uv[0][1] = c.V;
    return out;
}

class ModelBuilder {
public:
    int AddMesh() { return Assembly.AddGroup(-1); }

    void Triangle(int mesh, const Corner& a, const Corner& b, const Corner& c)
    {
        Assembly.AddTriangle(mesh, Assembled(a), Assembled(b), Assembled(c));
    }

    // Two triangles a-b-c, a-c-d, turned so that they face outward; corners without a normal of
    // their own take the face's.
    void Quad(int mesh, Corner a, Corner b, Corner c, Corner d, const PxVec3& outward)
    {
        PxVec3 face = (b.Position - a.Position).cross(c.Position - a.Position);
        if (face.magnitudeSquared() == 0.0f)
            face = (c.Position - a.Position).cross(d.Position - a.Position);
        if (face.dot(outward) < 0.0f) {
            std::swap(b, d);
            face = -face;
        }
        for (Corner* corner : {&a, &b, &c, &d})
            if (corner->Normal.magnitudeSquared() == 0.0f)
                corner->Normal = face.getNormalized();
        Triangle(mesh, a, b, c);
        Triangle(mesh, a, c, d);
    }

    // A flat fan from centre round the ring, facing outward.
    void Fan(int mesh, const Corner& centre, const std::vector<Corner>& ring, const PxVec3& outward)
    {
        for (size_t k = 0; k < ring.size(); ++k) {
            Corner a = centre, b = ring[k], c = ring[(k + 1) % ring.size()];
            PxVec3 face = (b.Position - a.Position).cross(c.Position - a.Position);
            if (face.magnitudeSquared() == 0.0f)
                continue;
            if (face.dot(outward) < 0.0f) {
                std::swap(b, c);
                face = -face;
            }
            a.Normal = b.Normal = c.Normal = face.getNormalized();
            Triangle(mesh, a, b, c);
        }
    }

    const ModelAssembler& Result() const { return Assembly; }

private:
    ModelAssembler Assembly;
};

bool WriteModel(const std::string& path, const ModelBuilder& builder)
{
    MilkshapeModel model;
    builder.Result().Fill(&model, 0);
    if (WriteMilkshapeFile(path, model))
        return true;
    std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
    return false;
}

// ---------------------------------------------------------------------------------------------
// Pictures: every texel whose centre lies in a rectangle of texture space takes a colour (alpha
// included: the paint composer reads the alpha of these pictures as a mask).

void SetArea(Picture& picture, float u0, float v0, float u1, float v1, const Colour& colour)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const float u = (x + 0.5f) / picture.Width(), v = (y + 0.5f) / picture.Height();
            if (u >= std::min(u0, u1) && u <= std::max(u0, u1) && v >= std::min(v0, v1) && v <= std::max(v0, v1))
                picture.Set(x, y, colour);
        }
}

// An area and its mirror across the centre line v = 0.5: both sides of the car.
void SetBothSides(Picture& picture, float u0, float v0, float u1, float v1, const Colour& colour)
{
    SetArea(picture, u0, v0, u1, v1, colour);
    SetArea(picture, u0, 1.0f - v0, u1, 1.0f - v1, colour);
}

Colour Grey(float level, float alpha) { return Colour{level, level, level, alpha}; }

bool WritePicture(const std::string& path, const Picture& picture, int components = 4)
{
    if (picture.Save(path, components))
        return true;
    std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
    return false;
}

// ---------------------------------------------------------------------------------------------
// One model's body shape.

struct BodyShape {
    float Axle;              // half the wheelbase: the wheel markers' x
    float Nose, Tail;        // x of the front and rear ends (Tail negative)
    float HalfWidth;
    float NoseHeight, HoodHeight, BeltHeight, RoofHeight, DeckHeight, TailHeight;
    float WindshieldBase, RoofFront, RoofRear, BacklightBase;
    float Wedge;             // how much the belt line rises toward the tail
    int ExhaustLayout;
};

BodyShape ShapeOf(int id)
{
    const CarModel& model = CarCatalogue[id];
    BodyShape s;
    s.Axle = 0.5f * model.WheelbaseMm * kUnitsPerMm;
    s.Nose = s.Axle + 1.25f + 0.05f * ((id * 3) % 4);
    s.Tail = -(s.Axle + 1.2f + 0.05f * ((id * 5) % 4));
    s.HalfWidth = 2.0f + 0.05f * (id % 3);
    s.NoseHeight = 1.15f + 0.05f * (id % 4);
    s.HoodHeight = 1.85f + 0.05f * ((id / 2) % 3);
    s.BeltHeight = s.HoodHeight + 0.1f;
    s.RoofHeight = s.BeltHeight + 0.85f + 0.05f * ((id / 3) % 4) + (model.Year < 1990 ? 0.15f : 0.0f);
    s.WindshieldBase = s.Axle - 0.2f - 0.15f * (id % 3);
    s.RoofFront = s.WindshieldBase - 1.0f - 0.1f * (id % 4);
    s.RoofRear = s.RoofFront - 1.1f - 0.2f * ((id / 4) % 3);
    s.Wedge = 0.04f * (id % 5);
    s.ExhaustLayout = model.ExhaustLayout;
    switch (id % 3) {
    case 0:   // notchback: a backlight down to a boot lid
        s.BacklightBase = std::max(s.RoofRear - 0.9f, s.Tail + 1.1f);
        s.DeckHeight = s.BeltHeight + 0.12f;
        break;
    case 1:   // fastback: the roof runs down to the tail
        s.BacklightBase = s.Tail + 0.7f;
        s.DeckHeight = s.BeltHeight + 0.18f;
        break;
    default:  // hatchback: a steep backlight over a short tail
        s.BacklightBase = std::max(s.RoofRear - 0.45f, s.Tail + 0.6f);
        s.DeckHeight = s.BeltHeight + 0.3f;
        break;
    }
    s.TailHeight = s.DeckHeight - 0.25f;
    return s;
}

float Interpolate(const std::vector<std::pair<float, float>>& points, float x)
{
    // points run from the nose (largest x) to the tail.
    if (x >= points.front().first)
        return points.front().second;
    for (size_t k = 1; k < points.size(); ++k) {
        if (x >= points[k].first) {
            const float t = (x - points[k].first) / (points[k - 1].first - points[k].first);
            return points[k].second + t * (points[k - 1].second - points[k].second);
        }
    }
    return points.back().second;
}

float TopHeight(const BodyShape& s, float x)
{
    return Interpolate({{s.Nose, s.NoseHeight},
                        {s.Nose - 0.3f, s.NoseHeight + 0.45f * (s.HoodHeight - s.NoseHeight)},
                        {s.Nose - 0.9f, s.HoodHeight - 0.05f},
                        {s.WindshieldBase, s.HoodHeight},
                        {s.RoofFront, s.RoofHeight},
                        {s.RoofRear, s.RoofHeight - 0.03f},
                        {s.BacklightBase, s.DeckHeight},
                        {s.Tail + 0.5f, s.DeckHeight - 0.02f},
                        {s.Tail + 0.2f, s.TailHeight + 0.6f * (s.DeckHeight - s.TailHeight)},
                        {s.Tail, s.TailHeight}},
                       x);
}

float BottomHeight(const BodyShape& s, float x)
{
    float bottom = 0.5f;
    if (x > s.Nose - 0.5f || x < s.Tail + 0.5f)
        bottom = 0.62f;
    for (float axle : {s.Axle, -s.Axle}) {
        const float d = std::fabs(x - axle);
        if (d < kArchRadius)
            bottom = std::max(bottom, kWheelCentreHeight + std::sqrt(kArchRadius * kArchRadius - d * d));
    }
    return bottom;
}

float HalfWidthAt(const BodyShape& s, float x)
{
    const float front = std::max(0.0f, 1.0f - (s.Nose - x) / 0.9f);
    const float rear = std::max(0.0f, 1.0f - (x - s.Tail) / 0.7f);
    return s.HalfWidth * (1.0f - 0.12f * (front * front + rear * rear));
}

float CabinShare(const BodyShape& s, float x, float belt)
{
    return std::clamp((TopHeight(s, x) - belt - 0.1f) / 0.4f, 0.0f, 1.0f);
}

float BeltAt(const BodyShape& s, float x)
{
    const float belt = s.BeltHeight + s.Wedge * (s.Nose - x) / (s.Nose - s.Tail);
    return std::min(belt, TopHeight(s, x) - 0.05f);
}

// The 13 profile points of the station at x.
std::vector<PxVec3> ProfileAt(const BodyShape& s, float x)
{
    const float w = HalfWidthAt(s, x), top = TopHeight(s, x), bottom = BottomHeight(s, x);
    const float belt = BeltAt(s, x);
    const float shoulder = belt - 0.12f;
    const float cabin = CabinShare(s, x, belt);
    auto blend = [cabin](float hood, float roof) { return hood + cabin * (roof - hood); };
    const PxVec3 half[7] = {
        PxVec3(x, bottom, 0.96f * w),
        PxVec3(x, bottom + 0.35f * (shoulder - bottom), w),
        PxVec3(x, shoulder, w),
        PxVec3(x, belt, 0.97f * w),
        PxVec3(x, blend(top - 0.02f, top - 0.18f), blend(0.8f, 0.78f) * w),
        PxVec3(x, blend(top, top - 0.03f), blend(0.45f, 0.5f) * w),
        PxVec3(x, top + 0.01f, 0.0f),
    };
    std::vector<PxVec3> profile(half, half + 7);
    for (int k = 5; k >= 0; --k)
        profile.emplace_back(x, half[k].y, -half[k].z);
    return profile;
}

std::vector<float> Stations(const BodyShape& s, int level)
{
    std::vector<float> x = {s.Nose, s.Nose - 0.3f, s.Nose - 0.9f, s.WindshieldBase, s.RoofFront, s.RoofRear,
                            s.BacklightBase, s.Tail + 0.5f, s.Tail + 0.2f, s.Tail};
    const float archSteps[kLevels][4] = {{0.0f, 0.6f, 0.9f, 1.05f}, {0.0f, 0.7f, 1.05f, 1.05f},
                                         {1.05f, 1.05f, 1.05f, 1.05f}, {-1.0f, -1.0f, -1.0f, -1.0f}};
    for (float axle : {s.Axle, -s.Axle})
        for (float step : archSteps[level])
            if (step >= 0.0f) {
                x.push_back(axle + step);
                x.push_back(axle - step);
            }
    const float spacing[kLevels] = {0.45f, 0.8f, 1.6f, 100.0f};
    std::sort(x.begin(), x.end(), std::greater<float>());
    std::vector<float> keys;
    for (float station : x)
        if (station <= s.Nose && station >= s.Tail && (keys.empty() || keys.back() - station >= 0.05f))
            keys.push_back(station);
    // Even fill between the key stations, so no gap is wider than the level's spacing.
    std::vector<float> result = {keys.front()};
    for (size_t k = 1; k < keys.size(); ++k) {
        const float gap = keys[k - 1] - keys[k];
        const int pieces = static_cast<int>(std::ceil(gap / spacing[level]));
        for (int p = 1; p < pieces; ++p)
            result.push_back(keys[k - 1] - gap * p / pieces);
        result.push_back(keys[k]);
    }
    return result;
}

const std::vector<int>& ProfileSubset(int level)
{
    static const std::vector<int> subsets[kLevels] = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        {0, 2, 3, 4, 6, 8, 9, 10, 12},
        {0, 3, 4, 6, 8, 9, 12},
    };
    return subsets[level];
}

// The body as a grid of stations (nose first) by profile points, with smooth normals.
struct BodyGrid {
    std::vector<float> X;
    std::vector<int> Profile;            // indices into the 13 points
    std::vector<std::vector<PxVec3>> P;  // [station][subset index]
    std::vector<std::vector<PxVec3>> N;

    Corner At(const BodyShape& s, size_t i, size_t j) const
    {
        Corner c;
        c.Position = P[i][j];
        c.Normal = N[i][j];
        c.U = (X[i] - s.Tail) / (s.Nose - s.Tail);
        c.V = kProfileV[Profile[j]];
        return c;
    }
};

BodyGrid MakeGrid(const BodyShape& s, const std::vector<float>& stations, const std::vector<int>& profile)
{
    BodyGrid grid;
    grid.X = stations;
    grid.Profile = profile;
    for (float x : stations) {
        const std::vector<PxVec3> full = ProfileAt(s, x);
        std::vector<PxVec3> row;
        for (int j : profile)
            row.push_back(full[j]);
        grid.P.push_back(row);
    }
    const size_t ni = grid.P.size(), nj = profile.size();
    grid.N.assign(ni, std::vector<PxVec3>(nj));
    for (size_t i = 0; i < ni; ++i)
        for (size_t j = 0; j < nj; ++j) {
            const PxVec3 along = grid.P[std::min(i + 1, ni - 1)][j] - grid.P[i > 0 ? i - 1 : 0][j];
            const PxVec3 around = grid.P[i][std::min(j + 1, nj - 1)] - grid.P[i][j > 0 ? j - 1 : 0];
            PxVec3 n = around.cross(along).getNormalized();
            if (n.magnitudeSquared() == 0.0f)
                n = PxVec3(0.0f, 1.0f, 0.0f);
            grid.N[i][j] = n;
        }
    return grid;
}

bool Between(float x, float a, float b)
{
    return x <= std::max(a, b) + 1e-4f && x >= std::min(a, b) - 1e-4f;
}

// Which quads of the grid are windows: the side glass over the belt line in the cabin, the
// windshield and the backlight.
bool IsGlass(const BodyShape& s, const BodyGrid& grid, size_t i, size_t j)
{
    const float x0 = grid.X[i], x1 = grid.X[i + 1];
    const int a = grid.Profile[j], b = grid.Profile[j + 1];
    const bool top = a >= 4 && b <= 8;
    if (top)
        return (Between(x0, s.WindshieldBase, s.RoofFront) && Between(x1, s.WindshieldBase, s.RoofFront)) ||
               (Between(x0, s.RoofRear, s.BacklightBase) && Between(x1, s.RoofRear, s.BacklightBase));
    const bool side = (a == 3 && b == 4) || (a == 8 && b == 9);
    return side && CabinShare(s, x0, BeltAt(s, x0)) >= 0.5f && CabinShare(s, x1, BeltAt(s, x1)) >= 0.5f;
}

PxVec3 OutwardOf(const BodyGrid& grid, size_t i, size_t j)
{
    return grid.N[i][j] + grid.N[i + 1][j + 1];
}

std::vector<Corner> CapRing(const BodyShape& s, const BodyGrid& grid, size_t i)
{
    std::vector<Corner> ring;
    for (size_t j = 0; j < grid.Profile.size(); ++j)
        ring.push_back(grid.At(s, i, j));
    return ring;
}

void AddCaps(ModelBuilder& builder, int mesh, const BodyShape& s, const BodyGrid& grid)
{
    for (size_t i : {size_t(0), grid.X.size() - 1}) {
        const float direction = i == 0 ? 1.0f : -1.0f;
        const std::vector<Corner> ring = CapRing(s, grid, i);
        Corner centre;
        for (const Corner& c : ring)
            centre.Position += c.Position * (1.0f / ring.size());
        centre.Position.x += 0.04f * direction;
        centre.U = i == 0 ? 1.0f : 0.0f;
        centre.V = 0.5f;
        builder.Fan(mesh, centre, ring, PxVec3(direction, 0.0f, 0.0f));
    }
}

void AddUnderside(ModelBuilder& builder, int mesh, const BodyShape& s, const BodyGrid& grid)
{
    const size_t last = grid.Profile.size() - 1;
    for (size_t i = 0; i + 1 < grid.X.size(); ++i) {
        Corner c[4] = {grid.At(s, i, 0), grid.At(s, i, last), grid.At(s, i + 1, last), grid.At(s, i + 1, 0)};
        for (Corner& corner : c) {
            corner.Normal = PxVec3(0.0f, -1.0f, 0.0f);
            corner.V = 0.999f;
        }
        builder.Quad(mesh, c[0], c[1], c[2], c[3], PxVec3(0.0f, -1.0f, 0.0f));
    }
}

// A tube along x of 8 sides with flat ends: the exhaust outlet, or the tail pipe twin.
void AddTube(ModelBuilder& builder, int mesh, float x0, float x1, float y, float z, float radius)
{
    constexpr int kSides = 8;
    for (int k = 0; k < kSides; ++k) {
        const float a0 = 6.2831853f * k / kSides, a1 = 6.2831853f * (k + 1) / kSides;
        const PxVec3 r0(0.0f, std::cos(a0) * radius, std::sin(a0) * radius);
        const PxVec3 r1(0.0f, std::cos(a1) * radius, std::sin(a1) * radius);
        Corner c[4];
        c[0].Position = PxVec3(x0, y, z) + r0;
        c[1].Position = PxVec3(x1, y, z) + r0;
        c[2].Position = PxVec3(x1, y, z) + r1;
        c[3].Position = PxVec3(x0, y, z) + r1;
        for (Corner& corner : c) {
            corner.U = 0.01f;
            corner.V = 0.995f;
        }
        builder.Quad(mesh, c[0], c[1], c[2], c[3], (r0 + r1));
    }
}

// Where the lamp lenses sample the paint: texels that the paint and the transparency map keep
// opaque for them, so the glass layer shows the lamps and their glow.
constexpr float kLensV = 0.5f;
constexpr float kTailLensU = 0.005f;
constexpr float kReversingLensU = 0.015f;
constexpr float kHeadLensU = 0.995f;

float ExhaustX(const BodyShape& s) { return s.Tail - 0.08f; }
constexpr float kExhaustHeight = 0.66f;
float ExhaustZ(const BodyShape& s) { return 0.55f * s.HalfWidth; }

ModelBuilder BodyModel(const BodyShape& s, int level, bool glassOnly)
{
    const BodyGrid grid = MakeGrid(s, Stations(s, level), ProfileSubset(level));
    ModelBuilder builder;
    const int shell = builder.AddMesh();
    const int second = builder.AddMesh();   // body: the exhaust; glass: lamps without emission
    for (size_t i = 0; i + 1 < grid.X.size(); ++i)
        for (size_t j = 0; j + 1 < grid.Profile.size(); ++j) {
            if (IsGlass(s, grid, i, j) != glassOnly)
                continue;
            builder.Quad(shell, grid.At(s, i, j), grid.At(s, i, j + 1), grid.At(s, i + 1, j + 1),
                         grid.At(s, i + 1, j), OutwardOf(grid, i, j));
        }
    if (glassOnly)
        return builder;
    AddCaps(builder, shell, s, grid);
    AddUnderside(builder, shell, s, grid);
    const float z = ExhaustZ(s);
    AddTube(builder, second, ExhaustX(s) + 0.38f, ExhaustX(s), kExhaustHeight, z, 0.09f);
    if (s.ExhaustLayout == 2)
        AddTube(builder, second, ExhaustX(s) + 0.38f, ExhaustX(s), kExhaustHeight, -z, 0.09f);
    return builder;
}

// A lens on the nose (+x) or the tail (-x), with its mirror on the other side, mapped onto the
// paint texels at u (kLensV).
void AddLens(ModelBuilder& builder, int mesh, float x, float y0, float y1, float z0, float z1, float direction,
             float u)
{
    for (float side : {1.0f, -1.0f}) {
        Corner c[4];
        c[0].Position = PxVec3(x, y0, side * z0);
        c[1].Position = PxVec3(x, y0, side * z1);
        c[2].Position = PxVec3(x, y1, side * z1);
        c[3].Position = PxVec3(x, y1, side * z0);
        for (Corner& corner : c) {
            corner.U = u;
            corner.V = kLensV;
        }
        builder.Quad(mesh, c[0], c[1], c[2], c[3], PxVec3(direction, 0.0f, 0.0f));
    }
}

// Groups: 0 the windows, 1 the headlamps, 2 reversing, 3 tail and 4 brake lamps.
ModelBuilder GlassModel(const BodyShape& s, int level)
{
    ModelBuilder builder = BodyModel(s, level, true);
    const int reversing = builder.AddMesh(), tail = builder.AddMesh(), brake = builder.AddMesh();
    const float w = s.HalfWidth;
    const float front = s.Nose + 0.05f, rear = s.Tail - 0.05f;
    const float headTop = s.NoseHeight - 0.08f, tailTop = s.TailHeight - 0.06f;
    AddLens(builder, 1, front, headTop - 0.24f, headTop, 0.35f * w, 0.78f * w, 1.0f, kHeadLensU);
    AddLens(builder, reversing, rear, tailTop - 0.22f, tailTop, 0.3f * w, 0.44f * w, -1.0f, kReversingLensU);
    AddLens(builder, brake, rear, tailTop - 0.22f, tailTop, 0.46f * w, 0.6f * w, -1.0f, kTailLensU);
    AddLens(builder, tail, rear, tailTop - 0.22f, tailTop, 0.62f * w, 0.85f * w, -1.0f, kTailLensU);
    return builder;
}

// A grid closed all round in one mesh, without windows.
ModelBuilder ClosedBody(const BodyShape& s, const BodyGrid& grid)
{
    ModelBuilder builder;
    const int mesh = builder.AddMesh();
    for (size_t i = 0; i + 1 < grid.X.size(); ++i)
        for (size_t j = 0; j + 1 < grid.Profile.size(); ++j)
            builder.Quad(mesh, grid.At(s, i, j), grid.At(s, i, j + 1), grid.At(s, i + 1, j + 1), grid.At(s, i + 1, j),
                         OutwardOf(grid, i, j));
    AddCaps(builder, mesh, s, grid);
    AddUnderside(builder, mesh, s, grid);
    return builder;
}

// What casts the car's shadow.
ModelBuilder ShadowModel(const BodyShape& s, int level)
{
    return ClosedBody(s, MakeGrid(s, Stations(s, std::max(level, 2)), ProfileSubset(3)));
}

// The physics hull is cooked from these vertices: a few stations clear of the wheel arches.
ModelBuilder CollisionModel(const BodyShape& s)
{
    const std::vector<float> stations = {s.Nose, s.Nose - 0.9f, s.WindshieldBase, s.RoofFront, s.RoofRear,
                                         s.BacklightBase, s.Tail};
    std::vector<float> kept;
    for (float x : stations)
        if (kept.empty() || kept.back() - x > 0.05f)
            kept.push_back(x);
    return ClosedBody(s, MakeGrid(s, kept, {0, 3, 4, 6, 8, 9, 12}));
}

// Mesh 0: the wheel markers A, B, C. Meshes 1..6: parts 4..9, each a triangle whose corner B is
// the part's origin, B→A its x axis and B→C its y axis.
ModelBuilder PointsModel(const BodyShape& s)
{
    ModelBuilder builder;
    auto triangle = [&builder](const PxVec3& a, const PxVec3& b, const PxVec3& c) {
        const int mesh = builder.AddMesh();
        Corner corners[3];
        corners[0].Position = a;
        corners[1].Position = b;
        corners[2].Position = c;
        for (Corner& corner : corners)
            corner.Normal = PxVec3(0.0f, 0.0f, 1.0f);
        builder.Triangle(mesh, corners[0], corners[1], corners[2]);
    };
    triangle(PxVec3(s.Axle, kMarkerA[1], kMarkerA[2]), PxVec3(s.Axle, kMarkerB[1], kMarkerB[2]),
             PxVec3(s.Axle, kMarkerC[1], kMarkerC[2]));
    const PxVec3 origins[6] = {
        PxVec3(s.Tail + 0.4f, s.DeckHeight, 0.0f),               // 4: rear wing
        PxVec3(ExhaustX(s), kExhaustHeight, ExhaustZ(s)),        // 5: exhaust outlet
        PxVec3(s.Nose - 0.2f, 0.7f, 0.0f),                       // 6: front bumper
        PxVec3(s.Tail + 0.2f, 0.7f, 0.0f),                       // 7: rear bumper
        PxVec3(0.0f, s.RoofHeight, 0.0f),                        // 8: roof
        PxVec3(s.Nose - 1.2f, s.HoodHeight, 0.0f),               // 9: bonnet
    };
    for (const PxVec3& b : origins)
        triangle(b + PxVec3(1.0f, 0.0f, 0.0f), b, b + PxVec3(0.0f, 1.0f, 0.0f));
    return builder;
}

float UOf(const BodyShape& s, float x) { return (x - s.Tail) / (s.Nose - s.Tail); }

bool WritePaintSources(const std::string& folder, const BodyShape& s, int id)
{
    constexpr int kWidth = 256, kHeight = 128;
    const float uFront = UOf(s, s.WindshieldBase), uRoof = UOf(s, s.RoofFront);
    const float uRoofRear = UOf(s, s.RoofRear), uBack = UOf(s, s.BacklightBase);
    const float uFrontDoor = UOf(s, s.WindshieldBase - 0.15f), uRearDoor = UOf(s, s.RoofRear - 0.1f);

    // Under the vinyls: shading of the sills and the door shut lines.
    Picture under(kWidth, kHeight, Colour{0, 0, 0, 0});
    SetBothSides(under, 0.0f, 0.92f, 1.0f, 1.0f, Grey(0.08f, 0.43f));
    for (float u : {uFrontDoor, uRearDoor, 0.5f * (uFrontDoor + uRearDoor)})
        SetBothSides(under, u - 0.003f, 0.76f, u + 0.003f, 0.92f, Grey(0.04f, 0.59f));

    // Over the vinyls: black trim round the windows, grille, and the model's own pinstripe.
    Picture over(kWidth, kHeight, Colour{0, 0, 0, 0});
    SetBothSides(over, uBack, 0.735f, uFront, 0.755f, Grey(0.05f, 1.0f));
    SetBothSides(over, 0.975f, 0.85f, 1.0f, 0.97f, Grey(0.06f, 0.92f));
    SetBothSides(over, 0.0f, 0.86f, 0.02f, 0.97f, Grey(0.1f, 0.78f));
    SetBothSides(over, 0.08f, 0.805f, 0.92f, 0.812f, Grey(0.24f + 0.035f * id, 0.35f));
    SetArea(over, 0.0f, kLensV - 0.02f, 0.01f, kLensV + 0.02f, Colour{0.8f, 0.08f, 0.06f, 1.0f});
    SetArea(over, 0.01f, kLensV - 0.02f, 0.02f, kLensV + 0.02f, Grey(0.92f, 1.0f));
    SetArea(over, 0.99f, kLensV - 0.02f, 1.0f, kLensV + 0.02f, Grey(0.95f, 1.0f));

    Picture reflect(kWidth, kHeight, Colour{1, 1, 1, 1});
    SetBothSides(reflect, 0.0f, 0.92f, 1.0f, 1.0f, Grey(1.0f, 0.27f));
    Picture trim(kWidth, kHeight, Colour{1, 1, 1, 0});
    SetBothSides(trim, uBack, 0.735f, uFront, 0.755f, Grey(1.0f, 0.16f));

    // The glass: the side windows, the windshield and the backlight.
    const Colour kTint{0.12f, 0.14f, 0.16f, 1.0f};
    Picture glass(kWidth, kHeight, Colour{1, 1, 1, 0});
    SetBothSides(glass, uBack, 0.62f, uFront, 0.75f, kTint);
    SetArea(glass, uRoof, 0.38f, uFront, 0.62f, kTint);
    SetArea(glass, uBack, 0.38f, uRoofRear, 0.62f, kTint);
    SetArea(glass, 0.0f, kLensV - 0.02f, 0.02f, kLensV + 0.02f, Colour{1, 1, 1, 1});
    SetArea(glass, 0.99f, kLensV - 0.02f, 1.0f, kLensV + 0.02f, Colour{1, 1, 1, 1});

    return WritePicture(folder + "diff_b.tga", under) && WritePicture(folder + "diff_a.tga", over) &&
           WritePicture(folder + "refl_a.tga", reflect) && WritePicture(folder + "refl_b.tga", trim) &&
           WritePicture(folder + "trans.tga", glass);
}

bool BuildOneCar(const std::string& carsDir, int id)
{
    const BodyShape shape = ShapeOf(id);
    const std::string folder = carsDir + "/" + std::to_string(id) + "/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int level = 0; level < kLevels; ++level) {
        const std::string stem = folder + std::to_string(level) + "_";
        if (!WriteModel(stem + "0.sbm", BodyModel(shape, level, false)) ||
            !WriteModel(stem + "1.sbm", GlassModel(shape, level)) ||
            !WriteModel(stem + "2.sbm", ShadowModel(shape, level)) ||
            !WriteModel(stem + "3.sbm", CollisionModel(shape)))
            return false;
    }
    return WriteModel(folder + "points.sbm", PointsModel(shape)) && WritePaintSources(folder, shape, id);
}

// ---------------------------------------------------------------------------------------------
// Wheels. Model units: the drawing scales a wheel by 2.15 × the wheel radius, so a tyre of
// radius 1 / 2.15 meets the ground. The axle is z; +z is the wheel's outer face. Group 0 turns
// (tyre and rim), group 1 stays (the brake calliper). Texture space of the wheel maps: the rim
// face is the disc round (0.25, 0.39), the tyre the strip u 0.5..1, v 0..0.25, the calliper the
// brake area u 0..0.3, v 0.79..1.

constexpr float kTyreRadius = 1.0f / 2.15f;
constexpr float kRimRadius = 0.3f;
constexpr float kHalfTyreWidth = 0.145f;
constexpr float kRimCentreU = 0.25f, kRimCentreV = 0.39f, kRimSpanU = 0.17f, kRimSpanV = 0.34f;

struct WheelStyle {
    int Spokes;
    float SpokeShare;   // of each spoke's sector
    float Twist;        // radians of spoke curve from hub to lip
    float Dish;
    bool Mesh;
};

WheelStyle WheelStyleOf(int w)
{
    WheelStyle style;
    style.Spokes = 4 + w % 7;
    style.SpokeShare = 0.3f + 0.08f * ((w / 7) % 4);
    style.Twist = w >= 20 ? 0.5f + 0.1f * (w % 3) : 0.0f;
    style.Dish = 0.02f + 0.01f * (w % 4);
    style.Mesh = w % 10 == 9;
    return style;
}

Corner RimCorner(float angle, float radius, float z, const PxVec3& normal)
{
    Corner c;
    c.Position = PxVec3(std::cos(angle) * radius, std::sin(angle) * radius, z);
    c.Normal = normal;
    c.U = kRimCentreU + kRimSpanU * std::cos(angle) * radius / kRimRadius;
    c.V = kRimCentreV + kRimSpanV * std::sin(angle) * radius / kRimRadius;
    return c;
}

Corner TyreCorner(float angle, float radius, float z, const PxVec3& normal, float v)
{
    Corner c;
    c.Position = PxVec3(std::cos(angle) * radius, std::sin(angle) * radius, z);
    c.Normal = normal;
    c.U = 0.5f + 0.5f * angle / 6.2831853f;
    c.V = v;
    return c;
}

ModelBuilder WheelModel(int w, int level)
{
    const int sides[kLevels] = {24, 16, 12, 8};
    const int n = sides[level];
    const float dish = WheelStyleOf(w).Dish;
    const float face = kHalfTyreWidth - dish;
    ModelBuilder builder;
    const int turning = builder.AddMesh(), fixed = builder.AddMesh();
    for (int k = 0; k < n; ++k) {
        const float a0 = 6.2831853f * k / n, a1 = 6.2831853f * (k + 1) / n;
        const PxVec3 r0(std::cos(a0), std::sin(a0), 0.0f), r1(std::cos(a1), std::sin(a1), 0.0f);
        const PxVec3 out(0.0f, 0.0f, 1.0f), in(0.0f, 0.0f, -1.0f);
        // Tread.
        builder.Quad(turning, TyreCorner(a0, kTyreRadius, kHalfTyreWidth, r0, 0.0f),
                     TyreCorner(a1, kTyreRadius, kHalfTyreWidth, r1, 0.0f),
                     TyreCorner(a1, kTyreRadius, -kHalfTyreWidth, r1, 0.02f),
                     TyreCorner(a0, kTyreRadius, -kHalfTyreWidth, r0, 0.02f), r0 + r1);
        // Both sidewalls.
        for (const float z : {kHalfTyreWidth, -kHalfTyreWidth}) {
            const PxVec3& normal = z > 0.0f ? out : in;
            builder.Quad(turning, TyreCorner(a0, kRimRadius, z, normal, 0.25f),
                         TyreCorner(a1, kRimRadius, z, normal, 0.25f), TyreCorner(a1, kTyreRadius, z, normal, 0.02f),
                         TyreCorner(a0, kTyreRadius, z, normal, 0.02f), normal);
        }
        // The rim barrel down to the dished face, and the face itself.
        builder.Quad(turning, RimCorner(a0, kRimRadius, kHalfTyreWidth, -r0), RimCorner(a1, kRimRadius, kHalfTyreWidth, -r1),
                     RimCorner(a1, kRimRadius * 0.999f, face, -r1), RimCorner(a0, kRimRadius * 0.999f, face, -r0),
                     -(r0 + r1));
        builder.Triangle(turning, RimCorner(0.0f, 0.0f, face + 0.01f, out), RimCorner(a0, kRimRadius * 0.999f, face, out),
                         RimCorner(a1, kRimRadius * 0.999f, face, out));
    }
    // The calliper, a block behind the rim face above the axle, mapped into the brake area.
    const float x0 = -0.07f, x1 = 0.07f, y0 = 0.14f, y1 = 0.26f, z0 = face - 0.09f, z1 = face - 0.02f;
    auto corner = [](float x, float y, float z) {
        Corner c;
        c.Position = PxVec3(x, y, z);
        c.U = 0.15f;
        c.V = 0.9f;
        return c;
    };
    builder.Quad(fixed, corner(x0, y0, z1), corner(x1, y0, z1), corner(x1, y1, z1), corner(x0, y1, z1), PxVec3(0, 0, 1));
    builder.Quad(fixed, corner(x0, y1, z0), corner(x1, y1, z0), corner(x1, y1, z1), corner(x0, y1, z1), PxVec3(0, 1, 0));
    builder.Quad(fixed, corner(x1, y0, z0), corner(x1, y1, z0), corner(x1, y1, z1), corner(x1, y0, z1), PxVec3(1, 0, 0));
    builder.Quad(fixed, corner(x0, y0, z0), corner(x0, y1, z0), corner(x0, y1, z1), corner(x0, y0, z1), PxVec3(-1, 0, 0));
    return builder;
}

// Dark openings between the spokes over the rim colour; the spokes and the lip keep the colour.
bool WritePictures(const std::string& folder, int w)
{
    constexpr int kWidth = 256, kHeight = 128;
    const WheelStyle style = WheelStyleOf(w);
    Picture diffuse(kWidth, kHeight, Colour{0, 0, 0, 0});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float du = ((x + 0.5f) / kWidth - kRimCentreU) / kRimSpanU;
            const float dv = ((y + 0.5f) / kHeight - kRimCentreV) / kRimSpanV;
            const float r = std::sqrt(du * du + dv * dv);
            if (r > 1.0f)
                continue;
            if (r < 0.16f) {
                diffuse.Set(x, y, Colour{0.157f, 0.157f, 0.173f, r < 0.06f ? 1.0f : 0.0f});
                continue;
            }
            if (r > 0.9f || r < 0.3f)
                continue;
            float angle = std::atan2(dv, du) - style.Twist * r;
            const float sector = 6.2831853f / style.Spokes;
            float within = std::fmod(angle + 62.831853f, sector) / sector;   // 0..1 across a sector
            bool opening = std::fabs(within - 0.5f) < 0.5f * (1.0f - style.SpokeShare);
            if (style.Mesh)
                opening = opening && std::fmod(r * 10.0f, 1.0f) > 0.3f;
            if (opening)
                diffuse.Set(x, y, Colour{0.047f, 0.047f, 0.055f, 0.92f});
        }
    Picture reflect(kWidth, kHeight, Colour{1, 1, 1, 1});
    SetArea(reflect, 0.5f, 0.0f, 1.0f, 0.25f, Colour{1, 1, 1, 0.098f});
    Picture second(kWidth, kHeight, Colour{1, 1, 1, 0});
    const std::string stem = folder + "wheel_" + std::to_string(w);
    return WritePicture(stem + "_diff.tga", diffuse) && WritePicture(stem + "_refl_a.tga", reflect) &&
           WritePicture(stem + "_refl_b.tga", second);
}

// One wheel model serves both sides of the car (the drawing turns the left wheels round).
bool BuildWheelSet(const std::string& folder, int w)
{
    for (int level = 0; level < kLevels; ++level) {
        const ModelBuilder wheel = WheelModel(w, level);
        const std::string stem = folder + std::to_string(level) + "_" + std::to_string(w);
        if (!WriteModel(stem + "_l.sbm", wheel) || !WriteModel(stem + "_r.sbm", wheel))
            return false;
    }
    return WritePictures(folder, w);
}

}  // namespace

bool BuildCarContent(const std::string& baseDir)
{
    InitCarCatalogue();
    const std::string carsDir = baseDir + "/cars";
    for (int id = 0; id < kCarModelCount; ++id)
        if (!BuildOneCar(carsDir, id))
            return false;
    const std::string wheels = carsDir + "/wheels/";
    const std::string vinyls = carsDir + "/vinyls/";
    std::error_code error;
    std::filesystem::create_directories(wheels, error);
    std::filesystem::create_directories(vinyls, error);
    for (int w = 0; w < kWheelSets; ++w)
        if (!BuildWheelSet(wheels, w))
            return false;
    // Every empty vinyl layer (and the text layers) loads this plain picture.
    return WritePicture(vinyls + "0_0.tga", Picture(128, 128, Colour{1, 1, 1, 1}), 3);
}
