// The car model's steps run on made-up wheel hits, with no physics world: gearbox, clutch,
// lamps, blow-off, suspension, slip, marks, smoke and the recovery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "content/track_points.h"
#include "input/driving_controls.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/steering_feedback.h"
#include "race/tire_curves.h"
#include "race/tire_marks.h"
#include "screens/screen_driver.h"
#include "tests/race/car_fixture.h"

namespace {

// Only the y values matter in this file: RayLength takes 0.8 - 0.45 = 0.35 from them.
const PxVec3 kStockMarkers[3] = {PxVec3(2.3f, 0.0f, 1.4f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(2.3f, 0.45f, 1.4f)};   // the fixture's
const PxVec3 kUp(0.0f, 1.0f, 0.0f);

// Runs single steps of Cars[0] with hand-made wheel hits, so each test picks the exact
// compression, slip and time step. The car and many inputs are globals shared with other tests,
// which is why SetUp sets them again before each test.
class CarModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCarCatalogue();
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 1;
        CurrentSession.RaceStarted = 1;
        ApplyDefaultSettings();
        SoundVolume = EngineVolume = 0.0f;
        TargetScreen = ScreenRace;
        std::copy(std::begin(TireFrictionCurve), std::end(TireFrictionCurve), SavedCurve);
        // A straight ramp from 0 to 2 replaces the tyre curve, so a grip can be worked out by hand
        // from the slip ratio. TearDown puts the saved curve back, since the table is global.
        for (int i = 0; i < kTireCurvePoints; ++i)
            TireFrictionCurve[i] = 2.0f * static_cast<float>(i) / (kTireCurvePoints - 1);
        SetUpCarWithoutWorld(car, Record);
        ASSERT_EQ(car.Body, nullptr);
        car.WheelGearFactor = 2.0f * std::numbers::pi_v<float> * car.WheelRadius * 1.91f / 6.0f;
        // A step without a hit and without time passing makes the car work out its suspension
        // travel, which is kept for Travel(). The resets below then wipe the other traces of this
        // step, such as the force it added to the sums.
        car.UpdateWheel(0, WheelHit(), 0.0f);
        TravelValue = car.SuspensionTravel;
        car.ResetDrivingState();
        car.ClutchHeld = 0;   // the player's pedal, which another test may have left down
        car.RecoveryTimer = 0.0f;
        car.Work.ClearSums();
        DriftFailed = 0;
    }

    void TearDown() override
    {
        std::copy(std::begin(SavedCurve), std::end(SavedCurve), TireFrictionCurve);
        // Record belongs to the fixture, while Cars[0] lives on after it.
        car.Record = nullptr;
    }

    // Takes n as a share of the range from idle to maximum: 0 is idle, 1 is the maximum, 0.5 is
    // halfway.
    void SetEngineSpeed(float n) { car.EngineRpm = car.IdleRpm + n * (car.MaxRpm - car.IdleRpm); }

    float Travel() const { return TravelValue; }
    // Comes to 0.35 + travel + 0.5 with the stock markers. Ground() subtracts the compression from
    // it, so a wheel pressed in by its whole travel reports a distance of 0.85.
    float RayLength() { return (kStockMarkers[1].y - kStockMarkers[2].y) + Travel() + 0.5f; }

    // A hit straight below wheel 0 at compression cp, with the ground moving at velocity.
    WheelHit Ground(float compression, const PxVec3& velocity = PxVec3(), bool road = true,
                    const PxVec3& normal = kUp, const PxVec3& at = PxVec3())
    {
        WheelHit hit;
        hit.Hit = true;
        hit.OnRoad = road;
        hit.Normal = normal;
        hit.Position = at;
        hit.Distance = RayLength() - compression;
        hit.GroundVelocity = velocity;
        return hit;
    }

    CSampleCar& car = Cars[0];
    CarRecord Record;
    float SavedCurve[kTireCurvePoints];
    float TravelValue = 0.0f;
};

