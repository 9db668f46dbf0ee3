/*
 * Checks how Setup turns a car record and wheel markers into a physics body and driving constants,
 * and what later calls may change. Masses and inertias are not read back but measured: a known
 * force or torque acts for one physics step, and the resulting speed gives the value away. Further
 * tests cover tuning, records and markers that cannot be used, the test lift of car 0 and the
 * centre of mass in an empty garage place. Setup needs the physics scene and the car catalogue,
 * which the fixture prepares first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "career/car_catalogue.h"
#include "career/car_ratings.h"
#include "career/settings_file.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/test_lift.h"
#include "tests/race/car_fixture.h"

namespace {

class SampleCarTest : public CarWorldTest {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        ASSERT_TRUE(InitMenuPhysics());
        SetupNewCar(9, Record);
    }

    // Sets car 1 up from Record, high above the showroom floor, standing still.
    CSampleCar& Hovering()
    {
        // At this height the body touches nothing during a measuring step, so no contact force
        // mixes with the one applied.
        CSampleCar& car = Cars[1];
        car.Setup(1, PxVec3(0.0f, 50.0f, 0.0f), PxVec3(1.0f, 0.0f, 0.0f), &Record);
        return car;
    }

    // The velocity change one step of dt gives under a force (or torque) along each axis.
    static PxVec3 LinearResponse(PhysRigidDynamic& body, float force, float dt)
    {
        // Starting from rest makes the speed after the step equal to the change. Only x and z are
        // pushed and compared, as gravity may act on y.
        body.setLinearVelocity(PxVec3());
        body.setAngularVelocity(PxVec3());
        body.addForce(PxVec3(force, 0.0f, force));
        PhysicsScene->simulate(dt);
        // The step has to be fetched before the body's new speed may be read.
        PhysicsScene->fetchResults();
        return body.getLinearVelocity();
    }
    static PxVec3 AngularResponse(PhysRigidDynamic& body, const PxVec3& torque, float dt)
    {
        // The linear speed is cleared as well, so that one measurement leaves nothing for the
        // next. Gravity acts at the centre of mass and so does not turn the body.
        body.setLinearVelocity(PxVec3());
        body.setAngularVelocity(PxVec3());
        body.addTorque(torque);
        PhysicsScene->simulate(dt);
        PhysicsScene->fetchResults();
        return body.getAngularVelocity();
    }

    // The car keeps a pointer to this record. Changes made after Setup reach it on its next call
    // without being handed over, and the tests for tuning and the empty place depend on that.
    CarRecord Record;
};

TEST_F(SampleCarTest, BodyMassInertiaAndCentreOfMassFollowTheRecord)
{
    // Raised part levels and a shifted weight bring every factor of the formulas into play; stock
    // values could hide one that is left out.
    SetMaskedInt(&Record.PartLevels[WeightReduction], 3);
    SetMaskedInt(&Record.PartLevels[BodyStiffness], 4);
    Record.WeightDistribution = -0.1f;
    CSampleCar& car = Hovering();
    ASSERT_NE(car.Body, nullptr);

    const float mass = ComputeCarMass(Record) / 10.0f * 1.25f * PartRowAt(WeightReduction, 3).Factor1;
    EXPECT_FLOAT_EQ(car.Mass, mass);
    const float dt = 0.01f, force = 5000.0f;
    const PxVec3 v = LinearResponse(*car.Body, force, dt);
    // A force F over a step dt changes the speed by F * dt / mass, so a wrong body mass shows here
    // even if car.Mass is right.
    EXPECT_NEAR(v.x, force * dt / mass, 1e-3f);
    EXPECT_NEAR(v.z, force * dt / mass, 1e-3f);

    // (0.65 M b, 1.74 M a b s, 1.1 M a) with M = 8.5 mass and the stock markers' C = (2.3, 0.45, 1.4).
    const float m = 8.5f * mass, a = (2.3f - 0.1f) / 2.19f, b = (1.4f - 0.1f) / 1.31f;
    // Stiffness works at a quarter of its strength and on the y axis only: a Factor1 of 1.2 would
    // give 1 - 0.2 / 4 = 0.95.
    const float s = 1.0f - (PartRowAt(BodyStiffness, 4).Factor1 - 1.0f) / 4.0f;
    const PxVec3 inertia(0.65f * m * b, 1.74f * m * a * b * s, 1.1f * m * a);
    const float torque = 20000.0f;
    EXPECT_NEAR(AngularResponse(*car.Body, PxVec3(torque, 0, 0), dt).x, torque * dt / inertia.x, 1e-4f);
    EXPECT_NEAR(AngularResponse(*car.Body, PxVec3(0, torque, 0), dt).y, torque * dt / inertia.y, 1e-4f);
    EXPECT_NEAR(AngularResponse(*car.Body, PxVec3(0, 0, torque), dt).z, torque * dt / inertia.z, 1e-4f);

    // The sign turns round: a WeightDistribution of -0.1 moves the centre to +0.23 along the car's
    // x axis.
    const PxVec3 centre(0.1f * 2.3f, 0.5f + CarCatalogue[9].CentreOfMassLift, 0.0f);
    EXPECT_TRUE(Near(car.Body->getCMassLocalPose().p, centre, 1e-5f));
}

TEST_F(SampleCarTest, ConstantsComeFromTheMarkersAndTheRecord)
{
    CSampleCar& car = Hovering();
    EXPECT_EQ(car.CarIndex, 1);
    EXPECT_EQ(car.EngineSoundSlot, -1);
    EXPECT_FLOAT_EQ(car.IdleRpm, Record.IdleSpeed);
    EXPECT_FLOAT_EQ(car.MaxRpm, Record.MaxEngineSpeed);
    EXPECT_FLOAT_EQ(car.WheelRadius, 0.8f);
    EXPECT_FLOAT_EQ(car.WheelWidth, 0.5f);
    // Wheel inertia grows with the radius: 25 * 0.8 / 0.55 is about 36.4.
    EXPECT_FLOAT_EQ(car.FrontWheelInertia, 25.0f * 0.8f / 0.55f);
    EXPECT_FLOAT_EQ(car.RearWheelInertia, car.FrontWheelInertia);
    // The higher an engine revs, the less inertia it gets.
    EXPECT_FLOAT_EQ(car.EngineInertia, 1162.0f / Record.MaxEngineSpeed * 125.0f);
    EXPECT_FLOAT_EQ(car.TireMarkHalfWidth, 1.35f * 0.5f);
    EXPECT_FLOAT_EQ(car.WheelDrawSize, 2.15f * 0.8f);
    EXPECT_FLOAT_EQ(car.FinalDrive, Record.FinalDrive);
    for (int g = 0; g < kGearCount; ++g)
        EXPECT_FLOAT_EQ(car.GearRatios[g], Record.GearRatios[g]);
}

TEST_F(SampleCarTest, OnlyThePlayersCarFollowsTheTransmissionSetting)
{
    // Two settings are tried to show that car 0 follows the change while car 3 stays at 3 both
    // times.
    for (int32_t setting : {0, 2}) {
        Transmission = setting;
        Cars[0].Setup(0, PxVec3(), PxVec3(1, 0, 0), &Record);
        Cars[3].Setup(3, PxVec3(10, 0, 0), PxVec3(1, 0, 0), &Record);
        EXPECT_EQ(Cars[0].TransmissionMode, setting);
        EXPECT_EQ(Cars[3].TransmissionMode, 3);
    }
}

TEST_F(SampleCarTest, PlacedAtThePositionFacingTheHeadingWithTheDrivingStateReset)
{
    CSampleCar& car = Cars[2];
    // Leftovers from an earlier drive, one for each kind of state, which Setup has to clear.
    car.Gear = 4;
    car.EngineRpm = 900.0f;
    car.WheelSpin[3] = 12.0;
    car.TrackHead[1] = 77;
    car.SmokeActive[2] = 1;
    // The heading has length 4 on purpose: Setup must use its direction alone. The car's front is
    // its local x axis, which therefore ends up along z.
    car.Setup(2, PxVec3(5.0f, 3.0f, -8.0f), PxVec3(0.0f, 0.0f, 4.0f), &Record);
    const PxTransform pose = car.Body->getGlobalPose();
    EXPECT_TRUE(Near(pose.p, PxVec3(5.0f, 3.0f, -8.0f), 1e-5f));
    EXPECT_TRUE(Near(pose.q.getBasisVector0(), PxVec3(0.0f, 0.0f, 1.0f), 1e-5f));
    EXPECT_TRUE(Near(pose.q.getBasisVector1(), PxVec3(0.0f, 1.0f, 0.0f), 1e-5f));
    EXPECT_EQ(car.Gear, 0);
    EXPECT_EQ(car.EngineRpm, 0.0f);
    EXPECT_EQ(car.WheelSpin[3], 0.0);
    EXPECT_EQ(car.TrackHead[1], 0);
    EXPECT_EQ(car.SmokeActive[2], 0);
}

TEST_F(SampleCarTest, ASecondSetUpInTheSameSessionKeepsTheRecording)
{
    CSampleCar& car = Cars[1];
    car.Recording[40].Valid = 1;
    car.Recording[40].Time = 4.0 / 3.0;
    car.LastRecordedIndex = 40;
    // SessionElapsed decides what happens to the recording: above 0 the session is running and
    // Setup keeps the frames, at 0 it starts them afresh.
    CurrentSession.SessionElapsed = 12.5;
    car.Setup(1, PxVec3(), PxVec3(1, 0, 0), &Record);
    EXPECT_EQ(car.Recording[40].Valid, 1);
    EXPECT_EQ(car.LastRecordedIndex, 40);

    CurrentSession.SessionElapsed = 0.0;
    car.Setup(1, PxVec3(), PxVec3(1, 0, 0), &Record);
    EXPECT_EQ(car.Recording[40].Valid, 0);
    EXPECT_EQ(car.Recording[40].Time, 0.0);
    EXPECT_EQ(car.LastRecordedIndex, 0);
    EXPECT_EQ(car.RecordingLength, kRecordedFrames);
}

TEST_F(SampleCarTest, TuningChangesGearingSteeringAndDifferentialButNotTheBody)
{
    CSampleCar& car = Hovering();
    const float mass = car.Mass;
    // Measured before the record changes, to compare with the same measurement after tuning.
    const PxVec3 before = AngularResponse(*car.Body, PxVec3(0, 20000.0f, 0), 0.01f);
    Record.FinalDrive = 4.4f;
    Record.GearRatios[2] = 2.5f;
    Record.SteeringRange = 0.6f;
    Record.DiffPower = 0.9f;
    Record.DiffCoast = 0.2f;
    Record.WeightDistribution = -0.2f;
    // Doubling the weight would show at once in car.Mass if tuning worked out the mass again.
    Record.BaseWeight *= 2.0f;
    car.ApplyCarTuning();
    EXPECT_FLOAT_EQ(car.FinalDrive, 4.4f);
    EXPECT_FLOAT_EQ(car.GearRatios[2], 2.5f);
    EXPECT_FLOAT_EQ(car.SteeringRange, 0.6f);
    EXPECT_FLOAT_EQ(car.DiffLockPower, 0.9f);
    EXPECT_FLOAT_EQ(car.DiffLockCoast, 0.2f);
    EXPECT_FLOAT_EQ(car.WeightShift, -0.2f * 2.3f);
    EXPECT_FLOAT_EQ(car.Mass, mass);
    // WeightDistribution enters the inertia when the car is set up, so an equal response proves
    // that tuning left the body's inertia alone.
    const PxVec3 after = AngularResponse(*car.Body, PxVec3(0, 20000.0f, 0), 0.01f);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

TEST_F(SampleCarTest, RecordValuesPassTheRecordCheckBeforeTheyReachTheBody)
{
    // A ride height beyond the tuning range is pulled into it.
    Record.FrontRideHeight = 40.0f;
    // Too low a value is pulled up just as too high a one is pulled down: the pressure of 0
    // becomes 1.8.
    Record.RearTirePressure = 0.0f;
    CSampleCar& car = Hovering();
    ASSERT_NE(car.Body, nullptr);
    EXPECT_FLOAT_EQ(car.FrontRideHeight, 1.0f);
    EXPECT_FLOAT_EQ(car.RearTirePressure, 1.8f);

    // A damaged record (a value that is not a number, a part level outside its table) or an
    // empty garage place gives no body.
    CarRecord damaged = Record;
    damaged.RearRideHeight = std::numeric_limits<float>::quiet_NaN();
    CarRecord badLevel = Record;
    SetMaskedInt(&badLevel.PartLevels[SuspensionUpgrade], 9);
    CarRecord empty = Record;
    SetMaskedInt(&empty.ModelId, -1);
    // The refusals may write to the error stream; capturing it keeps that out of the test output,
    // and the text itself is not checked.
    testing::internal::CaptureStderr();
    // Car 1 still has the body from Hovering(), so a null pointer after Setup means that a refused
    // record takes away the old body too.
    for (CarRecord* record : {&damaged, &badLevel, &empty}) {
        Cars[1].Setup(1, PxVec3(), PxVec3(1, 0, 0), record);
        EXPECT_EQ(Cars[1].Body, nullptr);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(SampleCarTest, UnusableMarkersGiveStockWheels)
{
    struct Case {
        PxVec3 A, B, C;
    };
    // Each row spoils one measure taken between the markers. In the third, the radius is B.y - A.y
    // = 0.8 - 0.9 = -0.1; in the fourth, A and B share z = 1.9, which leaves no width.
    const Case cases[] = {
        {PxVec3(), PxVec3(), PxVec3()},                                                   // no points model
        {PxVec3(2.3f, 0, 1.4f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(2.3f, 0.0f, 1.4f)},      // no suspension span
        {PxVec3(2.3f, 0.9f, 1.4f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(2.3f, 1.0f, 1.4f)},   // negative radius
        {PxVec3(2.3f, 0, 1.9f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(2.3f, 0.45f, 1.4f)},     // no width
        {PxVec3(0.05f, 0, 1.4f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(0.05f, 0.45f, 1.4f)},   // no length
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        CSampleCar& car = Cars[1];
        car.WheelMarkers[0] = c.A;
        car.WheelMarkers[1] = c.B;
        car.WheelMarkers[2] = c.C;
        car.Setup(1, PxVec3(), PxVec3(1, 0, 0), &Record);
        // The car's own markers are replaced, not only the values derived from them, so later
        // readers of WheelMarkers get usable ones as well.
        EXPECT_TRUE(WheelMarkersUsable(car.WheelMarkers));
        EXPECT_FLOAT_EQ(car.WheelRadius, 0.8f);
        EXPECT_GT(car.WheelMarkers[2].y - car.WheelMarkers[0].y, 0.0f);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(SampleCarTest, TestLiftRaisesCarZeroUprightByTheCountedPasses)
{
    CSampleCar& car = Cars[0];
    ASSERT_NE(car.Body, nullptr);
    // Tilted by 0.7 radians, so that the lift has a rotation to undo.
    car.Body->setGlobalPose(PxTransform(PxVec3(3.0f, 2.0f, 1.0f), PxQuat(0.7f, PxVec3(0.0f, 0.0f, 1.0f))));
    TestLiftRequests = 0;
    for (int pass = 0; pass < 3; ++pass)
        RequestTestLift();
    ApplyTestLift();
    const PxTransform pose = car.Body->getGlobalPose();
    // Three passes raise the car from 2.0 to 3.5, which is 0.5 for each.
    EXPECT_TRUE(Near(pose.p, PxVec3(3.0f, 3.5f, 1.0f), 1e-5f));
    // The absolute value is taken because a quaternion and its negative stand for the same
    // rotation.
    EXPECT_NEAR(std::fabs(pose.q.w), 1.0f, 1e-6f);
    ApplyTestLift();
    EXPECT_TRUE(Near(car.Body->getGlobalPose().p, PxVec3(3.0f, 3.5f, 1.0f), 1e-5f)) << "each pass lifts once";

    // Passes counted while car 0 has no body lift nothing later.
    ReleasePhysics();
    RequestTestLift();
    ApplyTestLift();
    EXPECT_EQ(TestLiftRequests.load(), 0);
}

// In the garage the showroom car reads the active car, which an empty parking place leaves
// without a model; the last car stays on show and keeps settling on its own centre of mass.
TEST_F(SampleCarTest, AnEmptyGaragePlaceKeepsTheShownCarsCentreOfMass)
{
    CSampleCar& car = Hovering();
    ASSERT_NE(car.Body, nullptr);
    // Read while the record still has a model, as the value to be kept.
    const PxVec3 placed = car.Body->getCMassLocalPose().p;
    SetMaskedInt(&Record.ModelId, -1);
    // The turned pose must not matter: without a model there is nothing to work out a new centre
    // from, so the current one is returned and left on the body.
    const PxVec3 kept = car.PlaceCentreOfMass(PxQuat(0.4f, PxVec3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(kept, placed, 1e-6f));
    EXPECT_TRUE(Near(car.Body->getCMassLocalPose().p, placed, 1e-6f));
    // The regular update must leave the centre alone too, not only the direct call.
    car.UpdateDynamics(1.0f);
    EXPECT_TRUE(Near(car.Body->getCMassLocalPose().p, placed, 1e-6f));
}

}  // namespace
