/*
 * Runs and draws the modification hub from one table of tiles. The table feeds the item map the
 * arrow keys walk, the cards that are drawn and the lookup from a sub-screen back to its tile, so
 * a change to a row there reaches all three. ENTER finds the tile under the selection, sets the
 * shared state its screen starts from and then asks for that screen; ReturnToHub makes the
 * opposite trip. Drawing runs the keys first.
 */
#include "screens/modification.h"

#include <GL/glew.h>

#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "render/car_paint.h"
#include "render/showroom_camera.h"
#include "screens/paint_vinyls.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"

// Row counts the cells down a column and says nothing of the height: the columns hold six, four
// and four tiles. CentreY and Height must fill a column without gaps from 100 down to −166.666;
// ENGINE UPGRADES at 33.333 with height 66.666 spans 66.666 to 0, where SWAP ENGINE begins.
const HubTile HubTiles[kHubTileCount] = {
    {0, 0, "", "ПОКРАСКА", "", "PAINT", -1, 83.333f, 33.333f, 51, -1},
    {1, 0, "ДВИГАТЕЛЬ", "УЛУЧШЕНИЯ", "ENGINE", "UPGRADES", -102, 33.333f, 66.666f, 63, EngineUpgrade},
    {2, 0, "ЗАМЕНА", "ДВИГАТЕЛЯ", "SWAP", "ENGINE", -1, -33.333f, 66.666f, 54, Engine},
    {3, 0, "ВЫХЛОПНАЯ", "СИСТЕМА", "EXHAUST", "SYSTEM", -1, -83.333f, 33.333f, 55, ExhaustSystem},
    {4, 0, "ТУРБО", "КОМПЛЕКТ", "TURBO", "KIT", -1, -116.666f, 33.333f, 56, TurboKit},
    {5, 0, "ПЕРЕДНИЕ", "ДИСКИ", "FRONT", "WHEELS", -1, -150.0f, 33.333f, 58, FrontWheels},
    {0, 1, "", "ВИНИЛЫ", "", "VINYLS", -1, 83.333f, 33.333f, 53, -1},
    {1, 1, "", "ПОДВЕСКА", "", "SUSPENSION", -103, 0.0f, 133.333f, 64, SuspensionUpgrade},
    {2, 1, "ЖЕСТКОСТЬ", "КУЗОВА", "BODY", "STIFFNESS", -106, -100.0f, 66.666f, 68, BodyStiffness},
    {3, 1, "ЗАДНИЕ", "ДИСКИ", "REAR", "WHEELS", -1, -150.0f, 33.333f, 59, RearWheels},
    {0, 2, "ОБЛЕГЧЕНИЕ", "КУЗОВА", "WEIGHT", "REDUCTION", -1, 83.333f, 33.333f, 66, WeightReduction},
    {1, 2, "", "РУЛЕВОЕ", "", "STEERING", -104, 33.333f, 66.666f, 65, SteeringUpgrade},
    {2, 2, "СЦЕПЛЕНИЕ", "И ТРАНСМИССИЯ", "CLUTCH", "& TRANSMISSION", -105, -66.666f, 133.333f, 67,
     ClutchTransmission},
    {3, 2, "", "ШИНЫ", "", "TIRES", -1, -150.0f, 33.333f, 52, Tires},
};

namespace {

ItemMap HubMap()
{
    ItemMap map;
    for (const HubTile& tile : HubTiles)
        map.SetLive(tile.Row, tile.Column);
    return map;
}

// The sliders start on the body's colour, with the body alone selected.
void SetUpPaintScreen()
{
    SetGarageOrbit(0.18f, -1.57f, 5.0f);
    PaintHue = ActiveCar.ZoneColorWheel[0][0];
    PaintBrightness = ActiveCar.ZoneColorWheel[0][1];
    PaintSaturation = ActiveCar.ZoneColorWheel[0][2];
    PaintFinish = ActiveCar.ZoneMaterial[0];
    for (int zone = 0; zone < kPaintZoneCount; ++zone)
        PaintZoneSelected[zone] = zone == 0;
    // Replaces the 0 that OpenTile put here, since the paint tile has no slot of its own: the list
    // opens on part slot 0.
    EntryScroll = GetMaskedInt(&ActiveCar.PartLevels[0]);
}

void SetUpVinylLayersScreen()
{
    SetGarageOrbit(0.18f, 270.0f, 5.0f);
    EntryScroll = 0;
    SelectedVinylLayer = 0;
    SelectVinylPictureOf(0);
    PaintDirty.store(1, std::memory_order_release);
}

void OpenTile(const HubTile& tile)
{
    // Written before the set-up calls, which put their own value over it for the paint and vinyl
    // screens.
    EntryScroll = tile.Slot >= 0 ? GetMaskedInt(&ActiveCar.PartLevels[tile.Slot]) : 0;
    if (tile.Screen == ScreenPaint)
        SetUpPaintScreen();
    if (tile.Screen == ScreenVinylLayers)
        SetUpVinylLayersScreen();
    RequestScreenAt(tile.Screen, 0, 0);
    PlayNavigationSound(2);
}

}  // namespace

const HubTile* HubTileAt(int row, int column)
{
    for (const HubTile& tile : HubTiles)
        if (tile.Row == row && tile.Column == column)
            return &tile;
    return nullptr;
}

const HubTile* HubTileOf(int32_t screen)
{
    for (const HubTile& tile : HubTiles)
        if (tile.Screen == screen)
            return &tile;
    return nullptr;
}

void ReturnToHub(int32_t fromScreen, int sound)
{
    // A screen without a tile falls back to the top left cell; screen 59 returns to row 3, column
    // 1.
    const HubTile* tile = HubTileOf(fromScreen);
    RequestScreenAt(ScreenModification, tile ? tile->Row : 0, tile ? tile->Column : 0);
    PlayNavigationSound(sound);
}

void RunModificationKeys()
{
    const ItemMap map = HubMap();
    RunHubArrows(map);
    // An arrow accepted above has set the latch, so ENTER and ESC do nothing in the same frame.
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded))
        if (const HubTile* tile = HubTileAt(SelectedRow, SelectedColumn))
            OpenTile(*tile);
    if (KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded)) {
        RequestScreenAt(ScreenMainMenu, 1, 1);
        PlayNavigationSound(4);
    }
}

void DrawModificationHub()
{
    RunModificationKeys();
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("МОДИФИКАЦИЯ"), Cp1251Text("ТЕХНИЧЕСКИЕ УЛУЧШЕНИЯ"), Cp1251Text("И ДИЗАЙН"),
                     "MODIFICATION", "TECHNICAL UPGRADES", "& DESIGN");
    glEnable(GL_DEPTH_TEST);
    // Columns 0, 1 and 2 are centred at x −200, 0 and 200.
    for (const HubTile& tile : HubTiles)
        DrawPictureCard(-200.0f + 200.0f * static_cast<float>(tile.Column), tile.CentreY, 200.0f, tile.Height,
                        Cp1251Text(tile.RussianTitle), Cp1251Text(tile.RussianCaption), tile.EnglishTitle,
                        tile.EnglishCaption, ItemHighlight[tile.Row][tile.Column], tile.Picture);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}
