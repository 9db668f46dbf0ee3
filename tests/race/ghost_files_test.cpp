/*
 * Saves ghost recordings and whole racer records to disk and loads them back, checking sizes,
 * contents and refusals. The fixture fills car 0 with a patterned recording, which the tests save
 * and then load into another car or a fresh record. Refused loads are checked for leaving their
 * destination as it was, and a failed write for keeping the earlier file. The paths are relative,
 * so all of it depends on the working folder set by the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "career/car_catalogue.h"
#include "platform/files.h"
#include "race/ghost_files.h"
#include "race/sample_car.h"
#include "tests/support/test_home.h"

namespace {

// Together these name base/tracks/3/7.rpl for the frames and base/tracks/3/7.rp2 for the racer
// record.
constexpr int kFolder = 3, kName = 7;

// Runs in a fresh folder holding base/tracks/3/, so the game's content stays untouched.
class GhostFilesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class runs first because Home is needed below. The old working folder is noted
        // before it is changed, so TearDown can go back.
        TempHomeTest::SetUp();
        InitCarCatalogue();
        OldFolder = std::filesystem::current_path();
        std::filesystem::current_path(Home);
        std::filesystem::create_directories("base/tracks/3");
        for (int k = 0; k < kRecordedFrames; ++k)
            Cars[0].Recording[k] = PatternFrame(k);
    }
    void TearDown() override
    {
        // Steps out of Home before the base class tears it down.
        std::filesystem::current_path(OldFolder);
        TempHomeTest::TearDown();
    }

    // Builds frames the loader accepts unchanged: the rotation has unit length (0.36 + 0.64 = 1)
    // and the gear cycles from -1 to 6. Frames 4, 9, 14 and so on are marked not valid, so both
    // states go through the file.
    static CarFrame PatternFrame(int k)
    {
        CarFrame frame{};
        frame.Valid = k % 5 != 4;
        frame.Time = k / 30.0;
        frame.Position[0] = 0.5f * k;
        frame.Rotation[1] = 0.6f;
        frame.Rotation[3] = 0.8f;
        frame.Gear = k % 8 - 1;
        frame.TotalPoints = 3.0 * k;
        return frame;
    }

    // The recorded frames alone take about 1.5 MB, so the record lives on the heap and not on the
    // stack.
    static std::unique_ptr<RacerRecord> RacedRecord()
    {
        auto record = std::make_unique<RacerRecord>();
        ResetRacerRecord(*record);
        record->SteamId = 0x0110000100000777ull;
        std::strcpy(record->Nickname, "Drifter");
        record->Kind = RacerLocal;
        record->CarIndex = 0;
        record->StartSlot = 4;
        record->AvatarIndex = 12;
        SetupNewCar(6, record->Car);
        std::memcpy(record->Frames, Cars[0].Recording, sizeof record->Frames);
        return record;
    }

    static void WriteBytes(const std::string& path, size_t size, unsigned char fill = 0)
    {
        // The unnamed stream closes at the end of this statement, so the file is complete when the
        // function returns.
        std::ofstream(path, std::ios::binary) << std::string(size, static_cast<char>(fill));
    }

    std::filesystem::path OldFolder;
};

TEST_F(GhostFilesTest, RecordingsAndRacerRecordsComeBackBitForBit)
{
    ASSERT_TRUE(SaveGhostFrames(kFolder, kName));
    EXPECT_EQ(std::filesystem::file_size("base/tracks/3/7.rpl"), 1555200u);
    // Filled with other bytes first, so a load that did nothing could not pass the comparison.
    std::memset(Cars[2].Recording, 0x77, sizeof Cars[2].Recording);
    ASSERT_TRUE(LoadGhostFrames(kFolder, kName, 2));
    EXPECT_EQ(std::memcmp(Cars[2].Recording, Cars[0].Recording, sizeof Cars[0].Recording), 0);

    const auto record = RacedRecord();
    ASSERT_TRUE(SaveGhostRecord(kFolder, kName, *record));
    // 3888 bytes more than the frames file, for the fields of the record around its frames.
    EXPECT_EQ(std::filesystem::file_size("base/tracks/3/7.rp2"), 1559088u);
    auto loaded = std::make_unique<RacerRecord>();
    ASSERT_TRUE(LoadGhostRecord(kFolder, kName, *loaded));
    EXPECT_EQ(std::memcmp(loaded.get(), record.get(), sizeof(RacerRecord)), 0);
}

TEST_F(GhostFilesTest, AFileOfAnyOtherSizeChangesNothing)
{
    struct Case {
        const char* Extension;
        long Size;                  // −1: no file
    };
    // Covers a missing file, an empty one, sizes one byte off either way, and the size that
    // belongs to the other kind of file.
    const Case cases[] = {{".rpl", -1}, {".rpl", 0}, {".rpl", 1555199}, {".rpl", 1555201}, {".rpl", 1559088},
                          {".rp2", -1}, {".rp2", 1559087}, {".rp2", 1559089}, {".rp2", 1555200}};
    const auto pristine = RacedRecord();
    for (const Case& c : cases) {
        const std::string path = GhostFilePath(kFolder, kName, c.Extension);
        // The cases share two paths, so the file left by the previous case has to go, above all
        // for the missing-file case.
        std::filesystem::remove(path);
        if (c.Size >= 0)
            WriteBytes(path, static_cast<size_t>(c.Size), 0x11);
        std::memcpy(Cars[1].Recording, Cars[0].Recording, sizeof Cars[1].Recording);
        auto destination = std::make_unique<RacerRecord>(*pristine);

        testing::internal::CaptureStderr();
        const bool loaded = std::string(c.Extension) == ".rpl" ? LoadGhostFrames(kFolder, kName, 1)
                                                               : LoadGhostRecord(kFolder, kName, *destination);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded) << c.Extension << " " << c.Size;
        // Each refusal writes exactly one line to stderr.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(std::memcmp(Cars[1].Recording, Cars[0].Recording, sizeof Cars[1].Recording), 0);
        EXPECT_EQ(std::memcmp(destination.get(), pristine.get(), sizeof(RacerRecord)), 0);
    }
}

TEST_F(GhostFilesTest, ADamagedRacerRecordIsRefusedWhole)
{
    struct Case {
        const char* What;
        void (*Damage)(RacerRecord&);
    };
    const Case cases[] = {
        {"car model 25", [](RacerRecord& r) { SetMaskedInt(&r.Car.ModelId, 25); }},
        {"kind 7", [](RacerRecord& r) { r.Kind = 7; }},
        {"car index 9", [](RacerRecord& r) { r.CarIndex = 9; }},
        {"start slot 12", [](RacerRecord& r) { r.StartSlot = 12; }},
    };
    const auto pristine = RacedRecord();
    for (const Case& c : cases) {
        auto damaged = std::make_unique<RacerRecord>(*pristine);
        c.Damage(*damaged);
        // The writer does not look at the contents, so the damaged record reaches the disk and it
        // is the load that must refuse it.
        ASSERT_TRUE(SaveGhostRecord(kFolder, kName, *damaged));
        auto destination = std::make_unique<RacerRecord>(*pristine);
        // Marks the destination. A load that copied before checking would bring back the D of the
        // saved nickname.
        destination->Nickname[0] = 'X';
        EXPECT_FALSE(LoadGhostRecord(kFolder, kName, *destination)) << c.What;
        EXPECT_EQ(destination->Nickname[0], 'X') << c.What;
    }
}

TEST_F(GhostFilesTest, DamagedFramesArriveNotValid)
{
    // Frames 40, 41 and 42 are all valid in the pattern, so a cleared flag comes from the damage,
    // and frame 42 shows that the neighbour is untouched.
    Cars[0].Recording[40].Position[2] = std::numeric_limits<float>::quiet_NaN();
    Cars[0].Recording[41].LinearVelocity[0] = 1e6f;
    ASSERT_TRUE(SaveGhostFrames(kFolder, kName));
    ASSERT_TRUE(LoadGhostFrames(kFolder, kName, 3));
    EXPECT_FALSE(Cars[3].Recording[40].Valid);
    EXPECT_FALSE(Cars[3].Recording[41].Valid);
    EXPECT_TRUE(Cars[3].Recording[42].Valid);
}

TEST_F(GhostFilesTest, NothingIsReadIntoACarThatDoesNotExist)
{
    // With a good file in place, the refusals below can only come from the car index.
    ASSERT_TRUE(SaveGhostFrames(kFolder, kName));
    for (int car : {-1, 5, 1000})
        EXPECT_FALSE(LoadGhostFrames(kFolder, kName, car)) << car;
}

TEST_F(GhostFilesTest, WritersReportAFolderThatIsNotThere)
{
    // The writers do not create a missing track folder, which the last check confirms.
    EXPECT_FALSE(SaveGhostFrames(99, 1));
    EXPECT_FALSE(SaveGhostRecord(99, 1, *RacedRecord()));
    EXPECT_FALSE(std::filesystem::exists("base/tracks/99"));
}

TEST_F(GhostFilesTest, AFailedWriteLeavesTheOldFile)
{
    ASSERT_TRUE(SaveGhostFrames(kFolder, kName));
    // A folder in the temporary file's place makes the rename fail.
    AtomicWriteSeam = [](const std::string& temporary) {
        std::filesystem::remove(temporary);
        std::filesystem::create_directory(temporary);
    };
    // Differs from the saved 0, so the final load can tell the old file from the new data.
    Cars[0].Recording[0].Position[0] = 99.0f;
    EXPECT_FALSE(SaveGhostFrames(kFolder, kName));
    // The hook is global and would spoil later writes. The check above is an EXPECT, so this line
    // runs even when that check fails.
    AtomicWriteSeam = nullptr;
    ASSERT_TRUE(LoadGhostFrames(kFolder, kName, 1));
    EXPECT_EQ(Cars[1].Recording[0].Position[0], 0.0f);
}

}  // namespace