// Each case sets the gear, the engine's share n of its range and the road speed as a ratio r, then
// runs one gearbox step. The ratio is needed because the shift up depends on both: n = 1.0 does
// not leave fifth when r is 0.6, while n = 0.96 with r = 0.7 does.
TEST_F(CarModel, AutomaticGearbox)
{
    struct Case {
        int Gear;
        float N, R, Throttle, Brake, Speed;   // Speed is used when R is negative
        int Expected;
    } cases[] = {
        {6, 1.0f, 0.9f, 1, 0, 0, 6},       // no seventh gear
        {5, 0.96f, 0.7f, 1, 0, 0, 6},      // up at the top of the range
        {5, 0.94f, 0.9f, 1, 0, 0, 5},
        {5, 1.0f, 0.6f, 1, 0, 0, 5},       // r too low to go up
        {3, 0.2f, 0.5f, 1, 0, 0, 2},       // one down per step
        {1, 0.2f, 0.1f, 1, 0, 0, 1},       // never below first
        {0, 0.5f, 0.0f, 1, 0, 0, 1},       // neutral to first on the throttle
        {-1, 0.1f, 0.0f, 1, 0, 0, 1},      // reverse to first on the throttle
        {2, 0.3f, -1.0f, 0, 1, 0.3f, -1},  // brake at a standstill selects reverse
        {2, 0.3f, -1.0f, 0, 1, 5.0f, 2},   // not while rolling
    };
    for (const Case& c : cases) {
        car.Gear = c.Gear;
        car.Throttle = c.Throttle;
        car.Brake = c.Brake;
        car.Handbrake = 0.0f;
        SetEngineSpeed(c.N);
        // Has to run before the speed is worked out, because it sets the overall ratio of the gear
        // just chosen.
        car.UpdateEngineLimits(0.0f);
        // Solves r = speed x |ratio| / (wheel radius x maximum rpm) for the speed. A negative r
        // marks the cases that give the speed directly.
        car.Speed = c.R >= 0.0f ? c.R * car.WheelRadius * car.MaxRpm / std::fabs(car.Work.OverallRatio) : c.Speed;
        // Should neutral have a ratio of zero, the division above would give 0/0, which is not a
        // number; the car simply stands still here.
        if (c.Gear == 0)
            car.Speed = 0.0f;
        car.BlowOffTrigger = 0.0f;
        car.UpdateAutomaticGearbox();
        EXPECT_EQ(car.Gear, c.Expected) << "gear " << c.Gear << " n " << c.N << " r " << c.R;
        // A shift up leaves the engine's share of its range in the trigger, here 0.96. It was
        // cleared before the step, so the value can't come from an earlier case.
        if (c.Gear == 5 && c.Expected == 6) {
            EXPECT_FLOAT_EQ(car.BlowOffTrigger, c.N);
        }
    }
}

// With the automatic box, braking at 0.2 units/s selects reverse, and the brake pedal then acts as
// the throttle: its 0.8 turns up in Throttle. The brake lamp stays dark because the pedal is not
// braking.
TEST_F(CarModel, ReverseOnTheBrakeDrivesWithItAndLightsTheReverseLamps)
{
    car.Gear = 1;
    car.Brake = 0.8f;
    car.Speed = 0.2f;
    car.UpdateEngineLimits(0.0f);
    car.UpdateAutomaticGearbox();
    car.UpdateLamps();
    EXPECT_EQ(car.Gear, -1);
    EXPECT_FLOAT_EQ(car.Throttle, 0.8f);
    EXPECT_EQ(car.ReverseLight, 1.0f);
    EXPECT_EQ(car.BrakeLight, 0.0f);
    car.TransmissionMode = 1;   // a manual box brakes with the pedal
    car.UpdateLamps();
    EXPECT_EQ(car.BrakeLight, 1.0f);
}

