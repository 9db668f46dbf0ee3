/*
 * Drives and draws four garage screens: the paint job (51), the vinyl layers (53), the placing of
 * one layer (531) and the picture or text picker (532). Each draw function runs its screen's keys
 * first, then draws from the state they left. Edits go straight into ActiveCar as a preview, and
 * vinyl changes raise PaintDirty so the car is composed again. VinylCategory and VinylPictureIndex
 * carry the chosen picture between the vinyl screens, and the placing screen packs them back into
 * the layer's code. Used layers must stay packed from slot 0, because the first zero code ends the
 * list.
 */
#include "screens/paint_vinyls.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/clock_state.h"
#include "app/key_state.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/texture.h"
#include "foundation/number_text.h"
#include "render/car_paint.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/colour_wheel.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

// One flag for each paint zone, in the order of rows 0 to 3 on the paint screen; the body starts
// selected.
uint8_t PaintZoneSelected[kPaintZoneCount] = {1, 0, 0, 0};
// The three sliders and the finish are shared by all selected zones and stay within 0 to 1.
float PaintHue = 0.0f;
float PaintBrightness = 0.0f;
float PaintSaturation = 0.0f;
float PaintFinish = 0.0f;
// The picture being worked on, split from a layer's code: thousands give the category, the
// remainder the index.
int32_t VinylCategory = 0;
int32_t VinylPictureIndex = 0;
float PickerPulsePhase = 0.0f;
float TextCursorPhase = 0.0f;

namespace {

constexpr int kPickerAnimCount = 100;
constexpr int kTextLimit = 14;               // characters a typed text may hold
// Rows run from 0 to 13, so DOWN stops at kEditRows - 1. Changing the rows means changing the key
// handlers and the drawing together.
constexpr int kEditRows = 14;                // 531: SELECT VINYL … MATERIAL
constexpr int kEditHueRow = 10;
constexpr int kEditMaterialRow = 13;
constexpr int kGlassRow = 9;

void MarkPaintDirty()
{
    // The release store pairs with the acquire load in AnswerPaintHandshake, so edits made before
    // this call are visible to a thread that sees the flag.
    PaintDirty.store(1, std::memory_order_release);
}

void GoWithEntry(int32_t screen, int32_t row, int32_t column, int32_t scroll)
{
    // The scroll is stored before the screen is requested, so it is in place when the request is
    // made.
    EntryScroll = scroll;
    RequestScreenAt(screen, row, column);
}

bool Settled(uint8_t key)
{
    return KeyAccepted(key, kNeedNoBox);
}

bool SettledLoaded(uint8_t key)
{
    return KeyAccepted(key, kNeedNoBox | kNeedLoaded);
}

bool Held(uint8_t key)
{
    return KeyHeldSettled(key, kNeedNoBox);
}

const CarRecord& StoredCar()
{
    // The saved copy of the car, used to undo a preview. The clamp keeps a bad car number from
    // reading outside the garage array.
    return PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)];
}

int SelectedLayer()
{
    // On the strip's ADD card the selected number is one past the last used layer, so callers that
    // need a real layer must still compare it with UsedVinylLayers.
    return std::clamp(SelectedVinylLayer, 0, kVinylLayerCount - 1);
}

VinylLayer& EditedLayer()
{
    return ActiveCar.VinylLayers[SelectedLayer()];
}

// Opens box 22 for price, or box 4 when the money does not reach it.
void AskToBuy(int32_t price, int32_t returnScreen, int32_t entryColumn)
{
    // The price is stored before the money is checked, so it is set for either box. With a price
    // of 5000, money of 4999 opens box 4 and money of 5000 opens box 22.
    SetMaskedInt(&PurchasePrice, price);
    if (GetMaskedInt2(&PlayerProfile.Money) < static_cast<uint32_t>(price)) {
        MessageBoxHover = 0;
        MessageBoxRequest = 4;
        PlayNavigationSound(3);
        return;
    }
    // The return screen and entry position are written only when the player can pay; the refusal
    // above leaves them untouched.
    ReturnScreen = returnScreen;
    EntrySelectPending = 1;
    EntryColumn = entryColumn;
    EntryRow = 0;
    MessageBoxHover = 0;
    MessageBoxRequest = 22;
    PlayNavigationSound(2);
}

float Clamped(float value, float low, float high)
{
    return std::clamp(value, low, high);
}

// The sign of a held LEFT (+1) or RIGHT (−1), 0 when neither is held.
int HeldDirection()
{
    // The sign is the reverse of PressedDirection, so callers subtract the step, or negate the
    // direction, where RIGHT should raise a value.
    if (Held(kKeyLeft))
        return 1;
    if (Held(kKeyRight))
        return -1;
    return 0;
}

// A per-press LEFT (−1) or RIGHT (+1), 0 for none.
int PressedDirection()
{
    if (Settled(kKeyLeft))
        return -1;
    if (Settled(kKeyRight))
        return 1;
    return 0;
}

// A layer lives in three parallel arrays: its record, the id of its loaded picture and the texture
// object. They must move together, or a layer would be drawn with its neighbour's picture.
void SwapLayerSlots(int a, int b)
{
    std::swap(ActiveCar.VinylLayers[a], ActiveCar.VinylLayers[b]);
    std::swap(VinylTextureIds[0][a], VinylTextureIds[0][b]);
    SwapTextures(VinylTextures[0][a], VinylTextures[0][b]);
}

// UP on a screen whose row 0 is a strip of cards: one row up, the strip's single column on
// arrival; on the strip itself only a sound.
void StepUpToTheStrip()
{
    if (SelectedRow <= 0) {
        PlayNavigationSound(0);
        return;
    }
    SelectedRow -= 1;
    // The button rows have three columns and the strip has one, so a column of 2 carried up would
    // point at no item.
    if (SelectedRow == 0)
        SelectedColumn = 0;
    PlayNavigationSound(1);
}

void FallListAnimations(int count)
{
    // Every entry falls each frame, including the selected one. RaiseListAnimation then adds three
    // times as much to that one, so at a frame time of 1 it goes from 0.5 to 0.425 and then to
    // 0.65.
    for (int i = 0; i < count; ++i)
        ListItemAnim[i] = std::max(ListItemAnim[i] - 0.075f * FrameTimeFloat(), 0.0f);
}

void RaiseListAnimation(int i)
{
    if (i >= 0 && i < kListItemAnimCount)
        ListItemAnim[i] = std::min(ListItemAnim[i] + 0.225f * FrameTimeFloat(), 1.0f);
}

void EaseStrip()
{
    // Covers 5.5 percent of the remaining distance per unit of frame time, so the strip slows as
    // it arrives. From offset 1 towards position 3, one unit moves it to 1.11.
    SlideOffsetC += (static_cast<float>(GetMaskedInt(&ListPosition)) - SlideOffsetC) * 0.055f * FrameTimeFloat();
}

const char* MaterialValue(float finish)
{
    // The finish moves in steps of 0.5, so 0 reads as matt, 0.5 as gloss and 1 as chrome.
    if (finish >= 1.0f)
        return "< > CHROME";
    return finish >= 0.5f ? "< > GLOSS" : "< > MATT";
}

