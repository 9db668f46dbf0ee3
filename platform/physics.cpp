// The rigid-body kit over Bullet. Bullet simulates the centre of mass of every body, so a dynamic
// actor keeps its own centre-of-mass pose and its own copy of its hull, whose points are placed
// by the inverse of that pose: moving the centre of mass moves the hull's points, never the actor.
//
// Surfaces combine by averaging (Bullet would multiply): every object asks for the contact-added
// callback, which also looks up the material of the mesh triangle under each new contact point.
#include "platform/physics.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// CookTriangles and CookHull hand arrays of float to Bullet as btScalar, so a double-precision
// build would misread them.
static_assert(sizeof(btScalar) == sizeof(float), "the kit needs single-precision Bullet");

namespace {

// The conversions copy the numbers with no change of axis or unit. Coming back from Bullet the
// rotation is recovered from a matrix, so a quaternion may return with all its signs turned; that
// is the same rotation.
btVector3 ToBullet(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
PxVec3 FromBullet(const btVector3& v) { return PxVec3(v.x(), v.y(), v.z()); }
btTransform ToBullet(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), ToBullet(t.p));
}
PxTransform FromBullet(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return PxTransform(FromBullet(t.getOrigin()), PxQuat(q.x(), q.y(), q.z(), q.w()));
}

// Refuses NaN, infinity and a rotation shorter than about a millionth, since 1e-12 is compared
// with the squared length. WithUnitRotation divides by that length, so poses from callers must
// pass here first.
bool IsUsablePose(const PxTransform& pose)
{
    return pose.isFinite() && pose.q.magnitudeSquared() > 1e-12f;
}

PxTransform WithUnitRotation(const PxTransform& pose)
{
    return PxTransform(pose.p, pose.q.getNormalized());
}

// Infinity stands for no limit. std::min drops it in favour of any finite limit, and when both
// bodies have it the solver leaves the contact alone.
constexpr float kUnlimitedSpeed = std::numeric_limits<float>::infinity();

struct Shape;
struct Scene;
struct Sdk;

// What static and dynamic actors share; every Bullet object's user pointer names it.
struct ActorCore {
    PhysActor* actor = nullptr;
    btCollisionObject* object = nullptr;
    // Tells which struct this core belongs to. The casts from ActorCore to DynamicActor or
    // StaticActor rest on it, so a wrong value would read the wrong memory.
    bool dynamic = false;
    Scene* scene = nullptr;
    std::unique_ptr<Shape> shape;
};

// The user pointer must have been stored as an ActorCore pointer. The actors inherit from two
// structs, so the core may lie at another address than the actor, and a void pointer made from the
// actor itself would come back wrong. Both constructors cast before storing.
const ActorCore* CoreOf(const btCollisionObject* object)
{
    return static_cast<const ActorCore*>(object->getUserPointer());
}

struct Material final : PhysMaterial {
    Material(float staticFriction, float dynamicFriction, float restitution)
        : PhysMaterial(staticFriction, dynamicFriction, restitution)
    {
    }
};

// The wheels cast four short rays per car and sub-step, nearly straight down. A grid over the
// mesh's ground plan answers those with a handful of triangle tests; a ray whose plan crosses
// too many cells goes to Bullet's tree instead.
struct RayGrid {
    // Above this many cells GridRaycast gives up and the tree answers. A plan of 8 by 8 cells
    // still passes, 9 by 8 does not.
    static constexpr int kMostCellsPerRay = 64;
    float originX = 0.0f, originZ = 0.0f, cellSize = 1.0f;
    int columns = 0, rows = 0;
    // Cell i owns triangles[cellStart[i]] up to but not including triangles[cellStart[i + 1]];
    // equal neighbours mean an empty cell. The extra last offset closes the final cell.
    std::vector<uint32_t> cellStart;            // columns × rows + 1 offsets into triangles
    std::vector<uint32_t> triangles;

    bool Empty() const { return columns == 0; }
    // Positions outside the grid fall into the border cells. A ray beside the mesh then tests a
    // few triangles for nothing, but no index leaves the table.
    int Column(float x) const { return Index((x - originX) / cellSize, columns); }
    int Row(float z) const { return Index((z - originZ) / cellSize, rows); }

    // floor(t) within 0..count - 1: clamped first, so that truncation rounds as floor does.
    static int Index(float t, int count) { return int(std::clamp(t, 0.0f, float(count - 1))); }
};

// A triangle's ground plan (x and z): its bounds and its three edge lines, each moved out by a
// margin. A point the triangle test accepts lies within a ten-thousandth of the triangle's size
// of the triangle (the test's edge tolerance), and the rounding of the tests, for coordinates
// of the size the mesh has, stays far inside the margin; so a ray whose plan lies wholly
// beyond one edge line, or outside the bounds, cannot hit the triangle. A triangle whose plan
// has no area (a wall seen from above) keeps lines that pass every ray.
struct TrianglePlan {
    float lowX, highX, lowZ, highZ;
    struct Line {
        float x, z, offset;   // x * px + z * pz + offset < 0: beyond the line
    } lines[3];

    static constexpr float kAbsoluteMargin = 0.02f;
    static constexpr float kSizeMargin = 1e-3f;        // of the triangle's largest extent
    static constexpr float kPositionMargin = 1e-5f;    // of the largest coordinate

    // Whether the plan of a segment may meet the triangle's: the segment within the bounds given,
    // and every point of it within halfLength of (midX, midZ) (the lines have unit normals).
    bool MayMeet(float minX, float maxX, float minZ, float maxZ, float midX, float midZ, float halfLength) const
    {
        if (highX < minX || lowX > maxX || highZ < minZ || lowZ > maxZ)
            return false;
        // The test uses the segment's midpoint: no point of it lies further along a unit normal
        // than halfLength. A midpoint 0.5 beyond the line with halfLength 0.1 has the whole
        // segment beyond it; with halfLength 0.6 one end may still reach inside, and the triangle
        // stays.
        for (const Line& line : lines)
            if (line.x * midX + line.z * midZ + line.offset < -halfLength)
                return false;
        return true;
    }
};

TrianglePlan PlanOf(const PxVec3& a, const PxVec3& b, const PxVec3& c)
{
    const float extent = std::max({std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}),
                                   std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}),
                                   std::max({a.z, b.z, c.z}) - std::min({a.z, b.z, c.z})});
    const float reach = std::max({std::fabs(a.x), std::fabs(b.x), std::fabs(c.x), std::fabs(a.z), std::fabs(b.z),
                                  std::fabs(c.z)});
    // A fixed part, a part for the triangle's size and a part for the rounding that grows with
    // distance from the origin. An extent of 10 with coordinates up to 1000 gives 0.02 + 0.01 +
    // 0.01 = 0.04.
    const float margin =
        TrianglePlan::kAbsoluteMargin + TrianglePlan::kSizeMargin * extent + TrianglePlan::kPositionMargin * reach;
    TrianglePlan plan;
    plan.lowX = std::min({a.x, b.x, c.x}) - margin;
    plan.highX = std::max({a.x, b.x, c.x}) + margin;
    plan.lowZ = std::min({a.z, b.z, c.z}) - margin;
    plan.highZ = std::max({a.z, b.z, c.z}) + margin;
    const PxVec3* corners[3] = {&a, &b, &c};
    // Worked in double, because two nearly equal products are subtracted and float would lose the
    // small area of a thin triangle far from the origin.
    const double doubledArea = (double(b.x) - a.x) * (double(c.z) - a.z) - (double(b.z) - a.z) * (double(c.x) - a.x);
    // True when the triangle has some area as seen from above, false for a wall. The limit scales
    // with the extent squared: at extent 10 the doubled area must exceed 0.0001.
    const bool flat = std::fabs(doubledArea) > 1e-6 * double(extent) * extent;
    for (int e = 0; e < 3; ++e) {
        TrianglePlan::Line& line = plan.lines[e];
        // This line has the value 1 at any point, so it lets every segment pass. It stays in place
        // for walls and for edges that have no length in plan.
        line = {0.0f, 0.0f, 1.0f};
        const PxVec3 &p = *corners[e], &q = *corners[(e + 1) % 3], &o = *corners[(e + 2) % 3];
        double nx = -(double(q.z) - p.z), nz = double(q.x) - p.x;
        const double length = std::sqrt(nx * nx + nz * nz);
        if (!flat || !(length > 0.0))
            continue;
        if (nx * (double(o.x) - p.x) + nz * (double(o.z) - p.z) < 0.0)
            nx = -nx, nz = -nz;
        nx /= length;
        nz /= length;
        // The normal now points towards the third corner, whichever way the triangle is wound. The
        // offset makes the value equal margin on the edge itself and zero at margin outside it.
        line = {float(nx), float(nz), float(margin - (nx * p.x + nz * p.z))};
    }
    return plan;
}

