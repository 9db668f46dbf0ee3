// The paint shop's keys and layer edits without drawing: the paint screen, the layers
// workshop, the placing screen and the picker, with their purchases through the message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/clocks.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "render/car_paint.h"
#include "screens/navigation.h"
#include "screens/paint_vinyls.h"
#include "screens/screen_driver.h"
#include "tests/support/test_home.h"
#include "ui/message_box.h"

namespace {

// Feeds key states to the screens' key functions one frame at a time and reads the results back
// from shared globals. Edits go to ActiveCar, the working copy; the record in
// PlayerProfile.GarageCars takes them over when the purchase box is answered, and leaving without
// buying copies that record back over ActiveCar. A test settles on a screen with On, prepares rows
// and layers, presses keys through a small frame function and, for purchases, answers the message
// box. Vinyl layers, their picture ids and their GL names sit in parallel arrays that have to stay
// in step through an edit.
class PaintShop : public TempHomeTest {
protected:
    // Puts shared globals into a known state, since keys, rows, an open box or layer arrays would
    // otherwise carry over into the next test. PaintZoneSelected and the sliders are not among
    // them, so a test that depends on them sets them itself.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetProfile();
        SoundVolume = 0.0f;
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        LoadStage.store(LoadMenuReady);
        MessageBoxRequest = 0;
        MessageBoxSlide = 0.0f;
        ScreenFade.store(1.0f);
        // One time unit per frame makes a held key move by a fixed amount, which the slider test
        // counts on.
        FrameTime = 1.0;
        SelectedRow = SelectedColumn = 0;
        EntrySelectPending = 0;
        SelectedVinylLayer = 0;
        SetMaskedInt(&ListPosition, 0);
        PaintDirty.store(0);
        for (int i = 0; i < kVinylLayerCount; ++i) {
            // -1 matches no picture code, so the slot counts as having nothing loaded.
            VinylTextureIds[0][i] = -1;
            VinylTextures[0][i].GlName = 0;
        }
    }
    void TearDown() override
    {
        // The names below are made up: nothing may try to give them back to GL.
        for (int i = 0; i < kVinylLayerCount; ++i)
            VinylTextures[0][i].GlName = 0;
        TempHomeTest::TearDown();
    }
    // Equal current and target screens are the settled state; CommitPaint writes nothing while the
    // two differ.
    static void On(int screen)
    {
        CurrentScreen.store(screen);
        TargetScreen.store(screen);
    }
    // Holds the key for exactly one frame. Clearing KeyLatch stands in for the frame in which the
    // release would be noticed, so two presses in a row both count.
    static void Press(uint8_t key, const std::function<void()>& frame)
    {
        Keys[key] = 1;
        frame();
        Keys[key] = 0;
        KeyLatch = 0;
    }
    // Leaves the latch alone between frames, so the test sees the behaviour of a held key and not
    // a series of presses.
    static void Hold(uint8_t key, int frames, const std::function<void()>& frame)
    {
        Keys[key] = 1;
        for (int i = 0; i < frames; ++i)
            frame();
        Keys[key] = 0;
        KeyLatch = 0;
    }
    // ENTER on the open box's button (0 leftmost) after it has slid in.
    static void AnswerBox(int button)
    {
        MessageBoxSlide = 1.0f;
        MessageBoxHover = button;
        Keys[kKeyEnter] = 1;
        UpdateMessageBox();
        Keys[kKeyEnter] = 0;
        KeyLatch = 0;
    }
    static void SetMoney(int32_t money) { SetMaskedInt(&PlayerProfile.Money, money); }
    static int32_t Money() { return GetMaskedInt(&PlayerProfile.Money); }
    // Returns a reference into the garage, so a test that needs the state before an edit has to
    // copy it.
    static CarRecord& Stored() { return PlayerProfile.GarageCars[PlayerProfile.CurrentCar]; }
    // n used layers on ActiveCar, layer i showing picture 1000 + i, each with a made-up GL name.
    static void GiveLayers(int n)
    {
        for (int i = 0; i < kVinylLayerCount; ++i) {
            VinylLayer& layer = ActiveCar.VinylLayers[i];
            layer = VinylLayer{};
            layer.VinylCode = i < n ? 1000 + i : 0;
            layer.PositionX = static_cast<float>(i);
            VinylTextureIds[0][i] = layer.VinylCode;
            // Free slots get a name too: with 44 layers, slot 44 holds 544. The tests follow these
            // numbers to see where a picture object ends up.
            VinylTextures[0][i].GlName = 500 + i;
        }
    }
};

// ---- 51 ----

