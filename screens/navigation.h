// What every menu screen's keys share: the item map of live cells, the test a key press must
// pass, the ways the selection moves, the repeating list row and the text fields.
#pragma once
#include <cstdint>

#include "app/key_state.h"

constexpr int kItemMapSize = 12;
constexpr int kItemMapLast = kItemMapSize - 1;

// A screen's map of live cells, set afresh every frame.
struct ItemMap {
    uint8_t Live[kItemMapSize][kItemMapSize] = {};
    bool IsLive(int row, int column) const;
    void SetLive(int row, int column) { Live[row][column] = 1; }
};

// The extra terms a key may need besides the fade and the settled screen.
enum KeyTerm : uint32_t {
    kNeedNoBox = 1,
    kNeedLoaded = 2,
    kNeedNoWebRequest = 4,
};

// Held, latch clear, fade at 0.95 or more, no switch pending, then the extra terms; on success
// the latch is set.
bool KeyAccepted(uint8_t key, uint32_t terms);
// The same without the latch (the list row and continuous handlers).
bool KeyHeldSettled(uint8_t key, uint32_t terms);
// Whether what is in front takes keys now: the shown screen settled, fully faded in and its
// menus loaded, or an open box fully slid in; in a race, the race shown.
bool ShownScreenTakesKeys();

void PlayNavigationSound(int which);   // 0 move, 1 moved, 2 click, 3 error, 4 money, 5 accept

// The movements; each plays its sound.
void StepLeft(const ItemMap& map);
void StepRight(const ItemMap& map);
void StepUp(const ItemMap& map);
void Drop(const ItemMap& map, bool loud);
void ColumnScanUp(const ItemMap& map);
void ColumnScanDown(const ItemMap& map);
void RowScanLeft(const ItemMap& map);
void RowScanRight(const ItemMap& map);
// The arrows of a card grid: LEFT, RIGHT and UP step, DOWN drops loudly; no box open.
void RunGridArrows(const ItemMap& map);
// The arrows of a hub of tiles: LEFT and RIGHT scan the row, UP steps, DOWN drops quietly.
void RunHubArrows(const ItemMap& map);

// The list row on LEFT/RIGHT: repeats while held, faster the longer; true when it stepped.
bool RunListRow(bool onListRow, uint32_t terms);

// Character sets of the text fields.
bool IsNameCharacter(uint8_t c);
bool IsPasswordCharacter(uint8_t c);
bool IsEmailCharacter(uint8_t c);
// Edits a field of size bytes with the typed character when it is in the field's set.
void RunTextField(char* field, int size, bool (*accepts)(uint8_t));
// The typed character (or backspace) into a 128-byte chat line; every chat key is consumed and
// sounds, whether or not the line had room for it.
void TakeTypedChatCharacter(char* input);
