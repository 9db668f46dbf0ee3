// A player's first visit to the garage through the real binary: a stock car bought into the
// free slot, a parking place, an engine upgrade and a tyre pressure, each on disk as soon as it
// is bought, as the profile file shows after the game has quit.
#include "career/profile_file.h"
#include "tests/support/game_process.h"

namespace {

using GarageEndToEnd = GameProcessTest;

} // namespace

TEST_F(GarageEndToEnd, BuysACarAPlaceAnUpgradeAndATuningAndSavesEachAtOnce)
{
    const FirstRun firstRun = StartAndNameThePlayer();
    if (firstRun == FirstRun::NoForm)
        GTEST_SKIP() << "the start-up screen never left: the menus are not loaded yet";
    ASSERT_EQ(firstRun, FirstRun::MainMenu) << Output;

    PressKeys({"Right", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 70", 10s)) << Output;
    PressKeys({"Right", "Down", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 75", 10s)) << Output;
    Key("Right");                        // another model is loaded into the showroom, then back
    ASSERT_TRUE(WaitForLine("car loaded 1", 20s)) << Output;
    Key("Left");
    ASSERT_TRUE(WaitForLine("car loaded 0", 20s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave(10s)) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 400000", 10s)) << Output;
    ASSERT_TRUE(WaitForLine("screen 70", 10s)) << Output;

    PressKeys({"Right", "Down", "Return"});   // the parking place
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave(10s)) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 375000", 10s)) << Output;
    PressKeys({"Up", "Left"});
    std::this_thread::sleep_for(1s);     // the car of slot 1 loads
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;

    PressKeys({"Left", "Down", "Return"});
    ASSERT_TRUE(WaitForLine("screen 50", 10s)) << Output;
    PressKeys({"Down", "Return"});
    ASSERT_TRUE(WaitForLine("screen 63", 10s)) << Output;
    PressKeys({"Right", "Return"});
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");                       // STAGE 1
    ASSERT_TRUE(WaitForSave(10s)) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 360000", 10s)) << Output;
    std::this_thread::sleep_for(500ms);
    Key("Return");                       // the installed level: back to the hub
    ASSERT_TRUE(WaitForLine("screen 50", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;

    PressKeys({"Up", "Return"});
    ASSERT_TRUE(WaitForLine("screen 61", 10s)) << Output;
    Key("Down");
    Xdotool("keydown Right sleep 1 keyup Right");
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 33", 10s)) << Output;
    Key("Return");                       // OK
    ASSERT_TRUE(WaitForSave(10s)) << Output;
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("box 35", 10s)) << Output;
    Key("Return");
    EXPECT_EQ(WaitForExit(30s), 0) << Output;

    Profile profile;
    ASSERT_TRUE(ReadSavedProfile(&profile));
    EXPECT_EQ(GetMaskedInt2(&profile.Money), 360000u);
    EXPECT_EQ(profile.LastGarageSlot, 3);
    EXPECT_EQ(profile.CurrentCar, 1);
    const CarRecord& bought = profile.GarageCars[1];
    EXPECT_EQ(GetMaskedInt(&bought.ModelId), 0);
    EXPECT_EQ(GetMaskedInt(&bought.PartLevels[EngineUpgrade]), 1);
    EXPECT_EQ(bought.PartOwned[EngineUpgrade][1], 1);
    EXPECT_GT(bought.FrontTirePressure, 2.5f);
    const CarRecord& first = profile.GarageCars[0];
    EXPECT_EQ(GetMaskedInt(&first.ModelId), 0);
    EXPECT_EQ(GetMaskedInt(&first.PartLevels[EngineUpgrade]), 0);
    EXPECT_FLOAT_EQ(first.FrontTirePressure, 2.5f);
}
