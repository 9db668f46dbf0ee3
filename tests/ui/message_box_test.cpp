// The message box without drawing: its slide, its keys and what its buttons do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "career/car_record.h"
#include "career/save_files.h"
#include "career/settings_file.h"
#include "race/test_lift.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_home.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"

namespace {

class MessageBoxKeys : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetProfile();
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        LoadStage.store(LoadMenuReady);
        MessageBoxRequest = 0;
        MessageBoxSlide = 0.0f;
        MessageBoxHover = 0;
        FrameTime = 1.0;
        TargetScreen.store(ScreenMainMenu);
        CurrentScreen.store(ScreenMainMenu);
    }
    static void Open(int box)
    {
        MessageBoxHover = 0;
        MessageBoxRequest = box;
        MessageBoxSlide = 1.0f;
    }
    static void Press(uint8_t key)
    {
        Keys[key] = 1;
        UpdateMessageBox();
        Keys[key] = 0;
        KeyLatch = 0;
    }
};

TEST_F(MessageBoxKeys, FirstEnterActsOnlyAfterNineteenFrames)
{
    MessageBoxRequest = 35;
    Keys[kKeyEnter] = 1;
    int frames = 0;
    while (MessageBoxRequest == 35 && frames < 100) {
        UpdateMessageBox();
        ++frames;
    }
    EXPECT_EQ(frames, 19);
    EXPECT_EQ(TargetScreen.load(), ScreenQuit);
}

TEST_F(MessageBoxKeys, QuitBoxNoClosesAndResetsTheRow)
{
    Open(35);
    SelectedRow = 3;
    Press(kKeyRight);
    EXPECT_EQ(MessageBoxHover, 1);
    Press(kKeyEnter);
    EXPECT_EQ(MessageBoxRequest, 0);
    EXPECT_EQ(SelectedRow, 0);
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
}

TEST_F(MessageBoxKeys, PurchaseNeedsAPriceWithinTheMoney)
{
    struct Case {
        uint32_t Price, Money, WantMoney;
        int WantSlots;
    };
    const Case cases[] = {{0, 100, 100, 0}, {101, 100, 100, 0}, {100, 100, 0, 1}};
    for (const Case& c : cases) {
        SetMaskedInt2(&PlayerProfile.Money, static_cast<int32_t>(c.Money));
        SetMaskedInt2(&PurchasePrice, static_cast<int32_t>(c.Price));
        const int slots = PlayerProfile.LastGarageSlot;
        ReturnScreen = ScreenGarage;
        Open(22);
        Press(kKeyEnter);
        EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), c.WantMoney) << c.Price;
        EXPECT_EQ(PlayerProfile.LastGarageSlot - slots, c.WantSlots) << c.Price;
        EXPECT_EQ(TargetScreen.load(), ScreenGarage);
        EXPECT_EQ(MessageBoxRequest, 0);
    }
}

TEST_F(MessageBoxKeys, SaleSaturatesAndEmptiesTheSlot)
{
    SetMaskedInt2(&PlayerProfile.Money, static_cast<int32_t>(4294967000u));
    SetMaskedInt2(&PurchasePrice, 10000);
    SetMaskedInt(&ListPosition, 0);
    Open(14);
    Press(kKeyRight);
    Press(kKeyEnter);
    EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), 4294967295u);
    EXPECT_TRUE(IsEmptyCarSlot(PlayerProfile.GarageCars[0]));
    EXPECT_EQ(TargetScreen.load(), ScreenGarage);
}

TEST_F(MessageBoxKeys, TuningResetRestoresTheGearsAndStays)
{
    std::fill(std::begin(ActiveCar.GearRatios), std::end(ActiveCar.GearRatios), 9.0f);
    ReturnScreen = ScreenTuning;
    TargetScreen.store(ScreenTuning);
    Open(33);
    Press(kKeyRight);
    Press(kKeyEnter);
    const float gears[kGearCount] = {0.0f, 4.9f, 3.0f, 2.1f, 1.4f, 1.0f, 0.8f, -4.75f};
    for (int g = 0; g < kGearCount; ++g)
        EXPECT_FLOAT_EQ(ActiveCar.GearRatios[g], gears[g]);
    EXPECT_EQ(TargetScreen.load(), ScreenTuning);
    EXPECT_EQ(MessageBoxRequest, 0);
}

// Both buttons of the tuning box commit the working car, and the commit is on disk at once:
// tuning done before a crash or a power cut is not lost.
TEST_F(MessageBoxKeys, TheTuningBoxSavesTheCommittedCarAtOnce)
{
    const struct {
        const char* Name;
        int Button;
        float Pressure;   // the front tyre pressure the file then holds
        float Mark;       // a paint value a reset keeps: which commit the file holds
    } cases[] = {{"OK", 0, 2.9f, 0.125f}, {"RESET", 1, 2.5f, 0.25f}};
    for (const auto& c : cases) {
        ResetProfile();
        PlayerProfile.CurrentCar = 0;
        CopyCarRecord(ActiveCar, PlayerProfile.GarageCars[0]);
        ActiveCar.FrontTirePressure = 2.9f;
        ActiveCar.ZoneColor[0][0] = c.Mark;
        ReturnScreen = ScreenPause;   // from a paused race: no showroom car to rebuild
        TargetScreen.store(ScreenTuning);
        Open(33);
        if (c.Button == 1)
            Press(kKeyRight);
        Press(kKeyEnter);
        TuningRequested.store(0);

        ResetProfile();
        LoadProfile();
        const CarRecord& saved = PlayerProfile.GarageCars[0];
        EXPECT_FLOAT_EQ(saved.ZoneColor[0][0], c.Mark) << c.Name;
        EXPECT_FLOAT_EQ(saved.FrontTirePressure, c.Pressure) << c.Name;
    }
}