// A cooked mesh: its raw arrays, Bullet's tree over them and the grid with its per-triangle data.
// The tree reads points and indices in place, so those vectors must not grow after cooking.
// Members are destroyed in reverse order, which takes the tree away before the arrays it uses.
struct TriangleMesh final : PhysTriangleMesh {
    std::vector<float> points;
    std::vector<int> indices;
    std::vector<uint16_t> materialIndices;      // empty: every triangle takes material 0
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> collision;
    RayGrid grid;
    std::vector<PxVec3> corners;                // three per triangle, for the grid's ray tests
    std::vector<PxVec3> normals;                // (b − a) × (c − a), not normalised
    std::vector<TrianglePlan> plans;            // one per triangle

    PxVec3 Corner(size_t triangle, int k) const
    {
        const float* v = &points[size_t(indices[triangle * 3 + k]) * 3];
        return PxVec3(v[0], v[1], v[2]);
    }
};

// Whether the triangle's ground plan reaches cell (column, row), grown by margin: the cell is
// left out only when it lies wholly outside one of the triangle's edges. A triangle seen edge on
// (a wall) keeps every cell of its bounds.
bool PlanOverlapsCell(const RayGrid& grid, const PxVec3& a, const PxVec3& b, const PxVec3& c, int column, int row,
                      float margin)
{
    const float x0 = grid.originX + column * grid.cellSize - margin, x1 = x0 + grid.cellSize + 2.0f * margin;
    const float z0 = grid.originZ + row * grid.cellSize - margin, z1 = z0 + grid.cellSize + 2.0f * margin;
    const PxVec3* corners[3] = {&a, &b, &c};
    for (int e = 0; e < 3; ++e) {
        const PxVec3 &p = *corners[e], &q = *corners[(e + 1) % 3], &other = *corners[(e + 2) % 3];
        float nx = -(q.z - p.z), nz = q.x - p.x;
        const float side = nx * (other.x - p.x) + nz * (other.z - p.z);
        if (std::fabs(side) <= 1e-12f)
            return true;
        if (side < 0.0f)
            nx = -nx, nz = -nz;
        // The edge function at the rectangle's best corner, found by taking the better side on
        // each axis. If even that corner is negative, the whole cell lies outside this edge. With
        // normal (1, 0) and a cell from 3 to 1 left of the edge the values are −3 and −1, so reach
        // is −1 and the cell is left out.
        const float reach = std::max(nx * (x0 - p.x), nx * (x1 - p.x)) + std::max(nz * (z0 - p.z), nz * (z1 - p.z));
        if (reach < 0.0f)
            return false;
    }
    return true;
}

// Four cells for each triangle over the mesh's plan, at most 1024 a side: a track's road is
// dense where its plan is narrow, and a wheel's ray should meet only a few triangles.
void BuildRayGrid(TriangleMesh& mesh)
{
    // Builds the grid in two passes over the triangles: the first counts how many fall in each
    // cell, the second writes them, so all lists share one vector. It then stores corners, normals
    // and plans for the ray tests.
    const size_t count = mesh.indices.size() / 3;
    float lowX = std::numeric_limits<float>::max(), lowZ = lowX, highX = -lowX, highZ = -lowX;
    for (size_t i = 0; i + 2 < mesh.points.size(); i += 3) {
        lowX = std::min(lowX, mesh.points[i]), highX = std::max(highX, mesh.points[i]);
        lowZ = std::min(lowZ, mesh.points[i + 2]), highZ = std::max(highZ, mesh.points[i + 2]);
    }
    const float width = std::max(highX - lowX, 1e-3f), depth = std::max(highZ - lowZ, 1e-3f);
    RayGrid& grid = mesh.grid;
    // Plan area divided by four cells per triangle gives the area of a cell, and its root the
    // side. A plan of 100 by 400 with 10,000 triangles gives 40,000 / 40,000 = 1, thus 101 columns
    // and 401 rows.
    grid.cellSize = std::max(std::sqrt(width * depth / std::max<float>(1.0f, 4.0f * float(count))), 1e-3f);
    grid.columns = std::clamp(int(width / grid.cellSize) + 1, 1, 1024);
    grid.rows = std::clamp(int(depth / grid.cellSize) + 1, 1, 1024);
    // The counts were rounded and perhaps capped at 1024, so the size is fitted again to span the
    // whole plan: a depth of 4000 over 1024 rows needs cells of about 3.9. The small factor keeps
    // the far edge inside the last cell.
    grid.cellSize = std::max(width / float(grid.columns), depth / float(grid.rows)) * 1.0001f;
    grid.originX = lowX;
    grid.originZ = lowZ;
    // Counts go one slot to the right, into cell + 1, so the running sum below turns them into
    // start offsets in place.
    std::vector<uint32_t> counts(size_t(grid.columns) * grid.rows + 1, 0);
    // Visits the cells a triangle may cover: the rectangle of its bounds, thinned by
    // PlanOverlapsCell. Both passes call it, and they must visit the same cells, or the second
    // would write outside the space the first counted.
    auto forCells = [&](size_t t, auto visit) {
        const PxVec3 a = mesh.Corner(t, 0), b = mesh.Corner(t, 1), c = mesh.Corner(t, 2);
        // A little beyond its bounds: hits within the edge tolerance count.
        const float margin = 0.01f * grid.cellSize;
        const int c0 = grid.Column(std::min({a.x, b.x, c.x}) - margin), c1 = grid.Column(std::max({a.x, b.x, c.x}) + margin);
        const int r0 = grid.Row(std::min({a.z, b.z, c.z}) - margin), r1 = grid.Row(std::max({a.z, b.z, c.z}) + margin);
        for (int r = r0; r <= r1; ++r)
            for (int col = c0; col <= c1; ++col)
                if (PlanOverlapsCell(grid, a, b, c, col, r, margin))
                    visit(size_t(r) * grid.columns + col);
    };
    for (size_t t = 0; t < count; ++t)
        forCells(t, [&](size_t cell) { ++counts[cell + 1]; });
    // Cells holding 2, 0 and 3 triangles have counts 0, 2, 0, 3, which become the offsets 0, 2, 2,
    // 5; the last is the total.
    for (size_t cell = 1; cell < counts.size(); ++cell)
        counts[cell] += counts[cell - 1];
    // Copied before filling, because the second pass uses counts as write positions and moves each
    // one to the start of the next cell.
    grid.cellStart = counts;
    grid.triangles.resize(counts.back());
    for (size_t t = 0; t < count; ++t)
        forCells(t, [&](size_t cell) { grid.triangles[counts[cell]++] = uint32_t(t); });
    mesh.corners.resize(count * 3);
    mesh.normals.resize(count);
    mesh.plans.resize(count);
    for (size_t t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k)
            mesh.corners[t * 3 + k] = mesh.Corner(t, k);
        const PxVec3 &a = mesh.corners[t * 3], &b = mesh.corners[t * 3 + 1], &c = mesh.corners[t * 3 + 2];
        mesh.normals[t] = (b - a).cross(c - a);
        mesh.plans[t] = PlanOf(a, b, c);
    }
}