// Full throttle in neutral would select first once the race runs, as in the gearbox cases. Before
// the start the gear stays at 0, the clutch stays open, and the handbrake is forced on both in the
// car and in the player's input.
TEST_F(CarModel, BeforeTheStartNothingShiftsAndTheHandbrakeHolds)
{
    CurrentSession.RaceStarted = 0;
    car.Gear = 0;
    car.Throttle = 1.0f;
    HandbrakeInput = 0.0f;
    SetEngineSpeed(0.5f);
    car.UpdateEngineLimits(0.0f);
    car.UpdateAutomaticGearbox();
    car.UpdateClutch();
    EXPECT_EQ(car.Gear, 0);
    EXPECT_EQ(car.ClutchEngaged, 0);
    EXPECT_EQ(car.Handbrake, 1.0f);
    EXPECT_EQ(HandbrakeInput, 1.0f);
    const float before = car.EngineRpm;
    car.UpdateEngineTorque(1.0f);
    car.UpdateDifferential(1.0f);
    EXPECT_GT(car.EngineRpm, before) << "the engine revs freely";
}

TEST_F(CarModel, ClutchOnShifts)
{
    // Into neutral the clutch opens, and stays open while neutral stays.
    car.LastGearIndex = car.Gear = 2;
    car.ClutchEngaged = 1;
    car.Gear = 0;
    SetEngineSpeed(0.5f);
    car.Speed = 10.0f;
    for (int step = 0; step < 2; ++step) {
        car.UpdateEngineLimits(0.0f);
        car.UpdateClutch();
        EXPECT_EQ(car.ClutchEngaged, 0) << step;
    }
    // A manual shift from first to reverse while rolling keeps the clutch closed, unsynchronised.
    car.TransmissionMode = 1;
    car.LastGearIndex = car.Gear = 1;
    car.ClutchEngaged = 1;
    // Forward spin on the driven wheels while reverse is selected. An unchanged 20.0 afterwards
    // shows that the shift did not match the wheels to the engine.
    car.WheelSpin[2] = car.WheelSpin[3] = 20.0;
    car.Gear = -1;
    car.UpdateEngineLimits(0.0f);
    car.UpdateClutch();
    EXPECT_EQ(car.ClutchEngaged, 1);
    EXPECT_EQ(car.WheelSpin[2], 20.0);
    car.UpdateEngineTorque(0.0f);
    car.UpdateDifferential(0.0f);
    // Wheels turning forward through the reverse ratio ask for a negative engine speed, and idle
    // is the floor.
    EXPECT_EQ(car.EngineRpm, car.IdleRpm) << "negative engine speed from the wheels";
}

// In reverse with the clutch closed the engine's pull is scaled by k = 0.85 x 1.45 x the weight
// factor x base / the engine torque (3.8 x base), whenever the engine torque is above three
// quarters of 1.45 x the weight factor x base; otherwise reverse pulls as a forward gear does.
TEST_F(CarModel, ReverseScalesThePullByTheWeightFactor)
{
    PartRow& weightRow = PartCatalog[WeightReduction][0];
    const PartRow keptRow = weightRow;
    // Level 0 makes the record use row 0, the row whose factor the cases change. The catalogue is
    // global, so the row is copied first and written back at the end.
    SetMaskedInt(&Record.PartLevels[WeightReduction], 0);
    car.ClutchEngaged = 1;
    car.Throttle = 1.0f;
    // The drive torque per unit of overall ratio, in one gear at half the engine's range.
    const auto pull = [this](int gear) {
        car.Gear = gear;
        SetEngineSpeed(0.5f);
        car.UpdateEngineLimits(0.0f);
        car.UpdateEngineTorque(0.0f);
        // Dividing by the overall ratio takes out the difference between the gears, so forward and
        // reverse can be compared directly.
        return car.Work.DriveTorque / car.Work.OverallRatio;
    };
    // For a factor of 1 the scale is 0.85 x 1.45 / 3.8 = 0.324. At 3.4 the limit is 0.75 x 1.45 x
    // 3.4 = 3.70, below 3.8, and the scale is 1.10; at 3.6 the limit is 3.92 and no scaling
    // applies.
    const struct {
        float WeightFactor, K;
    } cases[] = {
        {1.0f, 0.85f * 1.45f / 3.8f},
        {2.0f, 0.85f * 1.45f * 2.0f / 3.8f},
        {3.4f, 0.85f * 1.45f * 3.4f / 3.8f},   // 3.8 is still above 0.75 x 1.45 x 3.4
        {3.6f, 1.0f},                          // and no longer above 0.75 x 1.45 x 3.6
    };
    for (const auto& c : cases) {
        weightRow.Factor1 = c.WeightFactor;
        const float forward = pull(1);
        EXPECT_GT(forward, 0.0f);
        EXPECT_NEAR(pull(-1), c.K * forward, 1e-4f * forward) << "weight factor " << c.WeightFactor;
    }
    weightRow = keptRow;
}

