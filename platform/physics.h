// The rigid-body kit the race runs on: one scene with gravity, surface materials, cooked triangle
// and convex meshes, static and dynamic actors with one shape each, ray casts against the statics,
// a pair filter and contact reports. Bullet (single precision) does the work behind it.
//
// A dynamic actor has two poses: the actor pose (getGlobalPose, the car's own frame) and the centre
// of mass relative to it (getCMassLocalPose). Forces, torques, velocities and the inertia tensor
// belong to the centre of mass; moving the centre of mass never moves the actor.
//
// The kit objects (materials, meshes, actors, shapes, the scene) belong to the PhysSdk that made
// them and go when it is released. One PhysSdk and one scene exist at a time. A call given a value
// that is not finite changes nothing.
#pragma once
#include <cmath>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Vectors, rotations and poses of the race code. PxVec3 has the layout of the game's Vector3.

struct PxVec3 {
    float x, y, z;

    constexpr PxVec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr PxVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    PxVec3 operator+(const PxVec3& b) const { return PxVec3(x + b.x, y + b.y, z + b.z); }
    PxVec3 operator-(const PxVec3& b) const { return PxVec3(x - b.x, y - b.y, z - b.z); }
    PxVec3 operator-() const { return PxVec3(-x, -y, -z); }
    PxVec3 operator*(float s) const { return PxVec3(x * s, y * s, z * s); }
    PxVec3& operator+=(const PxVec3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    PxVec3& operator-=(const PxVec3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    PxVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

    float dot(const PxVec3& b) const { return x * b.x + y * b.y + z * b.z; }
    PxVec3 cross(const PxVec3& b) const
    {
        return PxVec3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }
    float magnitudeSquared() const { return dot(*this); }
    float magnitude() const { return std::sqrt(magnitudeSquared()); }
    // A zero vector stays zero.
    PxVec3 getNormalized() const
    {
        const float length = magnitude();
        return length > 0.0f ? *this * (1.0f / length) : *this;
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};
static_assert(sizeof(PxVec3) == 12);

inline PxVec3 operator*(float s, const PxVec3& v) { return v * s; }

// A rotation as a unit quaternion x, y, z, w (the order of the car frames).
struct PxQuat {
    float x, y, z, w;

    constexpr PxQuat() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr PxQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // A turn by angle radians about a unit axis.
    PxQuat(float angle, const PxVec3& unitAxis)
    {
        const float s = std::sin(angle * 0.5f);
        x = unitAxis.x * s;
        y = unitAxis.y * s;
        z = unitAxis.z * s;
        w = std::cos(angle * 0.5f);
    }

    // This rotation after b: (a * b).rotate(v) == a.rotate(b.rotate(v)).
    PxQuat operator*(const PxQuat& b) const
    {
        return PxQuat(w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                      w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z);
    }
    PxQuat getConjugate() const { return PxQuat(-x, -y, -z, w); }
    float magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    PxQuat getNormalized() const
    {
        const float length = std::sqrt(magnitudeSquared());
        return length > 0.0f ? PxQuat(x / length, y / length, z / length, w / length) : *this;
    }
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 axis(x, y, z);
        const PxVec3 t = axis.cross(v) * 2.0f;
        return v + t * w + axis.cross(t);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
    // The rotated x, y and z axes: for a car body, forward, up and side.
    PxVec3 getBasisVector0() const { return rotate(PxVec3(1.0f, 0.0f, 0.0f)); }
    PxVec3 getBasisVector1() const { return rotate(PxVec3(0.0f, 1.0f, 0.0f)); }
    PxVec3 getBasisVector2() const { return rotate(PxVec3(0.0f, 0.0f, 1.0f)); }
    bool isFinite() const
    {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
};
static_assert(sizeof(PxQuat) == 16);

// A pose: rotation q, then translation p.
struct PxTransform {
    PxVec3 p;
    PxQuat q;

    constexpr PxTransform() = default;
    constexpr explicit PxTransform(const PxVec3& position) : p(position) {}
    constexpr PxTransform(const PxVec3& position, const PxQuat& rotation) : p(position), q(rotation) {}

    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxVec3 transformInv(const PxVec3& v) const { return q.rotateInv(v - p); }
    // This pose after b: (a * b).transform(v) == a.transform(b.transform(v)).
    PxTransform operator*(const PxTransform& b) const { return PxTransform(transform(b.p), q * b.q); }
    PxTransform getInverse() const { return PxTransform(q.rotateInv(-p), q.getConjugate()); }
    bool isFinite() const { return p.isFinite() && q.isFinite(); }
};

// ---------------------------------------------------------------------------------------------
// Descriptions handed to the cooking.

struct PhysBoundedData {
    uint32_t count = 0;
    uint32_t stride = 0;                // bytes from one element to the next
    const void* data = nullptr;
};

struct PhysStridedData {
    uint32_t stride = 0;
    const void* data = nullptr;
};

// A static collision mesh. Its triangles face the side from which (b − a) × (c − a) points; rays
// hit them only from that side.
struct PhysTriangleMeshDesc {
    PhysBoundedData points;             // three f32 per point
    PhysBoundedData triangles;          // three uint32 point indices per triangle
    uint32_t flags = 0;                 // no mesh flag is known here: cooking refuses any
    PhysStridedData materialIndices;    // one uint16 per triangle into the shape's material table;
                                        // without them every triangle takes the first material
    float convexEdgeThreshold = 0.001f; // part of a track's description; contacts here ignore it
};

// A point cloud whose convex hull becomes a body's shape.
struct PhysConvexMeshDesc {
    const void* points = nullptr;       // three f32 per point
    uint32_t count = 0;
    uint32_t stride = sizeof(PxVec3);
    uint32_t vertexLimit = 250;         // 4..256; a larger hull is reduced to this many vertices
};

// ---------------------------------------------------------------------------------------------
// Filtering and reports.

struct PhysFilterData {
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

enum class PhysFilterResult { Keep, Suppress };

// Pair flags a filter shader may raise for a kept pair: which touches the scene's event callback
// hears of, and whether the report carries the contact points.
enum PhysPairFlag : uint32_t {
    kPhysNotifyTouchFound = 1u << 0,    // the first step in which the two shapes touch
    kPhysNotifyTouchPersists = 1u << 1, // every further step in which they still touch
    kPhysNotifyContactPoints = 1u << 2,
};

// Decides, when the bounds of two shapes first overlap, whether they collide (a suppressed pair
// passes through) and which reports the pair raises. pairFlags starts at 0.
using PhysFilterShader = PhysFilterResult (*)(const PhysFilterData& data0, const PhysFilterData& data1,
                                              uint32_t& pairFlags);

// Every pair collides; nothing is reported.
PhysFilterResult PhysDefaultFilterShader(const PhysFilterData& data0, const PhysFilterData& data1,
                                         uint32_t& pairFlags);

class PhysActor;
class PhysShape;

struct PhysContactPairPoint {
    PxVec3 position;                    // world space, between the two surfaces
    float separation = 0.0f;            // negative while the shapes overlap
    PxVec3 normal;                      // unit, pointing from shape 1 toward shape 0
    PxVec3 impulse;                     // the normal impulse the step applied at this point
};

struct PhysContactPair {
    PhysShape* shapes[2] = {nullptr, nullptr};
    uint32_t contactCount = 0;          // 0 unless the filter asked for the contact points
    const PhysContactPairPoint* points = nullptr;

    // Copies up to capacity points into out; returns how many were copied.
    uint32_t extractContacts(PhysContactPairPoint* out, uint32_t capacity) const;
};

struct PhysContactPairHeader {
    PhysActor* actors[2] = {nullptr, nullptr};
};

// The scene's listener. onContact runs inside PhysScene::fetchResults, on the calling thread, once
// per reported pair of actors (one shape each, so count is 1).
class PhysEventCallback {
public:
    virtual ~PhysEventCallback() = default;
    virtual void onContact(const PhysContactPairHeader& header, const PhysContactPair* pairs,
                           uint32_t count) = 0;
};

// ---------------------------------------------------------------------------------------------
// Kit objects. Only the kit creates them.

class PhysMaterial {
public:
    float getStaticFriction() const { return StaticFriction; }
    float getDynamicFriction() const { return DynamicFriction; }
    float getRestitution() const { return Restitution; }

protected:
    PhysMaterial(float staticFriction, float dynamicFriction, float restitution)
        : StaticFriction(staticFriction), DynamicFriction(dynamicFriction), Restitution(restitution)
    {
    }
    ~PhysMaterial() = default;

private:
    float StaticFriction, DynamicFriction, Restitution;
};

class PhysTriangleMesh {
public:
    uint32_t getVertexCount() const;
    uint32_t getTriangleCount() const;

protected:
    PhysTriangleMesh() = default;
    ~PhysTriangleMesh() = default;
};

class PhysConvexMesh {
public:
    uint32_t getVertexCount() const;
    const PxVec3* getVertices() const;  // the hull's corners, points of the cooked cloud

protected:
    PhysConvexMesh() = default;
    ~PhysConvexMesh() = default;
};

// A shape always takes part in the simulation and in scene queries.
class PhysShape {
public:
    void setSimulationFilterData(const PhysFilterData& data);   // the pair filter runs again
    PhysFilterData getSimulationFilterData() const;
    // The per-triangle material table of a mesh shape; false (and nothing changed) for an empty
    // table or a null entry.
    bool setMaterials(PhysMaterial* const* materials, uint16_t count);
    // A shape with one material gives it for every face; a mesh shape with a table gives the
    // entry of the face's material index. Null when the face or its index lies outside.
    PhysMaterial* getMaterialFromInternalFaceIndex(uint32_t faceIndex) const;
    PhysActor* getActor() const;

protected:
    PhysShape() = default;
    ~PhysShape() = default;
};

class PhysActor {
protected:
    PhysActor() = default;
    ~PhysActor() = default;
};

class PhysRigidStatic : public PhysActor {
public:
    // The actor's one shape; null when it already has one.
    PhysShape* createShape(PhysTriangleMesh& mesh, PhysMaterial& material);

protected:
    PhysRigidStatic() = default;
    ~PhysRigidStatic() = default;
};

// A moving body. It never falls asleep: the game drives every car in every sub-step.
class PhysRigidDynamic : public PhysActor {
public:
    // The actor's one shape, the hull placed in the actor's frame; null when it already has one.
    PhysShape* createShape(PhysConvexMesh& mesh, PhysMaterial& material);

    // The actor pose. A pose with a non-finite value or a zero rotation is refused; the rotation is
    // normalised. The centre of mass follows the actor; velocities stay.
    PxTransform getGlobalPose() const { return knownPose; }
    void setGlobalPose(const PxTransform& pose, bool wake = true);
    // The centre-of-mass frame relative to the actor. Setting it keeps the actor pose and the
    // velocities.
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return knownMassFrame; }

    void setMass(float mass);                               // > 0; new bodies weigh 1
    void setMassSpaceInertiaTensor(const PxVec3& inertia);  // in the centre-of-mass frame
    // Caps the speed at which contacts push the body out of an overlap (unlimited by default).
    void setMaxDepenetrationVelocity(float speed);
    // Solver passes per step; the scene runs the largest count of its bodies (4 and 1 at first).
    void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);

    PxVec3 getLinearVelocity() const { return knownLinearVelocity; }   // of the centre of mass
    void setLinearVelocity(const PxVec3& velocity, bool wake = true);
    PxVec3 getAngularVelocity() const { return knownAngularVelocity; }
    void setAngularVelocity(const PxVec3& velocity, bool wake = true);
    // Velocity of the body point at a world-space offset from the actor position:
    // linear + angular × (offset − centre of mass rotated by the actor pose).
    PxVec3 getVelocityAtOffset(const PxVec3& offset) const
    {
        return knownLinearVelocity + knownAngularVelocity.cross(offset - knownMassOffset);
    }

    // Act at the centre of mass during the next simulate only.
    void addForce(const PxVec3& force, bool wake = true);
    void addTorque(const PxVec3& torque, bool wake = true);

protected:
    PhysRigidDynamic() = default;
    ~PhysRigidDynamic() = default;

    // The body's state as the kit last took it from its engine, after every step and every change
    // made through these calls: read many times a step, so without a call.
    PxTransform knownPose, knownMassFrame;
    PxVec3 knownMassOffset;                 // the centre of mass turned into world axes
    PxVec3 knownLinearVelocity, knownAngularVelocity;
};

struct PhysRaycastHit {
    PhysActor* actor = nullptr;
    PhysShape* shape = nullptr;
    PxVec3 position;
    PxVec3 normal;                      // unit, facing the ray's origin
    float distance = 0.0f;
    uint32_t faceIndex = 0xFFFFFFFFu;   // the mesh triangle; none on other shapes
};

struct PhysRaycastBuffer {
    bool hasBlock = false;
    PhysRaycastHit block;               // the nearest hit
};

struct PhysSceneDesc {
    PxVec3 gravity;
    PhysFilterShader filterShader = PhysDefaultFilterShader;
    PhysEventCallback* simulationEventCallback = nullptr;   // none: nothing is reported
};

class PhysScene {
public:
    // False for an actor without a shape or one already in the scene.
    bool addActor(PhysRigidStatic& actor);
    bool addActor(PhysRigidDynamic& actor);

    // One step of exactly elapsedSeconds; forces and torques added since the last call act over it
    // and are then cleared. A step of 0 (or a value that is not a positive number) moves nothing
    // but still clears them.
    void simulate(float elapsedSeconds);
    // Delivers the contact reports of the last step to the event callback.
    void fetchResults();

    // Nearest hit within distance along a unit direction, against static actors only. Mesh
    // triangles are hit from their front side only.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, float distance,
                 PhysRaycastBuffer& hit) const;
    // The same hit as raycast, cheaper for a short ray such as a wheel's: a mesh triangle is
    // tested only when its ground plan reaches the ray's, so a ray nearly straight down tests
    // one or two.
    bool raycastNearVertical(const PxVec3& origin, const PxVec3& unitDir, float distance,
                             PhysRaycastBuffer& hit) const;

    void release();                     // the actors stay with the PhysSdk

protected:
    PhysScene() = default;
    ~PhysScene() = default;
};

class PhysSdk {
public:
    PhysMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    // Null when the description is unusable (no triangles, an index outside the points, a
    // non-finite point, an unknown flag).
    PhysTriangleMesh* cookTriangleMesh(const PhysTriangleMeshDesc& desc);
    // Null for fewer than 4 points, non-finite points, or points without volume (all in a plane).
    PhysConvexMesh* cookConvexMesh(const PhysConvexMeshDesc& desc);
    PhysRigidStatic* createRigidStatic(const PxTransform& pose);    // null for an unusable pose
    PhysRigidDynamic* createRigidDynamic(const PxTransform& pose);
    PhysScene* createScene(const PhysSceneDesc& desc);              // null while one exists
    void release();                     // the scene and every object the kit made go with it

protected:
    PhysSdk() = default;
    ~PhysSdk() = default;
};

// Null when one already exists.
PhysSdk* PhysCreateSdk();

// A static actor whose shape is the solid half-space below the plane normal · p + distance = 0.
PhysRigidStatic* PhysCreatePlane(PhysSdk& sdk, const PxVec3& normal, float distance,
                                 PhysMaterial& material);