// Distance along the segment (0..1) to the front face of triangle t, or a negative value; also
// negative when the face lies no nearer than best.
float FrontFaceHit(const TriangleMesh& mesh, size_t t, const PxVec3& from, const PxVec3& along, float best,
                   PxVec3* normal)
{
    const PxVec3* corner = &mesh.corners[t * 3];
    const PxVec3 &a = corner[0], &b = corner[1], &c = corner[2];
    const PxVec3& n = mesh.normals[t];
    const float approach = n.dot(along);
    if (!(approach < 0.0f))
        return -1.0f;                           // seen from behind, or edge on
    // Solves for where the ray's line meets the plane of the triangle; the normal's length
    // cancels. From 2 above a floor with a ray 4 long straight down, −2 / −4 gives 0.5.
    const float fraction = n.dot(a - from) / approach;
    // An equal distance is refused, so of two triangles met at the same point the one tested first
    // stays. That also covers a triangle listed in several cells.
    if (fraction < 0.0f || fraction > 1.0f || !(fraction < best))
        return -1.0f;
    const PxVec3 p = from + along * fraction;
    // Inside when p is on the inner side of all three edges, or within the tolerance outside.
    const PxVec3 pa = a - p, pb = b - p, pc = c - p;
    // Each product below grows with the area squared, as does the normal's squared length, so the
    // tolerance is the same share of a small and a large triangle.
    const float edge = -1e-4f * n.magnitudeSquared();   // Bullet's own edge tolerance
    if (pa.cross(pb).dot(n) < edge || pb.cross(pc).dot(n) < edge || pc.cross(pa).dot(n) < edge)
        return -1.0f;
    *normal = n;
    return fraction;
}

// Two forms of one hull: vertices are the cooked corners that getVertices hands out, while
// collision may hold corners drawn inwards and a margin that makes up for it. They need not match.
struct ConvexMesh final : PhysConvexMesh {
    std::vector<PxVec3> vertices;
    std::unique_ptr<btConvexHullShape> collision;
};

// The one shape of an actor. owner points back at the core that owns it, and mesh is borrowed from
// Sdk, which keeps it until release. ownCollision is filled for planes; other actors borrow the
// mesh's tree or use their own hull.
struct Shape final : PhysShape {
    ActorCore* owner = nullptr;
    PhysFilterData filter;
    std::vector<PhysMaterial*> materials;
    const TriangleMesh* mesh = nullptr;         // the faces behind per-triangle materials
    std::unique_ptr<btCollisionShape> ownCollision;
    bool plane = false;                         // normal · p + planeDistance = 0
    PxVec3 planeNormal;
    float planeDistance = 0.0f;

    // Picks the surface at a contact. One material covers all faces, even when the face is
    // unknown. With several on a mesh, the face's entry in materialIndices chooses one, and a face
    // or entry out of range gives null, after which CombineSurfaces leaves Bullet's own values.
    // Without a mesh the first material counts.
    PhysMaterial* MaterialOfFace(uint32_t faceIndex) const
    {
        if (materials.size() == 1)
            return materials[0];
        if (mesh == nullptr)
            return materials.empty() ? nullptr : materials[0];
        if (faceIndex >= mesh->indices.size() / 3)
            return nullptr;
        const uint32_t index = mesh->materialIndices.empty() ? 0 : mesh->materialIndices[faceIndex];
        return index < materials.size() ? materials[index] : nullptr;
    }
};

struct StaticActor final : PhysRigidStatic, ActorCore {
    btCollisionObject body;
    PxTransform pose;                           // as Bullet keeps it; a static actor never moves
    bool identityPose = false;                  // the ray tests then skip the change of frame

    explicit StaticActor(const PxTransform& placed)
    {
        actor = this;
        object = &body;
        body.setWorldTransform(ToBullet(WithUnitRotation(placed)));
        body.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        body.setUserPointer(static_cast<ActorCore*>(this));
        // Read back rather than copied from placed, so the grid's ray tests use the same rounded
        // rotation as Bullet.
        pose = FromBullet(body.getWorldTransform());
        identityPose = pose.p.x == 0.0f && pose.p.y == 0.0f && pose.p.z == 0.0f && pose.q.x == 0.0f &&
                       pose.q.y == 0.0f && pose.q.z == 0.0f && pose.q.w == 1.0f;
    }
};

// A body's hull in its centre-of-mass frame: the cooked hull's points moved by a transform. A pure
// shift moves the points and their bounds as they are; anything else finds the bounds again.
class PlacedHull final : public btConvexHullShape {
public:
    explicit PlacedHull(const btConvexHullShape& cooked)
        : btConvexHullShape(&cooked.getUnscaledPoints()[0][0], cooked.getNumPoints(), int(sizeof(btVector3))),
          cookedPoints(cooked.getUnscaledPoints(), cooked.getUnscaledPoints() + cooked.getNumPoints())
    {
        setMargin(cooked.getMargin());
        getCachedLocalAabb(cookedLow, cookedHigh);
    }

    // Starts from the cooked points each time, so repeated changes of the centre of mass do not
    // pile up rounding. The bounds must follow the points, because Bullet takes the broad-phase
    // box from them.
    void Place(const btTransform& placement)
    {
        btVector3* points = getUnscaledPoints();
        if (placement.getBasis() == btMatrix3x3::getIdentity()) {
            const btVector3& shift = placement.getOrigin();
            for (size_t i = 0; i < cookedPoints.size(); ++i)
                points[i] = cookedPoints[i] + shift;
            setCachedLocalAabb(cookedLow + shift, cookedHigh + shift);
            return;
        }
        for (size_t i = 0; i < cookedPoints.size(); ++i)
            points[i] = placement * cookedPoints[i];
        recalcLocalAabb();
    }

private:
    std::vector<btVector3> cookedPoints;
    btVector3 cookedLow, cookedHigh;
};

// A moving actor, held in two frames. Bullet's transform is the centre of mass, equal to the
// actor's pose times massFrame; the known values are copies of that state turned back to the
// actor's own frame. The hull's points live in the centre-of-mass frame, so a new massFrame has to
// move them as well.
struct DynamicActor final : PhysRigidDynamic, ActorCore {
    std::unique_ptr<PlacedHull> hull;           // none until the actor has its shape
    btRigidBody body;
    PxTransform massFrame;                      // centre of mass relative to the actor
    float mass = 1.0f;
    // Diagonal, in the axes of massFrame; kept with mass because Bullet takes the two together.
    btVector3 inertia{1.0f, 1.0f, 1.0f};
    float maxDepenetrationVelocity = kUnlimitedSpeed;
    uint32_t positionIterations = 4;
    uint32_t velocityIterations = 1;

    explicit DynamicActor(const PxTransform& pose)
        : body(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, nullptr, btVector3(1.0f, 1.0f, 1.0f)))
    {
        actor = this;
        object = &body;
        dynamic = true;
        body.setCenterOfMassTransform(ToBullet(WithUnitRotation(pose)));
        body.setCollisionFlags(body.getCollisionFlags() |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        // Bullet would otherwise put a resting body to sleep, and a force added later would have
        // no effect until something woke it.
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setUserPointer(static_cast<ActorCore*>(this));
        RefreshState();
    }

    // The known state from Bullet's, whenever Bullet's transform, its velocities or the mass
    // frame have changed.
    void RefreshState()
    {
        knownMassFrame = massFrame;
        // Bullet's pose is actor times massFrame, so the inverse on the right takes it back. With
        // the centre of mass 0.5 below the actor's origin and no rotation, a Bullet height of 2
        // means an actor height of 2.5.
        knownPose = FromBullet(body.getWorldTransform()) * massFrame.getInverse();
        knownMassOffset = knownPose.q.rotate(massFrame.p);
        knownLinearVelocity = FromBullet(body.getLinearVelocity());
        knownAngularVelocity = FromBullet(body.getAngularVelocity());
    }

    // setMassProps sets the inverse inertia in the body's own axes; the world-space one is derived
    // in updateInertiaTensor, so it must be called second or turning would still follow the old
    // values.
    void ApplyMassProperties()
    {
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
    }
};