TEST_F(CarModel, GearFromAFrameIsClampedBeforeItIndexesTheRatios)
{
    // Gears run from -1 to 6 and index 7 holds reverse, so -5 becomes -1 and then index 7, while 9
    // becomes 6. Without the clamp a bad value from a frame would read outside the ratios.
    const struct { int Gear, Clamped, Index; } cases[] = {{9, 6, 6}, {-5, -1, 7}, {7, 6, 6}, {-1, -1, 7}, {3, 3, 3}};
    for (const auto& c : cases) {
        car.Gear = c.Gear;
        car.UpdateEngineLimits(0.0f);
        EXPECT_EQ(car.Gear, c.Clamped) << c.Gear;
        EXPECT_EQ(car.Work.GearIndex, c.Index) << c.Gear;
        EXPECT_TRUE(std::isfinite(car.Work.OverallRatio));
    }
}

TEST_F(CarModel, BlowOffAfterALiftAboveAQuarterOfTheRange)
{
    // The levels fit 4 x (n - 0.25) held between 0 and 1: n = 0.3 gives 0.2, and n = 0.6 would
    // give 1.4 and is cut to 1.
    const struct { float N, Level; } cases[] = {{0.6f, 1.0f}, {0.3f, 0.2f}, {0.25f, 0.0f}, {0.1f, 0.0f}};
    for (const auto& c : cases) {
        // A load of 1 with the throttle at 0 is the lift. The time step of 0 below keeps the level
        // from fading before it is read.
        car.EngineLoad = 1.0f;
        car.Throttle = 0.0f;
        car.BlowOffLevel = 0.0f;
        SetEngineSpeed(c.N);
        car.UpdateEngineLimits(0.0f);
        car.UpdateEngineTorque(0.0f);
        EXPECT_NEAR(car.BlowOffLevel, c.Level, 1e-5f) << c.N;
    }
    car.BlowOffLevel = 0.0f;
    car.EngineLoad = 1.0f;
    SetEngineSpeed(0.6f);
    car.UpdateEngineLimits(0.0f);
    // From the full level of 1, 66.6 hundredths leave a small rest, and the next 0.1 takes it to
    // exactly zero and not below.
    car.UpdateEngineTorque(66.6f);
    EXPECT_GT(car.BlowOffLevel, 0.0f);
    car.UpdateEngineTorque(0.1f);
    EXPECT_EQ(car.BlowOffLevel, 0.0f) << "gone after 66.7 hundredths";
}

