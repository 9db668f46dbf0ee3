// The controls page (screen 6): the transmission and the 25 driving and camera controls in
// two columns; ENTER on a control waits for the key, mouse or controller control to bind.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kControlRows = 13;
constexpr int kShownBindings = 25;

// The binding slot of a cell (column × 12 + row); −1 for TRANSMISSION.
int BindingSlotOfCell(int row, int column);
// The cell's value text: "< > " and the control's name, "PRESS" while the cell waits for a
// capture, "EMPTY" for none, "NO DEVICE" for a controller that is gone.
void BindingCellText(int slot, int32_t code, bool waiting, char* text, size_t size);

void RunControlsSettingsKeys();
void DrawControlsSettings();