void PaintFrame()
{
    // Keys come first, so the commit carries this frame's slider or zone change to ActiveCar.
    RunPaintKeys();
    CommitPaint();
}

// Rows 0 to 3 toggle one zone each, with LEFT, RIGHT and ENTER alike. On row 3 ENTER also moves
// the selection to row 4, the hue slider, while an arrow stays on the row.
TEST_F(PaintShop, ZoneRowsToggleAndBrakesMoveOnToHue)
{
    On(ScreenPaint);
    std::fill(std::begin(PaintZoneSelected), std::end(PaintZoneSelected), 0);
    struct Step {
        int Row;
        uint8_t Key;
        int Zone, ZoneAfter, RowAfter;
    };
    // The steps build on each other: zone 3 is switched on by ENTER in the fifth step and off
    // again by RIGHT in the sixth.
    const Step steps[] = {
        {0, kKeyLeft, 0, 1, 0}, {0, kKeyRight, 0, 0, 0}, {1, kKeyEnter, 1, 1, 1},
        {2, kKeyEnter, 2, 1, 2}, {3, kKeyEnter, 3, 1, 4}, {3, kKeyRight, 3, 0, 3},
    };
    for (const Step& s : steps) {
        SelectedRow = s.Row;
        Press(s.Key, PaintFrame);
        EXPECT_EQ(PaintZoneSelected[s.Zone], s.ZoneAfter) << s.Row << " " << int(s.Key);
        EXPECT_EQ(SelectedRow, s.RowAfter) << s.Row << " " << int(s.Key);
    }
}

// With FrameTime at 1 a held key moves a slider by 1/200 per frame. 199 frames stop just short of
// 1, 50 more run into the end and must give exactly 1, and 100 frames back leave 0.5.
TEST_F(PaintShop, SlidersCrossInTwoHundredUnitsAndMaterialNeverWraps)
{
    On(ScreenPaint);
    float* sliders[3] = {&PaintHue, &PaintBrightness, &PaintSaturation};
    for (int row = 4; row <= 6; ++row) {
        SelectedRow = row;
        *sliders[row - 4] = 0.0f;
        Hold(kKeyRight, 199, PaintFrame);
        EXPECT_LT(*sliders[row - 4], 1.0f);
        Hold(kKeyRight, 50, PaintFrame);
        EXPECT_EQ(*sliders[row - 4], 1.0f);
        Hold(kKeyLeft, 100, PaintFrame);
        EXPECT_NEAR(*sliders[row - 4], 0.5f, 1e-4f);
    }
    SelectedRow = 7;
    // Material takes the values 0, 0.5 and 1 and stops at both ends; the placing screen's material
    // row wraps around instead.
    const struct {
        float From;
        uint8_t Key;
        float To;
    } material[] = {{0.0f, kKeyLeft, 0.0f}, {0.0f, kKeyRight, 0.5f}, {0.5f, kKeyRight, 1.0f},
                    {1.0f, kKeyRight, 1.0f}, {1.0f, kKeyLeft, 0.5f}};
    for (const auto& m : material) {
        PaintFinish = m.From;
        Press(m.Key, PaintFrame);
        EXPECT_EQ(PaintFinish, m.To) << m.From;
    }
}

// Saturation 0 gives white at either brightness, and brightness 0 with full saturation gives
// black. The wheel does not close exactly: hue 0 is pure red, while hue 1 is red with 0.0676 of
// blue.
TEST_F(PaintShop, SliderColourIsTheWheelLimitedToOne)
{
    const struct {
        float Hue, Brightness, Saturation, R, G, B;
    } cases[] = {
        {0.3f, 0.0f, 0.0f, 1, 1, 1}, {0.3f, 1.0f, 0.0f, 1, 1, 1}, {0.3f, 0.0f, 1.0f, 0, 0, 0},
        {0.0f, 1.0f, 1.0f, 1, 0, 0}, {1.0f, 1.0f, 1.0f, 1, 0, 0.0676f},
    };
    for (const auto& c : cases) {
        float rgb[3];
        PaintSliderColour(c.Hue, c.Brightness, c.Saturation, rgb);
        EXPECT_NEAR(rgb[0], c.R, 1e-4f);
        EXPECT_NEAR(rgb[1], c.G, 1e-4f);
        EXPECT_NEAR(rgb[2], c.B, 1e-4f);
    }
}

