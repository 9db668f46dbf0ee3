/*
 * Pins down which car frames and racer records the race accepts and how it repairs the ones it
 * keeps. CheckCarFrame gives a verdict on one frame, ClampFrameGear pulls a gear into the box, and
 * CheckRacerRecord judges a whole record and also changes it in place. The table tests start from
 * a sound value, change it in one way per row and compare the verdict, so a failing row points at
 * a single rule. The record fixture fills the car catalogue and builds a fresh record before each
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "race/race_record_check.h"

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The baseline must pass by itself, so that a refusal can be put down to the one change a row
// makes. Rotation[3] is set because an all-zero rotation has no length and would be refused.
// TotalPoints holds the largest unsigned 32-bit value, so the baseline also shows that points
// beyond the signed range are accepted.
CarFrame SoundFrame()
{
    CarFrame frame{};
    frame.Valid = 1;
    frame.Time = 12.5;
    frame.Position[0] = 1400.0f;
    frame.Rotation[3] = 1.0f;
    frame.LinearVelocity[0] = 40.0f;
    frame.TotalPoints = 4294967295.0;
    return frame;
}

TEST(RaceRecordCheckTest, FramesWithValuesNoCarCanHaveAreRefused)
{
    struct Case {
        const char* What;
        void (*Change)(CarFrame&);
        bool Passes;
    };
    // Limits are inclusive, and speed and turn rate are judged by the length of the vector: 6000
    // and 8000 give exactly 10000 and pass, 6000 and 8001 give about 10000.8 and fail. A component
    // of 1e30 is finite, but its square does not fit a float, so the overflow has to end in a
    // refusal too. A rotation of length 3 passes, since only a missing or overflowing length
    // counts, and so does gear 99, which is left to the clamp.
    const Case cases[] = {
        {"as recorded", [](CarFrame&) {}, true},
        {"time not a number", [](CarFrame& f) { f.Time = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"position infinite", [](CarFrame& f) { f.Position[2] = kInf; }, false},
        {"rotation not a number", [](CarFrame& f) { f.Rotation[0] = kNan; }, false},
        {"rotation of no length", [](CarFrame& f) { f.Rotation[3] = 0.0f; }, false},
        {"rotation not normalised", [](CarFrame& f) { f.Rotation[3] = 3.0f; }, true},
        {"angular velocity infinite", [](CarFrame& f) { f.AngularVelocity[1] = kInf; }, false},
        {"wheel spin not a number", [](CarFrame& f) { f.WheelSpin[3] = kNan; }, false},
        {"wheel rotation infinite", [](CarFrame& f) { f.WheelRotation[0] = -kInf; }, false},
        {"steering not a number", [](CarFrame& f) { f.Steering = kNan; }, false},
        {"handbrake infinite", [](CarFrame& f) { f.Handbrake = kInf; }, false},
        {"points not a number", [](CarFrame& f) { f.CurrentDriftPoints = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"coordinate at the limit", [](CarFrame& f) { f.Position[1] = -1000000.0f; }, true},
        {"coordinate beyond the limit", [](CarFrame& f) { f.Position[1] = -1000100.0f; }, false},
        {"speed at the limit", [](CarFrame& f) { f.LinearVelocity[0] = 6000.0f, f.LinearVelocity[2] = 8000.0f; }, true},
        {"speed beyond the limit", [](CarFrame& f) { f.LinearVelocity[0] = 6000.0f, f.LinearVelocity[2] = 8001.0f; }, false},
        {"speed whose square overflows", [](CarFrame& f) { f.LinearVelocity[1] = 1e30f; }, false},
        {"rotation whose square overflows", [](CarFrame& f) { f.Rotation[0] = 1e20f; }, false},
        {"turn rate at the limit", [](CarFrame& f) { f.AngularVelocity[0] = 600.0f, f.AngularVelocity[1] = -800.0f; }, true},
        {"turn rate beyond the limit", [](CarFrame& f) { f.AngularVelocity[0] = 600.0f, f.AngularVelocity[1] = -801.0f; }, false},
        {"turn rate whose square overflows", [](CarFrame& f) { f.AngularVelocity[2] = 1.9e28f; }, false},
        {"wheel spin at the limit", [](CarFrame& f) { f.WheelSpin[1] = -100000.0f; }, true},
        {"wheel spin beyond the limit", [](CarFrame& f) { f.WheelSpin[1] = 1.1e21f; }, false},
        {"gear out of the box", [](CarFrame& f) { f.Gear = 99; }, true},
    };
    for (const Case& c : cases) {
        // A new frame for each row keeps one row's damage out of the next.
        CarFrame frame = SoundFrame();
        c.Change(frame);
        EXPECT_EQ(CheckCarFrame(frame), c.Passes) << c.What;
    }
}

TEST(RaceRecordCheckTest, GearsAreClampedToTheGearbox)
{
    // Pairs of input and expected gear: below -1 gives -1, above 6 gives 6. The two int extremes
    // would expose a clamp that does arithmetic on the gear before comparing it, as that could
    // overflow.
    const int cases[][2] = {{-100, -1}, {-2, -1}, {-1, -1}, {0, 0}, {6, 6}, {7, 6}, {99, 6},
                            {std::numeric_limits<int>::min(), -1}, {std::numeric_limits<int>::max(), 6}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampFrameGear(c[0]), c[1]) << c[0];
}

// Holds a record that passes the check as it stands. Avatar 31 is the last one accepted, as 32 is
// refused below.
class RacerRecordCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCarCatalogue();
        // The reset has to come before the fields are set, because it empties the slot and would
        // wipe them.
        ResetRacerRecord(*Record);
        Record->Kind = RacerLocal;
        Record->CarIndex = 0;
        Record->StartSlot = 3;
        Record->AvatarIndex = 31;
        SetupNewCar(4, Record->Car);
    }
    std::unique_ptr<RacerRecord> Record = std::make_unique<RacerRecord>();
};

TEST_F(RacerRecordCheckTest, IndicesOutsideTheirTablesRefuseTheRecord)
{
    struct Case {
        const char* What;
        void (*Change)(RacerRecord&);
        bool Passes;
    };
    // Each index is tried just outside its table. An empty slot passes even with avatar 5000: what
    // it holds is not judged as long as no racer is in it.
    const Case cases[] = {
        {"as raced", [](RacerRecord&) {}, true},
        {"a ghost", [](RacerRecord& r) { r.Kind = RacerGhost; }, true},
        {"kind 7", [](RacerRecord& r) { r.Kind = 7; }, false},
        {"kind -2", [](RacerRecord& r) { r.Kind = -2; }, false},
        {"car index 9", [](RacerRecord& r) { r.CarIndex = 9; }, false},
        {"car index -2", [](RacerRecord& r) { r.CarIndex = -2; }, false},
        {"start slot 12", [](RacerRecord& r) { r.StartSlot = 12; }, false},
        {"start slot -1", [](RacerRecord& r) { r.StartSlot = -1; }, false},
        {"avatar 32", [](RacerRecord& r) { r.AvatarIndex = 32; }, false},
        {"car model 25", [](RacerRecord& r) { SetMaskedInt(&r.Car.ModelId, 25); }, false},
        {"clock not a number", [](RacerRecord& r) { r.SnapTime = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"an empty slot", [](RacerRecord& r) { ResetRacerRecord(r); }, true},
        {"an empty slot with a wild avatar", [](RacerRecord& r) { ResetRacerRecord(r), r.AvatarIndex = 5000; }, true},
    };
    // CheckRacerRecord may write to the record it judges, so each row starts again from this copy
    // and not from what the row before left behind.
    const auto pristine = std::make_unique<RacerRecord>(*Record);
    for (const Case& c : cases) {
        *Record = *pristine;
        c.Change(*Record);
        EXPECT_EQ(CheckRacerRecord(*Record), c.Passes) << c.What;
    }
}

TEST_F(RacerRecordCheckTest, AUsableRecordHasItsTextsEndedAndItsDamagedFramesDropped)
{
    // Filling the arrays to the last byte leaves no terminator in them. The check has to write
    // one, which cuts the names to 12 characters and the competition id to 15.
    std::memset(Record->Nickname, 'n', sizeof Record->Nickname);
    std::memset(Record->TeamName, 't', sizeof Record->TeamName);
    std::memset(Record->CompetitionId, 'c', sizeof Record->CompetitionId);
    // Frame 10 is the control: it must stay valid while frame 11, with an infinite position, and
    // the latest frame, with a rotation of no length, lose their Valid flag. Damaged frames do not
    // refuse the record.
    Record->Frames[10] = SoundFrame();
    Record->Frames[11] = SoundFrame();
    Record->Frames[11].Position[0] = std::numeric_limits<float>::infinity();
    Record->LatestFrame = SoundFrame();
    Record->LatestFrame.Rotation[3] = 0.0f;
    // An assertion, because the strings below can be read only once the check has ended them.
    ASSERT_TRUE(CheckRacerRecord(*Record));
    EXPECT_EQ(std::string(Record->Nickname), std::string(12, 'n'));
    EXPECT_EQ(std::string(Record->TeamName), std::string(12, 't'));
    EXPECT_EQ(std::string(Record->CompetitionId), std::string(15, 'c'));
    EXPECT_TRUE(Record->Frames[10].Valid);
    EXPECT_FALSE(Record->Frames[11].Valid);
    EXPECT_FALSE(Record->LatestFrame.Valid);
}

}  // namespace