DynamicActor& Impl(PhysRigidDynamic& body) { return static_cast<DynamicActor&>(body); }
StaticActor& Impl(PhysRigidStatic& body) { return static_cast<StaticActor&>(body); }
Shape& Impl(PhysShape& shape) { return static_cast<Shape&>(shape); }
const Shape& Impl(const PhysShape& shape) { return static_cast<const Shape&>(shape); }

// ---------------------------------------------------------------------------------------------
// Surfaces: averaged friction and restitution, per triangle on meshes.

const PhysMaterial* SurfaceUnder(const btCollisionObjectWrapper* wrapper, int faceIndex)
{
    const ActorCore* core = CoreOf(wrapper->getCollisionObject());
    if (core == nullptr || !core->shape)
        return nullptr;
    return core->shape->MaterialOfFace(faceIndex >= 0 ? uint32_t(faceIndex) : 0xFFFFFFFFu);
}

bool CombineSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int,
                     int index0, const btCollisionObjectWrapper* wrapper1, int, int index1)
{
    const PhysMaterial* a = SurfaceUnder(wrapper0, index0);
    const PhysMaterial* b = SurfaceUnder(wrapper1, index1);
    // With a surface missing on either side, the values Bullet computed stay. Otherwise frictions
    // of 0.8 and 0.4 meet at 0.6.
    if (a != nullptr && b != nullptr) {
        // Bullet has one friction coefficient for sticking and sliding.
        point.m_combinedFriction = 0.5f * (a->getDynamicFriction() + b->getDynamicFriction());
        point.m_combinedRestitution = 0.5f * (a->getRestitution() + b->getRestitution());
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The scene.

// Keeps the speed at which a contact pushes bodies apart below the bodies' own limits.
class DepenetrationLimitedSolver final : public btSequentialImpulseConstraintSolver {
protected:
    void convertContacts(btPersistentManifold** manifolds, int count,
                         const btContactSolverInfo& info) override
    {
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
        for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
            btSolverConstraint& contact = m_tmpSolverContactConstraintPool[i];
            const float limit = std::min(LimitOf(contact.m_solverBodyIdA), LimitOf(contact.m_solverBodyIdB));
            // m_rhsPenetration is a speed multiplied by m_jacDiagABInv, so the limit is scaled the
            // same way: a limit of 3 with a factor of 2 caps it at 6. The lower limit of the two
            // bodies counts.
            if (limit < kUnlimitedSpeed)
                contact.m_rhsPenetration = std::min(contact.m_rhsPenetration, limit * contact.m_jacDiagABInv);
        }
    }

private:
    // Fixed objects use a solver body without an original rigid body, and they set no limit; the
    // moving body's own limit then decides.
    float LimitOf(int solverBodyId) const
    {
        const btRigidBody* body = m_tmpSolverBodyPool[solverBodyId].m_originalBody;
        if (body == nullptr)
            return kUnlimitedSpeed;
        const ActorCore* core = CoreOf(body);
        if (core == nullptr || !core->dynamic)
            return kUnlimitedSpeed;
        return static_cast<const DynamicActor*>(core)->maxDepenetrationVelocity;
    }
};

class PairFilter final : public btOverlapFilterCallback {
public:
    PhysFilterShader shader = PhysDefaultFilterShader;

    // Decides in the broad phase which pairs get contacts at all. Bullet asks this callback in
    // place of its group and mask test, so pairs of static objects must be refused here. Both
    // cores need a shape, which Scene::Add ensures.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        if (object0->isStaticObject() && object1->isStaticObject())
            return false;
        const ActorCore* core0 = CoreOf(object0);
        const ActorCore* core1 = CoreOf(object1);
        uint32_t flags = 0;
        return shader(core0->shape->filter, core1->shape->filter, flags) != PhysFilterResult::Suppress;
    }
};

using ObjectPair = std::pair<const btCollisionObject*, const btCollisionObject*>;

// A manifold may hold two objects in either order; sorting by address gives each pair one key.
ObjectPair OrderedPair(const btCollisionObject* a, const btCollisionObject* b)
{
    return a < b ? ObjectPair(a, b) : ObjectPair(b, a);
}

// firstPoint is an index and not a pointer, because reportPoints may move in memory while it
// grows. fetchResults makes the pointer once the list is complete.
struct PendingReport {
    PhysContactPairHeader header;
    PhysContactPair pair;
    size_t firstPoint = 0;
};

// Bullet's world with the kit's own lists beside it. The scene borrows actors, which Sdk owns. One
// frame runs simulate, which steps and collects reports, then fetchResults, which delivers them.
struct Scene final : PhysScene {
    Sdk* owner;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    DepenetrationLimitedSolver solver;
    // The world keeps pointers to the four members above, so they must be declared before it: they
    // are then built first and destroyed last.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter pairFilter;
    PhysEventCallback* callback;
    std::vector<ActorCore*> actors;
    std::vector<const StaticActor*> staticMeshes;   // what the rays test, in the order added
    std::vector<Shape*> planes;
    std::vector<ObjectPair> touching;           // sorted: the pairs in contact after the last step
    std::vector<PendingReport> reports;
    std::vector<PhysContactPairPoint> reportPoints;

    Scene(Sdk* sdk, const PhysSceneDesc& desc) : owner(sdk), callback(desc.simulationEventCallback)
    {
        world.setGravity(ToBullet(desc.gravity));
        pairFilter.shader = desc.filterShader != nullptr ? desc.filterShader : PhysDefaultFilterShader;
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    }

    ~Scene()
    {
        // The actors outlive the scene. They are taken out of Bullet's world before it goes, and a
        // cleared scene pointer lets them be added to another.
        for (ActorCore* core : actors) {
            RemoveFromWorld(*core);
            core->scene = nullptr;
        }
    }

    bool Add(ActorCore& core)
    {
        // A shape is required because the filter and the report code read it without a test.
        if (core.scene != nullptr || !core.shape)
            return false;
        AddToWorld(core);
        core.scene = this;
        actors.push_back(&core);
        if (!core.dynamic) {
            if (core.shape->plane)
                planes.push_back(core.shape.get());
            else if (core.shape->mesh != nullptr)
                staticMeshes.push_back(static_cast<const StaticActor*>(&core));
        }
        return true;
    }

    void AddToWorld(ActorCore& core)
    {
        // addRigidBody also gives the body the world's gravity, which the general call does not.
        if (core.dynamic)
            world.addRigidBody(&static_cast<DynamicActor&>(core).body);
        else
            world.addCollisionObject(core.object, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }

    void RemoveFromWorld(ActorCore& core)
    {
        if (core.dynamic)
            world.removeRigidBody(&static_cast<DynamicActor&>(core).body);
        else
            world.removeCollisionObject(core.object);
    }

    // New filter data: the actor's pairs are dropped and found again through the filter.
    void Refilter(ActorCore& core)
    {
        RemoveFromWorld(core);
        AddToWorld(core);
        // Contacts found again after this count as new touches. Erasing keeps the order, which the
        // binary search in CollectReports needs.
        std::erase_if(touching, [&](const ObjectPair& pair) {
            return pair.first == core.object || pair.second == core.object;
        });
    }

    // Contact points are kept in the body's centre-of-mass frame; when that frame moves inside the
    // body they move with it, so that they stay where they touch.
    void ShiftContactPoints(const btCollisionObject* body, const btTransform& oldToNewFrame)
    {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const bool first = manifold->getBody0() == body;
            if (!first && manifold->getBody1() != body)
                continue;
            for (int j = 0; j < manifold->getNumContacts(); ++j) {
                btManifoldPoint& point = manifold->getContactPoint(j);
                btVector3& local = first ? point.m_localPointA : point.m_localPointB;
                // If the centre of mass moves up by 1, oldToNewFrame lowers local points by 1: a
                // contact at −0.5 becomes −1.5 and stays at the same place in the world.
                local = oldToNewFrame * local;
            }
        }
    }