const char* MaterialValueRu(float finish)
{
    if (finish >= 1.0f)
        return Cp1251Text("< > ХРОМ");
    return finish >= 0.5f ? Cp1251Text("< > ГЛЯНЕЦ") : Cp1251Text("< > МАТОВЫЙ");
}

} // namespace

bool IsTextVinylCategory(int category)
{
    // Categories 10 and 11 are the thin and bold fonts in kCategoryNames; their layers use the
    // Text field and have no picture grid.
    return category == 10 || category == 11;
}

bool IsTintableVinylCategory(int category)
{
    // Leaves 1, 2, 3, 6, 7, 10, 11 and 12. The pictures, flags and patterns in 4, 5, 8 and 9 take
    // no tint, and SkipsColourRows hides the sliders for them.
    return category >= 1 && category <= 12 && category != 4 && category != 5 && category != 8 && category != 9;
}

void PaintSliderColour(float hue, float brightness, float saturation, float rgb[3])
{
    float r = 1.0f, g = 1.0f, b = 1.0f;
    ConvertColorWheelToRgb(hue, brightness, saturation, &r, &g, &b);
    // Each channel is clamped after the conversion, so what is stored in the car and shown in the
    // swatch stays within 0 to 1.
    rgb[0] = Clamped(r, 0.0f, 1.0f);
    rgb[1] = Clamped(g, 0.0f, 1.0f);
    rgb[2] = Clamped(b, 0.0f, 1.0f);
}

int UsedVinylLayers(const CarRecord& record)
{
    // The first zero code ends the list, so a gap would hide the layers above it. Adding, moving,
    // duplicating and removing all keep the used slots together, and a full array returns
    // kVinylLayerCount.
    for (int i = 0; i < kVinylLayerCount; ++i)
        if (record.VinylLayers[i].VinylCode == 0)
            return i;
    return kVinylLayerCount;
}

void SelectVinylPictureOf(int layer)
{
    // A layer out of range is treated as code 0, which gives category 0 and index 0. Code 1008
    // gives category 1 and index 8.
    const int32_t code = layer >= 0 && layer < kVinylLayerCount ? ActiveCar.VinylLayers[layer].VinylCode : 0;
    VinylCategory = code / 1000;
    VinylPictureIndex = code % 1000;
}

bool AddVinylLayer(int k)
{
    // Only the first free slot is accepted, which keeps the used layers packed; with three layers
    // in use, k must be 3.
    if (k < 0 || k >= kVinylLayerCount || k != UsedVinylLayers(ActiveCar))
        return false;
    VinylLayer& layer = ActiveCar.VinylLayers[k];
    // The new layer starts where the one beneath it sits. For the first layer this refers to the
    // layer itself, so its position stays as it was.
    const VinylLayer& below = ActiveCar.VinylLayers[k > 0 ? k - 1 : k];
    layer.PositionX = below.PositionX;
    layer.PositionY = below.PositionY;
    // Category 1, picture 8. Any code other than zero is what makes the slot count as used, and
    // RunVinylLayersKeys sets the same picture in the globals.
    layer.VinylCode = 1008;
    layer.Scale = layer.StretchX = layer.StretchY = 1.0f;
    layer.Rotation = layer.Skew = 0.0f;
    layer.Hue = 1.0f;
    layer.Brightness = layer.Saturation = 0.0f;
    layer.Material = 0.5f;
    layer.GlassOverlay = 1.0f;
    return true;
}

bool MoveVinylLayer(int k, int to)
{
    const int n = UsedVinylLayers(ActiveCar);
    // Both places must be used and next to each other. A larger jump done as one swap would also
    // displace the layer at the far end, changing more than one step of the order.
    if (k < 0 || to < 0 || k >= n || to >= n || std::abs(k - to) != 1)
        return false;
    SwapLayerSlots(k, to);
    return true;
}

bool DuplicateVinylLayer(int k)
{
    const int n = UsedVinylLayers(ActiveCar);
    if (k < 0 || k >= kVinylPaletteDepth || k >= n || n >= kVinylLayerCount)
        return false;
    // The free slot's picture object travels down to the copy, so no texture is orphaned.
    for (int i = n; i > k + 1; --i)
        SwapLayerSlots(i, i - 1);
    ActiveCar.VinylLayers[k + 1] = ActiveCar.VinylLayers[k];
    // Only the record is copied, not the picture, so the texture object in this slot does not hold
    // the copy's picture. The id −1 marks that, as ReleasePaintSources does after a release.
    VinylTextureIds[0][k + 1] = -1;
    return true;
}

bool RemoveVinylLayer(int k)
{
    const int n = UsedVinylLayers(ActiveCar);
    if (k < 0 || k >= n)
        return false;
    // Swaps the removed layer up to the last used slot. With four layers and k = 1, slots 1 and 2
    // swap, then 2 and 3, so the others keep their order and no texture object is lost.
    for (int i = k; i < n - 1; ++i)
        SwapLayerSlots(i, i + 1);
    VinylLayer& freed = ActiveCar.VinylLayers[n - 1];
    // The zero code frees the slot. The text is wiped as well because AddVinylLayer does not touch
    // it, and a new text layer would otherwise start with the old words.
    freed.VinylCode = 0;
    std::memset(freed.Text, 0, sizeof freed.Text);
    return true;
}

bool TypeVinylText(uint8_t c)
{
    // Codes from 192 up are the Cyrillic letters А to я in code page 1251.
    const bool accepted = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192 ||
                          std::strchr("?!()*+-.:;,_@ ", c) != nullptr || c == kKeyBackspace;
    // strchr also finds the closing zero of its string, so a zero character passes the test above
    // and has to be turned away here.
    if (!accepted || c == 0)
        return false;
    char* text = EditedLayer().Text;
    const int length = static_cast<int>(strnlen(text, sizeof EditedLayer().Text));
    if (c == kKeyBackspace) {
        // On an empty text this starts from 0 and clears an already empty buffer, so BACKSPACE is
        // harmless there.
        const int from = std::max(length - 1, 0);
        std::memset(text + from, 0, sizeof EditedLayer().Text - from);
    } else if (length < kTextLimit) {
        text[length] = static_cast<char>(c);
        text[length + 1] = 0;
    }
    PlayNavigationSound(0);
    MarkPaintDirty();
    return true;
}

PickerEntry PickerEntryForPicture(int32_t category, int32_t index)
{
    // The category is checked first, so the table of last indices is read only for 1 to 12. A
    // picture that does not exist leads to the start of the picker.
    if (category < 1 || category > 12 || index < 0 || index > VinylPictureLastIndex[category])
        return {0, 0, 0};
    // The strip counts from 0 and row 0 is the strip itself, hence the −1 and +1. Picture 19 of
    // category 3 gives strip place 2, grid row 3 and column 3.
    return {category - 1, index / 8 + 1, index % 8};
}

// ---- 51: paint ----

