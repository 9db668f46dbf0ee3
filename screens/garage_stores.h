// The garage (70), the stock car store (75) and the premium car store (76): the player's car
// park as a strip of slot cards, and the two stores that put a car into the highlighted slot.
// Also the strip of cards every garage-family screen scrolls (stores, pickers, upgrades).
#pragma once
#include <cstdint>

// ---- The strip of cards the garage family shares ----

// Every card's highlight falls by 0.075 per FrameTime unit.
void DecayListItemAnims();
// The highlighted card's highlight rises by 0.225 per FrameTime unit; returns card i's level.
float ListCardHighlight(int i);
// SlideOffsetC eases toward ListPosition; then the track at y and the marker, a dark base
// underneath (when customBase) and ColorAccent at accentAlpha × FadeEase on top.
void DrawListStrip(float y, bool customBase, float accentAlpha);
// The cards to draw, from ⌊S + 8⌋ down to S − 7 within 0 … ListCount.
struct StripRange {
    int First, Last;
};
StripRange VisibleStripCards();
// The keys of a screen whose only item is the strip: ListCount := last, the highlights fall,
// LEFT/RIGHT run the strip, UP and DOWN find nothing.
void RunStripArrows(int32_t last);
// Both screen ids settled and the shown car loaded: previews and the shown car may change.
bool ShownCarSettled();
// A purchase key: PurchasePrice := price; a price of 0 does nothing, money below it asks box 4,
// otherwise box 22 with the item and the screen to come back to. False unless box 22 is asked.
bool OfferPurchase(uint32_t price, int32_t item, int32_t returnScreen, int32_t entryColumn);

// ---- Garage and stores ----

// GL-free halves the tests drive: item map, keys and the per-frame copy into ActiveCar.
void RunGarageKeys();
void RunCarStoreKeys(int32_t screen);
// The car of a store's list position (null past the list or for a damaged premium record).
const struct CarRecord* StoreCarAt(int32_t screen, int32_t position);
// Cars parked in the usable slots (slot 39 at most).
int CountGarageCars();

void DrawGarage();
void DrawCarStore();

// Test trace, once per frame: "money <dollars>" when Money changes and "car loaded <model>" when
// a reload of the shown car ends.
void TraceGarageChanges();