    // Bullet has one iteration count for the whole world, so the most demanding dynamic body sets
    // it. The defaults give 4 + 1 = 5; one body asking for 8 + 2 raises all to 10. The 5 at the
    // end is used when no dynamic body is present.
    int SolverIterations() const
    {
        uint32_t most = 0;
        for (const ActorCore* core : actors)
            if (core->dynamic) {
                const auto* body = static_cast<const DynamicActor*>(core);
                most = std::max(most, body->positionIterations + body->velocityIterations);
            }
        return most > 0 ? int(most) : 5;
    }

    void CollectReports();
};

// Compares the pairs touching now with those from the step before, to tell a new touch from a
// lasting one, and stores a report where the filter shader asks for that kind.
void Scene::CollectReports()
{
    std::vector<ObjectPair> nowTouching;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        const ObjectPair key = OrderedPair(manifold->getBody0(), manifold->getBody1());
        // Noted before the filter is asked, so a pair without a wanted report is still known as
        // touching in the next step.
        nowTouching.push_back(key);
        if (callback == nullptr)
            continue;

        const ActorCore* core0 = CoreOf(manifold->getBody0());
        const ActorCore* core1 = CoreOf(manifold->getBody1());
        uint32_t flags = 0;
        if (pairFilter.shader(core0->shape->filter, core1->shape->filter, flags) == PhysFilterResult::Suppress)
            continue;
        const bool persists = std::binary_search(touching.begin(), touching.end(), key);
        if ((flags & (persists ? kPhysNotifyTouchPersists : kPhysNotifyTouchFound)) == 0)
            continue;

        PendingReport report;
        report.header.actors[0] = core0->actor;
        report.header.actors[1] = core1->actor;
        report.pair.shapes[0] = core0->shape.get();
        report.pair.shapes[1] = core1->shape.get();
        report.firstPoint = reportPoints.size();
        if (flags & kPhysNotifyContactPoints) {
            for (int j = 0; j < manifold->getNumContacts(); ++j) {
                const btManifoldPoint& point = manifold->getContactPoint(j);
                PhysContactPairPoint out;
                out.position = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                out.separation = point.getDistance();
                out.normal = FromBullet(point.m_normalWorldOnB);
                // The normal points from the second actor to the first, so this is the push on the
                // first; actors keep the manifold's order.
                out.impulse = out.normal * point.getAppliedImpulse();
                reportPoints.push_back(out);
            }
        }
        report.pair.contactCount = uint32_t(reportPoints.size() - report.firstPoint);
        reports.push_back(report);
    }
    // The next step searches this list by halves, so it must be sorted before it becomes touching.
    std::sort(nowTouching.begin(), nowTouching.end());
    touching.swap(nowTouching);
}

// Nearest static hit, with the triangle it lies on. Planes are left to PlaneHitDistance: Bullet
// builds their triangles facing away from the side rays come from.
struct StaticRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    int triangleIndex = -1;

    StaticRayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to)
    {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->isStaticObject() && !CoreOf(object)->shape->plane;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Bullet calls this for hits nearer than the last, so the final index belongs to the
        // nearest one. Without shape information the index is −1.
        triangleIndex = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

// Distance along a unit ray to a plane approached from its open side; negative for no hit.
float PlaneHitDistance(const Shape& plane, const PxVec3& origin, const PxVec3& direction)
{
    // Signed height over the plane; the distance is that height over the rate of approach. From a
    // height of 2 a ray straight down travels 2, one that loses 0.5 per unit travels 4. A start
    // below the plane or a ray along it misses.
    const float height = plane.planeNormal.dot(origin) + plane.planeDistance;
    const float approach = plane.planeNormal.dot(direction);
    if (height < 0.0f || approach >= 0.0f)
        return -1.0f;
    return height / -approach;
}

// Owns everything the kit made; the scene goes first.
struct Sdk final : PhysSdk {
    // unique_ptr keeps each object at one address while the vectors grow, so the pointers handed
    // to callers stay valid until release. Later members are destroyed first: scene, then actors,
    // then the meshes whose shapes the actors use.
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<TriangleMesh>> triangleMeshes;
    std::vector<std::unique_ptr<ConvexMesh>> convexMeshes;
    std::vector<std::unique_ptr<StaticActor>> statics;
    std::vector<std::unique_ptr<DynamicActor>> dynamics;
    std::unique_ptr<Scene> scene;
};

// One kit at a time, because Bullet's contact-added callback is a single global.
Sdk* TheSdk = nullptr;

// ---------------------------------------------------------------------------------------------
// Cooking.

bool ReadPoints(const void* data, uint32_t count, uint32_t stride, std::vector<float>& out)
{
    out.resize(size_t(count) * 3);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(&out[size_t(i) * 3], bytes + size_t(i) * stride, 3 * sizeof(float));
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(out[size_t(i) * 3 + k]))
                return false;
    }
    return true;
}

double HullVolume(const btConvexHullComputer& hull)
{
    // Splits each face into triangles around its first corner and adds a · (b × c) for each, six
    // times the signed volume of the tetrahedron to the origin. Parts outside the hull cancel. A
    // unit cube sums to 6 in size and gives 1.
    double sixTimesVolume = 0.0;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        int b = first->getTargetVertex();
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        for (int guard = 0; edge != first && guard < hull.edges.size(); ++guard) {
            const int c = edge->getTargetVertex();
            sixTimesVolume += a.dot(hull.vertices[b].cross(hull.vertices[c]));
            b = c;
            edge = edge->getNextEdgeOfFace();
        }
    }
    return std::abs(sixTimesVolume) / 6.0;
}

// The hull's corners that lie furthest out in `count` directions spread evenly over the sphere.
std::vector<PxVec3> ExtremeCorners(const std::vector<PxVec3>& corners, uint32_t count)
{
    std::vector<char> taken(corners.size(), 0);
    std::vector<PxVec3> picked;
    const float goldenAngle = 2.39996323f;
    for (uint32_t i = 0; i < count; ++i) {
        // Heights lie at the middle of equal bands, which cover equal areas of the sphere: four
        // directions have y = 0.75, 0.25, −0.25 and −0.75.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const PxVec3 direction(ring * std::cos(goldenAngle * float(i)), y, ring * std::sin(goldenAngle * float(i)));
        size_t best = 0;
        for (size_t k = 1; k < corners.size(); ++k)
            if (corners[k].dot(direction) > corners[best].dot(direction))
                best = k;
        // One corner may win several directions, so the result can hold fewer than count corners,
        // and not more.
        if (!taken[best]) {
            taken[best] = 1;
            picked.push_back(corners[best]);
        }
    }
    return picked;
}

