// The object models the start-up loads: base/objects/object0.sbm (the clipping-point flag),
// cockpit.sbm, sky.sbm and sky2.sbm, with the vertex caches of the two the game draws from
// GL buffers. Model space: x forward, y up, z to the side; 2.448718 units are one metre.
#include <cmath>
#include <cstdio>

#include "content/vertex_cache.h"
#include "tools/content_builder.h"
#include "tools/mesh_builder.h"

namespace {

constexpr float kPi = 3.14159265f;

// Regions of the cockpit's colour map (tex11): plastic, instruments, leather, glass.
constexpr UvRect kPlastic{0.0f, 0.0f, 0.25f, 1.0f};
constexpr UvRect kInstruments{0.25f, 0.25f, 0.5f, 0.75f};
constexpr UvRect kLeather{0.5f, 0.0f, 0.625f, 1.0f};
constexpr UvRect kGlass{0.625f, 0.0f, 0.75f, 1.0f};

// The flag stands upright on the point and falls toward +z: mesh 0 the base that stays, mesh 1
// the pole with its banner, 4 units tall (what a fallen flag covers), pivoting at the ground.
void MakeFlag(MilkshapeModel* flag)
{
    const int base = AddMesh(flag);
    AddCylinder(flag, base, 0, 0, 0, 0.08f, 0.35f, 12, {0, 0, 0.1f, 0.1f});
    const int falling = AddMesh(flag);
    AddCylinder(flag, falling, 0, 0, 0.08f, 4.0f, 0.05f, 8, {0, 0, 0.1f, 1});
    AddTwoSidedQuad(flag, falling, {0.05f, 2.9f, 0}, {1.25f, 2.9f, 0}, {1.25f, 3.9f, 0}, {0.05f, 3.9f, 0},
                    {0.1f, 0, 1, 1});
}

void AddStrip(Model* model, int mesh, MeshPoint from, MeshPoint to, float halfWidth, UvRect uv)
{
    AddTwoSidedQuad(model, mesh, {from.X, from.Y, from.Z - halfWidth}, {from.X, from.Y, from.Z + halfWidth},
                    {to.X, to.Y, to.Z + halfWidth}, {to.X, to.Y, to.Z - halfWidth}, uv);
}

// Mesh 0 the interior, mesh 1 the steering wheel (built around its own centre in the y-z
// plane; the renderer places and turns it), mesh 2 the glass. The driver sits at z = -0.65.
void MakeCockpit(MilkshapeModel* cockpit)
{
    const int interior = AddMesh(cockpit);
    // The steering wheel turns about (0.6, 0.65, -0.655), leaning 24 degrees: its rim reaches
    // x = 0.78 at the top, so the dashboard starts in front of it.
    AddBox(cockpit, interior, {0.85f, 0.75f, -1.5f}, {1.35f, 0.9f, 1.5f}, kPlastic);          // dashboard
    AddQuad(cockpit, interior, {0.84f, 0.75f, -0.3f}, {0.84f, 0.75f, -1.0f}, {0.84f, 1.0f, -1.0f},
            {0.84f, 1.0f, -0.3f}, kInstruments);                                               // instruments
    AddBox(cockpit, interior, {0.85f, 1.0f, -1.05f}, {1.1f, 1.05f, -0.25f}, kPlastic);        // their hood
    AddBox(cockpit, interior, {-0.5f, 0.1f, -0.25f}, {0.6f, 0.55f, 0.25f}, kPlastic);         // console
    AddBox(cockpit, interior, {-1.8f, -0.05f, -1.55f}, {1.4f, 0.05f, 1.55f}, kPlastic);       // floor
    AddBox(cockpit, interior, {-1.6f, 0.05f, -1.6f}, {0.9f, 1.0f, -1.5f}, kPlastic);          // doors
    AddBox(cockpit, interior, {-1.6f, 0.05f, 1.5f}, {0.9f, 1.0f, 1.6f}, kPlastic);
    AddBox(cockpit, interior, {-1.7f, 0.1f, -1.0f}, {-1.2f, 1.3f, -0.3f}, kLeather);          // seat back
    AddBox(cockpit, interior, {-1.3f, 0.1f, -1.0f}, {-0.5f, 0.4f, -0.3f}, kLeather);          // seat
    AddBox(cockpit, interior, {-1.5f, 1.65f, -1.55f}, {0.45f, 1.72f, 1.55f}, kPlastic);       // roof
    for (float side : {-1.45f, 1.45f})
        AddStrip(cockpit, interior, {1.3f, 0.9f, side}, {0.45f, 1.65f, side}, 0.06f, kPlastic);   // pillars

    const int wheel = AddMesh(cockpit);
    AddTorusAroundX(cockpit, wheel, 0.42f, 0.045f, 32, 8, kLeather);
    AddBox(cockpit, wheel, {-0.02f, -0.03f, -0.4f}, {0.02f, 0.03f, 0.4f}, kPlastic);
    AddBox(cockpit, wheel, {-0.02f, -0.4f, -0.03f}, {0.02f, 0.0f, 0.03f}, kPlastic);
    AddBox(cockpit, wheel, {-0.05f, -0.1f, -0.1f}, {0.03f, 0.1f, 0.1f}, kLeather);
    AddBox(cockpit, wheel, {0.03f, -0.04f, -0.04f}, {0.5f, 0.04f, 0.04f}, kPlastic);         // column

    const int glass = AddMesh(cockpit);
    AddTwoSidedQuad(cockpit, glass, {1.3f, 0.9f, -1.45f}, {1.3f, 0.9f, 1.45f}, {0.45f, 1.65f, 1.45f},
                    {0.45f, 1.65f, -1.45f}, kGlass);
    for (float side : {-1.52f, 1.52f})
        AddTwoSidedQuad(cockpit, glass, {-1.2f, 1.0f, side}, {0.9f, 1.0f, side}, {0.45f, 1.6f, side},
                        {-1.2f, 1.6f, side}, kGlass);
}

// A dome seen from inside: u runs once around, v from 10 degrees below the horizon (0) to the
// zenith (1). The flattened second dome carries its coordinates flat, for a cloud layer.
void MakeDome(MilkshapeModel* dome, float radius, float heightScale, bool planarCoordinates)
{
    const int mesh = AddMesh(dome);
    const int segments = 32, rings = 10;
    struct DomePoint {
        MeshPoint Position;
        float Uv[2];
    };
    auto point = [&](int i, int j) {
        const float azimuth = 2 * kPi * i / segments;
        const float elevation = (-10.0f + 100.0f * j / rings) * kPi / 180;
        DomePoint d;
        d.Position = {radius * std::cos(elevation) * std::cos(azimuth), radius * heightScale * std::sin(elevation),
                      radius * std::cos(elevation) * std::sin(azimuth)};
        d.Uv[0] = planarCoordinates ? 0.5f + d.Position.X / (2 * radius) : static_cast<float>(i) / segments;
        d.Uv[1] = planarCoordinates ? 0.5f + d.Position.Z / (2 * radius) : static_cast<float>(j) / rings;
        return d;
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < rings; ++j) {
            const DomePoint a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
            AddFacet(dome, mesh, {a.Position, b.Position, c.Position}, {{a.Uv[0], a.Uv[1]}, {b.Uv[0], b.Uv[1]}, {c.Uv[0], c.Uv[1]}});
            if (j + 1 < rings)   // the top ring closes at the zenith
                AddFacet(dome, mesh, {a.Position, c.Position, d.Position},
                         {{a.Uv[0], a.Uv[1]}, {c.Uv[0], c.Uv[1]}, {d.Uv[0], d.Uv[1]}});
        }
}

bool WriteModel(const std::string& path, Model& model, bool withVertexCache)
{
    if (!WriteMilkshapeFile(path, model)) {
        std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
        return false;
    }
    if (withVertexCache) {
        BuildVertexBuffers(&model);
        if (!WriteVertexCache(VertexCachePath(path), model)) {
            std::fprintf(stderr, "build_content: cannot write the vertex cache of %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

bool BuildObjectContent(const std::string& baseDir)
{
    const std::string folder = baseDir + "/objects/";
    MilkshapeModel flag, cockpit, sky, sky2;
    MakeFlag(&flag);
    MakeCockpit(&cockpit);
    MakeDome(&sky, 9000.0f, 1.0f, false);
    MakeDome(&sky2, 8000.0f, 0.25f, true);
    return WriteModel(folder + "object0.sbm", flag, true) && WriteModel(folder + "cockpit.sbm", cockpit, true) &&
           WriteModel(folder + "sky.sbm", sky, false) && WriteModel(folder + "sky2.sbm", sky2, false);
}