void RunPaintKeys()
{
    ItemMap map;
    for (int row = 0; row <= 8; ++row)
        map.SetLive(row, 0);
    // The row is read before UP and DOWN are handled, so the key actions below use the row the
    // frame began with.
    const int row = SelectedRow;
    if (row >= 0 && row <= 3) {
        if (PressedDirection() != 0) {
            // A zone is a switch, so LEFT and RIGHT both flip it.
            PaintZoneSelected[row] = PaintZoneSelected[row] ? 0 : 1;
            PlayNavigationSound(1);
        }
    } else if (row >= 4 && row <= 6) {
        float* slider[3] = {&PaintHue, &PaintBrightness, &PaintSaturation};
        // HeldDirection gives +1 for LEFT, and the minus sign makes RIGHT raise the slider. At
        // 0.005 per unit of frame time the full range takes 200 units.
        const int direction = -HeldDirection();
        if (direction != 0)
            *slider[row - 4] = Clamped(*slider[row - 4] + 0.005f * FrameTimeFloat() * direction, 0.0f, 1.0f);
    } else if (row == 7) {
        const int direction = PressedDirection();
        if (direction != 0)
            PaintFinish = Clamped(PaintFinish + 0.5f * direction, 0.0f, 1.0f);
    }
    if (Settled(kKeyUp))
        StepUp(map);
    if (Settled(kKeyDown))
        Drop(map, true);
    if (SettledLoaded(kKeyEnter)) {
        if (row >= 0 && row <= 3) {
            PaintZoneSelected[row] = PaintZoneSelected[row] ? 0 : 1;
            // After the last zone ENTER goes on to the hue slider, so repeated presses lead down
            // the page to the purchase row.
            if (row == 3)
                SelectedRow = 4;
            PlayNavigationSound(2);
        } else if (row >= 4 && row <= 7) {
            SelectedRow = row + 1;
            PlayNavigationSound(2);
        } else if (row == 8) {
            AskToBuy(kPaintJobPrice, ScreenPaint, SelectedColumn);
        }
    }
    if (SettledLoaded(kKeyEscape)) {
        // Leaving without buying drops the preview by copying the saved car over the edited one.
        CopyCarRecord(ActiveCar, StoredCar());
        GoWithEntry(ScreenModification, 0, 0, EntryScroll);
        PlayNavigationSound(4);
    }
}

void CommitPaint()
{
    // ESCAPE has just restored the saved car and asked for another screen. Without this test the
    // last frame would write the slider colour over the restored car.
    if (TargetScreen.load(std::memory_order_acquire) != CurrentScreen.load(std::memory_order_acquire))
        return;
    float rgb[3];
    PaintSliderColour(PaintHue, PaintBrightness, PaintSaturation, rgb);
    for (int zone = 0; zone < kPaintZoneCount; ++zone) {
        if (!PaintZoneSelected[zone])
            continue;
        for (int c = 0; c < 3; ++c)
            ActiveCar.ZoneColor[zone][c] = rgb[c];
        // The slider positions are stored beside the RGB result, so a zone keeps both forms of the
        // same colour and the two must be written together.
        ActiveCar.ZoneColorWheel[zone][0] = PaintHue;
        ActiveCar.ZoneColorWheel[zone][1] = PaintBrightness;
        ActiveCar.ZoneColorWheel[zone][2] = PaintSaturation;
        ActiveCar.ZoneMaterial[zone] = PaintFinish;
    }
}

// ---- 53: the layers workshop ----

void RunVinylLayersKeys()
{
    const int n = UsedVinylLayers(ActiveCar);
    // ListCount is the number of the last place, not a count. With three layers the places are 0
    // to 3, and place 3 is the ADD card; the cap keeps the strip within kVinylPaletteDepth.
    SetMaskedInt(&ListCount, std::min(n, kVinylPaletteDepth));
    FallListAnimations(kPickerAnimCount);
    ItemMap map;
    map.SetLive(0, 0);
    for (int row = 1; row <= 2; ++row)
        for (int column = 0; column <= 2; ++column)
            map.SetLive(row, column);
    if (RunListRow(SelectedRow == 0, kNeedNoBox)) {
        // The selected layer and its picture follow the strip. The placing screen writes that
        // picture back into the layer, so a stale choice would replace the layer's own picture.
        SelectedVinylLayer = GetMaskedInt(&ListPosition);
        SelectVinylPictureOf(SelectedVinylLayer);
        MarkPaintDirty();
    }
    if (SelectedRow > 0) {
        if (Settled(kKeyLeft))
            StepLeft(map);
        if (Settled(kKeyRight))
            StepRight(map);
    }
    if (Settled(kKeyUp))
        StepUpToTheStrip();
    if (Settled(kKeyDown))
        Drop(map, false);
    // On the publish card ENTER is not even tested here, since the && below stops before
    // SettledLoaded.
    const bool publish = SelectedRow == 1 && SelectedColumn == 2;
    if (!publish && SettledLoaded(kKeyEnter)) {
        const int k = SelectedLayer();
        bool changed = false;
        int selected = k;
        // The code is row * 10 + column, so 21 is row 2, column 1, the remove card. It has to
        // agree with the buttons table in DrawVinylLayersScreen.
        switch (SelectedRow * 10 + SelectedColumn) {
        case 0:
            if (k < n) {
                GoWithEntry(ScreenVinylEdit, 0, 0, k);
            } else if (AddVinylLayer(k)) {
                // Matches the code 1008 given by AddVinylLayer, so leaving the picker without a
                // choice keeps a real picture on the new layer.
                VinylCategory = 1;
                VinylPictureIndex = 8;
                MarkPaintDirty();
                GoWithEntry(ScreenVinylPicker, 0, 0, 0);
            }
            break;
        // MOVE UP goes to the higher slot number. The new selection counts only if the move
        // succeeded, so at the end of the list the selection stays.
        case 10: changed = MoveVinylLayer(k, k + 1); selected = k + 1; break;
        case 20: changed = MoveVinylLayer(k, k - 1); selected = k - 1; break;
        case 11:
            changed = DuplicateVinylLayer(k);
            selected = k + 1;
            // Returns the player to the strip, where the copy is now the selected card.
            if (changed)
                SelectedRow = SelectedColumn = 0;
            break;
        // The selection stays at k, where the next layer has moved in. If the last layer was
        // removed, k is now the first free place.
        case 21: changed = RemoveVinylLayer(k); break;
        case 22:
            SetMaskedInt(&PurchaseCreditPrice, 0);
            AskToBuy(kVinylDesignPrice, ScreenVinylLayers, 0);
            break;
        default: break;
        }
        if (changed) {
            SelectedVinylLayer = selected;
            // The list position has to move with the selected layer, or the strip would highlight
            // a different card from the one the buttons act on.
            SetMaskedInt(&ListPosition, selected);
            SelectVinylPictureOf(selected);
            MarkPaintDirty();
        }
        // AskToBuy has already played its own sound for the purchase card.
        if (SelectedRow * 10 + SelectedColumn != 22)
            PlayNavigationSound(2);
    }
    if (SettledLoaded(kKeyEscape)) {
        MessageBoxHover = 0;
        // ESCAPE only opens box 36; this function does not leave the screen itself.
        MessageBoxRequest = 36;
        PlayNavigationSound(3);
    }
    NoticeId = 13;
    // The timer is refilled every frame, so the notice lasts as long as the screen's keys keep
    // running.
    NoticeTimer = 1.0f;
}

// ---- 531: placing and colouring ----

