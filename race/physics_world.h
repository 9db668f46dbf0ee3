// The physics world: one scene that exists either for a race (the track's collision mesh and one
// car body per racer) or for the garage showroom (a ground plane and the player's car). Both
// set-ups release what exists first, so at most one world lives at a time.
//
// The race world filters car pairs (cars of a session without collisions pass through each
// other) and hears every contact of a car: impacts play the crash sounds, and the player's car
// hitting the world hard enough voids the drift in progress.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/physics.h"

constexpr float Gravity = 24.02192f;            // world units per second squared, downwards

// The wheels tell road from off-road by the static friction of the face under them.
constexpr float kRoadFriction = 0.33f;
constexpr float kOffRoadFriction = 0.14f;
constexpr int kTrackMaterialCount = 3;          // track triangles: 0 road, 1 and 2 off-road

// Filter word 0 (and 1) of a car's shape.
constexpr uint32_t kCarFilterCollisions = 4;
constexpr uint32_t kCarFilterNoCollisions = 2;

// Contact impulses: below the hard threshold the soft crash sound plays; the player's car
// hitting the world with more than the drift threshold (or with a hard crash) fails the drift.
constexpr float kHardCrashImpulse = 1500.0f;
constexpr float kDriftFailImpulse = 750.0f;

extern PhysSdk* PhysicsSdk;                     // null while no world exists
extern PhysScene* PhysicsScene;
extern PhysMaterial* CarMaterial;               // 0.35, 0.35, restitution 0.05
extern PhysMaterial* RoadMaterial;              // 0.33, 0.33, restitution 0.1
extern PhysRigidStatic* TrackActor;             // race world only
extern PhysRigidStatic* MenuGroundPlane;        // showroom only

// The race scene's listener; one object for the whole run.
class ContactReportCallback final : public PhysEventCallback {
public:
    void onContact(const PhysContactPairHeader& header, const PhysContactPair* pairs,
                   uint32_t count) override;
};

extern ContactReportCallback ContactCallback;
extern float CrashImpulseLast[2];               // the impulse that last started [0] soft, [1] hard
// Raised on the worker by contacts and the recovery; the drift judge on the main thread voids
// the drift in progress and clears it.
extern std::atomic<uint8_t> DriftFailed;

// The race world for the session's racers on the loaded track. False, with an empty world or
// none, when the kit or the track's collision mesh could not be made.
bool InitRacePhysics();
// The showroom world: the floor and car 0 set up from ActiveCar, its front wheels turned.
bool InitMenuPhysics();
// Safe when nothing exists; the cars' bodies go with the world.
void ReleasePhysics();

// Suppresses a pair only when both shapes carry filter word 0 = 2; every other pair collides
// and reports its touches with their contact points.
PhysFilterResult FilterContactPair(const PhysFilterData& data0, const PhysFilterData& data1,
                                   uint32_t& pairFlags);