TEST_F(CarModel, SuspensionForces)
{
    const float travel = Travel();
    const float weight = car.Mass * Gravity;
    // Forces are fractions of the car's weight W. At a share of 0.2 the result is -0.1 W x 0.05 /
    // 0.25 = -0.02 W; at 0.375 the spring just begins; at full travel it gives 0.625 x 2 W = 1.25
    // W. Past the travel the spring adds no more and the bump stop adds 3000.
    const struct { float Share; float Vertical; } cases[] = {
        {0.2f, -0.1f * weight * (0.25f - 0.2f) / 0.25f},   // no spring, part of the unsprung weight
        {0.375f, 0.0f},
        {1.0f, 0.625f * 2.0f * weight},
        {1.1f, 0.625f * 2.0f * weight + 3000.0f},            // bump stop past the travel
    };
    for (const auto& c : cases) {
        // UpdateWheel adds to the running sums, so each case has to start from zero.
        car.Work.ClearSums();
        car.UpdateWheel(0, Ground(c.Share * travel), 0.0f);
        EXPECT_NEAR(car.Work.Force.y, c.Vertical, 1e-2f * std::max(1.0f, std::fabs(c.Vertical))) << c.Share;
        EXPECT_NEAR(car.Work.Force.x, 0.0f, 1e-3f);
    }
    car.Work.ClearSums();
    // Same full compression, but the surface normal is horizontal.
    car.UpdateWheel(0, Ground(travel, PxVec3(), true, PxVec3(1.0f, 0.0f, 0.0f)), 0.0f);
    EXPECT_NEAR(car.Work.Force.magnitude(), 0.0f, 1e-3f) << "a wall pushes nothing";

    car.Work.ClearSums();
    car.UpdateWheel(0, WheelHit(), 0.0f);
    EXPECT_NEAR(car.Work.Force.y, -0.1f * weight, 1e-2f) << "in the air: the whole unsprung weight";
}

