// The one modal message box of the menus: it slides up from the bottom edge, shows a title,
// up to three lines and one to three buttons, and answers ENTER, ESC, LEFT and RIGHT. A screen
// opens one by setting what the box reads, MessageBoxHover = 0, then MessageBoxRequest = id;
// only the box closes itself.
#pragma once
#include <cstdint>

#include "foundation/masked_int.h"

extern int32_t MessageBoxRequest;      // the box asked for, 0 none
extern int32_t MessageBoxShown;        // the box drawn; kept while it slides out
// 0..1: how far the modal message box has slid in; the menus recede and the menu camera backs
// off as it rises.
extern float MessageBoxSlide;
extern int32_t MessageBoxHover;        // the selected button, 0 leftmost
extern float MessageBoxHighlight[10];
extern MaskedInt PurchasePrice;        // read unsigned
extern MaskedInt PurchaseItem;
extern MaskedInt PurchaseCreditPrice;
extern MaskedInt ResearchPrice;
extern int32_t CreditsReceived;
extern int32_t SelectedCatalogItem;

// Slide, highlights and keys, GL-free: the half of DrawMessageBox that tests run. A save that
// failed and was not told yet opens the save failure box, once no other box is requested.
void UpdateMessageBox();
// Once per frame in the common overlay: runs and draws the requested box (also when none is).
void DrawMessageBox();