TEST_F(PaintShop, CommitWritesSelectedZonesOnlyWhileSettled)
{
    On(ScreenPaint);
    const uint8_t zones[4] = {1, 0, 0, 1};
    std::copy(zones, zones + 4, PaintZoneSelected);
    PaintHue = 0.5f;
    PaintBrightness = PaintSaturation = 1.0f;
    PaintFinish = 1.0f;
    // The whole record is compared, so a stray write to any byte during the screen change fails
    // the test.
    const CarRecord before = ActiveCar;
    TargetScreen.store(ScreenModification);
    CommitPaint();
    EXPECT_EQ(std::memcmp(&before, &ActiveCar, sizeof before), 0);
    On(ScreenPaint);
    CommitPaint();
    for (int zone : {0, 3}) {
        EXPECT_EQ(ActiveCar.ZoneColor[zone][1], 1.0f);
        EXPECT_NEAR(ActiveCar.ZoneColor[zone][2], 0.9324f, 1e-4f);
        EXPECT_EQ(ActiveCar.ZoneColorWheel[zone][0], 0.5f);
        EXPECT_EQ(ActiveCar.ZoneMaterial[zone], 1.0f);
    }
    // Two consecutive rows starting at zone 1 cover zones 1 and 2, the ones not selected.
    EXPECT_EQ(std::memcmp(ActiveCar.ZoneColor[1], before.ZoneColor[1], 2 * sizeof before.ZoneColor[1]), 0);
}

// A paint job costs 5000: one unit less raises box 4, the exact amount raises box 22, and the
// money is gone once that box is answered.
TEST_F(PaintShop, PaintJobPurchaseAndRefusal)
{
    On(ScreenPaint);
    const uint8_t bodyOnly[4] = {1, 0, 0, 0};
    std::copy(bodyOnly, bodyOnly + 4, PaintZoneSelected);
    PaintHue = 0.25f;
    PaintBrightness = PaintSaturation = 1.0f;
    PaintFrame();   // the body takes the colour on the working copy
    // Copied by value, because Stored() refers to the live record that a purchase writes to.
    const CarRecord stored = Stored();
    SelectedRow = 8;
    SetMoney(4999);
    Press(kKeyEnter, PaintFrame);
    EXPECT_EQ(MessageBoxRequest, 4);
    MessageBoxRequest = 0;
    Press(kKeyEscape, PaintFrame);   // ESC after the refusal restores the stored colours
    EXPECT_EQ(TargetScreen.load(), ScreenModification);
    EXPECT_EQ(std::memcmp(&ActiveCar, &stored, sizeof stored), 0);

    On(ScreenPaint);
    std::fill(std::begin(PaintZoneSelected), std::end(PaintZoneSelected), 0);   // all zones off still buys
    PaintFrame();
    SetMoney(5000);
    SelectedRow = 8;
    Press(kKeyEnter, PaintFrame);
    ASSERT_EQ(MessageBoxRequest, 22);
    EXPECT_EQ(ReturnScreen, ScreenPaint);
    AnswerBox(0);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(TargetScreen.load(), ScreenModification);
    EXPECT_EQ(EntryRow, 0);
    EXPECT_EQ(EntryColumn, 0);
    EXPECT_EQ(PaintDirty.load(), 1);
    EXPECT_EQ(std::memcmp(&Stored(), &stored, sizeof stored), 0);
    // The purchase reached the profile file.
    SetMoney(123);
    // The 123 exists in memory alone; reading 0 afterwards shows that the saved amount replaced
    // it.
    LoadProfile();
    EXPECT_EQ(Money(), 0);
}

TEST_F(PaintShop, BoughtColourIsStoredInTheGarage)
{
    On(ScreenPaint);
    PaintZoneSelected[0] = 1;
    PaintHue = 0.9f;
    PaintBrightness = PaintSaturation = 1.0f;
    PaintFrame();
    SelectedRow = 8;
    Press(kKeyEnter, PaintFrame);
    AnswerBox(0);
    EXPECT_EQ(Money(), kStartingMoney - 5000);
    EXPECT_EQ(Stored().ZoneColorWheel[0][0], 0.9f);
}

// ---- 53 ----

void WorkshopFrame()
{
    // No commit step follows as in PaintFrame: the key function writes layer edits to ActiveCar
    // itself.
    RunVinylLayersKeys();
}

// The selected layer and the strip's list position are separate variables for the same place and
// have to be set together.
void Select(int row, int column, int layer)
{
    SelectedRow = row;
    SelectedColumn = column;
    SelectedVinylLayer = layer;
    SetMaskedInt(&ListPosition, layer);
}