namespace {

bool SkipsColourRows()
{
    // Category 0 and numbers above 12 do not skip the colour rows; only the known categories
    // without a tint do.
    return !IsTintableVinylCategory(VinylCategory) && VinylCategory >= 1 && VinylCategory <= 12;
}

void RunHeldEditRow(VinylLayer& layer, int row, int direction)
{
    // d is +1 for LEFT, so LEFT raises the two positions and lowers the other values. The pulse p
    // speeds up rows 1 to 7 the longer the key is held; the colour rows leave it out and move at a
    // steady rate.
    const float p = UiPulse, dt = FrameTimeFloat(), d = static_cast<float>(direction);
    switch (row) {
    case 1: layer.PositionX = Clamped(layer.PositionX + 0.5f * p * dt * d, -1000.0f, 1000.0f); break;
    case 2: layer.PositionY = Clamped(layer.PositionY + 0.5f * p * dt * d, -1000.0f, 1000.0f); break;
    case 3: layer.Scale = Clamped(layer.Scale - 0.005f * p * dt * d, 0.1f, 5.0f); break;
    case 4:
        layer.Rotation -= 0.25f * p * dt * d;
        // The angle wraps instead of stopping: with p and dt at 1, LEFT takes 0.1 to −0.15, which
        // becomes 359.85.
        if (layer.Rotation < 0.0f)
            layer.Rotation += 360.0f;
        if (layer.Rotation > 360.0f)
            layer.Rotation -= 360.0f;
        break;
    case 5: layer.Skew = Clamped(layer.Skew - 0.005f * p * dt * d, -2.0f, 2.0f); break;
    case 6:
    case 7: {
        float& stretch = row == 6 ? layer.StretchX : layer.StretchY;
        stretch -= 0.003f * p * dt * d;
        // Values near zero would flatten the layer, so the stretch jumps across the gap and the
        // layer flips. With p and dt at 1, LEFT takes 0.1 to 0.097 and then to −0.1; RIGHT brings
        // it back the same way.
        if (stretch > -0.1f && stretch < 0.1f)
            stretch = direction > 0 ? -0.1f : 0.1f;
        stretch = Clamped(stretch, -5.0f, 5.0f);
        break;
    }
    case 10: layer.Hue = Clamped(layer.Hue - 0.005f * dt * d, 0.0f, 1.0f); break;
    case 11: layer.Brightness = Clamped(layer.Brightness - 0.005f * dt * d, 0.0f, 1.0f); break;
    case 12: layer.Saturation = Clamped(layer.Saturation - 0.005f * dt * d, 0.0f, 1.0f); break;
    default: return;
    }
    MarkPaintDirty();
}

void RunPressedEditRow(VinylLayer& layer, int row, int direction)
{
    if (row == 8) {
        // Held as an int because the field is an unsigned byte: LEFT on mode 0 has to reach −1
        // before it wraps to 2.
        int mode = layer.ReflectMode + direction;
        if (mode < 0)
            mode = 2;
        if (mode > 2)
            mode = 0;
        layer.ReflectMode = static_cast<uint8_t>(mode);
    } else if (row == kGlassRow) {
        layer.GlassOverlay = layer.GlassOverlay == 1.0f ? 0.0f : 1.0f;
    } else if (row == kEditMaterialRow) {
        // Steps through 0, 0.5 and 1 and wraps at both ends: 1 plus 0.5 gives 1.5, which becomes
        // 0.
        layer.Material += 0.5f * static_cast<float>(direction);
        if (layer.Material < 0.0f)
            layer.Material = 1.0f;
        if (layer.Material > 1.0f)
            layer.Material = 0.0f;
    } else {
        return;
    }
    MarkPaintDirty();
}

} // namespace

void RunVinylEditKeys()
{
    VinylLayer& layer = EditedLayer();
    const int row = SelectedRow;
    // Rows 1 to 7 and 10 to 12 change while a key is held; rows 8, 9 and 13 change once per press.
    const bool heldRow = (row >= 1 && row <= 7) || (row >= kEditHueRow && row <= 12);
    const int held = heldRow ? HeldDirection() : 0;
    if (held == 0) {
        // Letting go, or moving to a row that is not held, resets the speed, so the next hold
        // starts slowly and allows fine placing.
        UiPulse = 0.0f;
        UiPhase = 0.75f;
    } else {
        if (row <= 7)
            UiPulse = std::min(UiPulse + 0.015f * FrameTimeFloat(), 5.0f);
        RunHeldEditRow(layer, row, held);
    }
    if (row == 8 || row == kGlassRow || row == kEditMaterialRow) {
        if (const int direction = PressedDirection(); direction != 0)
            RunPressedEditRow(layer, row, direction);
    }
    const bool skip = SkipsColourRows();
    if (Settled(kKeyUp)) {
        if (row > 0) {
            // Rows 10 to 12 are not drawn for pictures without a tint, so UP from 13 lands on 9
            // and DOWN from 9 lands on 13.
            SelectedRow = skip && row - 1 >= kEditHueRow && row - 1 <= 12 ? kGlassRow : row - 1;
            PlayNavigationSound(1);
        } else {
            PlayNavigationSound(0);
        }
    }
    if (Settled(kKeyDown)) {
        if (row < kEditRows - 1) {
            SelectedRow = skip && row + 1 >= kEditHueRow && row + 1 <= 12 ? kEditMaterialRow : row + 1;
            SelectedColumn = 0;
            PlayNavigationSound(1);
        } else {
            PlayNavigationSound(0);
        }
    }
    if (SelectedRow == 0 && SettledLoaded(kKeyEnter)) {
        // Opens the picker on the layer's present picture, so its category and grid cell are
        // already selected.
        const PickerEntry entry = PickerEntryForPicture(VinylCategory, VinylPictureIndex);
        GoWithEntry(ScreenVinylPicker, entry.Row, entry.Column, entry.Scroll);
        PlayNavigationSound(2);
    }
    if (SettledLoaded(kKeyEscape)) {
        GoWithEntry(ScreenVinylLayers, 0, 0, SelectedLayer());
        PlayNavigationSound(4);
    }
    // Runs each frame, and it is how a choice made in the picker reaches the layer. The two
    // globals must already describe this layer when the screen opens; a pair of zeros would mark
    // the slot as free.
    layer.VinylCode = VinylCategory * 1000 + VinylPictureIndex;
    NoticeId = 13;
    NoticeTimer = 1.0f;
}

// ---- 532: the picker ----