// Keeps as many well-spread corners as the limit allows.
std::vector<PxVec3> ReduceHull(const std::vector<PxVec3>& corners, uint32_t limit)
{
    std::vector<PxVec3> best = ExtremeCorners(corners, limit);
    // More directions find corners the first round missed. For a limit of 8 the loop tries 10, 12,
    // 14 and so on up to 128 and stops once a set is too large. limit must be at least 4, as
    // CookHull checks, or the step of limit / 4 would be 0 and the loop might not end.
    for (uint32_t directions = limit + limit / 4; directions <= 16 * limit; directions += limit / 4) {
        std::vector<PxVec3> more = ExtremeCorners(corners, directions);
        if (more.size() > limit)
            break;
        best.swap(more);
    }
    return best;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The kit's interface.

PhysFilterResult PhysDefaultFilterShader(const PhysFilterData&, const PhysFilterData&, uint32_t& pairFlags)
{
    pairFlags = 0;
    return PhysFilterResult::Keep;
}

uint32_t PhysContactPair::extractContacts(PhysContactPairPoint* out, uint32_t capacity) const
{
    // points leads into the scene's list, which fetchResults empties after the callbacks, so copy
    // out during onContact.
    const uint32_t count = std::min(contactCount, capacity);
    std::copy(points, points + count, out);
    return count;
}

uint32_t PhysTriangleMesh::getVertexCount() const
{
    return uint32_t(static_cast<const TriangleMesh*>(this)->points.size() / 3);
}

uint32_t PhysTriangleMesh::getTriangleCount() const
{
    return uint32_t(static_cast<const TriangleMesh*>(this)->indices.size() / 3);
}

uint32_t PhysConvexMesh::getVertexCount() const
{
    return uint32_t(static_cast<const ConvexMesh*>(this)->vertices.size());
}

const PxVec3* PhysConvexMesh::getVertices() const
{
    return static_cast<const ConvexMesh*>(this)->vertices.data();
}

void PhysShape::setSimulationFilterData(const PhysFilterData& data)
{
    Shape& shape = Impl(*this);
    shape.filter = data;
    if (shape.owner->scene != nullptr)
        shape.owner->scene->Refilter(*shape.owner);
}

PhysFilterData PhysShape::getSimulationFilterData() const { return Impl(*this).filter; }

bool PhysShape::setMaterials(PhysMaterial* const* materials, uint16_t count)
{
    if (count == 0 || materials == nullptr || std::find(materials, materials + count, nullptr) != materials + count)
        return false;
    Impl(*this).materials.assign(materials, materials + count);
    return true;
}

PhysMaterial* PhysShape::getMaterialFromInternalFaceIndex(uint32_t faceIndex) const
{
    return Impl(*this).MaterialOfFace(faceIndex);
}

PhysActor* PhysShape::getActor() const { return Impl(*this).owner->actor; }

namespace {
Shape* AttachShape(ActorCore& core, PhysMaterial& material)
{
    core.shape = std::make_unique<Shape>();
    core.shape->owner = &core;
    core.shape->materials.push_back(&material);
    return core.shape.get();
}
}  // namespace

PhysShape* PhysRigidStatic::createShape(PhysTriangleMesh& mesh, PhysMaterial& material)
{
    StaticActor& actor = Impl(*this);
    if (actor.shape)
        return nullptr;
    Shape* shape = AttachShape(actor, material);
    shape->mesh = static_cast<TriangleMesh*>(&mesh);
    actor.body.setCollisionShape(shape->mesh->collision.get());
    return shape;
}

PhysShape* PhysRigidDynamic::createShape(PhysConvexMesh& mesh, PhysMaterial& material)
{
    DynamicActor& actor = Impl(*this);
    if (actor.shape)
        return nullptr;
    Shape* shape = AttachShape(actor, material);
    actor.hull = std::make_unique<PlacedHull>(*static_cast<ConvexMesh&>(mesh).collision);
    // The centre of mass may have been set before the shape, so the hull is placed at once.
    actor.hull->Place(ToBullet(actor.massFrame.getInverse()));
    actor.body.setCollisionShape(actor.hull.get());
    return shape;
}


void PhysRigidDynamic::setGlobalPose(const PxTransform& pose, bool)
{
    if (!IsUsablePose(pose))
        return;
    DynamicActor& actor = Impl(*this);
    actor.body.setCenterOfMassTransform(ToBullet(WithUnitRotation(pose) * actor.massFrame));
    actor.RefreshState();
}

void PhysRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    if (!IsUsablePose(pose))
        return;
    DynamicActor& actor = Impl(*this);
    const PxTransform massFrame = WithUnitRotation(pose);
    // Read before anything changes, since the actor has to stay where it is while its centre of
    // mass moves. The contact shift also needs the old massFrame, so the assignment comes after
    // it.
    const PxTransform actorPose = getGlobalPose();
    if (actor.scene != nullptr)
        actor.scene->ShiftContactPoints(&actor.body, ToBullet(massFrame.getInverse() * actor.massFrame));
    actor.massFrame = massFrame;
    if (actor.hull)
        actor.hull->Place(ToBullet(massFrame.getInverse()));
    actor.body.setCenterOfMassTransform(ToBullet(actorPose * massFrame));
    actor.RefreshState();
}


void PhysRigidDynamic::setMass(float mass)
{
    // The negated comparison refuses NaN along with zero and negative mass. Bullet takes mass 0 as
    // immovable.
    if (!(mass > 0.0f) || !std::isfinite(mass))
        return;
    DynamicActor& actor = Impl(*this);
    actor.mass = mass;
    actor.ApplyMassProperties();
}

void PhysRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    // Zero is allowed: Bullet then uses an inverse of zero, and torque does not turn the body
    // about that axis.
    if (!inertia.isFinite() || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
        return;
    DynamicActor& actor = Impl(*this);
    actor.inertia = ToBullet(inertia);
    actor.ApplyMassProperties();
}

void PhysRigidDynamic::setMaxDepenetrationVelocity(float speed)
{
    if (speed > 0.0f)
        Impl(*this).maxDepenetrationVelocity = speed;
}

void PhysRigidDynamic::setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations)
{
    DynamicActor& actor = Impl(*this);
    actor.positionIterations = std::clamp<uint32_t>(positionIterations, 1, 255);
    actor.velocityIterations = std::clamp<uint32_t>(velocityIterations, 0, 255);
}

void PhysRigidDynamic::setLinearVelocity(const PxVec3& velocity, bool)
{
    if (!velocity.isFinite())
        return;
    Impl(*this).body.setLinearVelocity(ToBullet(velocity));
    Impl(*this).RefreshState();
}

void PhysRigidDynamic::setAngularVelocity(const PxVec3& velocity, bool)
{
    if (!velocity.isFinite())
        return;
    Impl(*this).body.setAngularVelocity(ToBullet(velocity));
    Impl(*this).RefreshState();
}

void PhysRigidDynamic::addForce(const PxVec3& force, bool)
{
    // Bullet adds forces up until the next simulate, which uses and then clears them. Applied at
    // the centre of mass, this one causes no turning.
    if (force.isFinite())
        Impl(*this).body.applyCentralForce(ToBullet(force));
}

void PhysRigidDynamic::addTorque(const PxVec3& torque, bool)
{
    if (torque.isFinite())
        Impl(*this).body.applyTorque(ToBullet(torque));
}

bool PhysScene::addActor(PhysRigidStatic& actor) { return static_cast<Scene*>(this)->Add(Impl(actor)); }

bool PhysScene::addActor(PhysRigidDynamic& actor) { return static_cast<Scene*>(this)->Add(Impl(actor)); }

void PhysScene::simulate(float elapsedSeconds)
{
    Scene& scene = *static_cast<Scene*>(this);
    scene.reports.clear();
    scene.reportPoints.clear();
    if (!(elapsedSeconds > 0.0f) || !std::isfinite(elapsedSeconds)) {
        // A step that cannot run still uses up the forces, so they do not add to the next one.
        scene.world.clearForces();
        return;
    }
    scene.world.getSolverInfo().m_numIterations = scene.SolverIterations();
    // With 0 as the most sub-steps Bullet takes one step of exactly elapsedSeconds, with no
    // left-over time carried on and no interpolation between steps.
    scene.world.stepSimulation(elapsedSeconds, 0, elapsedSeconds);
    for (ActorCore* core : scene.actors)
        if (core->dynamic)
            static_cast<DynamicActor*>(core)->RefreshState();
    scene.CollectReports();
}

void PhysScene::fetchResults()
{
    Scene& scene = *static_cast<Scene*>(this);
    if (scene.callback != nullptr)
        for (PendingReport& report : scene.reports) {
            report.pair.points = scene.reportPoints.data() + report.firstPoint;
            scene.callback->onContact(report.header, &report.pair, 1);
        }
    scene.reports.clear();
    scene.reportPoints.clear();
}

