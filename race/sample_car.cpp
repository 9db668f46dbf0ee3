/*
 * Builds a car for the physics world from its record and loaded models, and passes its state from
 * the world step to the drawing. Setup checks the record, derives the constants, creates the body,
 * then places it and clears the driving state; each stage uses what the one before left in the
 * car. The three wheel markers feed most of the geometry: wheel size, inertia, weight shift and
 * the fallback box. State for drawing moves in two stages, live to step copy and step copy to
 * render copy, so the drawing does not read values a running step is changing.
 */
#include "race/sample_car.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <vector>

#include "career/car_ratings.h"
#include "career/car_record_check.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "race/physics_math.h"
#include "race/physics_world.h"

// Each car holds 10800 recorded frames of 144 bytes, about 1.56 MB, so the five are static and far
// too large for a stack.
CSampleCar Cars[kMaxRacers];

namespace {

// The kit pushes overlapping bodies apart no faster than this, so cars that start a step inside
// each other are not flung away.
constexpr float kMaxDepenetrationSpeed = 15.0f;
constexpr uint32_t kHullVertexLimit = 250;
const PxVec3 kSetupPosition(0.0f, 10.0f, 0.0f);

// A car with a stock points model: wheels of radius 0.8 and width 0.5, mounts at (±2.3, 1.3, ±1.9).
const PxVec3 kDefaultMarkers[3] = {
    PxVec3(2.3f, 0.0f, 1.4f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(2.3f, 0.45f, 1.4f)};

// A ComputeCarMass of 1200 with a factor of 1 gives 1200 / 10 × 1.25 = 150 in the simulation's
// mass units; a weight factor of 0.9 brings it to 135.
float ComputeBodyMass(const CarRecord& record, float weightFactor)
{
    return ComputeCarMass(record) / 10.0f * 1.25f * weightFactor;
}

PxVec3 ComputeBodyInertia(float mass, const PxVec3 markers[3], float stiffnessFactor)
{
    const PxVec3& c = markers[2];
    const float m = 8.5f * mass;
    const float a = (c.x - 0.1f) / 2.19f;
    const float b = (c.z - 0.1f) / 1.31f;
    const float s = 1.0f - (stiffnessFactor - 1.0f) / 4.0f;
    return PxVec3(0.65f * m * b, 1.74f * m * a * b * s, 1.1f * m * a);
}

// Every vertex of the slot's level-0 collision model.
std::vector<PxVec3> CollisionModelPoints(int slot)
{
    std::vector<PxVec3> points;
    const Model* model = CarModels[slot][0][3];
    if (model == nullptr)
        return points;
    points.reserve(model->Vertices.size());
    for (const ModelVertex& vertex : model->Vertices)
        points.emplace_back(vertex.Position[0], vertex.Position[1], vertex.Position[2]);
    return points;
}

// A car whose collision model is missing still needs a body: a box over its wheels.
std::vector<PxVec3> FallbackHullPoints(const PxVec3 markers[3])
{
    // The stock markers give radius 0.8 and width 0.5, hence a box reaching 3.1 along x and 1.9
    // along z, from height 0.4 to 1.8.
    const float radius = markers[1].y - markers[0].y;
    const float width = std::fabs(markers[1].z - markers[0].z);
    const float halfLength = markers[2].x + radius;
    const float halfWidth = markers[2].z + width;
    const float bottom = 0.5f * markers[1].y, top = markers[1].y + 1.0f;
    std::vector<PxVec3> points;
    for (float x : {-halfLength, halfLength})
        for (float y : {bottom, top})
            for (float z : {-halfWidth, halfWidth})
                points.emplace_back(x, y, z);
    return points;
}

PhysConvexMesh* CookHull(const std::vector<PxVec3>& points)
{
    PhysConvexMeshDesc desc;
    desc.points = points.data();
    desc.count = static_cast<uint32_t>(points.size());
    desc.stride = sizeof(PxVec3);
    desc.vertexLimit = kHullVertexLimit;
    return PhysicsSdk->cookConvexMesh(desc);
}

}  // namespace

bool WheelMarkersUsable(const PxVec3 markers[3])
{
    // The finite tests are needed beside the comparisons: an infinite C.x would pass the test
    // against 0.1 and then spoil the inertia.
    const PxVec3 &a = markers[0], &b = markers[1], &c = markers[2];
    return a.isFinite() && b.isFinite() && c.isFinite() && b.y - a.y > 0.0f && std::fabs(b.z - a.z) > 0.0f &&
           c.y - a.y > 0.0f && c.x > 0.1f && c.z > 0.1f;
}

CSampleCar::CSampleCar() = default;

CSampleCar::~CSampleCar()
{
    CarIndex = -1;
    EngineSoundSlot = -1;
}

float CSampleCar::UpgradeFactor(int slot) const
{
    // The answer without a record is 0, not a neutral 1, and would make the body mass 0. Setup
    // therefore rejects a null record before it computes any constant.
    if (Record == nullptr || slot < 0 || slot >= kPartSlotCount)
        return 0.0f;
    return PartRowAt(slot, GetMaskedInt(&Record->PartLevels[slot])).Factor1;
}

CarAudio& CSampleCar::Audio()
{
    return Sounds;
}

PxVec3 CSampleCar::PlaceCentreOfMass(const PxQuat& q)
{
    const int model = GetMaskedInt(&Record->ModelId);
    // An empty garage place leaves the last car on show: its body keeps that car's centre of mass.
    if (model < 0 || model >= kCarModelCount)
        return Body->getCMassLocalPose().p;
    // Body and Record must both be set. With no rotation, a WeightShift of 0.23 and a lift of
    // 0.05, the centre lies at (−0.23, 0.55, 0).
    const PxVec3 centre(-WeightShift, 0.5f + CarCatalogue[model].CentreOfMassLift, 0.0f);
    Body->setCMassLocalPose(PxTransform(q.rotate(centre)));
    return Body->getCMassLocalPose().p;
}

void CSampleCar::Setup(int carIndex, const PxVec3& position, const PxVec3& heading, CarRecord* record)
{
    DrivenByPlayer = DrivenByNetwork = DrivenByGhost = 0;
    CarIndex = carIndex;
    EngineSoundSlot = -1;
    Record = record;
    // Cleared ahead of the checks, so a setup that stops early leaves a null Body, which is how
    // other code tells that the car cannot be simulated.
    Body = nullptr;
    // The order matters: the null test guards the record checks, and the index test guards the
    // later lookup in CarModels.
    if (carIndex < 0 || carIndex >= kMaxRacers || record == nullptr || !CheckCarRecord(*record) ||
        IsEmptyCarSlot(*record)) {
        std::fprintf(stderr, "car %d: no usable car record, the car gets no body\n", carIndex);
        return;
    }
    // This changes the caller's record itself, not a copy.
    ClampCarTuning(*record);

    // Constants come first because CreateBody needs the mass, the markers and the weight shift.
    SetupConstants();
    if (!CreateBody())
        return;
    // CreateBody works at a temporary position without rotation; the car gets its real place and
    // heading only now.
    Body->setGlobalPose(PxTransform(position, HeadingRotation(heading)));
    ResetDrivingState();
    // A car set up again in the middle of a session keeps what it has recorded so far.
    if (CurrentSession.SessionElapsed == 0.0)
        ClearRecording();
    Audio().EngineSound.EngineSoundNumber = -1;
    LoadCarSounds(Audio());
    RecoveryTimer = 0.0f;
}

void CSampleCar::SetupConstants()
{
    IdleRpm = Record->IdleSpeed;
    MaxRpm = Record->MaxEngineSpeed;
    Mass = ComputeBodyMass(*Record, UpgradeFactor(WeightReduction));
    TransmissionMode = CarIndex == 0 ? Transmission : 3;
    // Unusable markers are replaced in the car itself, so the inertia, the weight shift and the
    // fallback box later work from the same stock values.
    if (!WheelMarkersUsable(WheelMarkers)) {
        std::fprintf(stderr, "car %d: the points model gives no usable wheels, stock wheels used\n", CarIndex);
        std::copy(std::begin(kDefaultMarkers), std::end(kDefaultMarkers), WheelMarkers);
    }
    const PxVec3 &a = WheelMarkers[0], &b = WheelMarkers[1];
    // For a stock radius of 0.8 the wheel inertia is 25 × 0.8 / 0.55, about 36.4. The engine
    // inertia falls as the top speed rises: 8000 rpm gives about 18.2.
    WheelRadius = b.y - a.y;
    FrontWheelInertia = RearWheelInertia = 25.0f * WheelRadius / 0.55f;
    EngineInertia = 1162.0f / MaxRpm * 125.0f;
    TireMarkHalfWidth = 1.35f * std::fabs(b.z - a.z);
    WheelDrawSize = 2.15f * WheelRadius;
    // Must follow the marker check, because the weight shift is computed from marker A.
    ApplyCarTuning();
    WheelWidth = std::fabs(b.z - a.z);
}

bool CSampleCar::CreateBody()
{
    if (PhysicsSdk == nullptr || PhysicsScene == nullptr)
        return false;
    PhysRigidDynamic* body = PhysicsSdk->createRigidDynamic(PxTransform(kSetupPosition));
    if (body == nullptr)
        return false;
    // A model that cannot be cooked into a hull is not fatal: the box takes over, and only a
    // failure of both leaves the car without a body.
    PhysConvexMesh* hull = CookHull(CollisionModelPoints(CarIndex));
    if (hull == nullptr) {
        std::fprintf(stderr, "car %d: the collision model gives no hull, a box is used\n", CarIndex);
        hull = CookHull(FallbackHullPoints(WheelMarkers));
    }
    PhysShape* shape = hull != nullptr ? body->createShape(*hull, *CarMaterial) : nullptr;
    if (shape == nullptr)
        return false;
    body->setMaxDepenetrationVelocity(kMaxDepenetrationSpeed);
    // Both filter words carry the same value, chosen when the body is made; changing
    // CollisionsEnabled later does not affect existing shapes.
    const uint32_t word = CurrentSession.CollisionsEnabled == 1 ? kCarFilterCollisions : kCarFilterNoCollisions;
    PhysFilterData filter;
    filter.word0 = filter.word1 = word;
    shape->setSimulationFilterData(filter);
    // Body is assigned only once the shape exists, so every earlier return leaves it null.
    Body = body;
    Body->setMass(Mass);
    SetBodyInertia();
    PlaceCentreOfMass(Body->getGlobalPose().q);
    // Four position iterations and one velocity iteration per solver step.
    Body->setSolverIterationCounts(4, 1);
    // The body joins the scene last, when its mass, inertia, centre of mass and filter are
    // complete.
    PhysicsScene->addActor(*Body);
    return true;
}

void CSampleCar::SetBodyInertia()
{
    Body->setMassSpaceInertiaTensor(ComputeBodyInertia(Mass, WheelMarkers, UpgradeFactor(BodyStiffness)));
}

// Only the game's own state is cleared; the body's pose and velocities are left to the caller.
void CSampleCar::ResetDrivingState()
{
    Speed = EngineRpm = EngineSpeedShown = EngineSpeedTarget = 0.0f;
    Gear = LastGearIndex = 0;
    ClutchEngaged = ClutchEngaging = AutoShiftEngage = 0;
    Throttle = Brake = Handbrake = EngineLoad = Steering = SteerAngleLeft = SteerAngleRight = 0.0f;
    WheelAccel = 0.0;
    // A respawn runs inside a step while the main thread draws from the render copies: the
    // drawing takes the reset with the step copies at the next snapshot.
    for (int i = 0; i < kCarWheelCount; ++i) {
        WheelSpin[i] = WheelRotation[i] = StepWheelRotation[i] = 0.0;
        SmokeLevel[i] = 0.0f;
        TrackHead[i] = TrackHeadStep[i] = SmokeHead[i] = 0;
        TrackActive[i] = SmokeActive[i] = 0;
    }
    BlowOffTrigger = RpmSmoothed = EngineSoundLoad = 0.0f;
}

void CSampleCar::ClearRecording()
{
    // Clearing Valid is what empties a frame; positions and the other motion values stay behind
    // unused. The length covers the full 10800 frames, which is 360 s at 30 per second.
    for (CarFrame& frame : Recording) {
        frame.Valid = 0;
        frame.Time = 0.0;
        frame.TotalPoints = 0.0;
        frame.CurrentDriftPoints = 0.0;
    }
    RecordingLength = kRecordedFrames;
    LastRecordedIndex = 0;
    PlaybackTime = 0.0;
}

void CSampleCar::ApplyCarTuning()
{
    // This can be called apart from Setup, so it repeats the record checks; on failure the earlier
    // tuning stays in force.
    if (Record == nullptr || !CheckCarRecord(*Record) || IsEmptyCarSlot(*Record))
        return;
    ClampCarTuning(*Record);
    FinalDrive = Record->FinalDrive;
    std::copy(std::begin(Record->GearRatios), std::end(Record->GearRatios), GearRatios);
    SteeringRange = Record->SteeringRange;
    BrakeBalance = Record->BrakeBalance;
    WeightDistribution = Record->WeightDistribution;
    // A distribution of 0.1 with A.x at 2.3 gives a shift of 0.23. The body feels it only at the
    // next PlaceCentreOfMass.
    WeightShift = WeightDistribution * WheelMarkers[0].x;
    FrontCamber = Record->FrontCamber;
    RearCamber = Record->RearCamber;
    FrontTirePressure = Record->FrontTirePressure;
    RearTirePressure = Record->RearTirePressure;
    FrontRideHeight = Record->FrontRideHeight;
    RearRideHeight = Record->RearRideHeight;
    DiffLockPower = Record->DiffPower;
    DiffLockCoast = Record->DiffCoast;
}

namespace {

// One copied value: an assignment, or element by element for the per-wheel arrays.
template <typename T>
void CopyValue(T& to, const T& from)
{
    to = from;
}

// Built-in arrays cannot be assigned, so they take this overload. Arrays of different lengths
// match neither version and fail to compile.
template <typename T, size_t N>
void CopyValue(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), to);
}

