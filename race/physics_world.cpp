/*
 * Builds and tears down the physics world for a race or for the menu showroom, and turns contact
 * reports into crash sounds and failed drifts. Either set-up first releases the old world, then
 * creates the SDK, scene and materials, then the ground, and last the cars, since each step uses
 * what the one before made. During a race the filter asks for contact points, and the callback
 * passes each touching pair to the code that weighs its impulses. The global pointers are shared
 * by all of this and go back to null on release.
 */
#include "race/physics_world.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/gl_hand_off.h"
#include "audio/interface_sounds.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/track_points.h"
#include "content/track_quadtree.h"
#include "platform/message_box.h"
#include "race/physics_math.h"
#include "race/race_records.h"
#include "race/sample_car.h"

PhysSdk* PhysicsSdk = nullptr;
PhysScene* PhysicsScene = nullptr;
PhysMaterial* CarMaterial = nullptr;
PhysMaterial* RoadMaterial = nullptr;
PhysRigidStatic* TrackActor = nullptr;
PhysRigidStatic* MenuGroundPlane = nullptr;
ContactReportCallback ContactCallback;
// Impulse that last started each crash sound: 0 for the soft one, 1 for the hard one.
float CrashImpulseLast[2] = {0.0f, 0.0f};
std::atomic<uint8_t> DriftFailed{0};