namespace {

// The nearest front-face hit on the static meshes, from their grids. False when some mesh has
// no grid or the ray's ground plan crosses too many of its cells: Bullet's tree answers then.
// With the plan filter a triangle is tested only when its plan may meet the ray's; the triangles
// it leaves out are ones the test would refuse, so the hit is the same.
template <bool kPlanFilter>
bool GridRaycast(const Scene& scene, const PxVec3& origin, const PxVec3& direction, float distance,
                 PhysRaycastBuffer& hit)
{
    for (const StaticActor* actor : scene.staticMeshes) {
        const TriangleMesh& mesh = *actor->shape->mesh;
        const RayGrid& grid = mesh.grid;
        if (grid.Empty())
            return false;
        const PxTransform& pose = actor->pose;
        const PxVec3 from = actor->identityPose ? origin : pose.transformInv(origin);
        const PxVec3 along = actor->identityPose ? direction * distance : pose.q.rotateInv(direction * distance);
        const PxVec3 to = from + along;
        const float lowX = std::min(from.x, to.x), highX = std::max(from.x, to.x);
        const float lowZ = std::min(from.z, to.z), highZ = std::max(from.z, to.z);
        const float midX = 0.5f * (from.x + to.x), midZ = 0.5f * (from.z + to.z);
        const float halfLength = 0.5f * std::sqrt(along.x * along.x + along.z * along.z);
        const int c0 = grid.Column(lowX), c1 = grid.Column(highX);
        const int r0 = grid.Row(lowZ), r1 = grid.Row(highZ);
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > RayGrid::kMostCellsPerRay)
            return false;
        // Starts from the best hit on earlier meshes, as a fraction of this ray. With none, 2 lies
        // above any valid fraction, so a hit exactly at the ray's end still passes the strict
        // comparison.
        float best = hit.hasBlock ? hit.block.distance / distance : 2.0f;
        PxVec3 bestNormal, normal;
        int64_t bestTriangle = -1;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = size_t(r) * grid.columns + c;
                for (uint32_t k = grid.cellStart[cell]; k < grid.cellStart[cell + 1]; ++k) {
                    const uint32_t triangle = grid.triangles[k];
                    if constexpr (kPlanFilter) {
                        if (!mesh.plans[triangle].MayMeet(lowX, highX, lowZ, highZ, midX, midZ, halfLength))
                            continue;
                    }
                    const float fraction = FrontFaceHit(mesh, triangle, from, along, best, &normal);
                    if (fraction >= 0.0f) {
                        best = fraction;
                        bestNormal = normal;
                        bestTriangle = triangle;
                    }
                }
            }
        }
        if (bestTriangle < 0)
            continue;
        hit.hasBlock = true;
        hit.block.actor = actor->actor;
        hit.block.shape = actor->shape.get();
        hit.block.position = origin + direction * (best * distance);
        hit.block.normal = (actor->identityPose ? bestNormal : pose.q.rotate(bestNormal)).getNormalized();
        hit.block.distance = best * distance;
        hit.block.faceIndex = uint32_t(bestTriangle);
    }
    return true;
}

void TreeRaycast(const Scene& scene, const PxVec3& origin, const PxVec3& direction, float distance,
                 PhysRaycastBuffer& hit)
{
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction * distance);
    StaticRayCallback ray(from, to);
    scene.world.rayTest(from, to, ray);
    if (!ray.hasHit())
        return;
    const ActorCore* core = CoreOf(ray.m_collisionObject);
    hit.hasBlock = true;
    hit.block.actor = core->actor;
    hit.block.shape = core->shape.get();
    hit.block.position = FromBullet(ray.m_hitPointWorld);
    hit.block.normal = FromBullet(ray.m_hitNormalWorld).getNormalized();
    hit.block.distance = ray.m_closestHitFraction * distance;
    if (core->shape->mesh != nullptr && ray.triangleIndex >= 0)
        hit.block.faceIndex = uint32_t(ray.triangleIndex);
}

}  // namespace

namespace {

// The shared body of both public ray casts. Meshes go first, by grid or tree, then a plane
// replaces the hit when it is strictly nearer. hit is reset at the start, so a refused ray leaves
// no old result in it.
template <bool kPlanFilter>
bool Raycast(const Scene& scene, const PxVec3& origin, const PxVec3& unitDir, float distance, PhysRaycastBuffer& hit)
{
    hit = PhysRaycastBuffer();
    const PxVec3 direction = unitDir.getNormalized();
    if (!origin.isFinite() || !direction.isFinite() || direction.magnitudeSquared() == 0.0f ||
        !(distance > 0.0f) || !std::isfinite(distance))
        return false;
    if (!GridRaycast<kPlanFilter>(scene, origin, direction, distance, hit)) {
        // The grid may have stored a hit from an earlier mesh before it gave up, and the tree
        // tests all meshes again.
        hit = PhysRaycastBuffer();
        TreeRaycast(scene, origin, direction, distance, hit);
    }
    for (Shape* plane : scene.planes) {
        const float along = PlaneHitDistance(*plane, origin, direction);
        if (along < 0.0f || along > distance || (hit.hasBlock && along >= hit.block.distance))
            continue;
        hit.hasBlock = true;
        // A fresh hit, so the face index of a mesh behind the plane does not remain.
        hit.block = PhysRaycastHit();
        hit.block.actor = plane->owner->actor;
        hit.block.shape = plane;
        hit.block.position = origin + direction * along;
        hit.block.normal = plane->planeNormal;
        hit.block.distance = along;
    }
    return hit.hasBlock;
}

}  // namespace

bool PhysScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PhysRaycastBuffer& hit) const
{
    return Raycast<false>(*static_cast<const Scene*>(this), origin, unitDir, distance, hit);
}

bool PhysScene::raycastNearVertical(const PxVec3& origin, const PxVec3& unitDir, float distance,
                                    PhysRaycastBuffer& hit) const
{
    // Gives the same answer as raycast. The extra plan test pays when the ray covers little
    // ground, as many triangles of a cell can then be dropped cheaply.
    return Raycast<true>(*static_cast<const Scene*>(this), origin, unitDir, distance, hit);
}

// Destroys this scene through its owner, so the pointer is dead afterwards. The actors live on,
// and createScene can then make another.
void PhysScene::release() { static_cast<Scene*>(this)->owner->scene.reset(); }

PhysMaterial* PhysSdk::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    Sdk& sdk = *static_cast<Sdk*>(this);
    sdk.materials.push_back(std::make_unique<Material>(staticFriction, dynamicFriction, restitution));
    return sdk.materials.back().get();
}