// Every value the world step hands to the drawing, as (live value, step copy, render copy), in
// the order of the snapshot's table: pose, velocity, forward axis, limiter, blow-off, the
// per-wheel values, then the rest. Of the emitter points only the front (4) and rear (5) points
// are copied. Both copies walk this one list, so they always take the same values.
template <typename Copy>
void ForEachCopiedValue(CSampleCar& car, Copy copy)
{
    // A new value for the drawing needs a line here and three members of the same type; without
    // the line its render copy keeps its old value.
    copy(car.Pose, car.StepPose, car.RenderPose);
    copy(car.LinearVelocity, car.StepLinearVelocity, car.RenderLinearVelocity);
    copy(car.ForwardAxis, car.StepForwardAxis, car.RenderForwardAxis);
    copy(car.LimiterLevel, car.StepLimiterLevel, car.RenderLimiterLevel);
    copy(car.BlowOffLevel, car.StepBlowOffLevel, car.RenderBlowOffLevel);
    copy(car.WheelDrop, car.StepWheelDrop, car.RenderWheelDrop);
    copy(car.WheelRotation, car.StepWheelRotation, car.RenderWheelRotation);
    copy(car.TrackHead, car.TrackHeadStep, car.TrackHeadRender);
    copy(car.WheelMountsWorld, car.StepWheelMountsWorld, car.RenderWheelMountsWorld);
    copy(car.EmitterPoints[4], car.StepEmitterPoints[4], car.RenderEmitterPoints[4]);
    copy(car.EmitterPoints[5], car.StepEmitterPoints[5], car.RenderEmitterPoints[5]);
    copy(car.SteerAngleLeft, car.StepSteerAngleLeft, car.RenderSteerAngleLeft);
    copy(car.SteerAngleRight, car.StepSteerAngleRight, car.RenderSteerAngleRight);
    copy(car.ReverseLight, car.StepReverseLight, car.RenderReverseLight);
    copy(car.RunningLight, car.StepRunningLight, car.RenderRunningLight);
    copy(car.BrakeLight, car.StepBrakeLight, car.RenderBrakeLight);
    copy(car.EngineLoad, car.StepEngineLoad, car.RenderEngineLoad);
    copy(car.EngineSoundLoad, car.StepEngineSoundLoad, car.RenderEngineSoundLoad);
    copy(car.Gear, car.StepGear, car.RenderGear);
    copy(car.Speed, car.StepSpeed, car.RenderSpeed);
    copy(car.EngineSpeedShown, car.StepEngineSpeedShown, car.RenderEngineSpeedShown);
    copy(car.RpmSmoothed, car.StepRpmSmoothed, car.RenderRpmSmoothed);
    copy(car.Throttle, car.StepThrottle, car.RenderThrottle);
    copy(car.Brake, car.StepBrake, car.RenderBrake);
    copy(car.Handbrake, car.StepHandbrake, car.RenderHandbrake);
    copy(car.Steering, car.StepSteering, car.RenderSteering);
}

} // namespace

void CSampleCar::TakeStepCopies()
{
    // Runs on the worker and writes only step copies, leaving the render copies to the main
    // thread.
    ForEachCopiedValue(*this, [](const auto& live, auto& step, auto&) { CopyValue(step, live); });
}

void CSampleCar::TakeRenderCopies()
{
    // Reads only step copies. If Speed goes from 10 to 12 during a step, the drawing still sees 10
    // until TakeStepCopies and then this have run.
    ForEachCopiedValue(*this, [](const auto&, const auto& step, auto& render) { CopyValue(render, step); });
}