namespace {

constexpr int kMaxContactPoints = 16;
constexpr float kCrashGainPerImpulse = 0.00067f;
const PxVec3 kShowroomPosition(0.0f, 0.9f, 0.0f);
const PxVec3 kShowroomHeading(1.0f, 0.0f, 0.0f);

// The set-ups run on the worker during loading, where no box may be shown (the main thread
// would wait on the worker meanwhile), and on the main thread when a menu box rebuilds the
// showroom.
void ReportPhysicsFailure(const char* text)
{
    if (OnGlThread())
        PlatformMessageBox(text, "Error", BoxIcon::Error);
    else
        PlatformLogBox(text, "Error");
}

bool CreateWorld(PhysFilterShader filterShader, PhysEventCallback* callback)
{
    // Makes a set-up repeatable: whatever world exists is dropped before the globals are
    // overwritten.
    ReleasePhysics();
    PhysicsSdk = PhysCreateSdk();
    if (PhysicsSdk == nullptr) {
        ReportPhysicsFailure("PxCreateCooking failed!");
        return false;
    }
    PhysSceneDesc desc;
    // Gravity is a positive strength, so it is negated to pull down the y axis.
    desc.gravity = PxVec3(0.0f, -Gravity, 0.0f);
    desc.filterShader = filterShader;
    desc.simulationEventCallback = callback;
    PhysicsScene = PhysicsSdk->createScene(desc);
    CarMaterial = PhysicsSdk->createMaterial(0.35f, 0.35f, 0.05f);
    // Must exist before the track or the menu plane is made, as both take RoadMaterial by
    // reference.
    RoadMaterial = PhysicsSdk->createMaterial(kRoadFriction, kRoadFriction, 0.1f);
    return PhysicsScene != nullptr;
}

PhysTriangleMeshDesc DescribeTrackMesh(const TrackCollisionMesh& mesh)
{
    // The description only points into the mesh's own arrays, so the mesh must stay alive and
    // unchanged until cooking is done.
    PhysTriangleMeshDesc desc;
    desc.points.count = static_cast<uint32_t>(mesh.PointCount());
    desc.points.stride = TrackCollisionMesh::kPointStride;
    desc.points.data = mesh.Points.data();
    // Three indices make one triangle: 300 indices give 100 triangles, and the material table is
    // then used only if it has exactly 100 entries.
    desc.triangles.count = static_cast<uint32_t>(mesh.Triangles.size() / 3);
    desc.triangles.stride = TrackCollisionMesh::kTriangleStride;
    desc.triangles.data = mesh.Triangles.data();
    desc.flags = mesh.Flags;
    // A table that does not cover every triangle is left out: all of them are road then.
    if (mesh.MaterialIndices.size() == desc.triangles.count) {
        desc.materialIndices.stride = TrackCollisionMesh::kMaterialIndexStride;
        desc.materialIndices.data = mesh.MaterialIndices.data();
    }
    desc.convexEdgeThreshold = mesh.ConvexEdgeThreshold;
    return desc;
}

bool CreateTrackActor()
{
    // A track model that is not loaded takes the same failure path as a mesh that cannot be
    // cooked.
    PhysTriangleMesh* mesh = TrackModel != nullptr ? PhysicsSdk->cookTriangleMesh(DescribeTrackMesh(TrackModel->Collision))
                                                   : nullptr;
    if (mesh == nullptr) {
        ReportPhysicsFailure("gCooking->cookTriangleMesh faild!");
        return false;
    }
    TrackActor = PhysicsSdk->createRigidStatic(PxTransform());
    PhysShape* shape = TrackActor->createShape(*mesh, *RoadMaterial);
    PhysMaterial* offRoad = PhysicsSdk->createMaterial(kOffRoadFriction, kOffRoadFriction, 0.1f);
    PhysMaterial* offRoad2 = PhysicsSdk->createMaterial(kOffRoadFriction, kOffRoadFriction, 0.1f);
    // The order is what the mesh's material indices refer to: 0 is road, 1 and 2 are off-road with
    // equal friction.
    PhysMaterial* const materials[kTrackMaterialCount] = {RoadMaterial, offRoad, offRoad2};
    shape->setMaterials(materials, kTrackMaterialCount);
    return PhysicsScene->addActor(*TrackActor);
}

void SetupRacerCar(RacerRecord& racer)
{
    // Both numbers index fixed arrays below. A racer that fails is skipped with a message, and the
    // race is still set up for the others.
    if (racer.CarIndex < 0 || racer.CarIndex >= kMaxRacers || racer.StartSlot < 0 ||
        racer.StartSlot >= kTrackPointCount) {
        std::fprintf(stderr, "racer with car %d on start slot %d left out of the race world\n", racer.CarIndex,
                     racer.StartSlot);
        return;
    }
    CSampleCar& car = Cars[racer.CarIndex];
    const TrackPoint& start = SpawnPoints[racer.StartSlot];
    car.Setup(racer.CarIndex, ToPxVec3(start.Position), ToPxVec3(start.Heading), &racer.Car);
    // PlayGhost reads the car's Recording, not the racer record, so a ghost's frames have to be
    // copied across before it can move.
    if (racer.Kind == RacerGhost)
        std::memcpy(car.Recording, racer.Frames, sizeof car.Recording);
}

bool IsCarBody(const PhysActor* actor)
{
    // An actor pointer may be null, and so may a car's Body; without these tests the two would
    // match as if they were a car.
    if (actor == nullptr)
        return false;
    for (const CSampleCar& car : Cars)
        if (car.Body != nullptr && car.Body == actor)
            return true;
    return false;
}

int CarBodiesIn(const PhysContactPairHeader& header)
{
    // Gives 2 for car against car, and 1 for a car against the track or anything else that is not
    // a car.
    return int(IsCarBody(header.actors[0])) + int(IsCarBody(header.actors[1]));
}

// Restarts a sound already playing only for a stronger impulse than the one that started it.
void StartCrashSound(SoundSource& sound, float& lastImpulse, float impulse, const PxVec3& at)
{
    if (!(SoundVolume > 0.0f))
        return;
    // With a sound started by an impulse of 500 still playing, 400 is ignored and 600 restarts it.
    // Once it has stopped, any impulse starts it again, however weak.
    if (sound.IsPlaying() && !(impulse > lastImpulse))
        return;
    sound.SetPositionVelocity(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f);
    // Gain grows with the impulse: 1000 gives 0.67, and from about 1493 it stays at 1 before the
    // volume setting scales it.
    sound.SetGain(std::clamp(impulse * kCrashGainPerImpulse, 0.0f, 1.0f) * SoundVolume);
    sound.Play();
    lastImpulse = impulse;
}

void HandleCarContact(int car, const PhysContactPairHeader& header, const PhysContactPair& pair)
{
    PhysContactPairPoint points[kMaxContactPoints];
    // Points beyond the sixteenth are not looked at.
    const uint32_t count = pair.extractContacts(points, kMaxContactPoints);
    // Each point is judged by its own impulse and not by the sum, so a single pair can start both
    // the soft and the hard sound.
    for (uint32_t i = 0; i < count; ++i) {
        const float impulse = points[i].impulse.magnitude();
        const bool hitTheWorld = CarBodiesIn(header) < 2;
        if (impulse < kHardCrashImpulse) {
            StartCrashSound(CrashSoundSoft, CrashImpulseLast[0], impulse, points[i].position);
            // Only car 0, the player's, can fail a drift here, and only against something that is
            // not a car; hitting another racer makes the sound alone. Below the hard limit the
            // impulse must also exceed kDriftFailImpulse.
            if (impulse > kDriftFailImpulse && car == 0 && hitTheWorld)
                DriftFailed.store(1, std::memory_order_release);
        } else {
            StartCrashSound(CrashSoundHard, CrashImpulseLast[1], impulse, points[i].position);
            if (car == 0 && hitTheWorld)
                DriftFailed.store(1, std::memory_order_release);
        }
    }
}

}  // namespace