namespace {
// Checks the description, copies it into arrays with no gaps, and builds the tree and the grid
// over them. The result is null at the first thing that does not fit, so no half-built mesh gets
// out.
std::unique_ptr<TriangleMesh> CookTriangles(const PhysTriangleMeshDesc& desc)
{
    const PhysBoundedData& points = desc.points;
    const PhysBoundedData& triangles = desc.triangles;
    if (desc.flags != 0 || points.count == 0 || points.stride < 3 * sizeof(float) || points.data == nullptr ||
        triangles.count == 0 || triangles.stride < 3 * sizeof(uint32_t) || triangles.data == nullptr ||
        points.count > uint32_t(INT_MAX) || triangles.count > uint32_t(INT_MAX / 3))
        return nullptr;
    if (desc.materialIndices.data != nullptr && desc.materialIndices.stride < sizeof(uint16_t))
        return nullptr;

    auto mesh = std::make_unique<TriangleMesh>();
    if (!ReadPoints(points.data, points.count, points.stride, mesh->points))
        return nullptr;
    mesh->indices.resize(size_t(triangles.count) * 3);
    const auto* triangleBytes = static_cast<const unsigned char*>(triangles.data);
    for (uint32_t t = 0; t < triangles.count; ++t) {
        uint32_t corners[3];
        std::memcpy(corners, triangleBytes + size_t(t) * triangles.stride, sizeof(corners));
        for (int k = 0; k < 3; ++k) {
            // Later code uses the indices unchecked, so one beyond the points refuses the mesh.
            if (corners[k] >= points.count)
                return nullptr;
            mesh->indices[size_t(t) * 3 + k] = int(corners[k]);
        }
    }
    if (desc.materialIndices.data != nullptr) {
        mesh->materialIndices.resize(triangles.count);
        const auto* materialBytes = static_cast<const unsigned char*>(desc.materialIndices.data);
        for (uint32_t t = 0; t < triangles.count; ++t)
            std::memcpy(&mesh->materialIndices[t], materialBytes + size_t(t) * desc.materialIndices.stride,
                        sizeof(uint16_t));
    }

    // Bullet keeps these addresses and copies nothing, so the vectors must be at full size by now.
    mesh->arrays = std::make_unique<btTriangleIndexVertexArray>(
        int(triangles.count), mesh->indices.data(), int(3 * sizeof(int)), int(points.count),
        mesh->points.data(), int(3 * sizeof(float)));
    // The compressed tree numbers triangles in 21 bits.
    const bool compressed = triangles.count < (1u << 21);
    mesh->collision = std::make_unique<btBvhTriangleMeshShape>(mesh->arrays.get(), compressed, true);
    BuildRayGrid(*mesh);
    return mesh;
}

// Cooks in two rounds: the first finds the hull's corners and cuts them to the limit, the second
// draws the faces in to make room for Bullet's margin. Clouds that are flat are refused in
// between.
std::unique_ptr<ConvexMesh> CookHull(const PhysConvexMeshDesc& desc)
{
    if (desc.points == nullptr || desc.count < 4 || desc.stride < 3 * sizeof(float) || desc.vertexLimit < 4 ||
        desc.vertexLimit > 256 || desc.count > uint32_t(INT_MAX))
        return nullptr;
    std::vector<float> coordinates;
    if (!ReadPoints(desc.points, desc.count, desc.stride, coordinates))
        return nullptr;

    btConvexHullComputer hull;
    hull.compute(coordinates.data(), int(3 * sizeof(float)), int(desc.count), 0.0f, 0.0f);
    if (hull.vertices.size() < 4)
        return nullptr;
    btVector3 low = hull.vertices[0], high = hull.vertices[0];
    for (int i = 1; i < hull.vertices.size(); ++i) {
        low.setMin(hull.vertices[i]);
        high.setMax(hull.vertices[i]);
    }
    const double extent = (high - low).length();
    // The limit grows with the cube of the size, so flatness counts and not scale: a cloud with a
    // diagonal of 2 needs a volume above 8e-7.
    if (HullVolume(hull) <= 1e-7 * extent * extent * extent)
        return nullptr;

    // The hull's own corners are points of the cloud (the computer rounds its working copies).
    std::vector<PxVec3> corners;
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const float* point = &coordinates[size_t(hull.original_vertex_index[i]) * 3];
        corners.emplace_back(point[0], point[1], point[2]);
    }
    auto mesh = std::make_unique<ConvexMesh>();
    mesh->vertices = corners.size() > desc.vertexLimit ? ReduceHull(corners, desc.vertexLimit) : corners;
    // Bullet rounds a hull off by its collision margin: the faces move in by that much first, so
    // that the rounded hull keeps the cooked surface.
    btConvexHullComputer inner;
    // The faces move in by the margin, but by no more than a quarter of the distance from the
    // centre to the nearest face, so a thin hull keeps an inside. A nearest face at 0.1 allows
    // 0.025. The return value is the amount used.
    const btScalar shrunk = inner.compute(&mesh->vertices[0].x, int(sizeof(PxVec3)), int(mesh->vertices.size()),
                                          CONVEX_DISTANCE_MARGIN, 0.25f);
    if (shrunk > 0.0f && inner.vertices.size() >= 4) {
        mesh->collision = std::make_unique<btConvexHullShape>(&inner.vertices[0][0], inner.vertices.size(),
                                                              int(sizeof(btVector3)));
        // The margin must equal the amount the faces moved, or the surface would lie off the
        // cooked one.
        mesh->collision->setMargin(shrunk);
    } else {
        // Where shrinking fails, the cooked corners themselves are used, with Bullet's default
        // margin around them.
        mesh->collision = std::make_unique<btConvexHullShape>(&mesh->vertices[0].x, int(mesh->vertices.size()),
                                                              int(sizeof(PxVec3)));
    }
    return mesh;
}

// A mesh too large to hold is refused like any other unusable description.
template <class Mesh, class Desc>
Mesh* CookInto(std::vector<std::unique_ptr<Mesh>>& store, std::unique_ptr<Mesh> (*cook)(const Desc&),
               const Desc& desc)
{
    // Covers the growth of store as well as the cooking. A mesh that is not stored is freed on the
    // way out.
    try {
        std::unique_ptr<Mesh> mesh = cook(desc);
        if (!mesh)
            return nullptr;
        store.push_back(std::move(mesh));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return store.back().get();
}
}  // namespace

PhysTriangleMesh* PhysSdk::cookTriangleMesh(const PhysTriangleMeshDesc& desc)
{
    return CookInto(static_cast<Sdk*>(this)->triangleMeshes, CookTriangles, desc);
}

PhysConvexMesh* PhysSdk::cookConvexMesh(const PhysConvexMeshDesc& desc)
{
    return CookInto(static_cast<Sdk*>(this)->convexMeshes, CookHull, desc);
}

PhysRigidStatic* PhysSdk::createRigidStatic(const PxTransform& pose)
{
    if (!IsUsablePose(pose))
        return nullptr;
    Sdk& sdk = *static_cast<Sdk*>(this);
    sdk.statics.push_back(std::make_unique<StaticActor>(pose));
    return sdk.statics.back().get();
}

PhysRigidDynamic* PhysSdk::createRigidDynamic(const PxTransform& pose)
{
    if (!IsUsablePose(pose))
        return nullptr;
    Sdk& sdk = *static_cast<Sdk*>(this);
    sdk.dynamics.push_back(std::make_unique<DynamicActor>(pose));
    return sdk.dynamics.back().get();
}

PhysScene* PhysSdk::createScene(const PhysSceneDesc& desc)
{
    Sdk& sdk = *static_cast<Sdk*>(this);
    if (sdk.scene || !desc.gravity.isFinite())
        return nullptr;
    sdk.scene = std::make_unique<Scene>(&sdk, desc);
    return sdk.scene.get();
}

void PhysSdk::release()
{
    Sdk* sdk = static_cast<Sdk*>(this);
    sdk->scene.reset();
    // Gives Bullet's global callback back; clearing TheSdk then lets PhysCreateSdk succeed again.
    gContactAddedCallback = nullptr;
    TheSdk = nullptr;
    delete sdk;
}

PhysSdk* PhysCreateSdk()
{
    if (TheSdk != nullptr)
        return nullptr;
    TheSdk = new Sdk();
    gContactAddedCallback = CombineSurfaces;
    return TheSdk;
}

PhysRigidStatic* PhysCreatePlane(PhysSdk& sdk, const PxVec3& normal, float distance, PhysMaterial& material)
{
    const PxVec3 unitNormal = normal.getNormalized();
    if (!unitNormal.isFinite() || unitNormal.magnitudeSquared() == 0.0f || !std::isfinite(distance))
        return nullptr;
    PhysRigidStatic* plane = sdk.createRigidStatic(PxTransform());
    StaticActor& actor = Impl(*plane);
    Shape* shape = AttachShape(actor, material);
    shape->plane = true;
    shape->planeNormal = unitNormal;
    // Dividing the distance by the normal's length keeps the same plane: (0, 2, 0) with 4 means y
    // = −2, as does (0, 1, 0) with 2.
    shape->planeDistance = distance / normal.magnitude();
    // Bullet writes a plane as normal · p = constant, so the sign turns.
    shape->ownCollision = std::make_unique<btStaticPlaneShape>(ToBullet(unitNormal), -shape->planeDistance);
    actor.body.setCollisionShape(shape->ownCollision.get());
    return plane;
}
