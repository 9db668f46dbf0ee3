// The paint shop through the real binary: a new body colour bought on the paint screen, then
// a one-layer vinyl design made in the workshop, the picker and the placing screen and bought,
// each on disk at once, as the profile file shows after the game has quit.
#include "career/profile_file.h"
#include "tests/support/game_process.h"

namespace {

using PaintShopEndToEnd = GameProcessTest;

} // namespace

TEST_F(PaintShopEndToEnd, BuysABodyColourAndAVinylDesignAndSavesEachAtOnce)
{
    ASSERT_EQ(StartAndNameThePlayer(), FirstRun::MainMenu) << Output;

    PressKeys({"Right", "Down", "Return"});   // MODIFICATION
    ASSERT_TRUE(WaitForLine("screen 50")) << Output;
    Key("Return");                       // PAINT
    ASSERT_TRUE(WaitForLine("screen 51")) << Output;
    PressKeys({"Down", "Down", "Down", "Down"});
    HoldKey("Right", "1");               // the hue moves while the key is held
    PressKeys({"Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitForLine("box 22")) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave()) << Output;
    ASSERT_TRUE(WaitForLine("money 745000")) << Output;
    ASSERT_TRUE(WaitForLine("screen 50")) << Output;

    PressKeys({"Right", "Return"});           // VINYLS
    ASSERT_TRUE(WaitForLine("screen 53")) << Output;
    Key("Return");                       // ADD
    ASSERT_TRUE(WaitForLine("screen 532")) << Output;
    PressKeys({"Down", "Return"});            // picture 0 of SHAPES
    ASSERT_TRUE(WaitForLine("screen 531")) << Output;
    ASSERT_TRUE(WaitForLine("paint 0 1")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 53")) << Output;
    PressKeys({"Down", "Down", "Right", "Right", "Return"});   // BUY
    ASSERT_TRUE(WaitForLine("box 22")) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave()) << Output;
    ASSERT_TRUE(WaitForLine("money 735000")) << Output;
    ASSERT_TRUE(WaitForLine("screen 50")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("box 35")) << Output;
    Key("Return");
    EXPECT_EQ(WaitForExit(), 0) << Output;

    Profile profile;
    ASSERT_TRUE(ReadSavedProfile(&profile));
    EXPECT_EQ(GetMaskedInt2(&profile.Money), 735000u);
    const CarRecord& car = profile.GarageCars[profile.CurrentCar];
    EXPECT_EQ(car.VinylLayers[0].VinylCode, 1000);
    EXPECT_EQ(car.VinylLayers[1].VinylCode, 0);
}