PhysFilterResult FilterContactPair(const PhysFilterData& data0, const PhysFilterData& data1, uint32_t& pairFlags)
{
    // Both sides must carry the mark; a marked car still collides with the track and with unmarked
    // cars.
    if (data0.word0 == kCarFilterNoCollisions && data1.word0 == kCarFilterNoCollisions)
        return PhysFilterResult::Suppress;
    // Persisting touches are reported too, so a long scrape keeps being judged after the first
    // hit. The contact points are what HandleCarContact extracts its impulses from.
    pairFlags = kPhysNotifyTouchFound | kPhysNotifyTouchPersists | kPhysNotifyContactPoints;
    return PhysFilterResult::Keep;
}

void ContactReportCallback::onContact(const PhysContactPairHeader& header, const PhysContactPair* pairs,
                                      uint32_t count)
{
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (uint32_t p = 0; p < count; ++p) {
        // When two racers' cars touch, the pair is handled once for each. The second pass finds
        // equal impulses, which do not restart a sound that is already playing.
        for (int k = 0; k < racers; ++k) {
            const PhysActor* body = Cars[k].Body;
            if (body == nullptr || (header.actors[0] != body && header.actors[1] != body))
                continue;
            if (pairs[p].contactCount == 0)
                continue;
            HandleCarContact(k, header, pairs[p]);
        }
    }
}

bool InitRacePhysics()
{
    if (!CreateWorld(FilterContactPair, &ContactCallback))
        return false;
    if (!CreateTrackActor())
        return false;
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    // A racer left out by SetupRacerCar does not make the set-up fail; only the world and the
    // track can.
    for (int i = 0; i < racers; ++i)
        SetupRacerCar(CurrentSession.Racers[i]);
    return true;
}

bool InitMenuPhysics()
{
    // No callback is given, so the showroom car makes no crash sounds and cannot fail a drift.
    if (!CreateWorld(PhysDefaultFilterShader, nullptr))
        return false;
    MenuGroundPlane = PhysCreatePlane(*PhysicsSdk, PxVec3(0.0f, 1.0f, 0.0f), 0.0f, *RoadMaterial);
    PhysicsScene->addActor(*MenuGroundPlane);
    CSampleCar& car = Cars[0];
    car.CarIndex = 0;
    car.Steering = 0.0f;
    car.Setup(0, kShowroomPosition, kShowroomHeading, &ActiveCar);
    // Shows the front wheels turned, further with a better steering upgrade: a factor of 1 gives
    // 0.204 + 0.816 = 1.02. It is set after Setup, which ran with the steering at 0.
    const float lock = 0.204f * car.UpgradeFactor(SteeringUpgrade) + 0.816f;
    car.Steering = car.SteerAngleLeft = car.SteerAngleRight = lock;
    // Cleared only once the rebuild is complete, so a failed one leaves the flag as it was.
    MenuPhysicsDirty.store(0, std::memory_order_release);
    return true;
}

void ReleasePhysics()
{
    // The scene goes before the SDK that created it. The null tests let this run when nothing, or
    // only part of a world, was built.
    if (PhysicsScene != nullptr)
        PhysicsScene->release();
    if (PhysicsSdk != nullptr)
        PhysicsSdk->release();
    PhysicsScene = nullptr;
    PhysicsSdk = nullptr;
    CarMaterial = RoadMaterial = nullptr;
    TrackActor = MenuGroundPlane = nullptr;
    // The bodies belonged to the released world. Code such as RecordGhostSample and IsCarBody
    // tests Body for null, so a pointer left here would be used after its release.
    for (CSampleCar& car : Cars)
        car.Body = nullptr;
}
