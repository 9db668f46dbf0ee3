// The run-time car: one rigid body in the physics world plus the game's own engine, gearbox,
// wheel, tyre-mark, smoke and sound state, and the car's own ghost recording. Five exist for the
// whole run in Cars; car 0 is the local player's, the others belong to remote racers and ghosts.
//
// World units and seconds; the time unit of every rate is the dynamics step unit (hundredths of
// a second). Step* fields are the world step's copies, Render* the copies the drawing reads.
#pragma once
#include <cstdint>

#include "audio/car_sounds.h"
#include "career/car_record.h"
#include "foundation/vector_math.h"
#include "platform/physics.h"
#include "race/race_records.h"

constexpr int kCarWheelCount = 4;               // 0, 1 front; 2, 3 rear; 0 and 2 on the +z side
constexpr int kCarEmitterCount = 6;
constexpr int kCarPartPlacements = 10;

// What one wheel's ray found under it: with the car, the only input of a wheel's step, so the
// car model can be run on hits made up by hand.
struct WheelHit {
    bool Hit = false;
    bool OnRoad = false;                        // the face's static friction is the road's
    PxVec3 Position;                            // P
    PxVec3 Normal;                              // n, unit
    float Distance = 0.0f;                      // h, from the mount point
    PxVec3 GroundVelocity;                      // the body's velocity at the contact
};

// The working values of one UpdateDynamics call, kept on the car so its steps can be run and
// looked at one by one.
struct DynamicsStep {
    float EngineSpeed = 0.0f;                   // n, 0..1
    int GearIndex = 0;                          // g: 7 for reverse
    float OverallRatio = 0.0f;                  // G
    float DriveTorque = 0.0f;                   // D, per rear wheel
    float FreeTorque = 0.0f;                    // F, while the clutch is open
    PxVec3 Force, Torque;                       // the body sums
    float FfbGrip = 0.0f, FfbKick = 0.2f;
    float SkidGain = 0.0f, SkidPitch = 0.0f;    // s_b
    float GrassGain = 0.0f, GrassPitch = 0.0f;  // skid_grass
    float ScPitch = 0.0f;                       // s_c
    float AsphaltRoll = 0.0f, GrassRoll = 0.0f;

    // The sums start every call afresh.
    void ClearSums()
    {
        Force = Torque = PxVec3();
        FfbGrip = 0.0f;
        FfbKick = 0.2f;
        SkidGain = SkidPitch = GrassGain = GrassPitch = ScPitch = AsphaltRoll = GrassRoll = 0.0f;
    }
};

// One wheel's results of its step, for its marks and smoke.
struct WheelContact {
    PxVec3 SideDirection, ForwardDirection;     // Ns, Nf; zero without a hit
    PxVec3 GroundSideways, GroundAlong;         // the ground velocity along Ns and along Nf
    PxVec3 SlipVelocity;                        // S
    float SuspensionShare = 0.0f;               // s, 0..1
};

class CSampleCar {
public:
    CSampleCar();
    virtual ~CSampleCar();
    CSampleCar(const CSampleCar&) = delete;
    CSampleCar& operator=(const CSampleCar&) = delete;

    // Worker, at the very end of a world step: the live values the drawing reads into the step
    // copies. Main thread, in the frame snapshot: the step copies into the render copies.
    void TakeStepCopies();
    void TakeRenderCopies();

    // Makes the car's body in the current physics world at position, facing heading, from record
    // (which must outlive the car's use of it) and the car's loaded models, and resets the
    // driving state. A record that is empty or fails the record check gets no body.
    void Setup(int carIndex, const PxVec3& position, const PxVec3& heading, CarRecord* record);
    // Copies the gearing and the tuning values again from Record; body, mass and inertia stay.
    void ApplyCarTuning();

    // The centre of mass for the body rotation q: (−WeightShift, 0.5 + the model's lift, 0),
    // turned by q, as the body's centre-of-mass local pose. Returns the offset the kit keeps.
    // The race and garage steps place it once, for the body's turn at the start of the step,
    // and their sub-steps read it from the kit.
    PxVec3 PlaceCentreOfMass(const PxQuat& q);
    // First factor of the fitted row of part category slot.
    float UpgradeFactor(int slot) const;
    // The car's sound members: its engine sound set and nine car sounds.
    CarAudio& Audio();

    // One sub-step of the car model, dt in hundredths of a second: reads the body, runs the
    // steering, engine, gearbox, clutch, wheels, differential and the tyre-sound sums, and hands
    // one force and one torque to the body. A car without a body is not stepped.
    void UpdateDynamics(float dt);
    // The steps of UpdateDynamics in their order. Only ReadBodyState, CastWheelRay,
    // ApplyBodyForces and the placing of a recovered car call the physics kit.
    void ReadBodyState();
    void UpdateSteeringAngles(float dt);
    void UpdateEngineLimits(float dt);
    void UpdateAutomaticGearbox();
    void UpdateClutch();
    void UpdateLamps();
    void UpdateEngineTorque(float dt);
    WheelHit CastWheelRay(int wheel) const;
    void UpdateWheel(int wheel, const WheelHit& hit, float dt);
    void UpdateDifferential(float dt);
    void ApplyBodyForces();
    // The tyre loops from the last sub-step's sums. The steps call it once, after their
    // sub-steps: the sound library takes a lock for every value it is given, and what the
    // player hears is the step's last value either way.
    void UpdateTireSounds();
    void UpdateRecovery();
    void UpdateSteeringForce(float dt);
    // The driving state a car starts with, and takes again when it is put back on the track.
    void ResetDrivingState();
    // The wheel's ray origin in body space.
    PxVec3 WheelMount(int wheel) const;

