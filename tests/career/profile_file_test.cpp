/*
 * Exercises saving and loading a career through real files in a private documents folder. Each
 * test starts from a new career, then either saves it with SaveProfile or writes a crafted Profile
 * straight to disk, and checks what LoadProfile leaves in PlayerProfile and ActiveCar. Covered are
 * migration, repair of damaged contents, files set aside as .bad, and saves that fail or are
 * killed midway. Most state is global, so tests change or reset it before loading to show that the
 * result came from the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "career/car_record_check.h"
#include "career/profile_file.h"
#include "career/save_files.h"
#include "app/platform_identity.h"
#include "platform/files.h"
#include "tests/career/career_test_support.h"

namespace {

// Takes the place of SaveFileWriter and refuses every write without touching the disk.
bool FailingWriter(const std::string&, const void*, size_t)
{
    return false;
}

}  // namespace

class ProfileFileTest : public CareerTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first: the new career takes the player id, the opened tasks and the
        // model 0 car from what it prepares.
        CareerTest::SetUp();
        ResetProfile();
    }

    // Spelled out instead of calling ProfilePath, so that the NewCareer test can check that
    // function against it. The file name is the player id.
    std::string PathOfProfile() const { return Documents + "/KESTRAVIN/76561198000000001.kp2"; }

    // Reads the file's raw bytes, past LoadProfile and its repairs, to show what is really on
    // disk. The copy is capped at the smaller size, so a file of the wrong length fails the
    // expectation without overrunning the profile.
    std::unique_ptr<Profile> StoredProfile()
    {
        auto profile = std::make_unique<Profile>();
        const std::vector<unsigned char> bytes = ReadBytes(PathOfProfile());
        EXPECT_EQ(bytes.size(), sizeof(Profile));
        std::memcpy(profile.get(), bytes.data(), std::min(bytes.size(), sizeof(Profile)));
        return profile;
    }

    // Bypasses SaveProfile, so a test can store versions and contents exactly as it made them.
    void Store(const Profile& profile) { WriteBytes(PathOfProfile(), &profile, sizeof profile); }

    uint32_t Money() const { return GetMaskedInt2(&PlayerProfile.Money); }
};

TEST_F(ProfileFileTest, NewCareer)
{
    const Profile& p = PlayerProfile;
    EXPECT_EQ(p.AlwaysZero, 0);
    EXPECT_EQ(p.Version, 107);
    EXPECT_EQ(p.ProfileSteamId, kTestPlayerId);
    // Only the range 0 to 31 is checked, not a particular avatar.
    EXPECT_GE(p.ProfileAvatar, 0);
    EXPECT_LT(p.ProfileAvatar, 32);
    EXPECT_EQ(Money(), 750000u);
    EXPECT_EQ(GetMaskedInt(&p.ProfileScore), 0);
    EXPECT_EQ(GetMaskedInt(&p.ProfileCounters[2]), 0);
    EXPECT_EQ(p.TaskStates[0], TaskOpen);
    EXPECT_EQ(p.TaskStates[2], TaskOpen);
    EXPECT_EQ(p.TaskStates[3], TaskLocked);
    EXPECT_EQ(p.TaskStates[499], TaskLocked);
    EXPECT_EQ(p.LastGarageSlot, 2);
    EXPECT_EQ(p.CurrentCar, 0);
    EXPECT_EQ(GetMaskedInt(&p.GarageCars[0].ModelId), 0);
    for (int slot = 1; slot < kGarageSlots; ++slot)
        EXPECT_TRUE(IsEmptyCarSlot(p.GarageCars[slot])) << slot;
    EXPECT_STREQ(p.TeamName, "NO_TEAM");
    EXPECT_EQ(p.PlayerNickname[0], '\0');
    // The active car is a separate record that starts as a byte-for-byte copy of garage car 0.
    EXPECT_EQ(std::memcmp(&ActiveCar, &p.GarageCars[0], sizeof ActiveCar), 0);
    EXPECT_EQ(ProfilePath(), PathOfProfile());
}

TEST_F(ProfileFileTest, SavedCareerLoadsBack)
{
    SetMaskedInt2(&PlayerProfile.Money, 123456);
    std::strcpy(PlayerProfile.PlayerNickname, "DRIFTER");
    std::strcpy(PlayerProfile.AccountPassword, "secret");
    SetupNewCar(9, PlayerProfile.GarageCars[1]);
    PlayerProfile.CurrentCar = 1;
    // A new career carries version 107, which loading would migrate; the current version keeps
    // migration out of this test.
    PlayerProfile.Version = kProfileVersion;
    ASSERT_TRUE(SaveProfile());
    EXPECT_EQ(std::filesystem::file_size(PathOfProfile()), sizeof(Profile));
    EXPECT_EQ(TemporariesBeside(PathOfProfile()), 0);
    const auto stored = StoredProfile();
    EXPECT_EQ(stored->AccountPassword[0], '\0') << "the password never reaches the disk";
    EXPECT_STREQ(PlayerProfile.AccountPassword, "secret") << "the running game keeps it";

    // Puts the new-career values back first, so the money, nickname and car below can only come
    // from the file.
    ResetProfile();
    LoadProfile();
    EXPECT_EQ(Money(), 123456u);
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "DRIFTER");
    EXPECT_EQ(PlayerProfile.CurrentCar, 1);
    EXPECT_EQ(GetMaskedInt(&ActiveCar.ModelId), 9);
}

TEST_F(ProfileFileTest, AnotherPlayersFileStartsANewCareer)
{
    SetMaskedInt2(&PlayerProfile.Money, 5);
    // Adding 2 to the power of 32 leaves the low half equal, so a comparison of just 32 bits would
    // take the file for the player's own.
    PlayerProfile.ProfileSteamId = kTestPlayerId + (uint64_t(1) << 32);   // only the high half differs
    ASSERT_TRUE(SaveProfile());
    const std::vector<unsigned char> theirs = ReadBytes(PathOfProfile());
    // With 5 in the file and 7 in memory, the 750000 expected below can be neither of them, only a
    // new career's money.
    SetMaskedInt2(&PlayerProfile.Money, 7);
    testing::internal::CaptureStderr();
    LoadProfile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Money(), 750000u);
    EXPECT_EQ(PlayerProfile.ProfileSteamId, kTestPlayerId);
    // Their file is kept beside before the new career is saved over its name.
    EXPECT_NE(said.find(".bad"), std::string::npos) << said;
    ASSERT_TRUE(SaveProfile());
    EXPECT_EQ(ReadBytes(PathOfProfile() + ".bad"), theirs);
}

TEST_F(ProfileFileTest, OlderFilesAreMigratedOnce)
{
    auto old = std::make_unique<Profile>(PlayerProfile);
    old->Version = 107;
    old->LastGarageSlot = 3;
    SetupNewCar(0, old->GarageCars[1]);
    SetupNewCar(4, old->GarageCars[5]);   // past LastGarageSlot: left alone
    // Slots 0 and 1 lie within LastGarageSlot and must be rederived; slot 5 gets the same stale
    // values and must keep them.
    for (int slot : {0, 1, 5}) {
        old->GarageCars[slot].MaxEngineSpeed = 1000.0f;
        old->GarageCars[slot].GearRatios[2] = 9.0f;
        old->GarageCars[slot].FinalDrive = 1.0f;
    }
    // Car 0 gets the current top speed back, so its torque comes out as 22659 / 1329.8334, about
    // 17.039. Car 1 keeps 1000 and ends up with 22.659.
    old->GarageCars[0].MaxEngineSpeed = 1329.8334f;
    Store(*old);
    LoadProfile();
    const Profile& p = PlayerProfile;
    EXPECT_EQ(p.Version, 121);
    const CarRecord& first = p.GarageCars[0];
    EXPECT_NEAR(first.EngineTorque, 17.0390f, 1e-4f);
    EXPECT_NEAR(first.EngineDragTorque, -2.1299f, 1e-4f);
    EXPECT_NEAR(first.FinalDrive, 2.8416f, 1e-4f);
    const CarRecord& second = p.GarageCars[1];
    EXPECT_FLOAT_EQ(second.EngineTorque, 19.5f * 1162.0f / 1000.0f) << "torque follows the stored speed";
    EXPECT_FLOAT_EQ(second.MaxEngineSpeed, 1329.8334f);
    EXPECT_FLOAT_EQ(second.GearRatios[2], 3.0f);
    EXPECT_FLOAT_EQ(p.GarageCars[5].MaxEngineSpeed, 1000.0f);
    EXPECT_FLOAT_EQ(p.GarageCars[5].GearRatios[2], 9.0f);

    ASSERT_TRUE(SaveProfile());
    const std::vector<unsigned char> migrated = ReadBytes(PathOfProfile());
    LoadProfile();
    ASSERT_TRUE(SaveProfile());
    // A second migration would show here: car 1 now stores the speed 1329.8334, so rederiving it
    // again would turn its torque from 22.659 into 17.039.
    EXPECT_EQ(ReadBytes(PathOfProfile()), migrated) << "a current file loads unchanged";
}

TEST_F(ProfileFileTest, MigrationEmptiesCarsWhoseEngineDerivesNoFiniteTorque)
{
    auto old = std::make_unique<Profile>(PlayerProfile);
    old->Version = 107;
    SetupNewCar(3, old->GarageCars[1]);
    // 15 * 3e38 is 4.5e39, above the largest float of about 3.4e38, so the result turns infinite.
    old->GarageCars[1].BaseWeight = 3e38f;   // finite, but 15 times it is not
    old->CurrentCar = 1;
    Store(*old);
    testing::internal::CaptureStderr();
    LoadProfile();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsEmptyCarSlot(PlayerProfile.GarageCars[1]));
    // The emptied car was the selected one, so the selection falls back to slot 0, which still
    // holds a car.
    EXPECT_EQ(PlayerProfile.CurrentCar, 0);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.GarageCars[0].ModelId), 0);
    EXPECT_TRUE(std::isfinite(PlayerProfile.GarageCars[0].EngineTorque));
}

TEST_F(ProfileFileTest, CurrentCarMovesToTheFirstCar)
{
    auto stored = std::make_unique<Profile>(PlayerProfile);
    stored->Version = kProfileVersion;
    EmptyCarRecord(stored->GarageCars[0]);
    SetupNewCar(12, stored->GarageCars[2]);
    // -1 lies outside the garage, while 0 is a valid slot that is empty; both must end at slot 2,
    // the only one with a car.
    for (int current : {-1, 0}) {
        stored->CurrentCar = current;
        Store(*stored);
        LoadProfile();
        EXPECT_EQ(PlayerProfile.CurrentCar, 2) << current;
        EXPECT_EQ(GetMaskedInt(&ActiveCar.ModelId), 12);
    }
    // With no car in the garage slot 0 stays selected, and nothing outside the garage is used.
    EmptyCarRecord(stored->GarageCars[2]);
    stored->CurrentCar = -1;
    Store(*stored);
    LoadProfile();
    EXPECT_EQ(PlayerProfile.CurrentCar, 0);
    EXPECT_TRUE(IsEmptyCarSlot(ActiveCar));
}

TEST_F(ProfileFileTest, FilesOfTheWrongLengthAreKeptAside)
{
    SetMaskedInt2(&PlayerProfile.Money, 5);
    ASSERT_TRUE(SaveProfile());
    // One far too short, one a byte short and one a byte too long: only the exact size is
    // accepted.
    for (size_t size : {size_t(100), sizeof(Profile) - 1, sizeof(Profile) + 1}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> bytes = ReadBytes(PathOfProfile());
        // Cuts the saved file down, or pads it with 0x42 for the longer case.
        bytes.resize(size, 0x42);
        WriteBytes(PathOfProfile(), bytes.data(), bytes.size());
        ResetProfile();
        testing::internal::CaptureStderr();
        LoadProfile();
        EXPECT_NE(testing::internal::GetCapturedStderr().find(".bad"), std::string::npos);
        EXPECT_EQ(Money(), 750000u);
        EXPECT_FALSE(std::filesystem::exists(PathOfProfile()));
        // Each round expects its own bytes here, so a newer .bad file replaces the one from the
        // round before.
        EXPECT_EQ(ReadBytes(PathOfProfile() + ".bad"), bytes);
        // Saves a good file again, which the next round reads and resizes.
        SetMaskedInt2(&PlayerProfile.Money, 5);
        ASSERT_TRUE(SaveProfile());
    }
}

TEST_F(ProfileFileTest, GarbageIndicesAreMadeSafe)
{
    auto stored = std::make_unique<Profile>(PlayerProfile);
    stored->Version = 107;                 // the migration walks up to LastGarageSlot
    stored->LastGarageSlot = 5000;
    stored->CurrentCar = 777;
    // Fills both names to the last byte with no terminator; after loading they must end after 12
    // characters.
    std::memset(stored->PlayerNickname, 'N', sizeof stored->PlayerNickname);
    std::memset(stored->TeamName, 'T', sizeof stored->TeamName);
    SetupNewCar(3, stored->GarageCars[1]);
    // Model 4000 and, in the next car, engine level 12 are out of range, and each is enough to
    // have its car emptied.
    SetMaskedInt(&stored->GarageCars[0].ModelId, 4000);
    SetMaskedInt(&stored->GarageCars[1].PartLevels[Engine], 12);
    // The one intact car sits in the last slot, so the search for a car to select has to run to 39
    // and no further.
    SetupNewCar(6, stored->GarageCars[39]);
    for (int slot = 2; slot < 39; ++slot)
        std::memset(&stored->GarageCars[slot], 0xEE, sizeof(CarRecord));   // unmasks to garbage models
    Store(*stored);
    testing::internal::CaptureStderr();
    LoadProfile();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    const Profile& p = PlayerProfile;
    EXPECT_EQ(p.LastGarageSlot, kGarageSlots);   // all 40 places usable, the walks still end at slot 39
    EXPECT_EQ(p.CurrentCar, 39);
    for (int slot = 0; slot < 39; ++slot)
        EXPECT_TRUE(IsEmptyCarSlot(p.GarageCars[slot])) << slot;
    EXPECT_EQ(GetMaskedInt(&ActiveCar.ModelId), 6);
    EXPECT_EQ(std::strlen(p.PlayerNickname), 12u);
    EXPECT_EQ(std::strlen(p.TeamName), 12u);
}

TEST_F(ProfileFileTest, AKillDuringASaveLeavesThePreviousFile)
{
    SetMaskedInt2(&PlayerProfile.Money, 111);
    ASSERT_TRUE(SaveProfile());
    const std::vector<unsigned char> before = ReadBytes(PathOfProfile());

    // The lambda runs in the forked child, so 222 is set only in the child's memory and the parent
    // keeps 111. It is passed as a plain function pointer and so cannot capture anything.
    ASSERT_TRUE(KillInTheMiddleOfASave([] {
        SetMaskedInt2(&PlayerProfile.Money, 222);
        SaveProfile();
    }));
    EXPECT_EQ(ReadBytes(PathOfProfile()), before);
    EXPECT_EQ(TemporariesBeside(PathOfProfile()), 1);

    LoadProfile();
    EXPECT_EQ(Money(), 111u);
    // The next save replaces the old profile beside the crash's left-over.
    SetMaskedInt2(&PlayerProfile.Money, 333);
    ASSERT_TRUE(SaveProfile());
    LoadProfile();
    EXPECT_EQ(Money(), 333u);
    // Still the crash's single file: the new save leaves no temporary of its own and does not
    // remove the old one.
    EXPECT_EQ(TemporariesBeside(PathOfProfile()), 1);
}

TEST_F(ProfileFileTest, FailedSaveIsReportedAndKeepsTheFile)
{
    ASSERT_TRUE(SaveProfile());
    const std::vector<unsigned char> before = ReadBytes(PathOfProfile());
    SetMaskedInt2(&PlayerProfile.Money, 9);
    SaveFileWriter = FailingWriter;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveProfile());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(".kp2"), std::string::npos);
    EXPECT_EQ(ReadBytes(PathOfProfile()), before);

    // Without either variable no documents folder can be found. The real writer is put back below,
    // so this second failure comes from the missing folder and not from the writer.
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("HOME");
    SaveFileWriter = PlatformWriteFileAtomically;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveProfile());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no documents folder"), std::string::npos);
}
