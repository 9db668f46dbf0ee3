// The modification hub (50): fourteen picture tiles in three columns, one for each thing the
// player can change on the car of the current garage slot. ENTER opens the tile's screen with
// its list on the part the car has installed; every sub-screen comes back to its own tile.
#pragma once
#include <cstdint>

#include "screens/navigation.h"

struct HubTile {
    int Row, Column;
    const char* RussianTitle;
    const char* RussianCaption;
    const char* EnglishTitle;
    const char* EnglishCaption;
    int Picture;        // −1 none, −102 … −106 the hub's special pictures
    float CentreY, Height;
    int32_t Screen;     // where ENTER leads
    int Slot;           // the part slot whose installed index opens the list; −1 none
};

constexpr int kHubTileCount = 14;
extern const HubTile HubTiles[kHubTileCount];

// The tile at a cell of the hub's map, or null.
const HubTile* HubTileAt(int row, int column);
// The tile leading to a screen, or null: where that screen's ESC puts the selection back.
const HubTile* HubTileOf(int32_t screen);

// Back to the hub on a screen's own tile, with the money sound (ESC) or the click (ENTER).
void ReturnToHub(int32_t fromScreen, NavigationSound sound);

void RunModificationKeys();   // GL-free
void DrawModificationHub();