    // The local player's controller, once per race step before the sub-steps.
    void ApplyControls();
    // Car 0 in the race step: records this thirtieth of a second of session time once, and in an
    // online competition sends the car's frame to the other racers at most 30 times a second.
    void RecordGhostSample();
    // A ghost racer's car: placed between the two recorded frames around the session time.
    void PlayGhost();
    // A remote racer's car: pulled toward the latest frame its owner sent.
    void FollowNetworkState();

    DynamicsStep Work;
    WheelContact Contacts[kCarWheelCount];
    // Per wheel w, as its last sub-step left them: [w] where the tyre touches (the mount point
    // in the air), [4 + w] and [8 + w] the side and forward directions of its tyre frame (zero
    // in the air). Only the wheels' debug drawing reads them.
    PxVec3 WheelVectors[3 * kCarWheelCount];
    PxVec3 CentreOfMassOffset;                  // as the kit keeps it, world orientation

    // Body and pose
    PhysRigidDynamic* Body = nullptr;
    PxTransform Pose, StepPose, RenderPose;
    PxVec3 LinearVelocity, StepLinearVelocity, RenderLinearVelocity;
    PxVec3 ForwardAxis, StepForwardAxis, RenderForwardAxis;
    PxVec3 SteerDirLeft, SteerDirRight;
    PxVec3 EmitterPoints[kCarEmitterCount];
    PxVec3 EmitterVelocities[kCarEmitterCount];
    PxVec3 WheelMountsWorld[kCarWheelCount];
    uint8_t DrivenByPlayer = 0, DrivenByNetwork = 0, DrivenByGhost = 0;
    CarRecord* Record = nullptr;
    float WheelDrop[kCarWheelCount] = {};
    float StepWheelDrop[kCarWheelCount] = {};
    float RenderWheelDrop[kCarWheelCount] = {};

    // Copies of what the judge, the clipping points, the HUD and the car drawing read as of the
    // snapshot, beside the live values the next step changes meanwhile. Of the emitter points
    // only the front (4) and rear (5) points are copied.
    PxVec3 StepWheelMountsWorld[kCarWheelCount], RenderWheelMountsWorld[kCarWheelCount];
    PxVec3 StepEmitterPoints[kCarEmitterCount], RenderEmitterPoints[kCarEmitterCount];
    float StepSteerAngleLeft = 0.0f, RenderSteerAngleLeft = 0.0f;
    float StepSteerAngleRight = 0.0f, RenderSteerAngleRight = 0.0f;
    float StepReverseLight = 0.0f, RenderReverseLight = 0.0f;
    float StepRunningLight = 0.0f, RenderRunningLight = 0.0f;
    float StepBrakeLight = 0.0f, RenderBrakeLight = 0.0f;
    int32_t StepGear = 0, RenderGear = 0;
    float StepSpeed = 0.0f, RenderSpeed = 0.0f;
    float StepEngineSpeedShown = 0.0f, RenderEngineSpeedShown = 0.0f;
    float StepRpmSmoothed = 0.0f, RenderRpmSmoothed = 0.0f;
    float StepThrottle = 0.0f, RenderThrottle = 0.0f;
    float StepBrake = 0.0f, RenderBrake = 0.0f;
    float StepHandbrake = 0.0f, RenderHandbrake = 0.0f;
    float StepSteering = 0.0f, RenderSteering = 0.0f;

    // Engine, gearbox and wheel constants
    float WheelWidth = 0.0f;
    float SuspensionTravel = 0.0f;
    int32_t CarIndex = -1;
    float IdleRpm = 0.0f, MaxRpm = 0.0f;
    float EngineTorque = 0.0f, EngineBrakeTorque = 0.0f;
    float Mass = 0.0f;
    float WheelRadius = 0.0f;
    float WheelGearFactor = 0.0f;
    float WheelDrawSize = 0.0f;
    float FrontWheelInertia = 0.0f, RearWheelInertia = 0.0f;
    float EngineInertia = 0.0f;
    float FinalDrive = 0.0f;
    float GearRatios[kGearCount] = {};          // 0 neutral, 1..6, 7 reverse