// ENTER on a free slot creates a layer with code 1008, that is category 1, picture 8, and opens
// the picker at strip position 0, one less than the category. The position already in the slot, 12
// and -3, survives, while scale, hue, material and overlay get start values.
TEST_F(PaintShop, AddOnAnEmptyCarMakesLayerZeroAndOpensThePicker)
{
    On(ScreenVinylLayers);
    GiveLayers(0);
    ActiveCar.VinylLayers[0].PositionX = 12.0f;
    ActiveCar.VinylLayers[0].PositionY = -3.0f;
    Select(0, 0, 0);
    Press(kKeyEnter, WorkshopFrame);
    const VinylLayer& layer = ActiveCar.VinylLayers[0];
    EXPECT_EQ(layer.VinylCode, 1008);
    EXPECT_EQ(layer.PositionX, 12.0f);
    EXPECT_EQ(layer.PositionY, -3.0f);
    EXPECT_EQ(layer.Scale, 1.0f);
    EXPECT_EQ(layer.Hue, 1.0f);
    EXPECT_EQ(layer.Material, 0.5f);
    EXPECT_EQ(layer.GlassOverlay, 1.0f);
    EXPECT_EQ(VinylCategory, 1);
    EXPECT_EQ(VinylPictureIndex, 8);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylPicker);
    EXPECT_EQ(EntryScroll, 0);
    EXPECT_EQ(PaintDirty.load(), 1);
}

// ListCount is the last position of the strip, not a number of layers. Normally that is the free
// slot after the used layers; with 45 used there is none, so it stays at 44 and ENTER opens the
// placing screen for the existing layer.
TEST_F(PaintShop, FullStripEndsAtLayerFortyFourAndEditsIt)
{
    On(ScreenVinylLayers);
    GiveLayers(kVinylLayerCount);
    Select(0, 0, 44);
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(GetMaskedInt(&ListCount), 44);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylEdit);
    EXPECT_EQ(EntryScroll, 44);
    EXPECT_EQ(ActiveCar.VinylLayers[44].VinylCode, 1044);
}

// The copy goes in at 21 and the old layers 21 to 43 move up by one. Free slot 44 held name 544,
// which has to move to 21: simply overwriting it in the shift would lose that GL object and leave
// another name in two slots.
TEST_F(PaintShop, DuplicateToFortyFiveSelectsTheCopyWithoutLosingAPictureObject)
{
    On(ScreenVinylLayers);
    GiveLayers(44);
    Select(1, 1, 20);
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(UsedVinylLayers(ActiveCar), 45);
    EXPECT_EQ(SelectedVinylLayer, 21);
    EXPECT_EQ(GetMaskedInt(&ListPosition), 21);
    EXPECT_EQ(SelectedRow, 0);
    EXPECT_EQ(SelectedColumn, 0);
    EXPECT_EQ(ActiveCar.VinylLayers[21].VinylCode, 1020);
    EXPECT_EQ(VinylTextureIds[0][21], -1);          // the copy loads its own picture
    EXPECT_EQ(VinylTextures[0][21].GlName, 544u);   // into the free slot's object
    for (int i = 22; i < 45; ++i) {
        EXPECT_EQ(ActiveCar.VinylLayers[i].VinylCode, 1000 + i - 1);
        EXPECT_EQ(VinylTextures[0][i].GlName, 500u + i - 1);
    }
    // Every picture object is still held exactly once.
    std::vector<uint32_t> names;
    for (int i = 0; i < 45; ++i)
        names.push_back(VinylTextures[0][i].GlName);
    std::sort(names.begin(), names.end());
    // In a sorted list equal names are neighbours, so std::unique returns the end only if no name
    // occurs twice.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// Row 2, column 1 removes the selected layer, and the layers above it move down with their ids and
// names. Removing layer 1 of four turns the names 500, 501, 502, 503 into 500, 502, 503, 501.
TEST_F(PaintShop, RemoveLastAndMiddleLayer)
{
    On(ScreenVinylLayers);
    GiveLayers(5);
    std::strcpy(ActiveCar.VinylLayers[4].Text, "LAST");
    Select(2, 1, 4);
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(UsedVinylLayers(ActiveCar), 4);
    EXPECT_EQ(SelectedVinylLayer, 4);   // the strip stands on the free slot
    EXPECT_EQ(ActiveCar.VinylLayers[4].Text[0], 0);
    // A free slot has no picture, so the current category falls to 0.
    EXPECT_EQ(VinylCategory, 0);

    Select(2, 1, 1);
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(UsedVinylLayers(ActiveCar), 3);
    EXPECT_EQ(ActiveCar.VinylLayers[1].VinylCode, 1002);
    EXPECT_EQ(VinylTextures[0][1].GlName, 502u);   // the next layer keeps its own picture
    EXPECT_EQ(VinylTextureIds[0][1], 1002);
    EXPECT_EQ(VinylTextures[0][3].GlName, 501u);   // the removed one waits in the freed slot
    // The selection stays at 1, where code 1002 now lies, so the current picture becomes category
    // 1, index 2.
    EXPECT_EQ(VinylCategory, 1);
    EXPECT_EQ(VinylPictureIndex, 2);
    Select(0, 0, 1);
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylEdit);
    EXPECT_EQ(EntryScroll, 1);
}