void RunVinylPickerKeys()
{
    // Again the number of the last place: twelve categories fill places 0 to 11.
    SetMaskedInt(&ListCount, 11);
    FallListAnimations(kPickerAnimCount);
    if (RunListRow(SelectedRow == 0, kNeedNoBox))
        SelectedColumn = 0;
    // The strip counts from 0 and categories from 1, so place 9 is category 10, the thin font. The
    // clamp keeps the table lookup below in range.
    const int category = std::clamp(GetMaskedInt(&ListPosition), 0, 11) + 1;
    const int last = VinylPictureLastIndex[category];
    const bool text = IsTextVinylCategory(category);
    const int row = SelectedRow;
    // A text category has a single row without columns, so LEFT and RIGHT do nothing there.
    if (row > 0 && !text) {
        if (Settled(kKeyLeft)) {
            if (SelectedColumn > 0) {
                SelectedColumn -= 1;
                PlayNavigationSound(1);
            } else {
                PlayNavigationSound(0);
            }
        }
        if (Settled(kKeyRight)) {
            // The last grid row may be partly filled. With a last index of 10, row 2 ends at
            // column 2, since (2 − 1) * 8 + 2 is 10.
            if ((row - 1) * 8 + SelectedColumn < last && SelectedColumn < 7) {
                SelectedColumn += 1;
                PlayNavigationSound(1);
            } else {
                PlayNavigationSound(0);
            }
        }
    }
    if (Settled(kKeyUp))
        StepUpToTheStrip();
    if (Settled(kKeyDown)) {
        // row * 8 is the first picture of the next grid row, so DOWN is allowed only if that
        // picture exists. With a last index of 10, row 1 passes with 8 and row 2 stops with 16.
        const bool down = text ? row == 0 : row * 8 <= last;
        if (down) {
            SelectedRow += 1;
            if (!text && (SelectedRow - 1) * 8 + SelectedColumn > last)
                SelectedColumn = last % 8;
            PlayNavigationSound(1);
        } else {
            PlayNavigationSound(0);
        }
    }
    if (SettledLoaded(kKeyEnter)) {
        // On the strip no picture is selected, so ENTER goes back with the earlier choice
        // unchanged. In the grid, row 2 and column 3 give picture 11.
        if (SelectedRow != 0) {
            VinylCategory = category;
            VinylPictureIndex = text ? 0 : (SelectedRow - 1) * 8 + SelectedColumn;
            MarkPaintDirty();
        }
        GoWithEntry(ScreenVinylEdit, 0, 0, 0);
        PlayNavigationSound(2);
    }
    if (SettledLoaded(kKeyEscape)) {
        // The globals are left alone, so the layer keeps the picture it had when the picker
        // opened.
        GoWithEntry(ScreenVinylEdit, 0, 0, 0);
        PlayNavigationSound(2);
    }
}

void RunVinylTextEntry()
{
    const int position = GetMaskedInt(&ListPosition);
    // Places 9 and 10 are the two font categories, and typing counts only on their text row.
    if (SelectedRow != 1 || (position != 9 && position != 10) || !CharTyped)
        return;
    if (TypeVinylText(static_cast<uint8_t>(TypedChar & 0xFF)))
        CharTyped = 0;
}

// ---- drawing ----

namespace {

// The three colour sliders with their swatch, at origin, for the rows firstRow … firstRow + 2.
void DrawColourSliders(float x, float y, int firstRow, float hue, float brightness, float saturation)
{
    const float fade = FadeEase;
    const auto& h = ItemHighlight;
    // The three highlights are added and capped at 1, so the card stays lifted while the selection
    // passes from one slider to the next.
    const float a = std::min(1.0f, h[firstRow][0] + h[firstRow + 1][0] + h[firstRow + 2][0]);
    BeginCardLift(x, y, a);
    const float values[3] = {hue, brightness, saturation};
    static const char* const kEnglish[3] = {"HUE", "BRIGHTNESS", "SATURATION"};
    static const char* const kRussian[3] = {"ТОН", "ЯРКОСТЬ", "НАСЫЩЕННОСТЬ"};
    const float offsets[3] = {41.5f, 26.5f, 11.5f};
    // The hue picks a step of the wheel for the right end of the saturation bar: 0.5 gives step 44
    // and 1 gives step 89. The clamp covers values out of range.
    const auto& hueColour = ColorWheelSteps[std::clamp(static_cast<int>(89.0f * hue), 0, kColorWheelSteps - 1)];
    for (int i = 0; i < 3; ++i) {
        const float level = h[firstRow + i][0] * fade;
        const float v = values[i];
        glPushMatrix();
        glTranslatef(0.0f, offsets[i], 0.0f);
        BindBaseTexture(kPlainWhiteTexture);
        DrawFlatQuad(-104.0f, -7.5f, 104.0f, 7.5f, Shifted(ColorWhite, 0.0f), level);
        DrawGradientQuad(-104.0f, -7.5f, -101.0f, 7.5f, Shifted(ColorAccent, -0.02f), level,
                         Shifted(ColorAccent, 0.02f), level);
        glBegin(GL_QUADS);
        if (i == 0) {
            for (int d = 0; d < kColorWheelSteps; ++d) {
                const auto& c = ColorWheelSteps[d];
                const float x0 = -45.0f + 1.1111f * static_cast<float>(d);
                glColor4f(c[0], c[1], c[2], fade);
                glVertex2f(x0, -7.5f);
                glVertex2f(x0 + 1.1111f, -7.5f);
                glVertex2f(x0 + 1.1111f, 7.5f);
                glVertex2f(x0, 7.5f);
            }
        } else {
            // The brightness bar runs from black to white, the saturation bar from white to the
            // chosen hue. Each glColor4f holds for the vertices after it, so the colour is set
            // again when the outline returns to the left side.
            const float left = i == 1 ? 0.0f : 1.0f;
            glColor4f(left, left, left, fade);
            glVertex2f(-45.0f, -7.5f);
            if (i == 1)
                glColor4f(1.0f, 1.0f, 1.0f, fade);
            else
                glColor4f(hueColour[0], hueColour[1], hueColour[2], fade);
            glVertex2f(55.0f, -7.5f);
            glVertex2f(55.0f, 7.5f);
            glColor4f(left, left, left, fade);
            glVertex2f(-45.0f, 7.5f);
        }
        glEnd();
        // The travel is shorter than the bar so the knob, 4 units to each side, stays inside it: 0
        // puts its centre at −41 and 1 at 51, while the bar spans −45 to 55.
        const float knob = 92.0f * v - 41.0f;
        // The thin line stops one unit short of the knob on each side. The clamps shrink a piece
        // to zero length at the ends, where it would otherwise start outside the bar.
        const float leftEnd = std::clamp(92.0f * v - 46.0f, -45.0f, 55.0f);
        const float rightStart = std::clamp(92.0f * v - 36.0f, -45.0f, 55.0f);
        DrawFlatQuad(-45.0f, -1.0f, leftEnd, 0.0f, Shifted(ColorWhite, 0.0f), fade);
        DrawFlatQuad(rightStart, -1.0f, 55.0f, 0.0f, Shifted(ColorWhite, 0.0f), fade);
        DrawFlatQuad(knob - 4.0f, -4.0f, knob + 4.0f, 4.0f, Shifted(ColorWhite, 0.0f), fade);
        PrintText(-98.0f, 0.0f, 0, fade, 1, 0.75f, false, 0, "%s", InLanguage(Cp1251Text(kRussian[i]), kEnglish[i]));
        PrintText(98.0f, 0.0f, 0, fade, 2, 0.75f, false, 2, "< > %s^", FormatFloat0(100.0f * v).c_str());
        glPopMatrix();
    }
    float rgb[3];
    // The swatch uses the same conversion as CommitPaint, so it shows the colour the zones
    // receive.
    PaintSliderColour(hue, brightness, saturation, rgb);
    BindBaseTexture(kPlainWhiteTexture);
    glPushMatrix();
    glTranslatef(0.0f, -21.0f, 0.0f);
    DrawFlatQuad(-95.0f, -20.0f, 50.0f, 20.0f, Shade{rgb[0], rgb[1], rgb[2]}, fade);
    glPopMatrix();
    EndCardLift();
}

const char* YesNo(bool yes)
{
    return yes ? "< > YES" : "< > NO";
}

const char* YesNoRu(bool yes)
{
    return yes ? Cp1251Text("< > ДА") : Cp1251Text("< > НЕТ");
}

} // namespace