TEST_F(MessageBoxKeys, LanguageBoxSwitchesAsTheSelectionMoves)
{
    Language = LanguageSetting = 1;
    Open(30);
    Press(kKeyRight);
    EXPECT_EQ(Language, 0);
    Press(kKeyLeft);
    EXPECT_EQ(Language, 1);
}

TEST_F(MessageBoxKeys, KeysWaitForTheLoadedMenus)
{
    Open(35);
    LoadStage.store(LoadNothing);
    Press(kKeyEnter);
    EXPECT_EQ(MessageBoxRequest, 35);
}

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The files in the profile's folder besides the profile itself.
int FilesBesideTheProfile()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PlayerDataFolder()))
        if (entry.path() != ProfilePath())
            ++count;
    return count;
}

// A bought parking place whose save the disk refuses: the purchase's box closes, the save
// failure box follows once, and the file on disk is the one from before the purchase.
TEST_F(MessageBoxKeys, APurchaseTheDiskRefusesIsToldOnceAndKeepsTheOldFile)
{
    ASSERT_TRUE(SaveProfile());
    const std::vector<char> before = FileBytes(ProfilePath());
    SetMaskedInt2(&PlayerProfile.Money, 100);
    SetMaskedInt2(&PurchasePrice, 100);
    ReturnScreen = ScreenGarage;
    Open(22);
    {
        const FileSizeLimit fullDisk(sizeof(Profile) / 2);
        ASSERT_TRUE(fullDisk.Applied);
        Press(kKeyEnter);
    }
    EXPECT_EQ(MessageBoxRequest, 0);
    UpdateMessageBox();
    EXPECT_EQ(MessageBoxRequest, kSaveFailedBox);
    EXPECT_EQ(MessageBoxHover, 0);
    EXPECT_EQ(FileBytes(ProfilePath()), before);
    EXPECT_EQ(FilesBesideTheProfile(), 0);   // the refused temporary file is gone

    MessageBoxSlide = 1.0f;
    SelectedRow = 2;
    Press(kKeyEnter);
    EXPECT_EQ(MessageBoxRequest, 0);
    EXPECT_EQ(SelectedRow, 2);
    UpdateMessageBox();
    EXPECT_EQ(MessageBoxRequest, 0);
    // The purchase is still in the game, and the next save that succeeds writes it.
    ASSERT_TRUE(SaveProfile());
    EXPECT_NE(FileBytes(ProfilePath()), before);
}

// A failure waits for the box that is up; one that a later save of the file made good is not told.
TEST_F(MessageBoxKeys, AFailedSaveWaitsForTheOpenBoxAndAMendedOneIsNotTold)
{
    const std::string documents = Documents;
    std::ofstream(Home + "/not-a-folder") << "a file where the documents folder's parent should be";
    setenv("XDG_DOCUMENTS_DIR", (Home + "/not-a-folder/Documents").c_str(), 1);
    Open(35);
    EXPECT_FALSE(SaveProfile());
    UpdateMessageBox();
    EXPECT_EQ(MessageBoxRequest, 35);
    Press(kKeyRight);
    Press(kKeyEnter);   // NO
    EXPECT_EQ(MessageBoxRequest, 0);
    UpdateMessageBox();
    EXPECT_EQ(MessageBoxRequest, kSaveFailedBox);
    // The same file failing again while its box is up is told by that box.
    EXPECT_FALSE(SaveProfile());
    UpdateMessageBox();
    MessageBoxRequest = 0;
    UpdateMessageBox();
    EXPECT_EQ(MessageBoxRequest, 0) << "a second box for the same file";

    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    {
        const FileSizeLimit fullDisk(sizeof(Profile) / 2);
        ASSERT_TRUE(fullDisk.Applied);
        EXPECT_FALSE(SaveProfile());
    }
    EXPECT_TRUE(SaveProfile());
    UpdateMessageBox();
    EXPECT_EQ(MessageBoxRequest, 0);
}

// Every box text has a Russian twin, and the fonts' code page holds each of its letters.
TEST(MessageBoxCatalogue, EveryTextHasARussianTwinTheCodePageHolds)
{
    auto check = [](int id, const BoxText& text) {
        if (!text.English)
            return;
        ASSERT_NE(text.Russian, nullptr) << "box " << id << ": " << text.English;
        const std::string utf8 = text.Russian, converted = Cp1251Text(text.Russian);
        EXPECT_EQ(std::count(converted.begin(), converted.end(), '?'), std::count(utf8.begin(), utf8.end(), '?'))
            << "box " << id << ": " << text.Russian;
    };
    for (int id = 0; id < 100; ++id) {
        const MessageBoxEntry* entry = FindMessageBox(id);
        if (!entry)
            continue;
        check(id, entry->Title);
        for (const BoxText& line : entry->Lines)
            check(id, line);
        for (int b = 0; b < entry->ButtonCount; ++b)
            check(id, entry->Buttons[b]);
    }
}

} // namespace