// In column 0, row 1 moves the layer up one place and row 2 moves it down. The selection follows
// the layer, so the second ENTER needs just a new row to act on 1001 again.
TEST_F(PaintShop, MoveAndMoveBackRestoreOrderIdsAndNames)
{
    On(ScreenVinylLayers);
    GiveLayers(3);
    const CarRecord before = ActiveCar;
    Select(1, 0, 1);
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(SelectedVinylLayer, 2);
    EXPECT_EQ(ActiveCar.VinylLayers[2].VinylCode, 1001);
    EXPECT_EQ(VinylTextures[0][2].GlName, 501u);
    EXPECT_EQ(VinylTextureIds[0][2], 1001);
    SelectedRow = 2;
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(SelectedVinylLayer, 1);
    EXPECT_EQ(std::memcmp(&before, &ActiveCar, sizeof before), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(VinylTextures[0][i].GlName, 500u + i);
        EXPECT_EQ(VinylTextureIds[0][i], 1000 + i);
    }
}

// A refused edit has to leave the record, the selection, the dirty flag and the screen as they
// were. The layers are rebuilt for each case, so no case depends on the one before.
TEST_F(PaintShop, RefusedLayerEditsChangeNothing)
{
    On(ScreenVinylLayers);
    const struct {
        int Layers, Row, Column, Layer;
    } cases[] = {
        {3, 1, 0, 2},   // MOVE UP on the top layer
        {3, 2, 0, 0},   // MOVE DOWN on layer 0
        {45, 1, 1, 10}, // DUPLICATE with 45 layers
        {45, 1, 1, 44}, // DUPLICATE on layer 44
        {3, 1, 0, 3},   // every edit on the free slot
        {3, 2, 0, 3},
        {3, 1, 1, 3},
        {3, 2, 1, 3},
        {3, 1, 2, 1},   // PUBLISH ONLINE
    };
    for (const auto& c : cases) {
        GiveLayers(c.Layers);
        const CarRecord before = ActiveCar;
        Select(c.Row, c.Column, c.Layer);
        PaintDirty.store(0);
        Press(kKeyEnter, WorkshopFrame);
        EXPECT_EQ(std::memcmp(&before, &ActiveCar, sizeof before), 0) << c.Row << c.Column << " " << c.Layer;
        EXPECT_EQ(SelectedVinylLayer, c.Layer);
        EXPECT_EQ(PaintDirty.load(), 0);
        EXPECT_EQ(TargetScreen.load(), ScreenVinylLayers);
    }
}

// Box 36 stands between unsaved edits and leaving. Button 1 returns with the working copy intact;
// button 0 throws it away by putting the garage record back into ActiveCar.
TEST_F(PaintShop, EscapeWarnsAndNotBuyRestoresTheSavedDesign)
{
    On(ScreenVinylLayers);
    GiveLayers(0);
    const CarRecord stored = Stored();
    Select(0, 0, 0);
    Press(kKeyEnter, WorkshopFrame);   // a new layer on the working copy
    // ENTER has made the picker the target, so the workshop is settled again before ESC.
    On(ScreenVinylLayers);
    Press(kKeyEscape, WorkshopFrame);
    ASSERT_EQ(MessageBoxRequest, 36);
    AnswerBox(1);   // BACK
    EXPECT_EQ(MessageBoxRequest, 0);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylLayers);
    EXPECT_EQ(ActiveCar.VinylLayers[0].VinylCode, 1008);

    Press(kKeyEscape, WorkshopFrame);
    AnswerBox(0);   // NOT BUY
    EXPECT_EQ(TargetScreen.load(), ScreenModification);
    EXPECT_EQ(EntryColumn, 1);
    EXPECT_EQ(std::memcmp(&ActiveCar, &stored, sizeof stored), 0);
}

