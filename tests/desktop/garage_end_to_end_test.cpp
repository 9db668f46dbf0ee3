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
    ASSERT_EQ(StartAndNameThePlayer(), FirstRun::MainMenu) << Output;

    PressKeys({"Right", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 70")) << Output;
    PressKeys({"Right", "Down", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 75")) << Output;
    Key("Right");                        // another model is loaded into the showroom, then back
    ASSERT_TRUE(WaitForLine("car loaded 1")) << Output;
    Key("Left");
    ASSERT_TRUE(WaitForLine("car loaded 0")) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 22")) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave()) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 400000")) << Output;
    ASSERT_TRUE(WaitForLine("screen 70")) << Output;

    PressKeys({"Right", "Down", "Return"});   // the parking place
    ASSERT_TRUE(WaitForLine("box 22")) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave()) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 375000")) << Output;
    PressKeys({"Up", "Left"});           // slot 1's car: the same model, nothing to load
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;

    PressKeys({"Left", "Down", "Return"});
    ASSERT_TRUE(WaitForLine("screen 50")) << Output;
    PressKeys({"Down", "Return"});
    ASSERT_TRUE(WaitForLine("screen 63")) << Output;
    PressKeys({"Right", "Return"});
    ASSERT_TRUE(WaitForLine("box 22")) << Output;
    Key("Return");                       // STAGE 1
    ASSERT_TRUE(WaitForSave()) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 360000")) << Output;
    Key("Return");                       // the installed level: back to the hub
    ASSERT_TRUE(WaitForLine("screen 50")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;

    PressKeys({"Up", "Return"});
    ASSERT_TRUE(WaitForLine("screen 61")) << Output;
    Key("Down");
    HoldKey("Right", "1");
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 33")) << Output;
    Key("Return");                       // OK
    ASSERT_TRUE(WaitForSave()) << Output;
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("box 35")) << Output;
    Key("Return");
    EXPECT_EQ(WaitForExit(), 0) << Output;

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