void DrawPaintScreen()
{
    RunPaintKeys();
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ПОКРАСКА"), Cp1251Text("ЦВЕТ КУЗОВА"), Cp1251Text("И ДИСКОВ"), "PAINT",
                     "COLORING BODY", "& RIMS");
    glEnable(GL_DEPTH_TEST);
    const auto& h = ItemHighlight;
    // Any of the four zone rows lights the whole card; the cap keeps the sum from passing 1 while
    // one highlight fades out and another fades in.
    const float zones = std::min(1.0f, h[0][0] + h[1][0] + h[2][0] + h[3][0]);
    DrawPictureCard(-200.0f, 50.0f, 210.0f, 100.0f, Cp1251Text("ЗОНЫ"), Cp1251Text("ВЫБОР"), "ZONES", "SELECT", zones,
                    -1);
    static const char* const kZones[4] = {"BODY", "FRONT RIMS", "REAR RIMS", "BRAKES"};
    static const char* const kZonesRu[4] = {"КУЗОВ", "ПЕРЕДНИЕ ДИСКИ", "ЗАДНИЕ ДИСКИ", "ТОРМОЗА"};
    const float offsets[4] = {41.5f, 26.5f, 11.5f, -3.5f};
    for (int z = 0; z < 4; ++z)
        DrawOptionRow(-200.0f, 49.0f, 210.0f, 15.0f, offsets[z], Cp1251Text(kZonesRu[z]),
                      YesNoRu(PaintZoneSelected[z]), kZones[z], YesNo(PaintZoneSelected[z]), h[z][0], zones);
    const float colour = std::min(1.0f, h[4][0] + h[5][0] + h[6][0]);
    DrawPictureCard(-200.0f, -50.0f, 210.0f, 100.0f, Cp1251Text("ЦВЕТ"), Cp1251Text("ВЫБОР"), "COLOR", "SELECT",
                    colour, -1);
    DrawColourSliders(-200.0f, -51.0f, 4, PaintHue, PaintBrightness, PaintSaturation);
    DrawPictureCard(-200.0f, -116.666f, 210.0f, 33.333f, MaterialValueRu(PaintFinish), Cp1251Text("МАТЕРИАЛ"),
                    MaterialValue(PaintFinish), "MATERIAL", h[7][0], -1);
    // The price here is plain text, while the charge comes from kPaintJobPrice, so the two must be
    // changed together.
    DrawPictureCard(-200.0f, -150.0f, 210.0f, 33.333f, Cp1251Text("КУПИТЬ"), "$5,000", "BUY NOW", "$5,000", h[8][0],
                    -1);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
    // Comes after the keys, so this frame's slider values reach the car and a requested exit has
    // already been noted.
    CommitPaint();
}