// The design goes through the same boxes as a paint job, 4 for too little money and 22 for the
// purchase, but at 10000.
TEST_F(PaintShop, VinylDesignCostsTenThousand)
{
    On(ScreenVinylLayers);
    GiveLayers(2);
    Select(2, 2, 0);
    SetMoney(9999);
    Press(kKeyEnter, WorkshopFrame);
    EXPECT_EQ(MessageBoxRequest, 4);
    MessageBoxRequest = 0;
    SetMoney(10000);
    Press(kKeyEnter, WorkshopFrame);
    ASSERT_EQ(MessageBoxRequest, 22);
    AnswerBox(0);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(TargetScreen.load(), ScreenModification);
    EXPECT_EQ(EntryColumn, 1);
    EXPECT_EQ(Stored().VinylLayers[1].VinylCode, 1001);
}

// Counting stops at the first code 0: with codes in slots 0, 1, 3, 4 and 5 the result is 2, and
// the strip ends on the gap itself.
TEST_F(PaintShop, UsedLayersEndAtTheFirstFreeOne)
{
    GiveLayers(6);
    ActiveCar.VinylLayers[2].VinylCode = 0;   // a damaged or foreign record with a gap
    EXPECT_EQ(UsedVinylLayers(ActiveCar), 2);
    On(ScreenVinylLayers);
    WorkshopFrame();
    EXPECT_EQ(GetMaskedInt(&ListCount), 2);
}

// ---- 531 ----

void EditFrame()
{
    RunVinylEditKeys();
}

TEST_F(PaintShop, PlacingRowsMoveWrapAndJump)
{
    On(ScreenVinylEdit);
    GiveLayers(1);
    // Loads category and index from layer 0. An edit frame writes these two back as the layer's
    // code, so values left from elsewhere would replace its picture.
    SelectVinylPictureOf(0);
    VinylLayer& layer = ActiveCar.VinylLayers[0];
    layer.Scale = layer.StretchX = layer.StretchY = 1.0f;

    SelectedRow = 1;
    Hold(kKeyLeft, 10, EditFrame);
    EXPECT_GT(layer.PositionX, 0.0f);   // LEFT raises POSITION X

    // Rotation wraps at both ends of 0 to 360. The bounds 350 and 10 prove the wrap without fixing
    // the turn speed.
    SelectedRow = 4;
    layer.Rotation = 0.1f;
    Hold(kKeyLeft, 30, EditFrame);
    EXPECT_GT(layer.Rotation, 350.0f);
    layer.Rotation = 359.9f;
    Hold(kKeyRight, 30, EditFrame);
    EXPECT_LT(layer.Rotation, 10.0f);

    // One step from 0.1 lands on -0.1 and one step back returns, so the nearly zero widths in
    // between are jumped over.
    SelectedRow = 6;
    layer.StretchX = 0.1f;
    UiPulse = 0.0f;
    Hold(kKeyLeft, 1, EditFrame);
    EXPECT_EQ(layer.StretchX, -0.1f);
    Hold(kKeyRight, 1, EditFrame);
    EXPECT_EQ(layer.StretchX, 0.1f);

    layer.ReflectMode = 0;
    layer.GlassOverlay = 1.0f;
    layer.Material = 0.0f;
    // The presses run in order on one layer, each starting from the value left before it. Row 8
    // cycles through modes 0, 1 and 2 both ways, row 9 sets 0 with LEFT and 1 with RIGHT, and row
    // 13 wraps through 0, 0.5 and 1.
    const struct {
        int Row;
        uint8_t Key;
        float After;
    } presses[] = {
        {8, kKeyLeft, 2}, {8, kKeyRight, 0}, {8, kKeyRight, 1}, {8, kKeyLeft, 0},
        {9, kKeyLeft, 0}, {9, kKeyRight, 1},
        {13, kKeyLeft, 1}, {13, kKeyRight, 0}, {13, kKeyRight, 0.5f}, {13, kKeyRight, 1},
    };
    for (const auto& press : presses) {
        SelectedRow = press.Row;
        Press(press.Key, EditFrame);
        const float value = press.Row == 8 ? layer.ReflectMode : press.Row == 9 ? layer.GlassOverlay : layer.Material;
        EXPECT_EQ(value, press.After) << press.Row << " " << int(press.Key);
    }
}

// The thousands of a code give its category. For 4, 5, 8 and 9 the selection jumps over rows 10 to
// 12 in both directions; 1 and 11 stop on them.
TEST_F(PaintShop, PictureCategoriesSkipTheColourRows)
{
    On(ScreenVinylEdit);
    GiveLayers(1);
    const struct {
        int Code, DownFrom9, UpFrom13;
    } cases[] = {{4003, 13, 9}, {5000, 13, 9}, {8013, 13, 9}, {9001, 13, 9}, {1003, 10, 12}, {11000, 10, 12}};
    for (const auto& c : cases) {
        ActiveCar.VinylLayers[0].VinylCode = c.Code;
        SelectVinylPictureOf(0);
        SelectedRow = 9;
        Press(kKeyDown, EditFrame);
        EXPECT_EQ(SelectedRow, c.DownFrom9) << c.Code;
        SelectedRow = 13;
        Press(kKeyUp, EditFrame);
        EXPECT_EQ(SelectedRow, c.UpFrom13) << c.Code;
    }
}

