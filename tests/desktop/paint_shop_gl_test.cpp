// The paint shop in the game's own process: the paint screen bought, then a vinyl design of
// three layers (a shape, a text and an application) made in the workshop, the picker and the
// placing screen, and bought. With KESTRAVIN_SCREENSHOT_DIR naming a folder each screen is kept.
#include <gtest/gtest.h>

#include <cstring>

#include "render/car_paint.h"
#include "screens/paint_vinyls.h"
#include "tests/support/front_end_session.h"
#include "ui/message_box.h"

namespace {

class PaintShopGl : public FrontEndSession {
protected:
    void ReachMainMenu()
    {
        Passes(20);
        LoadMenusAsTheWorkerWould();
        ASSERT_TRUE(WaitForScreen(ScreenProfile));
        Tap(SDL_SCANCODE_RETURN);
        Type("PAINTER");
        Tap(SDL_SCANCODE_RETURN);
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(WaitForScreen(ScreenMainMenu));
    }
    // What the modification screen's PAINT and VINYLS tiles set up before their switch.
    static void OpenPaint()
    {
        PaintHue = ActiveCar.ZoneColorWheel[0][0];
        PaintBrightness = ActiveCar.ZoneColorWheel[0][1];
        PaintSaturation = ActiveCar.ZoneColorWheel[0][2];
        PaintFinish = ActiveCar.ZoneMaterial[0];
        const uint8_t bodyOnly[4] = {1, 0, 0, 0};
        std::memcpy(PaintZoneSelected, bodyOnly, sizeof bodyOnly);
        EntrySelectPending = 1;
        EntryRow = EntryColumn = EntryScroll = 0;
        TargetScreen.store(ScreenPaint);
    }
    static void OpenVinyls()
    {
        SelectedVinylLayer = 0;
        SelectVinylPictureOf(0);
        PaintDirty.store(1);
        EntrySelectPending = 1;
        EntryRow = EntryColumn = EntryScroll = 0;
        TargetScreen.store(ScreenVinylLayers);
    }
    static void Taps(std::initializer_list<SDL_Scancode> keys)
    {
        for (SDL_Scancode key : keys)
            Tap(key);
    }
    // A held arrow on a list row repeats after 0.75 s, which eight slow frames can pass: hold it
    // only until the row has moved.
    static void TapListArrow(SDL_Scancode key)
    {
        const int32_t before = GetMaskedInt(&ListPosition);
        KeyEvent(SDL_KEYDOWN, key);
        for (int i = 0; i < 8 && GetMaskedInt(&ListPosition) == before; ++i)
            Pass();
        KeyEvent(SDL_KEYUP, key);
        Passes(8);
    }
    static int32_t Money() { return GetMaskedInt(&PlayerProfile.Money); }
    static const CarRecord& Stored() { return PlayerProfile.GarageCars[PlayerProfile.CurrentCar]; }
};

TEST_F(PaintShopGl, PaintJobAndAThreeLayerDesignAreBoughtFromTheScreens)
{
    LoadsShownCar = true;
    ReachMainMenu();
    OpenPaint();
    ASSERT_TRUE(WaitForScreen(ScreenPaint));
    const float hueBefore = PaintHue;
    Taps({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN});
    EXPECT_EQ(SelectedRow, 4);
    KeyEvent(SDL_KEYDOWN, hueBefore > 0.5f ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
    Passes(40);
    KeyEvent(SDL_KEYUP, hueBefore > 0.5f ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
    Passes(4);
    EXPECT_NE(PaintHue, hueBefore);
    EXPECT_EQ(ActiveCar.ZoneColorWheel[0][0], PaintHue);
    EXPECT_GT(Keep("paint"), 1000);
    Taps({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    ASSERT_EQ(MessageBoxRequest, 22);
    Passes(30);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenModification));
    EXPECT_EQ(Money(), kStartingMoney - 5000);
    EXPECT_EQ(Stored().ZoneColorWheel[0][0], PaintHue);

    OpenVinyls();
    ASSERT_TRUE(WaitForScreen(ScreenVinylLayers));
    Tap(SDL_SCANCODE_RETURN);   // ADD
    ASSERT_TRUE(WaitForScreen(ScreenVinylPicker));
    Passes(20);
    EXPECT_GT(Keep("picker-shapes"), 1000);
    Taps({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});   // picture 0 of SHAPES
    ASSERT_TRUE(WaitForScreen(ScreenVinylEdit));
    EXPECT_EQ(ActiveCar.VinylLayers[0].VinylCode, 1000);
    EXPECT_GT(Keep("placing"), 1000);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenVinylLayers));

    // A text layer: THIN FONT is the tenth category.
    Taps({SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN});
    ASSERT_TRUE(WaitForScreen(ScreenVinylPicker));
    for (int i = 0; i < 9; ++i)
        TapListArrow(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_DOWN);
    Type("KV");
    Passes(20);
    EXPECT_STREQ(ActiveCar.VinylLayers[1].Text, "KV");
    EXPECT_GT(Keep("picker-thin-font"), 1000);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenVinylEdit));
    EXPECT_EQ(ActiveCar.VinylLayers[1].VinylCode, 10000);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenVinylLayers));

    // An application: category 2, picture 1.
    Taps({SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN});
    ASSERT_TRUE(WaitForScreen(ScreenVinylPicker));
    TapListArrow(SDL_SCANCODE_RIGHT);
    Taps({SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN});
    ASSERT_TRUE(WaitForScreen(ScreenVinylEdit));
    EXPECT_EQ(ActiveCar.VinylLayers[2].VinylCode, 2001);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenVinylLayers));
    Taps({SDL_SCANCODE_LEFT});   // the text layer's card in the middle
    Passes(60);
    EXPECT_GT(Keep("workshop-three-layers"), 1000);
    EXPECT_NE(VinylTextures[0][0].GlName, 0u);

    Taps({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN});
    ASSERT_EQ(MessageBoxRequest, 22);
    Passes(30);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenModification));
    EXPECT_EQ(Money(), kStartingMoney - 15000);
    EXPECT_EQ(Stored().VinylLayers[0].VinylCode, 1000);
    EXPECT_EQ(Stored().VinylLayers[1].VinylCode, 10000);
    EXPECT_EQ(Stored().VinylLayers[2].VinylCode, 2001);
    EXPECT_EQ(Stored().VinylLayers[3].VinylCode, 0);
}

}  // namespace