    // Driving state
    float WheelGroundSpeed = 0.0f;
    float EngineRpm = 0.0f;
    float EngineSpeedShown = 0.0f, EngineSpeedTarget = 0.0f;
    uint8_t ClutchEngaged = 0, ClutchEngaging = 0, AutoShiftEngage = 0, ClutchHeld = 0;
    float Throttle = 0.0f, Brake = 0.0f, Handbrake = 0.0f;
    int32_t TransmissionMode = 0;               // 0 automatic, 1 and 2 manual, 3 other racers
    int32_t Gear = 0;                           // −1 reverse, 0 neutral, 1..6
    int32_t LastGearIndex = 0;
    float Speed = 0.0f;
    float BlowOffTrigger = 0.0f, RpmSmoothed = 0.0f, EngineSoundLoad = 0.0f, EngineLoad = 0.0f;
    float Steering = 0.0f;                      // front wheel angle, radians
    float SteerAngleLeft = 0.0f, SteerAngleRight = 0.0f;
    double WheelAccel = 0.0;
    double WheelSpin[kCarWheelCount] = {};
    double WheelRotation[kCarWheelCount] = {};
    double StepWheelRotation[kCarWheelCount] = {};
    double RenderWheelRotation[kCarWheelCount] = {};
    float ReverseLight = 0.0f, RunningLight = 0.0f, BrakeLight = 0.0f;
    float RecoveryTimer = 0.0f;
    float LimiterLevel = 0.0f, StepLimiterLevel = 0.0f, RenderLimiterLevel = 0.0f;
    float BlowOffLevel = 0.0f, StepBlowOffLevel = 0.0f, RenderBlowOffLevel = 0.0f;
    float StepEngineLoad = 0.0f, RenderEngineLoad = 0.0f;
    float StepEngineSoundLoad = 0.0f, RenderEngineSoundLoad = 0.0f;

    // Tuning copy
    float SteeringRange = 0.0f;
    float BrakeBalance = 0.0f;
    float WeightDistribution = 0.0f;
    float WeightShift = 0.0f;                   // WeightDistribution × A.x
    float FrontCamber = 0.0f, RearCamber = 0.0f;
    float FrontTirePressure = 0.0f, RearTirePressure = 0.0f;
    float FrontRideHeight = 0.0f, RearRideHeight = 0.0f;
    float DiffLockPower = 0.0f, DiffLockCoast = 0.0f;
    PxVec3 WheelMarkers[3];                     // A, B, C of the points model's marker triangle
    float TireMarkHalfWidth = 0.0f;

    // Parts, marks, smoke, recording
    Matrix4 PartPlacements[kCarPartPlacements]; // parts 4..9 in body space; 5 the exhaust
    int32_t TrackHead[kCarWheelCount] = {};
    int32_t TrackHeadStep[kCarWheelCount] = {};
    int32_t TrackHeadRender[kCarWheelCount] = {};
    uint8_t TrackActive[kCarWheelCount] = {};
    PxVec3 TrackLastCentre[kCarWheelCount];
    PxVec3 TrackLastLeft[kCarWheelCount];
    PxVec3 TrackLastRight[kCarWheelCount];
    float TrackLastAlpha[kCarWheelCount] = {};
    float SmokeClock[kCarWheelCount] = {};
    uint8_t SmokeActive[kCarWheelCount] = {};
    PxVec3 SmokeLastPos[kCarWheelCount];
    PxVec3 SmokeLastVel[kCarWheelCount];
    int32_t SmokeHead[kCarWheelCount] = {};
    float SmokeLevel[kCarWheelCount] = {};
    CarFrame Recording[kRecordedFrames];
    int32_t RecordingLength = kRecordedFrames;
    int32_t LastRecordedIndex = 0;
    double PlaybackTime = 0.0;
    int32_t RacerSlot = 0;                      // the slot in the session's racers driving this car
    int32_t EngineSoundSlot = -1;
    CarAudio Sounds;

private:
    float SuspensionTravelFor(int wheel) const;
    void ComputeWheelForces(int wheel, const WheelHit& hit, float dt);
    void UpdateWheelSpin(int wheel, float groundSpeed, float torque, float dt);
    void AddUnsprungWeight(int wheel, const WheelHit& hit);
    void UpdateMarksAndSmoke(int wheel, const WheelHit& hit, float dt);
    void AddTireSoundSums(int wheel, const WheelHit& hit, float& markTarget, float& smokeTarget);
    void LayTireMark(int wheel, const WheelHit& hit, const PxVec3& point, float target);
    void EmitSmoke(int wheel, const PxVec3& point, const PxVec3& velocity, float dt);
    void RespawnOnTrack();
    void SetupConstants();
    void ClearRecording();
    bool CreateBody();
    void SetBodyInertia();
};

extern CSampleCar Cars[kMaxRacers];

// Markers a car can be simulated with: R = B.y − A.y > 0, W = |B.z − A.z| > 0, a positive
// suspension span C.y − A.y, and C.x, C.z beyond the 0.1 that the inertia formula subtracts.
bool WheelMarkersUsable(const PxVec3 markers[3]);

// Pieces a mark lays for a mark point d from the last end (1..20), and particles a smoke point
// emits for a move of d (1..30); a huge or non-finite d takes the most.
int TireMarkPieces(float distance);
int SmokeParticlesFor(float distance);
// The recovery place: a random one of the ten points with no other car within 30; after ten
// draws, the point whose nearest other car is farthest.
int PickRecoveryPoint(const PxVec3* otherCars, int otherCount);
