/*
 * Drives the physics kit through its interface and compares motion, ray hits, contacts and cooked
 * meshes with values worked out by hand or reached by a second route. A fixture makes a fresh kit
 * with three materials for each test. A test that simulates or casts rays then calls MakeScene,
 * which has to come before AddBox and AddGround because both add their actor to the current scene,
 * and moves time on with Step. Contacts go from the scene's filter function, whose flags decide
 * what is reported, to a recorder that copies them, so that a test can read them once the steps
 * are done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics.h"

namespace {

// Downward pull of the default scene. Expected values are derived from it: a step of 0.05 adds
// 24.02192 * 0.05 = 1.2011 to the falling speed.
constexpr float kGravity = 24.02192f;

// The race's pair rule: two cars of a session without collisions pass through each other; every
// other pair collides and reports its touches with points.
PhysFilterResult CarPairFilter(const PhysFilterData& a, const PhysFilterData& b, uint32_t& flags)
{
    if (a.word0 == 2 && b.word0 == 2)
        return PhysFilterResult::Suppress;
    // Persisting touches are asked for as well, so a box at rest is reported again on each step;
    // the contact report test counts on ten reports from ten steps.
    flags = kPhysNotifyTouchFound | kPhysNotifyTouchPersists | kPhysNotifyContactPoints;
    return PhysFilterResult::Keep;
}

// Leaves the persists flag out, so a pair that stays in touch is reported when the touch begins
// and not on the steps after.
PhysFilterResult FirstTouchOnly(const PhysFilterData&, const PhysFilterData&, uint32_t& flags)
{
    flags = kPhysNotifyTouchFound | kPhysNotifyContactPoints;
    return PhysFilterResult::Keep;
}

// One touching pair with its points copied out, so that it can be read after the callback has
// returned.
struct Report {
    PhysActor* actors[2];
    std::vector<PhysContactPairPoint> points;
};

// The scene is given a plain pointer to the recorder, so the recorder has to stay alive for as
// long as the scene is stepped.
class ReportRecorder : public PhysEventCallback {
public:
    void onContact(const PhysContactPairHeader& header, const PhysContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i) {
            Report report{{header.actors[0], header.actors[1]}, {}};
            report.points.resize(pairs[i].contactCount);
            // The first resize makes room for the announced number of points; this one trims the
            // list to the number extractContacts says it wrote.
            report.points.resize(pairs[i].extractContacts(report.points.data(), pairs[i].contactCount));
            Reports.push_back(report);
        }
    }
    // Grows in order of arrival over all steps until a test clears it, so front() is the earliest
    // touch.
    std::vector<Report> Reports;
};

bool Near(const PxVec3& a, const PxVec3& b, float tolerance)
{
    // The limit itself still passes, so a tolerance of 0 asks for an exact match.
    return (a - b).magnitude() <= tolerance;
}

// Same rotation, either sign.
bool SameRotation(const PxQuat& a, const PxQuat& b, float tolerance)
{
    // For unit quaternions this is the cosine of half the angle between the two rotations, and q
    // and -q turn alike, hence the inner abs. A tolerance of 1e-5 lets through about 0.009
    // radians, half a degree.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::abs(std::abs(dot) - 1.0f) <= tolerance;
}

// Holds one kit for the length of a test. Scenes, meshes, materials and actors are made through
// the kit, and TearDown releases nothing but the kit itself.
class PhysicsKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sdk = PhysCreateSdk();
        ASSERT_NE(Sdk, nullptr);
        // Two friction values, then restitution. Restitution is 0 in all three, so boxes land
        // without a bounce unless a test makes a material of its own.
        Body = Sdk->createMaterial(0.35f, 0.35f, 0.0f);
        Road = Sdk->createMaterial(0.33f, 0.33f, 0.0f);
        Grass = Sdk->createMaterial(0.14f, 0.14f, 0.0f);
    }
    // PhysCreateSdk gives null while a kit exists, so without this release the SetUp of the next
    // test would fail.
    void TearDown() override { Sdk->release(); }

    // By default every pair collides, nothing is reported and gravity pulls down along y; tests of
    // pure motion pass a zero gravity. The kit allows one scene at a time, so a second call within
    // a test needs Scene->release() first.
    void MakeScene(PhysFilterShader shader = PhysDefaultFilterShader, PhysEventCallback* callback = nullptr,
                   PxVec3 gravity = PxVec3(0.0f, -kGravity, 0.0f))
    {
        PhysSceneDesc desc;
        desc.gravity = gravity;
        desc.filterShader = shader;
        desc.simulationEventCallback = callback;
        Scene = Sdk->createScene(desc);
        ASSERT_NE(Scene, nullptr);
    }

    // Adds an unturned cube whose position is its centre: with a halfSize of 0.5 it rests on
    // ground at y = 0 with its centre at 0.5. A word0 of 4 collides with everything under
    // CarPairFilter, while two boxes with 2 pass through each other.
    PhysRigidDynamic* AddBox(const PxVec3& position, float halfSize, PhysMaterial& material, float mass = 1.0f,
                             uint32_t word0 = 4)
    {
        std::vector<PxVec3> corners;
        // The three low bits of i pick the sign on x, y and z. For i = 5, binary 101, the corner
        // is (+, -, +) halfSize.
        for (int i = 0; i < 8; ++i)
            corners.emplace_back((i & 1 ? 1 : -1) * halfSize, (i & 2 ? 1 : -1) * halfSize, (i & 4 ? 1 : -1) * halfSize);
        PhysConvexMeshDesc hull;
        hull.points = corners.data();
        hull.count = uint32_t(corners.size());
        PhysConvexMesh* mesh = Sdk->cookConvexMesh(hull);
        PhysRigidDynamic* box = Sdk->createRigidDynamic(PxTransform(position));
        PhysShape* shape = box->createShape(*mesh, material);
        shape->setSimulationFilterData({word0, word0, 0, 0});
        LastShape = shape;
        box->setMass(mass);
        // Inertia of a solid cube, mass * side² / 6, equal about all three axes. A mass of 165
        // with halfSize 0.5 gives 165 * 1 / 6 = 27.5.
        const float inertia = mass * (2.0f * halfSize) * (2.0f * halfSize) / 6.0f;
        box->setMassSpaceInertiaTensor(PxVec3(inertia, inertia, inertia));
        // EXPECT rather than ASSERT, because the fatal macros can only be used in functions that
        // return void.
        EXPECT_TRUE(Scene->addActor(*box));
        return box;
    }

    // A 20 × 20 square at height y: triangle 0 where z > x takes material index 0, triangle 1
    // where z < x index 1, both facing up.
    PhysRigidStatic* AddGround(float y = 0.0f)
    {
        // The corner order makes the faces point up, which matters because rays stop only at front
        // faces. For triangle 0 the edges (0, 0, 20) and (20, 0, 20) have the cross product (0,
        // 400, 0).
        const float points[] = {-10, 0, -10, -10, 0, 10, 10, 0, 10, 10, 0, -10};
        const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
        const uint16_t materials[] = {0, 1};
        PhysTriangleMeshDesc desc;
        // Count, bytes from one entry to the next, and data: 12 bytes are three floats here and
        // three 32-bit indices in the next line.
        desc.points = {4, 12, points};
        desc.triangles = {2, 12, triangles};
        desc.materialIndices = {2, materials};
        PhysTriangleMesh* mesh = Sdk->cookTriangleMesh(desc);
        EXPECT_NE(mesh, nullptr);
        PhysRigidStatic* ground = Sdk->createRigidStatic(PxTransform(PxVec3(0.0f, y, 0.0f)));
        PhysShape* shape = ground->createShape(*mesh, *Road);
        // The shape starts with Road alone; this table then gives material index 0 Road and index
        // 1 Grass. The third entry is used by no triangle, which lets the ray test ask for a face
        // 2 that has a table entry but no triangle.
        PhysMaterial* table[] = {Road, Grass, Grass};
        EXPECT_TRUE(shape->setMaterials(table, 3));
        EXPECT_TRUE(Scene->addActor(*ground));
        return ground;
    }

    // A side × side grid of unit squares from the origin along x and z, two triangles each
    // facing up, the height of point (i, j) given by height.
    template <class Height>
    static void AddGrid(int side, Height height, std::vector<float>& points, std::vector<uint32_t>& triangles)
    {
        // Index of the first point this call adds, so a grid can be appended to arrays that
        // already hold other geometry.
        const uint32_t first = uint32_t(points.size() / 3);
        for (int i = 0; i <= side; ++i)
            for (int j = 0; j <= side; ++j)
                points.insert(points.end(), {float(i), height(i, j), float(j)});
        for (uint32_t i = 0; i < uint32_t(side); ++i)
            for (uint32_t j = 0; j < uint32_t(side); ++j) {
                // Points lie in rows of side + 1 along z. With side 40, square (1, 2) has a =
                // first + 43, b = first + 44, c = first + 84 and d = first + 85. Both triangles
                // share the diagonal from a to d and keep the winding that faces up.
                const uint32_t a = first + i * (side + 1) + j, b = a + 1, c = a + side + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, b, d, a, d, c});
            }
    }

    // Expects three floats per point and three indices per triangle. No material indices are
    // given, so the whole mesh uses the material its shape is created with. The result is null
    // when the kit refuses the input, which callers have to check.
    PhysTriangleMesh* Cook(const std::vector<float>& points, const std::vector<uint32_t>& triangles)
    {
        PhysTriangleMeshDesc desc;
        desc.points = {uint32_t(points.size() / 3), 12, points.data()};
        desc.triangles = {uint32_t(triangles.size() / 3), 12, triangles.data()};
        return Sdk->cookTriangleMesh(desc);
    }

    // Runs count steps of the given length, not one step split into count parts. Each simulate is
    // finished by fetchResults before the next begins, so poses, speeds and reports are ready once
    // this returns.
    void Step(float seconds, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            Scene->simulate(seconds);
            Scene->fetchResults();
        }
    }

    // Lets a box settle on the ground, slides it along x and returns the deceleration it meets.
    float SlidingDeceleration(PhysRigidDynamic* box)
    {
        // Settling takes 0.1 seconds and the slide 100 * 0.002 = 0.2 seconds, which is the divisor
        // below. The box must still be moving at the end or the average comes out too low: a
        // friction of 0.465 takes 0.465 * 24.02 * 0.2 = 2.23 off the starting speed of 8.
        Step(0.002f, 50);
        box->setLinearVelocity(PxVec3(8.0f, 0.0f, 0.0f));
        // Clears any spin left over from settling, so that the slide starts as pure motion along
        // x.
        box->setAngularVelocity(PxVec3());
        Step(0.002f, 100);
        return (8.0f - box->getLinearVelocity().x) / 0.2f;
    }

    PhysSdk* Sdk = nullptr;
    // Null until MakeScene, which overwrites it without releasing the scene it held before.
    PhysScene* Scene = nullptr;
    PhysMaterial* Body = nullptr;
    PhysMaterial* Road = nullptr;
    PhysMaterial* Grass = nullptr;
    PhysShape* LastShape = nullptr;     // of the last box added
};

// Speed is updated before position, so the first step drops a body by g * dt², not half of that:
// 0.060 for a dt of 0.05. Had the kit split the step into two halves, the drop would be three
// quarters of that, 0.045, and the position check would fail.
TEST_F(PhysicsKitTest, EachSimulateIsOneStepOfExactlyTheGivenTime)
{
    MakeScene();
    float x = 0.0f;
    for (const float dt : {0.05f, 1.0f / 60.0f, 0.0013f}) {
        // The bodies stand at x = 10, 20 and 30 so they never touch. Earlier ones keep falling
        // while later ones are measured, as a step moves the whole scene.
        PhysRigidDynamic* body = AddBox(PxVec3(x += 10.0f, 100.0f, 0.0f), 0.5f, *Body);
        Step(dt);
        EXPECT_NEAR(body->getLinearVelocity().y, -kGravity * dt, 1e-5f * kGravity) << dt;
        EXPECT_NEAR(body->getGlobalPose().p.y, 100.0f - kGravity * dt * dt, 1e-4f) << dt;
        Step(dt);
        EXPECT_NEAR(body->getLinearVelocity().y, -2.0f * kGravity * dt, 1e-5f * kGravity) << dt;
    }
}

TEST_F(PhysicsKitTest, ForcesAndTorquesActOnTheNextStepOnly)
{
    MakeScene(PhysDefaultFilterShader, nullptr, PxVec3());
    PhysRigidDynamic* body = AddBox(PxVec3(), 0.5f, *Body, 2.0f);
    // Three different values, so that dividing a torque by the wrong axis shows: 8 about y gives 8
    // / 4 = 2, where x would give 8 and z would give 1.
    body->setMassSpaceInertiaTensor(PxVec3(1.0f, 4.0f, 8.0f));
    const float dt = 0.01f;

    body->addForce(PxVec3(100.0f, 0.0f, 0.0f));   // consumed by a step of 0, which moves nothing
    Step(0.0f);
    EXPECT_EQ(body->getGlobalPose().p.x, 0.0f);

    // Had the earlier force of 100 survived the step of 0, the speed along x would come to (100 +
    // 4) / 2 * 0.01 = 0.52 instead of 0.02.
    body->addForce(PxVec3(4.0f, 0.0f, -6.0f));
    body->addTorque(PxVec3(0.0f, 8.0f, 0.0f));
    Step(dt);
    EXPECT_TRUE(Near(body->getLinearVelocity(), PxVec3(2.0f * dt, 0.0f, -3.0f * dt), 1e-6f));
    EXPECT_TRUE(Near(body->getAngularVelocity(), PxVec3(0.0f, 2.0f * dt, 0.0f), 1e-6f));
    // No new force is given, so the speeds have to stay as they are; a force that lingered would
    // double them.
    Step(dt);
    EXPECT_TRUE(Near(body->getLinearVelocity(), PxVec3(2.0f * dt, 0.0f, -3.0f * dt), 1e-6f));
    EXPECT_TRUE(Near(body->getAngularVelocity(), PxVec3(0.0f, 2.0f * dt, 0.0f), 1e-6f));
}

TEST_F(PhysicsKitTest, CentreOfMassMovesWithoutMovingTheActor)
{
    MakeScene(PhysDefaultFilterShader, nullptr, PxVec3());
    PhysRigidDynamic* body = AddBox(PxVec3(), 1.0f, *Body);
    const PxTransform pose(PxVec3(3.0f, 1.5f, -2.0f),
                           PxQuat(0.4f, PxVec3(0.0f, 1.0f, 0.0f)) * PxQuat(0.1f, PxVec3(1.0f, 0.0f, 0.0f)));
    body->setGlobalPose(pose);

    // The car sets it before every sub-step.
    for (int i = 0; i < 2000; ++i)
        body->setCMassLocalPose(PxTransform(PxVec3(0.001f * float(i % 7), 0.5f, -0.0005f * float(i % 11))));
    // The repeated calls before this one would let a small rounding error in the actor's pose pile
    // up, so the pose is compared only after all of them.
    const PxTransform massFrame(PxVec3(1.0f, 0.5f, 0.0f));
    body->setCMassLocalPose(massFrame);
    EXPECT_TRUE(Near(body->getGlobalPose().p, pose.p, 1e-4f));
    EXPECT_TRUE(SameRotation(body->getGlobalPose().q, pose.q, 1e-5f));
    EXPECT_TRUE(Near(body->getCMassLocalPose().p, massFrame.p, 0.0f));

    // A spinning body turns about its centre of mass, carrying the actor round it.
    const PxVec3 centre = pose.transform(massFrame.p);
    // At 2 radians a second for 0.5 seconds the body turns by 1 radian. The actor's origin is
    // about 1 away from the axis, so it moves along a chord of 2 * sin(0.5) = 0.96, well over the
    // 0.5 asked for below.
    body->setAngularVelocity(PxVec3(0.0f, 2.0f, 0.0f));
    Step(0.01f, 50);
    const PxTransform after = body->getGlobalPose();
    EXPECT_TRUE(Near(after.transform(massFrame.p), centre, 1e-3f));
    EXPECT_GT((after.p - pose.p).magnitude(), 0.5f);
}

// Moving the mass centre while the box lies in contact must not feed any speed into it, or it
// would creep or tilt over the 600 steps.
TEST_F(PhysicsKitTest, ResettingTheCentreOfMassEverySubStepKeepsABodyAtRest)
{
    MakeScene();
    AddGround();
    PhysRigidDynamic* body = AddBox(PxVec3(-5.0f, 0.5f, 5.0f), 0.5f, *Body, 165.0f);
    for (int i = 0; i < 600; ++i) {
        const PxQuat q = body->getGlobalPose().q;
        // The height changes by up to 0.0004 from step to step, so each call is a real change. The
        // centre is 0.1 off the middle, inside the half width of 0.5, so the weight stays over the
        // base and the box has no cause to tip.
        body->setCMassLocalPose(PxTransform(q.rotate(PxVec3(-0.1f, 0.2f + 0.0001f * float(i % 5), 0.0f))));
        Step(0.0013f);
    }
    const PxTransform pose = body->getGlobalPose();
    EXPECT_TRUE(Near(pose.p, PxVec3(-5.0f, 0.5f, 5.0f), 0.01f));
    EXPECT_TRUE(SameRotation(pose.q, PxQuat(), 1e-5f));
    EXPECT_LT(body->getLinearVelocity().magnitude(), 0.005f);
    EXPECT_LT(body->getAngularVelocity().magnitude(), 0.005f);
}

// Takes a measured speed as the reference: one body point is followed through a very short step,
// and its shift divided by the time is compared with what the kit answers.
TEST_F(PhysicsKitTest, VelocityAtOffsetIsTheVelocityOfThatBodyPoint)
{
    MakeScene(PhysDefaultFilterShader, nullptr, PxVec3());
    PhysRigidDynamic* body = AddBox(PxVec3(), 1.0f, *Body);
    body->setGlobalPose(PxTransform(PxVec3(1.0f, 2.0f, 3.0f), PxQuat(0.7f, PxVec3(0.0f, 0.6f, 0.8f))));
    // Moves the mass centre away from the actor's origin, so an answer that measured the turning
    // arm from the origin would be wrong.
    body->setCMassLocalPose(PxTransform(PxVec3(0.3f, 0.5f, -0.2f)));
    body->setLinearVelocity(PxVec3(1.0f, 2.0f, -3.0f));
    body->setAngularVelocity(PxVec3(0.5f, -1.0f, 2.0f));

    const PxVec3 offset(1.0f, -0.4f, 2.0f);     // from the actor position, in world axes
    const PxTransform before = body->getGlobalPose();
    const PxVec3 localPoint = before.transformInv(before.p + offset);
    const PxVec3 velocity = body->getVelocityAtOffset(offset);

    const float dt = 1e-4f;
    Step(dt);
    // Rounding of about 2e-7 in a coordinate near 3 grows to 2e-3 when divided by a dt of 1e-4,
    // which is why the tolerance is as wide as 2e-2.
    const PxVec3 moved = (body->getGlobalPose().transform(localPoint) - (before.p + offset)) * (1.0f / dt);
    EXPECT_TRUE(Near(moved, velocity, 2e-2f)) << moved.x << " " << moved.y << " " << moved.z;
}

TEST_F(PhysicsKitTest, RaysHitStaticFrontFacesWithTheirFaceAndMaterial)
{
    MakeScene();
    PhysRigidStatic* ground = AddGround(1.0f);
    AddBox(PxVec3(5.0f, 3.0f, -5.0f), 0.5f, *Body);    // dynamic bodies never stop a ray

    // For a miss the face, friction and distance are not read; the loop goes on to the next case
    // before it reaches them.
    struct Case {
        PxVec3 origin, direction;
        float length;
        bool hit;
        uint32_t face;
        float friction, distance;
    };
    // At (-5, 5) z is greater than x, so the ray meets triangle 0, Road; at (5, -5) it meets
    // triangle 1, Grass. From height 6 to the ground at 1 is a distance of 5, so a length of 4.9
    // falls short. The box in the second ray's path would give 2.5 if it were hit.
    const Case cases[] = {
        {{-5, 6, 5}, {0, -1, 0}, 10, true, 0, 0.33f, 5},
        {{5, 6, -5}, {0, -1, 0}, 10, true, 1, 0.14f, 5},
        {{5, 6, -5}, {0, -1, 0}, 4.9f, false, 0, 0, 0},   // too short
        {{5, -4, -5}, {0, 1, 0}, 10, false, 0, 0, 0},     // from below: the back face
        {{15, 6, 0}, {0, -1, 0}, 10, false, 0, 0, 0},     // beside the mesh
    };
    for (const Case& c : cases) {
        PhysRaycastBuffer hit;
        EXPECT_EQ(Scene->raycast(c.origin, c.direction, c.length, hit), c.hit) << c.origin.x << "," << c.origin.y;
        // The flag has to match on a miss too, and the check is fatal because the block is read
        // next.
        ASSERT_EQ(hit.hasBlock, c.hit);
        if (!c.hit)
            continue;
        EXPECT_EQ(hit.block.actor, ground);
        EXPECT_EQ(hit.block.faceIndex, c.face);
        EXPECT_NEAR(hit.block.distance, c.distance, 1e-4f);
        EXPECT_TRUE(Near(hit.block.position, PxVec3(c.origin.x, 1.0f, c.origin.z), 1e-4f));
        EXPECT_TRUE(Near(hit.block.normal, PxVec3(0.0f, 1.0f, 0.0f), 1e-5f));
        EXPECT_FLOAT_EQ(hit.block.shape->getMaterialFromInternalFaceIndex(hit.block.faceIndex)->getStaticFriction(),
                        c.friction);
    }
    PhysRaycastBuffer hit;
    Scene->raycast(PxVec3(-5, 6, 5), PxVec3(0, -1, 0), 10, hit);
    // The mesh has faces 0 and 1, so face 2 gives null although the material table has three
    // entries.
    EXPECT_EQ(hit.block.shape->getMaterialFromInternalFaceIndex(2), nullptr);
}

// A fine, tilted and turned terrain: short rays straight down find its surface everywhere,
// on triangle edges and corners too, with the same face and distance a long slanting ray
// (answered another way, over many cells) finds at the same point.
TEST_F(PhysicsKitTest, ShortAndLongRaysAgreeOnAFineMesh)
{
    MakeScene();
    constexpr int kSide = 40;
    std::vector<float> points;
    std::vector<uint32_t> triangles;
    AddGrid(kSide, [](int i, int j) { return 0.3f * std::sin(0.7f * i) + 0.2f * std::cos(0.5f * j); }, points, triangles);
    PhysTriangleMesh* mesh = Cook(points, triangles);
    ASSERT_NE(mesh, nullptr);
    const PxTransform pose(PxVec3(-20.0f, 2.0f, 5.0f), PxQuat(0.4f, PxVec3(0.0f, 1.0f, 0.0f)));
    PhysRigidStatic* ground = Sdk->createRigidStatic(pose);
    ground->createShape(*mesh, *Road);
    ASSERT_TRUE(Scene->addActor(*ground));

    // There are 79 values of u and 31 of v, so 2449 rays, which is why the last check can ask for
    // more than 2000. Should a change to the steps thin the grid too far, that check fails.
    int rays = 0;
    // Inside the mesh's rim: its lines and corners are at whole u and v.
    for (float u = 0.5f; u < kSide; u += 0.5f) {
        for (float v = 1.25f; v < kSide; v += 1.25f) {
            // Heights lie between -0.5 and 0.5 in the mesh's own frame, so a ray from 3 with
            // length 4 always crosses the surface. The pose turns about y alone, so straight down
            // is the same in both frames.
            const PxVec3 surfaceAbove = pose.transform(PxVec3(u, 3.0f, v));
            PhysRaycastBuffer down;
            ASSERT_TRUE(Scene->raycast(surfaceAbove, PxVec3(0, -1, 0), 4.0f, down)) << u << " " << v;
            // The same point from far off, along a slanting line through it.
            const PxVec3 slant = PxVec3(0.8f, -0.6f, 0.0f);
            PhysRaycastBuffer far;
            // The slant has length 1 and starts 60 back, so the same point must lie at distance
            // 60, with 1 to spare. It falls 0.75 for each unit forward while the terrain climbs at
            // most about 0.23, so nothing gets in its way sooner.
            ASSERT_TRUE(Scene->raycast(down.block.position - slant * 60.0f, slant, 61.0f, far)) << u << " " << v;
            EXPECT_NEAR(far.block.distance, 60.0f, 2e-2f) << u << " " << v;
            // On a shared edge or corner the two rays may each name a different neighbour and both
            // be right, so normals are compared only when the face is the same.
            if (far.block.faceIndex == down.block.faceIndex) {
                EXPECT_LT((far.block.normal - down.block.normal).magnitude(), 1e-3f) << u << " " << v;
            }
            ++rays;
        }
    }
    EXPECT_GT(rays, 2000);   // on edges and corners too
}

// The wheels' ray tests only the triangles whose plan reaches its own; it must find exactly the
// hit the general ray finds. A turned, hilly terrain with a road laid over part of it (two
// surfaces under one point), walls seen edge on from above, long slivers whose plan boxes cover
// points they do not, and the plane of the showroom beneath; rays on lines and corners of the
// mesh, tilted as a car rolls and pitches, from below, and long ones that cross many cells.
TEST_F(PhysicsKitTest, NearVerticalRaysFindTheHitsOfTheGeneralRay)
{
    MakeScene();
    constexpr int kSide = 24;
    std::vector<float> points;
    std::vector<uint32_t> triangles;
    // Appends one point and returns its index, so that roads and walls can be joined to the same
    // arrays as the terrain.
    auto addPoint = [&](float x, float y, float z) {
        points.insert(points.end(), {x, y, z});
        return uint32_t(points.size() / 3 - 1);
    };
    AddGrid(kSide, [](int i, int j) { return 0.4f * std::sin(0.6f * i) + 0.3f * std::cos(0.45f * j); }, points, triangles);
    // A road 0.8 above the ground across the middle, in two long slivers per stretch.
    for (int i = 0; i < kSide; i += 6) {
        // The terrain never rises above 0.4 + 0.3 = 0.7, so the road at 1.2 to 1.3 stays clear of
        // it and a ray there has to choose the upper of two surfaces.
        const uint32_t a = addPoint(float(i), 1.2f, 10.0f), b = addPoint(float(i), 1.2f, 13.5f);
        const uint32_t c = addPoint(float(i + 6), 1.3f, 10.0f), d = addPoint(float(i + 6), 1.3f, 13.5f);
        triangles.insert(triangles.end(), {a, b, d, a, d, c});
    }
    // Walls along x = 5 and z = 18, facing -x and -z.
    for (const auto& wall : {std::pair<PxVec3, PxVec3>{{5, -1, 2}, {5, -1, 8}}, {{3, -1, 18}, {9, -1, 18}}}) {
        const PxVec3 &p0 = wall.first, &p1 = wall.second;
        const uint32_t a = addPoint(p0.x, p0.y, p0.z), b = addPoint(p1.x, p1.y, p1.z);
        const uint32_t c = addPoint(p0.x, p0.y + 3, p0.z), d = addPoint(p1.x, p1.y + 3, p1.z);
        // Each wall's two triangles are listed in both windings, so a ray can meet a front face
        // from either side.
        triangles.insert(triangles.end(), {a, c, d, a, d, b, a, d, c, a, b, d});
    }
    PhysTriangleMesh* mesh = Cook(points, triangles);
    ASSERT_NE(mesh, nullptr);
    const PxTransform turned(PxVec3(-12.0f, 2.0f, 5.0f), PxQuat(0.4f, PxVec3(0.0f, 1.0f, 0.0f)));
    // The same mesh stands in the scene twice: turned, where coordinates are rounded, and only
    // shifted by 40, where rays at whole coordinates fall right on its edges and corners.
    for (const PxTransform& pose : {turned, PxTransform(PxVec3(40.0f, 0.0f, 0.0f))}) {
        PhysRigidStatic* ground = Sdk->createRigidStatic(pose);
        ground->createShape(*mesh, *Road);
        ASSERT_TRUE(Scene->addActor(*ground));
    }
    PhysRigidStatic* floor = PhysCreatePlane(*Sdk, PxVec3(0.0f, 1.0f, 0.0f), 2.0f, *Road);
    ASSERT_TRUE(Scene->addActor(*floor));

    // Slopes, not unit vectors; they are normalized at the calls, so that the lengths stay true
    // distances along the ray.
    const PxVec3 tilts[] = {{0, -1, 0}, {0.2f, -1, 0}, {0, -1, -0.25f}, {-0.15f, -1, 0.1f}, {0.05f, 1, 0}};
    const float lengths[] = {0.5f, 2.5f, 6.0f, 40.0f};
    // The loops make 53 * 35 places with 5 tilts and 4 lengths on 2 poses, 74200 rays. Misses are
    // compared as well, and the hit count makes sure the test does not pass on misses alone.
    int rays = 0, hits = 0;
    for (const PxTransform& pose : {turned, PxTransform(PxVec3(40.0f, 0.0f, 0.0f))}) {
        // Starts 1 outside the mesh and ends 1 beyond it, so rays past the rim are compared too.
        for (float u = -1.0f; u <= kSide + 1; u += 0.5f) {
            for (float v = -1.0f; v <= kSide + 1; v += 0.75f) {
                for (const PxVec3& tilt : tilts) {
                    for (float length : lengths) {
                        const PxVec3 origin = pose.transform(PxVec3(u, 2.5f, v));
                        PhysRaycastBuffer general, wheel;
                        const bool found = Scene->raycast(origin, tilt.getNormalized(), length, general);
                        // Both calls must agree on hit or miss before the details of a hit are
                        // compared.
                        ASSERT_EQ(Scene->raycastNearVertical(origin, tilt.getNormalized(), length, wheel), found);
                        ASSERT_EQ(wheel.hasBlock, general.hasBlock);
                        ++rays;
                        if (!found)
                            continue;
                        ++hits;
                        const std::string where = std::to_string(u) + " " + std::to_string(v) + " length " + std::to_string(length);
                        EXPECT_EQ(wheel.block.actor, general.block.actor) << where;
                        EXPECT_EQ(wheel.block.shape, general.block.shape) << where;
                        EXPECT_EQ(wheel.block.faceIndex, general.block.faceIndex) << where;
                        // Compared exactly, with no tolerance: the two calls have to give the same
                        // bits, so that one can stand in for the other without changing a result.
                        EXPECT_EQ(wheel.block.distance, general.block.distance) << where;
                        // Reads x, y and z as three floats in a row, which relies on PxVec3
                        // keeping them next to each other.
                        for (int k = 0; k < 3; ++k) {
                            EXPECT_EQ((&wheel.block.position.x)[k], (&general.block.position.x)[k]) << where;
                            EXPECT_EQ((&wheel.block.normal.x)[k], (&general.block.normal.x)[k]) << where;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(rays, 10000);
    EXPECT_GT(hits, rays / 3);
}

TEST_F(PhysicsKitTest, PlaneIsHitFromAboveWithItsOneMaterial)
{
    MakeScene();
    PhysRigidStatic* plane = PhysCreatePlane(*Sdk, PxVec3(0.0f, 1.0f, 0.0f), 0.0f, *Road);
    ASSERT_TRUE(Scene->addActor(*plane));
    PhysRaycastBuffer hit;
    // Starts 300 away from the origin, far beyond the size of the ground meshes used here, to show
    // that the plane has no rim.
    ASSERT_TRUE(Scene->raycast(PxVec3(300.0f, 2.0f, -40.0f), PxVec3(0.0f, -1.0f, 0.0f), 3.0f, hit));
    EXPECT_EQ(hit.block.actor, plane);
    EXPECT_NEAR(hit.block.distance, 2.0f, 1e-4f);
    EXPECT_TRUE(Near(hit.block.normal, PxVec3(0.0f, 1.0f, 0.0f), 1e-5f));
    EXPECT_EQ(hit.block.shape->getMaterialFromInternalFaceIndex(hit.block.faceIndex), Road);

    // A box dropped on it comes to rest on top.
    PhysRigidDynamic* box = AddBox(PxVec3(0.0f, 2.0f, 0.0f), 0.5f, *Body);
    Step(0.01f, 300);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.01f);
    EXPECT_LT(box->getLinearVelocity().magnitude(), 0.05f);
}

TEST_F(PhysicsKitTest, FilteredPairsPassThroughEachOther)
{
    MakeScene(CarPairFilter, nullptr, PxVec3());
    struct Case {
        uint32_t wordA, wordB;
        bool passes;
    };
    float z = 0.0f;
    for (const Case c : {Case{2, 2, true}, Case{4, 4, false}, Case{2, 4, false}}) {
        // Each pair gets its own z, 10 apart, so leftovers of one case cannot touch the next.
        PhysRigidDynamic* a = AddBox(PxVec3(-2.0f, 0.0f, z += 10.0f), 0.5f, *Body, 1.0f, c.wordA);
        PhysRigidDynamic* b = AddBox(PxVec3(2.0f, 0.0f, z), 0.5f, *Body, 1.0f, c.wordB);
        a->setLinearVelocity(PxVec3(10.0f, 0.0f, 0.0f));
        b->setLinearVelocity(PxVec3(-10.0f, 0.0f, 0.0f));
        // In 0.4 seconds at speed 10 a free box covers 4, from -2 to 2, and so passes 1. Boxes
        // that collide meet when their centres are 1 apart, near -0.5 and 0.5, and never get that
        // far.
        Step(0.005f, 80);
        EXPECT_EQ(a->getGlobalPose().p.x > 1.0f, c.passes) << c.wordA << " " << c.wordB;
        EXPECT_EQ(b->getGlobalPose().p.x < -1.0f, c.passes) << c.wordA << " " << c.wordB;
    }
}

TEST_F(PhysicsKitTest, NewFilterDataTakesEffectInTheScene)
{
    MakeScene(CarPairFilter, nullptr);
    AddGround();
    AddBox(PxVec3(-5.0f, 0.5f, 5.0f), 0.5f, *Body);
    PhysShape* lower = LastShape;
    PhysRigidDynamic* upper = AddBox(PxVec3(-5.0f, 1.6f, 5.0f), 0.5f, *Body);
    Step(0.01f, 100);
    EXPECT_NEAR(upper->getGlobalPose().p.y, 1.5f, 0.01f);

    // The two boxes are already at rest against each other, so the kit has to filter an existing
    // pair again, not just new ones. The upper box then sinks through the lower one to the ground,
    // from 1.5 to 0.5.
    lower->setSimulationFilterData({2, 2, 0, 0});
    LastShape->setSimulationFilterData({2, 2, 0, 0});
    EXPECT_EQ(LastShape->getSimulationFilterData().word0, 2u);
    Step(0.01f, 100);
    EXPECT_NEAR(upper->getGlobalPose().p.y, 0.5f, 0.01f);
}

// Adds the sizes of the impulses, not the vectors. That equals the whole push only when the points
// push the same way, as under a flat box. A report without points gives 0.
float TotalImpulse(const Report& report)
{
    float total = 0.0f;
    for (const PhysContactPairPoint& point : report.points)
        total += point.impulse.magnitude();
    return total;
}

TEST_F(PhysicsKitTest, ContactReportsCarryPointsAndImpulsesAfterEachStep)
{
    ReportRecorder recorder;
    MakeScene(CarPairFilter, &recorder);
    PhysRigidStatic* ground = AddGround();
    const float mass = 165.0f, dt = 0.0013f, impactSpeed = 10.0f;
    // The underside starts 0.02 above the ground and moves 0.013 a step, so the box lands within
    // the four steps run below.
    PhysRigidDynamic* box = AddBox(PxVec3(-5.0f, 0.52f, 5.0f), 0.5f, *Body, mass);
    box->setLinearVelocity(PxVec3(0.0f, -impactSpeed, 0.0f));

    // The landing: its impulses add up to the momentum it stops.
    Step(dt, 4);
    ASSERT_FALSE(recorder.Reports.empty());
    // Refers into the recorder's list, which may move when more reports arrive, so it is read in
    // full before the next Step.
    const Report& landing = recorder.Reports.front();
    // Either order of the two actors is accepted.
    EXPECT_TRUE((landing.actors[0] == box && landing.actors[1] == ground) ||
                (landing.actors[0] == ground && landing.actors[1] == box));
    ASSERT_FALSE(landing.points.empty());
    for (const PhysContactPairPoint& point : landing.points)
        EXPECT_NEAR(point.position.y, 0.0f, 0.05f);
    float landed = 0.0f;
    for (const Report& report : recorder.Reports)
        landed += TotalImpulse(report);
    // The momentum is 165 * 10 = 1650, with 15 percent of room. Gravity alone adds about 21 over
    // the four steps.
    EXPECT_NEAR(landed, mass * impactSpeed, 0.15f * mass * impactSpeed);

    // At rest every step reports the weight carried over the step.
    Step(dt, 400);
    // Drops the reports of landing and settling, so that the ten that follow come from a box at
    // rest.
    recorder.Reports.clear();
    Step(dt, 10);
    // One report per step, each carrying 165 * 24.02192 * 0.0013 = 5.15.
    ASSERT_EQ(recorder.Reports.size(), 10u);
    for (const Report& report : recorder.Reports)
        EXPECT_NEAR(TotalImpulse(report), mass * kGravity * dt, 0.05f * mass * kGravity * dt);
}

TEST_F(PhysicsKitTest, TouchFoundIsReportedOnceWhilePersistsIsNotAsked)
{
    ReportRecorder recorder;
    MakeScene(FirstTouchOnly, &recorder);
    AddGround();
    // Falls 0.1 and then stays down for the rest of the 200 steps; with restitution 0 it does not
    // bounce into a second first touch.
    AddBox(PxVec3(-5.0f, 0.6f, 5.0f), 0.5f, *Body);
    Step(0.005f, 200);
    EXPECT_EQ(recorder.Reports.size(), 1u);
}

TEST_F(PhysicsKitTest, DefaultFilterCollidesEveryPair)
{
    MakeScene();
    AddGround();
    // Both boxes carry a word0 of 2, which CarPairFilter would let pass through each other; here
    // the upper one has to stay on top at 1.5.
    PhysRigidDynamic* box = AddBox(PxVec3(-5.0f, 0.6f, 5.0f), 0.5f, *Body, 1.0f, 2);
    PhysRigidDynamic* top = AddBox(PxVec3(-5.0f, 1.7f, 5.0f), 0.5f, *Body, 1.0f, 2);
    Step(0.01f, 100);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.01f);
    EXPECT_NEAR(top->getGlobalPose().p.y, 1.5f, 0.01f);
}

TEST_F(PhysicsKitTest, FrictionAveragesTheBodyAndTheTriangleUnderIt)
{
    MakeScene();
    AddGround();
    // High enough to set the average well apart from the product: 0.465 against 0.198 on the road,
    // and 0.37 against 0.084 on the grass.
    PhysMaterial* rubber = Sdk->createMaterial(0.6f, 0.6f, 0.0f);
    PhysRigidDynamic* onRoad = AddBox(PxVec3(-8.0f, 0.5f, 5.0f), 0.5f, *rubber);   // triangle 0, 0.33
    PhysRigidDynamic* onGrass = AddBox(PxVec3(0.0f, 0.5f, -8.0f), 0.5f, *rubber);  // triangle 1, 0.14
    // On level ground the box presses with its weight, so deceleration divided by gravity is the
    // friction itself, whatever the mass.
    const float road = SlidingDeceleration(onRoad);
    const float grass = SlidingDeceleration(onGrass);
    // Multiplying would give 0.198 and 0.084.
    EXPECT_NEAR(road / kGravity, 0.5f * (0.6f + 0.33f), 0.03f);
    EXPECT_NEAR(grass / kGravity, 0.5f * (0.6f + 0.14f), 0.03f);
}

TEST_F(PhysicsKitTest, RestitutionAveragesBothSurfaces)
{
    MakeScene();
    PhysMaterial* floor = Sdk->createMaterial(0.5f, 0.5f, 0.8f);
    PhysRigidStatic* plane = PhysCreatePlane(*Sdk, PxVec3(0.0f, 1.0f, 0.0f), 0.0f, *floor);
    ASSERT_TRUE(Scene->addActor(*plane));
    PhysRigidDynamic* box = AddBox(PxVec3(0.0f, 0.5f, 0.0f), 0.5f, *Body);   // restitution 0, touching
    box->setLinearVelocity(PxVec3(0.0f, -10.0f, 0.0f));
    // Keeps the highest upward speed, since gravity takes 0.96 off it during the 40 steps and the
    // last value would be too low. The average restitution (0.8 + 0) / 2 = 0.4 turns a fall at 10
    // into a rise at 4.
    float fastestUp = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Step(0.001f);
        fastestUp = std::max(fastestUp, box->getLinearVelocity().y);
    }
    EXPECT_NEAR(fastestUp, 0.4f * 10.0f, 0.5f);   // multiplying would give no bounce
}

TEST_F(PhysicsKitTest, DepenetrationSpeedIsCapped)
{
    MakeScene(PhysDefaultFilterShader, nullptr, PxVec3());
    AddGround();
    PhysRigidDynamic* capped = AddBox(PxVec3(-5.0f, 0.0f, 5.0f), 0.5f, *Body);   // half sunk
    PhysRigidDynamic* free = AddBox(PxVec3(5.0f, 0.0f, -5.0f), 0.5f, *Body);
    // Limits how fast the kit may push this box out of the ground. At 15 a step of 0.002 lifts it
    // by 0.03 at most, with 1 percent allowed for rounding; the box without a limit must rise more
    // than twice as far.
    capped->setMaxDepenetrationVelocity(15.0f);
    const float dt = 0.002f;
    Step(dt);
    const float cappedRise = capped->getGlobalPose().p.y;
    EXPECT_GT(cappedRise, 0.0f);
    EXPECT_LE(cappedRise, 15.0f * dt * 1.01f);
    EXPECT_GT(free->getGlobalPose().p.y, 2.0f * cappedRise);
}

// Spreads count points over a sphere without any randomness, so each run cooks the same hull.
// Heights go down in equal steps while the angle turns by a fixed amount.
std::vector<PxVec3> SpherePoints(int count, float radius)
{
    std::vector<PxVec3> points;
    for (int i = 0; i < count; ++i) {
        // The added half keeps clear of the poles: with 2000 points y runs from 0.9995 to -0.9995,
        // so the ring never shrinks to a single point.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
        const float ring = std::sqrt(1.0f - y * y);
        const float angle = 2.39996323f * float(i);
        points.emplace_back(radius * ring * std::cos(angle), radius * y, radius * ring * std::sin(angle));
    }
    return points;
}

TEST_F(PhysicsKitTest, ConvexCookingKeepsTheHullWithinTheVertexLimit)
{
    // A box with points inside it: the corners alone remain.
    std::vector<PxVec3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i & 1 ? 2.3f : -2.3f, i & 2 ? 1.3f : 0.0f, i & 4 ? 1.0f : -1.0f);
    // These lie at y = 0.5 with x from -1 to 0.96 and z from -0.2 to 0.29, strictly inside the
    // box, so none may become a corner.
    for (int i = 0; i < 50; ++i)
        points.emplace_back(0.04f * float(i) - 1.0f, 0.5f, 0.01f * float(i) - 0.2f);
    PhysConvexMeshDesc desc;
    desc.points = points.data();
    desc.count = uint32_t(points.size());
    PhysConvexMesh* box = Sdk->cookConvexMesh(desc);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getVertexCount(), 8u);

    // A round hull of 2000 corners keeps at most 250 of them, spread all round.
    const std::vector<PxVec3> ball = SpherePoints(2000, 3.0f);
    desc.points = ball.data();
    desc.count = uint32_t(ball.size());
    PhysConvexMesh* round = Sdk->cookConvexMesh(desc);
    ASSERT_NE(round, nullptr);
    EXPECT_LE(round->getVertexCount(), 250u);
    EXPECT_GE(round->getVertexCount(), 200u);
    // Starts inside out, so the first vertex replaces all six limits.
    PxVec3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    float furthestOff = 0.0f;
    for (uint32_t i = 0; i < round->getVertexCount(); ++i) {
        const PxVec3& v = round->getVertices()[i];
        // Vertices have to be chosen from the given points, not moved or merged: a blend of two
        // points would lie inside the radius of 3.
        furthestOff = std::max(furthestOff, std::abs(v.magnitude() - 3.0f));
        low = PxVec3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = PxVec3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    EXPECT_LT(furthestOff, 1e-5f);
    EXPECT_TRUE(Near(low, PxVec3(-3.0f, -3.0f, -3.0f), 0.1f));
    EXPECT_TRUE(Near(high, PxVec3(3.0f, 3.0f, 3.0f), 0.1f));
}

TEST_F(PhysicsKitTest, CookingRefusesUnusableInput)
{
    const float nan = std::nanf("");
    const std::vector<std::vector<PxVec3>> hulls = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},                                    // three points
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.3f}},        // flat
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {nan, 0, 0}},            // not a number
    };
    for (const std::vector<PxVec3>& points : hulls) {
        PhysConvexMeshDesc desc;
        desc.points = points.data();
        desc.count = uint32_t(points.size());
        EXPECT_EQ(Sdk->cookConvexMesh(desc), nullptr) << points.size();
    }

    // The fourth point is the bad one. A row with pointCount 3 leaves it out, and a row with 4
    // lets it in.
    const float points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, nan, 0, 0};
    const uint32_t good[] = {0, 2, 1};
    const uint32_t outside[] = {0, 2, 3};
    const uint32_t beyond[] = {0, 2, 4};
    struct Case {
        uint32_t pointCount;
        const uint32_t* triangles;
        uint32_t triangleCount;
        uint32_t flags;
        bool cooks;
    };
    // The first row cooks, which shows that the shared arrays are usable; each later row changes
    // what its note says, so its refusal has that cause. With 4 points the valid indices are 0 to
    // 3, so 4 is the first one outside.
    const Case cases[] = {
        {3, good, 1, 0, true},
        {3, good, 0, 0, false},     // no triangles
        {4, outside, 1, 0, false},  // a corner that is not a number
        {4, beyond, 1, 0, false},   // an index past the points
        {3, good, 1, 1, false},     // a flag this kit does not know
    };
    for (const Case& c : cases) {
        PhysTriangleMeshDesc desc;
        desc.points = {c.pointCount, 12, points};
        desc.triangles = {c.triangleCount, 12, c.triangles};
        desc.flags = c.flags;
        PhysTriangleMesh* mesh = Sdk->cookTriangleMesh(desc);
        EXPECT_EQ(mesh != nullptr, c.cooks) << c.pointCount << " " << c.triangleCount << " " << c.flags;
        if (mesh != nullptr) {
            EXPECT_EQ(mesh->getTriangleCount(), 1u);
        }
    }
}

TEST_F(PhysicsKitTest, OneKitOneSceneOneShapePerActor)
{
    // SetUp already holds a kit, so a second one is refused instead of shared.
    EXPECT_EQ(PhysCreateSdk(), nullptr);
    MakeScene();
    EXPECT_EQ(Sdk->createScene(PhysSceneDesc()), nullptr);

    // An actor without a shape cannot enter a scene, and one that is already in it cannot be added
    // again.
    PhysRigidDynamic* bare = Sdk->createRigidDynamic(PxTransform());
    EXPECT_FALSE(Scene->addActor(*bare));
    PhysRigidDynamic* box = AddBox(PxVec3(), 0.5f, *Body);
    EXPECT_FALSE(Scene->addActor(*box));
    const PxVec3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    PhysConvexMeshDesc desc;
    desc.points = corners;
    desc.count = 4;
    EXPECT_EQ(box->createShape(*Sdk->cookConvexMesh(desc), *Body), nullptr);
    // A quaternion of all zeros describes no rotation, so no actor is made from it.
    EXPECT_EQ(Sdk->createRigidDynamic(PxTransform(PxVec3(), PxQuat(0, 0, 0, 0))), nullptr);

    // A released scene leaves its actors to the kit, and a new scene can take them.
    Scene->release();
    MakeScene();
    // Succeeds only because releasing the old scene let go of the box; the same call was refused
    // above while it was still a member. The step after it shows that the new scene really moves
    // the box.
    EXPECT_TRUE(Scene->addActor(*box));
    Step(0.01f);
    EXPECT_LT(box->getGlobalPose().p.y, 0.0f);
}

}  // namespace