// Category 8 and index 13 are set without touching the layer, so code 8013 shows that the frame
// wrote them, even though ENTER on row 3 opens nothing.
TEST_F(PaintShop, EnterActsOnRowZeroOnlyAndThePictureIsWrittenEveryFrame)
{
    On(ScreenVinylEdit);
    GiveLayers(1);
    VinylCategory = 8;
    VinylPictureIndex = 13;
    SelectedRow = 3;
    Press(kKeyEnter, EditFrame);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylEdit);
    EXPECT_EQ(ActiveCar.VinylLayers[0].VinylCode, 8013);
    SelectedRow = 0;
    Press(kKeyEnter, EditFrame);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylPicker);
    EXPECT_EQ(EntryScroll, 7);   // FLAGS
    // Picker row 0 is the category strip and a grid row holds eight pictures: index 13 is 1 * 8 +
    // 5, hence row 2, column 5.
    EXPECT_EQ(EntryRow, 2);
    EXPECT_EQ(EntryColumn, 5);
    On(ScreenVinylEdit);
    Press(kKeyEscape, EditFrame);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylLayers);
    // Back in the workshop, the entry scroll is the layer's position again and not a category.
    EXPECT_EQ(EntryScroll, 0);
}

// A picture outside the picker's range falls back to strip position 0: an unknown category, a
// negative index, or one past the end, such as 44 in category 9, whose last is 43.
TEST_F(PaintShop, PickerOpensOnShapesForAPictureItDoesNotOffer)
{
    const struct {
        int32_t Category, Index;
        PickerEntry Entry;
    } cases[] = {{8, 13, {7, 2, 5}}, {11, 0, {10, 1, 0}}, {0, 0, {0, 0, 0}}, {13, 0, {0, 0, 0}},
                 {12, 6, {0, 0, 0}}, {9, 44, {0, 0, 0}}, {1, -1, {0, 0, 0}}, {9, 43, {8, 6, 3}}};
    for (const auto& c : cases) {
        const PickerEntry e = PickerEntryForPicture(c.Category, c.Index);
        EXPECT_EQ(e.Scroll, c.Entry.Scroll) << c.Category << " " << c.Index;
        EXPECT_EQ(e.Row, c.Entry.Row) << c.Category << " " << c.Index;
        EXPECT_EQ(e.Column, c.Entry.Column) << c.Category << " " << c.Index;
    }
}

// ---- 532 ----

void PickerFrame()
{
    RunVinylPickerKeys();
    RunVinylTextEntry();
}

// Categories count from 1 and strip positions from 0.
void ShowCategory(int category, int row, int column)
{
    SetMaskedInt(&ListPosition, category - 1);
    SelectedRow = row;
    SelectedColumn = column;
}

// The selection stops at the edges instead of wrapping. Where the row below is shorter the column
// moves in: DOWN from row 5, column 6 of category 9 lands on column 3, since row 6 holds just
// pictures 40 to 43. UP from row 1 enters the strip at column 0.
TEST_F(PaintShop, PickerGridStopsAtTheLastPicture)
{
    On(ScreenVinylPicker);
    GiveLayers(1);
    const struct {
        int Category, Row, Column;
        uint8_t Key;
        int RowAfter, ColumnAfter;
    } cases[] = {
        {12, 1, 0, kKeyDown, 1, 0},   // GRADIENT: one row
        {12, 1, 5, kKeyRight, 1, 5},  // and six pictures
        {12, 1, 4, kKeyRight, 1, 5},
        {9, 5, 6, kKeyDown, 6, 3},    // PATTERNS' short last row
        {3, 5, 2, kKeyDown, 5, 2},    // APPLICATIONS #2 ends with a full fifth row
        {3, 5, 7, kKeyRight, 5, 7},
        {1, 1, 0, kKeyLeft, 1, 0},
        {1, 1, 3, kKeyUp, 0, 0},
        {1, 0, 0, kKeyUp, 0, 0},
        {11, 0, 0, kKeyDown, 1, 0},   // a text category has one row
        {11, 1, 0, kKeyDown, 1, 0},
    };
    for (const auto& c : cases) {
        ShowCategory(c.Category, c.Row, c.Column);
        Press(c.Key, PickerFrame);
        EXPECT_EQ(SelectedRow, c.RowAfter) << c.Category << " " << c.Row << " " << c.Column;
        EXPECT_EQ(SelectedColumn, c.ColumnAfter) << c.Category << " " << c.Row << " " << c.Column;
    }
}