namespace {

void DrawLayerThumbnail(const VinylLayer& layer, int i)
{
    const int category = layer.VinylCode / 1000;
    const float fade = FadeEase;
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    if (IsTintableVinylCategory(category)) {
        // The shared picked colour is set to white before the conversion writes into it, so
        // nothing from an earlier pick is left over.
        PickedColor[0] = PickedColor[1] = PickedColor[2] = 1.0f;
        ConvertColorWheelToRgb(layer.Hue, layer.Brightness, layer.Saturation, &PickedColor[0], &PickedColor[1],
                               &PickedColor[2]);
        std::copy(PickedColor, PickedColor + 3, rgb);
    }
    if (IsTextVinylCategory(category)) {
        // A text layer is shown as a single letter T in its font. The override colours the print
        // and must be switched off afterwards, or the layer label below would take the tint too.
        TextColorOverride = 1;
        TextOverrideColor[0] = rgb[0];
        TextOverrideColor[1] = rgb[1];
        TextOverrideColor[2] = rgb[2];
        TextOverrideColor[3] = fade;
        PrintText(0.0f, -10.0f, 1, fade, category == 10 ? 1 : 2, 3.25f, false, 1, "T");
        TextColorOverride = 0;
    } else if (VinylTextures[0][i].GlName != 0) {
        glBindTexture(GL_TEXTURE_2D, VinylTextures[0][i].GlName);
        glColor4f(rgb[0], rgb[1], rgb[2], fade);
        DrawTexturedQuad(-40.0f, -50.0f, 40.0f, 30.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    PrintText(0.0f, 45.0f, 0, fade, 1, 1.15f, false, 1, "%s %1i", Language == 0 ? Cp1251Text("СЛОЙ") : "LAYER", i + 1);
}

void DrawStripCard(int i, int n, float s)
{
    const float a = ListItemAnim[i];
    // Cards are 100 units apart and placed relative to the eased offset: with s at 2, card 3
    // stands at x = 100.
    const float x = 100.0f * (static_cast<float>(i) - s), y = -15.0f;
    const CardPlates plates = CardPlateExtents(100.0f, 120.0f);
    BeginCardFrame(x, y, a);
    DrawCardPlates(x, y, plates, a);
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(kPlainWhiteTexture);
    DrawGradientQuad(-plates.InnerX, -plates.InnerY, plates.InnerX, 0.0f, Shifted(ColorWhite, 0.0f), 0.25f * FadeEase,
                     Shifted(ColorWhite, 0.0f), 0.0f);
    const float strip = ItemHighlight[0][0] * a * FadeEase;
    DrawGradientQuad(-plates.InnerX, -plates.InnerY, plates.InnerX, -plates.InnerY + 3.0f, Shifted(ColorAccent, -0.02f),
                     strip, Shifted(ColorAccent, 0.02f), strip);
    // Places below n show a layer; the place after the last layer is the card that adds a new one.
    if (i < n) {
        DrawLayerThumbnail(ActiveCar.VinylLayers[i], i);
    } else {
        const float fade = FadeEase;
        PrintText(0.0f, 12.0f, 0, fade, 1, 1.15f, false, 1, "%s", InLanguage(Cp1251Text("ДОБАВИТЬ"), "ADD"));
        PrintText(0.0f, 0.0f, 0, fade, 3, 1.15f, false, 1, "%s", InLanguage(Cp1251Text("НОВЫЙ"), "NEW"));
        PrintText(0.0f, -12.0f, 0, fade, 1, 1.15f, false, 1, "%s", InLanguage(Cp1251Text("СЛОЙ"), "LAYER"));
    }
    EndCardFrame(x, y, a);
}

// The strip track and its marker at height y for a list of last + 1 places.
void DrawStripTrack(float y, int last)
{
    const float s = SlideOffsetC;
    DrawPictureCard(0.0f, y, 600.0f, 6.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    // The divisor is at least 1, so a strip with a single place does not divide by zero. The
    // marker's centre runs from −270 to 270, and its half width of 30 keeps it on the 600 wide
    // track; with last at 4 and s at 1 it stands at −135.
    const float centre = -270.0f + 540.0f * s / static_cast<float>(std::max(last, 1));
    BindBaseTexture(kPlainWhiteTexture);
    const float fade = FadeEase;
    DrawGradientQuad(centre - 30.0f, y - 2.0f, centre + 30.0f, y + 2.0f, Shifted(ColorWhite, -0.02f), fade,
                     Shifted(ColorWhite, 0.02f), fade);
    const float lit = ItemHighlight[0][0] * fade;
    DrawGradientQuad(centre - 30.0f, y - 2.0f, centre + 30.0f, y + 2.0f, Shifted(ColorAccent, -0.02f), lit,
                     Shifted(ColorAccent, 0.02f), lit);
}

} // namespace

void DrawVinylLayersScreen()
{
    // The keys set ListCount and lower the card animations, so they must run before the strip is
    // eased, raised and drawn.
    RunVinylLayersKeys();
    EaseStrip();
    const int n = UsedVinylLayers(ActiveCar);
    const int last = GetMaskedInt(&ListCount);
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ВИНИЛЫ"), Cp1251Text("МАСТЕРСКАЯ"), Cp1251Text("СЛОЁВ"), "VINYLS", "LAYERS",
                     "WORKSHOP");
    glEnable(GL_DEPTH_TEST);
    DrawStripTrack(-90.0f, last);
    RaiseListAnimation(GetMaskedInt(&ListPosition));
    const float s = SlideOffsetC;
    // Walks from right to left over a window around the offset, so a long list costs no more to
    // draw than the cards near the view. Places outside the list are skipped.
    for (int i = static_cast<int>(std::floor(s + 8.0f)); i >= s - 7.0f; --i)
        if (i >= 0 && i <= last)
            DrawStripCard(i, n, s);
    struct Button {
        int Row, Column;
        const char *Upper, *Lower, *UpperRu, *LowerRu;
    };
    // Row and column are the selection that lights the button and the code RunVinylLayersKeys acts
    // on, so moving a button means changing both. The price text must likewise agree with
    // kVinylDesignPrice.
    const Button buttons[6] = {
        {1, 0, nullptr, "MOVE UP", nullptr, "ВЫШЕ"},
        {2, 0, nullptr, "MOVE DOWN", nullptr, "НИЖЕ"},
        {1, 1, nullptr, "DUPLICATE", nullptr, "КОПИРОВАТЬ"},
        {2, 1, nullptr, "REMOVE LAYER", nullptr, "УДАЛИТЬ СЛОЙ"},
        {1, 2, nullptr, "PUBLISH ONLINE", nullptr, "ОПУБЛИКОВАТЬ"},
        {2, 2, "BUY FOR", "$10,000", "КУПИТЬ ЗА", "$10,000"},
    };
    for (const Button& b : buttons)
        DrawPictureCard(-200.0f + 200.0f * static_cast<float>(b.Column), b.Row == 1 ? -116.666f : -150.0f, 200.0f,
                        33.333f, b.UpperRu ? Cp1251Text(b.UpperRu) : nullptr, Cp1251Text(b.LowerRu), b.Upper, b.Lower,
                        ItemHighlight[b.Row][b.Column], -1);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

void DrawVinylEditScreen()
{
    RunVinylEditKeys();
    const VinylLayer& layer = EditedLayer();
    const auto& h = ItemHighlight;
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ВИНИЛЫ"), Cp1251Text("РАЗМЕЩЕНИЕ"), Cp1251Text("И ЦВЕТ"), "VINYLS", "PLACING",
                     "& COLORING");
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(-200.0f, 111.666f, 210.0f, 33.333f, Cp1251Text("НАЖМИТЕ ENTER"), Cp1251Text("ВЫБРАТЬ ВИНИЛ"),
                    "PRESS ENTER TO CHANGE", "SELECT VINYL", h[0][0], -1);
    float place = 0.0f;
    for (int row = 1; row <= kGlassRow; ++row)
        place += h[row][0];
    place = std::min(1.0f, place);
    DrawPictureCard(-200.0f, 15.0f, 210.0f, 160.0f, nullptr, Cp1251Text("МЕСТО И РАЗМЕР"), nullptr,
                    "SELECT PLACE & SIZE", place, -1);
    // 0xB0 is the degree sign in code page 1251, written as a byte because this string does not
    // pass through Cp1251Text.
    const char deg[2] = {'\xB0', 0};
    // The strings are kept in an array because the rows below use their c_str pointers, which must
    // stay valid until the row is drawn.
    const std::string values[7] = {
        FormatFloat0(layer.PositionX),
        FormatFloat0(layer.PositionY),
        FormatFloat0(100.0f * layer.Scale) + "^",
        FormatFloat0(layer.Rotation) + deg,
        FormatFloat0(100.0f * layer.Skew) + "^",
        FormatFloat0(100.0f * layer.StretchX) + "^",
        FormatFloat0(100.0f * layer.StretchY) + "^",
    };
    static const char* const kLabels[9] = {"POSITION X", "POSITION Y", "SCALE", "ROTATE", "SKEW",
                                           "STRETCH AND FLIP X", "STRETCH AND FLIP Y", "REFLECT LAYER",
                                           "OVERLAY ON GLASS"};
    static const char* const kLabelsRu[9] = {"ПОЗИЦИЯ X", "ПОЗИЦИЯ Y", "РАЗМЕР", "ПОВОРОТ", "НАКЛОН",
                                             "РАСТЯНУТЬ X", "РАСТЯНУТЬ Y", "ОТРАЗИТЬ СЛОЙ", "НА СТЁКЛАХ"};
    static const char* const kReflect[3] = {"< > NO", "< > REFLECT", "< > REFLECT AND FLIP"};
    static const char* const kReflectRu[3] = {"< > НЕТ", "< > ОТРАЗИТЬ", "< > ОТРАЗИТЬ И ПЕРЕВЕРНУТЬ"};
    // A stored mode above 2 would read past the label tables, so it is shown as NO.
    const int reflect = layer.ReflectMode <= 2 ? layer.ReflectMode : 0;
    for (int row = 1; row <= kGlassRow; ++row) {
        const char* value = nullptr;
        const char* valueRu = nullptr;
        if (row <= 7) {
            value = valueRu = values[row - 1].c_str();
        } else if (row == 8) {
            value = kReflect[reflect];
            valueRu = Cp1251Text(kReflectRu[reflect]);
        } else {
            value = YesNo(layer.GlassOverlay == 1.0f);
            valueRu = YesNoRu(layer.GlassOverlay == 1.0f);
        }
        // Rows are 15 units apart, from 71.5 for row 1 down to −48.5 for row 9.
        DrawOptionRow(-200.0f, 14.0f, 210.0f, 15.0f, 71.5f - 15.0f * static_cast<float>(row - 1),
                      Cp1251Text(kLabelsRu[row - 1]), valueRu, kLabels[row - 1], value, h[row][0], place);
    }
    const bool colour = !SkipsColourRows();
    if (colour) {
        DrawPictureCard(-200.0f, -115.0f, 210.0f, 100.0f, nullptr, Cp1251Text("ЦВЕТ"), nullptr, "COLOR",
                        std::min(1.0f, h[10][0] + h[11][0] + h[12][0]), -1);
        DrawColourSliders(-200.0f, -116.0f, kEditHueRow, layer.Hue, layer.Brightness, layer.Saturation);
    }
    // When the colour card is left out, the material card moves up by its 100 units to close the
    // gap.
    DrawPictureCard(-200.0f, colour ? -181.666f : -81.666f, 210.0f, 33.333f, MaterialValueRu(layer.Material),
                    Cp1251Text("МАТЕРИАЛ"), MaterialValue(layer.Material), "MATERIAL", h[kEditMaterialRow][0], -1);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

namespace {

struct CategoryName {
    const char *English, *Russian;
};
// Indexed by category number, so entry 0 is blank and the order must agree with
// IsTextVinylCategory and IsTintableVinylCategory.
const CategoryName kCategoryNames[kVinylCategories] = {
    {"", ""},
    {"SHAPES", "ФИГУРЫ"},
    {"APPLICATIONS", "АППЛИКАЦИИ"},
    {"APPLICATIONS #2", "АППЛИКАЦИИ #2"},
    {"PICTURES", "КАРТИНКИ"},
    {"PICTURES #2", "КАРТИНКИ #2"},
    {"COLORABLE PICTURES", "ЦВЕТНЫЕ КАРТИНКИ"},
    {"COLORABLE PICTURES #2", "ЦВЕТНЫЕ КАРТИНКИ #2"},
    {"FLAGS", "ФЛАГИ"},
    {"PATTERNS", "УЗОРЫ"},
    {"THIN FONT", "ТОНКИЙ ШРИФТ"},
    {"BOLD FONT", "ЖИРНЫЙ ШРИФТ"},
    {"GRADIENT", "ГРАДИЕНТ"},
};

void BeginPickerCard(int k, float s, float y)
{
    const float a = ListItemAnim[k];
    // Leaves the matrix pushed, so each caller must end with glPopMatrix. A fully raised card is
    // drawn at 1.1 times its size, and the contents use the same transform.
    glPushMatrix();
    glTranslatef(360.0f * (static_cast<float>(k) - s), y, 0.1f * a);
    const float scale = 1.0f + 0.1f * a * a;
    glScalef(scale, scale, 1.0f);
}

void DrawPictureGrid(int k, float s)
{
    const int category = k + 1;
    const int last = VinylPictureLastIndex[category];
    const float fade = FadeEase;
    const bool shown = k == GetMaskedInt(&ListPosition);
    BeginPickerCard(k, s, -40.0f);
    for (int n = 0; n <= last; ++n) {
        // Eight pictures to a row. Picture 10 is column 2 of the second row, so its cell is
        // centred at x = −66, y = 69.
        const int j = n % 8, r = n / 8;
        const float cx = 44.0f * static_cast<float>(j) - 154.0f, cy = 109.0f - 40.0f * static_cast<float>(r);
        // The selection counts the strip as row 0, hence r + 1. The test on shown keeps the
        // neighbouring categories from lighting the same cell.
        if (shown && SelectedRow == r + 1 && SelectedColumn == j) {
            BindBaseTexture(kPlainWhiteTexture);
            // The sine keeps the brightness between 0.1 and 1, so the selected cell never
            // disappears during the pulse.
            const float pulse = (0.45f * std::sin(PickerPulsePhase) + 0.55f) * fade;
            DrawGradientQuad(cx - 20.0f, cy - 20.0f, cx + 20.0f, cy + 20.0f, Shifted(ColorWhite, -0.25f), pulse,
                             Shifted(ColorWhite, 0.0f), pulse);
        }
        BindBaseTexture(VinylPictureAtlas[category]);
        glColor4f(1.0f, 1.0f, 1.0f, fade);
        // The atlas is an 8 by 8 grid with its first row at the top, so v falls as r grows:
        // picture 10 starts at u = 0.25, v = 0.75.
        const float u = static_cast<float>(j) / 8.0f, v = 0.875f - static_cast<float>(r) / 8.0f;
        DrawTexturedQuad(cx - 18.0f, cy - 18.0f, cx + 18.0f, cy + 18.0f, u, u + 0.125f, v, v + 0.125f);
    }
    glPopMatrix();
}

void DrawTextEntryRow(int k, float s)
{
    const VinylLayer& layer = EditedLayer();
    char text[16];
    // The copy is cut to 15 characters and a closing zero, so it fits the buffer of 16 whatever
    // the length of the layer's text.
    std::snprintf(text, sizeof text, "%.15s", layer.Text);
    const bool empty = text[0] == 0;
    const bool shown = k == GetMaskedInt(&ListPosition);
    const float x = 360.0f * (static_cast<float>(k) - s);
    DrawOptionRow(x, -41.0f, 360.0f, 15.0f, empty ? 126.5f : 127.5f, Cp1251Text("ТЕКСТ"),
                  empty ? Cp1251Text("ВВЕДИТЕ ТЕКСТ") : text, "TEXT", empty ? "ENTER TEXT" : text,
                  shown ? ItemHighlight[1][0] : 0.0f, ListItemAnim[k]);
    TextCursorPhase += 0.1f * FrameTimeFloat();
    if (SelectedRow == 1) {
        BeginPickerCard(k, s, -41.0f);
        PrintText(175.0f, 126.0f, 0, (0.75f * std::sin(TextCursorPhase) + 0.5f) * FadeEase, 3, 0.75f, false, 2, "_");
        glPopMatrix();
    }
}

} // namespace

void DrawVinylPickerScreen()
{
    RunVinylPickerKeys();
    // Runs after the keys, so a character typed in the same frame as a move goes by the new row
    // and category.
    RunVinylTextEntry();
    EaseStrip();
    PickerPulsePhase += 0.15f * FrameTimeFloat();
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ВИНИЛ ИЛИ ТЕКСТ"), Cp1251Text("ВЫБЕРИТЕ КАРТИНКУ"), Cp1251Text("ИЛИ ВВЕДИТЕ ТЕКСТ"),
                     "VINYL OR TEXT", "SELECT PIC", "OR ENTER TEXT");
    glEnable(GL_DEPTH_TEST);
    DrawStripTrack(120.0f, 11);
    RaiseListAnimation(GetMaskedInt(&ListPosition));
    const float s = SlideOffsetC;
    // The same window as the layers strip, but with cards 360 units apart and a fixed list of
    // twelve categories.
    for (int k = static_cast<int>(std::floor(s + 8.0f)); k >= s - 7.0f; --k) {
        if (k < 0 || k > 11)
            continue;
        const float x = 360.0f * (static_cast<float>(k) - s);
        DrawPictureCard(x, -40.0f, 360.0f, 270.0f, nullptr, Cp1251Text(kCategoryNames[k + 1].Russian), nullptr,
                        kCategoryNames[k + 1].English, ListItemAnim[k], -1);
        if (IsTextVinylCategory(k + 1))
            DrawTextEntryRow(k, s);
        else
            DrawPictureGrid(k, s);
    }
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}