// The vectors lie in three groups of four: contact points at 0 to 3, side directions at 4 to 7,
// forward directions at 8 to 11. Each wheel gets its own contact point, shifted by its number, so
// a result stored under the wrong wheel would show.
TEST_F(CarModel, EachWheelLeavesItsContactPointAndTyreFrameForTheDebugVectors)
{
    const float travel = Travel();
    const PxVec3 at(3.0f, -0.25f, 7.5f);
    for (int wheel = 0; wheel < kCarWheelCount; ++wheel) {
        SCOPED_TRACE(wheel);
        car.UpdateWheel(wheel, Ground(0.5f * travel, PxVec3(), true, kUp, at + PxVec3(static_cast<float>(wheel), 0, 0)),
                        1.0f);
        EXPECT_TRUE(Near(car.WheelVectors[wheel], at + PxVec3(static_cast<float>(wheel), 0, 0), 1e-6f));
        // A tolerance of 0 asks for an exact copy, because Near accepts a distance equal to the
        // tolerance.
        EXPECT_TRUE(Near(car.WheelVectors[4 + wheel], car.Contacts[wheel].SideDirection, 0.0f));
        EXPECT_TRUE(Near(car.WheelVectors[8 + wheel], car.Contacts[wheel].ForwardDirection, 0.0f));
        EXPECT_NEAR(car.WheelVectors[4 + wheel].magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(car.WheelVectors[8 + wheel].magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(car.WheelVectors[4 + wheel].dot(car.WheelVectors[8 + wheel]), 0.0f, 1e-5f);
    }
    car.UpdateWheel(1, WheelHit(), 1.0f);
    EXPECT_TRUE(Near(car.WheelVectors[1], car.WheelMountsWorld[1], 0.0f)) << "in the air: the mount point";
    EXPECT_EQ(car.WheelVectors[5].magnitude(), 0.0f);
    EXPECT_EQ(car.WheelVectors[9].magnitude(), 0.0f);
}

TEST_F(CarModel, ARideHeightPastItsRangeStillGivesFiniteForces)
{
    // A height this far out would drive the travel below zero; the floor of 0.01 keeps it usable
    // as a divisor.
    car.FrontRideHeight = 1000.0f;
    car.UpdateWheel(0, Ground(0.2f), 1.0f);
    EXPECT_TRUE(car.Work.Force.isFinite());
    EXPECT_TRUE(car.Work.Torque.isFinite());
    EXPECT_GE(car.SuspensionTravel, 0.01f);
}

TEST_F(CarModel, SlipRatioIsOneAtRestAndSmallWhenNearlyRolling)
{
    const float travel = Travel();
    // The steering grip of a front wheel is half the tyre curve at the slip ratio, at least 0.375.
    const struct { float GroundSpeed; double Spin; float Grip; } cases[] = {
        {0.0f, 0.0, 0.5f * 2.0f},                     // sigma 1: curve entry 199
        {10.0f, 12.0, 0.5f * 0.75f},                  // nearly rolling: sigma 0.04
        {10.0f, 10.0 / 0.8, 0.5f * 2.0f},             // equal speeds: neither exceeds, sigma 1
        {10.0f, 0.0, 0.5f * 2.0f},                    // locked wheel, sigma 1
    };
    for (const auto& c : cases) {
        car.Work.ClearSums();
        car.WheelSpin[0] = c.Spin;
        // With a time step of 0 the spin set above is still the one the slip is worked out from.
        car.UpdateWheel(0, Ground(0.5f * travel, PxVec3(c.GroundSpeed, 0.0f, 0.0f)), 0.0f);
        EXPECT_NEAR(car.Work.FfbGrip, c.Grip, 1e-3f) << c.GroundSpeed << " " << c.Spin;
    }
}

TEST_F(CarModel, MarksStartAboveTheirSlipSpeeds)
{
    const float travel = Travel();
    // The limits come to 20.51 for the front on the road, 3.21 for the rear on the road and 1.28
    // off it, and the pairs sit just below and just above them. The slide is along z, sideways for
    // a car facing +x.
    const struct { int Wheel; bool Road; float Slip; bool Marks; } cases[] = {
        {0, true, 20.4f, false}, {0, true, 20.7f, true},   // front on the road: 0.2 / 0.00975
        {2, true, 3.15f, false}, {2, true, 3.3f, true},    // rear on the road: 0.1 / 0.0312
        {0, false, 1.25f, false}, {0, false, 1.3f, true},  // off the road: 0.05 / 0.039
        {3, false, 1.3f, true},
    };
    for (const auto& c : cases) {
        // A mark already running could hide whether this step starts one.
        car.TrackActive[c.Wheel] = 0;
        car.WheelSpin[c.Wheel] = 0.0;
        car.UpdateWheel(c.Wheel, Ground(0.5f * travel, PxVec3(0.0f, 0.0f, c.Slip), c.Road), 1.0f);
        EXPECT_EQ(car.TrackActive[c.Wheel] != 0, c.Marks) << c.Wheel << " " << c.Road << " " << c.Slip;
    }
}

TEST_F(CarModel, AMarkLaysPiecesByTheDistanceFromItsLastEnd)
{
    const float travel = Travel();
    const PxVec3 slide(0.0f, 0.0f, 100.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // The count is the whole part of the distance, at most 20: 7.9 gives 7 and 30 gives 20. The
    // huge and infinite distances check that the cap also holds where the distance does not fit an
    // integer.
    const struct { float Distance; int Pieces; } cases[] = {{7.9f, 7}, {30.0f, 20}, {0.2f, 0}, {1e30f, 20}, {inf, 20}};
    for (const auto& c : cases) {
        car.TrackActive[0] = 0;
        car.TrackHead[0] = 398;   // the ring wraps
        car.UpdateWheel(0, Ground(0.5f * travel, slide), 1.0f);
        ASSERT_EQ(car.TrackActive[0], 1);
        const PxVec3 start = car.TrackLastCentre[0];
        car.UpdateWheel(0, Ground(0.5f * travel, slide, true, kUp, PxVec3(c.Distance, 0.0f, 0.0f)), 1.0f);
        // After a wrap the head is smaller than 398, so the ring size is added before the
        // remainder to keep the difference positive.
        EXPECT_EQ((car.TrackHead[0] - 398 + kTireTrackEntries) % kTireTrackEntries, c.Pieces) << c.Distance;
        // The old end stays where it is when no piece is laid, so short moves add up until they
        // are long enough for one.
        if (c.Pieces == 0) {
            EXPECT_TRUE(Near(car.TrackLastCentre[0], start, 1e-6f));
        }
    }
    // The 7 pieces of a 7.9 step join end to end from the old end to the new one.
    car.TrackActive[0] = 0;
    car.TrackHead[0] = 0;
    car.UpdateWheel(0, Ground(0.5f * travel, slide), 1.0f);
    car.UpdateWheel(0, Ground(0.5f * travel, slide, true, kUp, PxVec3(7.9f, 0.0f, 0.0f)), 1.0f);
    for (int k = 1; k < 7; ++k) {
        const TireTrackSegment& previous = TireTrackRing[TireTrackIndex(0, 0, k - 1)];
        const TireTrackSegment& next = TireTrackRing[TireTrackIndex(0, 0, k)];
        EXPECT_TRUE(Near(previous.NewLeft, next.OldLeft, 1e-4f)) << k;
        EXPECT_FLOAT_EQ(previous.NewAlpha, next.OldAlpha) << k;
    }
    // The 7 pieces share the whole 7.9, about 1.13 each, so no gap of 0.9 is left at the end.
    EXPECT_NEAR(TireTrackRing[TireTrackIndex(0, 0, 6)].NewLeft.x - TireTrackRing[TireTrackIndex(0, 0, 0)].OldLeft.x,
                7.9f, 1e-3f);
}

TEST_F(CarModel, SmokeByDistanceAndByClock)
{
    const float travel = Travel();
    const PxVec3 slide(0.0f, 0.0f, 100.0f);
    car.SmokeActive[0] = 0;
    car.SmokeLevel[0] = 0.0f;
    car.SmokeHead[0] = 0;
    car.UpdateWheel(0, Ground(0.5f * travel, slide), 1.0f);
    ASSERT_EQ(car.SmokeActive[0], 1);
    const int started = car.SmokeHead[0];
    car.UpdateWheel(0, Ground(0.5f * travel, slide, true, kUp, PxVec3(3.0f, 0.0f, 0.0f)), 1.0f);
    // One particle for each 0.5 of distance: 3 / 0.5 = 6. The last of them sits at started + 5,
    // near the new contact point.
    EXPECT_EQ(car.SmokeHead[0] - started, 6) << "a move of 3 emits 6";
    const SmokeParticle& particle = SmokeParticles[SmokeParticleIndex(0, 0, started + 5)];
    EXPECT_EQ(particle.Alive, 1);
    EXPECT_FLOAT_EQ(particle.Opacity, car.SmokeLevel[0]);
    EXPECT_NEAR(particle.Position.x, 3.0f, 0.26f);

    const int moved = car.SmokeHead[0];
    // Cleared so that the count below starts at the beginning of an interval. The contact point no
    // longer moves, so only the clock can emit.
    car.SmokeClock[0] = 0.0f;
    for (int step = 0; step < 40; ++step)
        car.UpdateWheel(0, Ground(0.5f * travel, slide, true, kUp, PxVec3(3.0f, 0.0f, 0.0f)), 1.0f);
    EXPECT_EQ(car.SmokeHead[0] - moved, 2) << "standing still: one each 0.04 of clock";
}

TEST_F(CarModel, RecoveryAfterSeventyFiveHundredthsInTheAir)
{
    // Steps all four wheels without a hit, one hundredth at a time, and returns the timer. The
    // results fit 0.01 per wheel and step: 170 steps give 6.8 and 176 give 7.04, on either side of
    // the limit of 7.
    auto airborne = [&](float hundredths) {
        car.RecoveryTimer = 0.0f;
        for (float t = 0.0f; t < hundredths - 1e-3f; t += 1.0f)
            for (int wheel = 0; wheel < kCarWheelCount; ++wheel)
                car.UpdateWheel(wheel, WheelHit(), 1.0f);
        return car.RecoveryTimer;
    };
    EXPECT_LT(airborne(170.0f), 7.0f);
    EXPECT_GE(airborne(176.0f), 7.0f);
    // One wheel on the ground keeps the timer at one step's worth at most.
    car.RecoveryTimer = 0.0f;
    for (int step = 0; step < 300; ++step) {
        // The grounded wheel comes first and clears the timer, then the other three add 0.03,
        // which is why the bound is 0.031.
        car.UpdateWheel(0, Ground(0.5f * Travel()), 1.0f);
        for (int wheel = 1; wheel < kCarWheelCount; ++wheel)
            car.UpdateWheel(wheel, WheelHit(), 1.0f);
    }
    EXPECT_LE(car.RecoveryTimer, 0.031f);

    airborne(176.0f);
    car.Gear = 3;
    // Acts on the timer left above 7 by the call before. Besides clearing it, a recovery puts the
    // car in neutral and marks the drift as failed.
    car.UpdateRecovery();
    EXPECT_EQ(car.RecoveryTimer, 0.0f);
    EXPECT_EQ(car.Gear, 0);
    EXPECT_EQ(DriftFailed.load(), 1);
}

TEST_F(CarModel, TheRecoveryPlaceAvoidsOtherCarsAndAlwaysEnds)
{
    for (int k = 0; k < kTrackPointCount; ++k)
        SpawnPoints[k].Position = Vector3(100.0f * k, 0.0f, 0.0f);
    // The four cars stand on points 0 to 3, so only 4 and above are free. The draw is random,
    // hence the 50 repeats.
    PxVec3 crowd[4] = {PxVec3(0, 0, 0), PxVec3(100, 0, 0), PxVec3(200, 0, 0), PxVec3(300, 0, 0)};
    for (int draw = 0; draw < 50; ++draw)
        EXPECT_GE(PickRecoveryPoint(crowd, 4), 4);
    // Every point crowded (all ten in one place): the draw still ends, on a point.
    for (TrackPoint& point : SpawnPoints)
        point.Position = Vector3();
    const int pick = PickRecoveryPoint(crowd, 4);
    EXPECT_GE(pick, 0);
    EXPECT_LT(pick, kTrackPointCount);
    // Points 10 apart, each within 30 of a car: the one with most room, 15 from the nearest.
    for (int k = 0; k < kTrackPointCount; ++k)
        SpawnPoints[k].Position = Vector3(10.0f * k, 0.0f, 0.0f);
    PxVec3 near[4] = {PxVec3(0, 0, 0), PxVec3(25, 0, 0), PxVec3(50, 0, 0), PxVec3(75, 0, 0)};
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(PickRecoveryPoint(near, 4), 9);
}

TEST_F(CarModel, SteeringForceAtRestIsTheKickAlone)
{
    car.Speed = 0.0f;
    car.LinearVelocity = PxVec3();
    PrevSteering = 0.0f;
    WheelKick = 0.0f;
    car.Steering = 0.1f;
    car.Work.ClearSums();
    car.Work.FfbGrip = 1.0f;
    car.UpdateSteeringForce(0.0f);
    // The steering moves by 0.1 in one step, and 0.1 x 150 = 15 is cut to a quarter turn, so the
    // sine is 1 and the kick -0.65. The expected force is then -0.65 x 0.2 = -0.13.
    const float kick = -std::sin(std::min(0.1f * 150.0f, std::numbers::pi_v<float> / 2.0f)) * 0.65f;
    EXPECT_NEAR(SteeringForceFeedback.load(), kick * 0.2f * 1.0f, 1e-5f);
}

TEST_F(CarModel, SteeringAnimationModes)
{
    car.Steering = 0.4f;
    car.SteerAngleLeft = car.SteerAngleRight = 0.0f;
    // Mode 0 takes over the steering at once; mode 1 closes 0.15 of the gap in one hundredth, from
    // 0 to 0.06 here.
    SteeringAnimation = 0;
    car.UpdateSteeringAngles(1.0f);
    EXPECT_EQ(car.SteerAngleLeft, 0.4f);
    EXPECT_EQ(car.SteerAngleRight, 0.4f);
    SteeringAnimation = 1;
    car.SteerAngleLeft = 0.0f;
    car.UpdateSteeringAngles(1.0f);
    EXPECT_NEAR(car.SteerAngleLeft, 0.4f * 0.15f, 1e-5f) << "a fixed share of the gap per hundredth";
}

}  // namespace