// On row 0 ENTER leaves the picker with picture 1000 unchanged, although category 8 is showing. On
// the grid the index is (row - 1) * 8 + column, so row 6, column 3 gives 43.
TEST_F(PaintShop, PickerEnterChoosesAndTheStripChangesNothing)
{
    GiveLayers(1);
    SelectVinylPictureOf(0);
    On(ScreenVinylPicker);
    ShowCategory(8, 0, 0);
    Press(kKeyEnter, PickerFrame);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylEdit);
    EXPECT_EQ(VinylCategory, 1);
    EXPECT_EQ(VinylPictureIndex, 0);
    const struct {
        int Category, Row, Column, Code;
    } cases[] = {{8, 2, 5, 8013}, {10, 1, 0, 10000}, {11, 1, 0, 11000}, {9, 6, 3, 9043}};
    for (const auto& c : cases) {
        On(ScreenVinylPicker);
        ShowCategory(c.Category, c.Row, c.Column);
        Press(kKeyEnter, PickerFrame);
        EXPECT_EQ(VinylCategory * 1000 + VinylPictureIndex, c.Code);
    }
}

// Feeds one character per frame, because TypedChar holds a single pending one. The cast keeps
// bytes from 0x80 up positive where char is signed.
void Type(const char* text)
{
    for (const char* c = text; *c; ++c) {
        CharTyped = 1;
        TypedChar = static_cast<uint8_t>(*c);
        PickerFrame();
    }
}

// Text goes into the layer as it is typed, so ESC does not undo it. Seven characters and two
// Cyrillic ones leave room for five more under the limit of 14, so of A to J just A to E are kept.
TEST_F(PaintShop, TypedTextChangesTheLayerAtOnceAndIsKeptOnEscape)
{
    GiveLayers(1);
    SelectVinylPictureOf(0);
    On(ScreenVinylPicker);
    ShowCategory(11, 1, 0);
    Type("Drift 24!");
    EXPECT_STREQ(ActiveCar.VinylLayers[0].Text, "Drift 24!");
    Type("\x08\x08");
    EXPECT_STREQ(ActiveCar.VinylLayers[0].Text, "Drift 2");
    Type("\xC0\xFF");   // Cyrillic letters
    EXPECT_STREQ(ActiveCar.VinylLayers[0].Text, "Drift 2\xC0\xFF");
    // These characters are refused without being taken, which is why CharTyped is still 1
    // afterwards.
    for (const char c : {'#', '%', '&', '\xA8', '\xB8'}) {
        CharTyped = 1;
        TypedChar = static_cast<uint8_t>(c);
        PickerFrame();
        EXPECT_EQ(CharTyped, 1) << int(c);
    }
    CharTyped = 0;
    Type("ABCDEFGHIJ");
    EXPECT_EQ(std::strlen(ActiveCar.VinylLayers[0].Text), 14u);   // the 15th character is refused
    Press(kKeyEscape, PickerFrame);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylEdit);
    EXPECT_EQ(VinylCategory, 1);   // the layer keeps its picture
    // The literal is split because A to E are hex digits and would otherwise be read as part of
    // the last escape.
    EXPECT_EQ(std::strncmp(ActiveCar.VinylLayers[0].Text, "Drift 2\xC0\xFF" "ABCDE", 14), 0);
}

// The text fills its array without a terminating zero. Typing must then append nothing, and a
// backspace puts the zero at index 14, leaving 14 characters. The first byte of GlassOverlay is
// watched for a write outside the text.
TEST_F(PaintShop, ForeignTextWithoutEndIsNeverOverrun)
{
    GiveLayers(1);
    VinylLayer& layer = ActiveCar.VinylLayers[0];
    std::memset(layer.Text, 'X', sizeof layer.Text);
    const uint8_t after = reinterpret_cast<const uint8_t*>(&layer.GlassOverlay)[0];
    On(ScreenVinylPicker);
    ShowCategory(10, 1, 0);
    Type("Y");
    EXPECT_EQ(layer.Text[14], 'X');
    Type("\x08");
    EXPECT_EQ(layer.Text[14], 0);
    EXPECT_EQ(layer.Text[13], 'X');
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&layer.GlassOverlay)[0], after);
}

}  // namespace
