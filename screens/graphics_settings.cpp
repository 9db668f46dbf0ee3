/*
 * Runs the graphics options page, from key presses to the drawn rows. A press on a value goes
 * through ChangeGraphicsRow, which writes either a live setting or a pending one; resolution,
 * samples and other cars' quality are pending, and ENTER calls ApplyGraphicsChoices. A preset
 * fills several of these settings at once, and once one of the compared values differs the preset
 * turns to CUSTOM. Resolutions are stepped through a list built for the display and the screen
 * mode, so the exact pending size is kept next to the nearest table entry.
 */
#include "screens/graphics_settings.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/render_window.h"
#include "career/settings_file.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/options.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

// Indexed by preset from LOW to ULTRA; CUSTOM has no row and must not be used as an index. A
// resolution of -1 means the preset leaves the screen size alone, so LOW is the only one that
// changes it.
const GraphicsPresetValues GraphicsPresets[4] = {
    {0, 0, 0, 0, 0, 1, 0},
    {-1, 2, 2, 0, 0, 1, 0},
    {-1, 4, 3, 0, 1, 1, 1},
    {-1, 8, 4, 1, 1, 1, 1},
};

namespace {

constexpr int kGraphicsRows = 9;
constexpr ScreenSize kSmallestScreen = {640, 480};
// Windows in the interface's own 16:9 shape below the smallest entry, so that a display too small
// for every entry still offers a choice.
constexpr ScreenSize kWindowSizes[] = {{854, 480}, {1024, 576}, {1280, 720}};

// Equal sizes count as fitting, so a window as large as the desktop is still allowed.
bool Holds(ScreenSize outer, ScreenSize inner)
{
    return inner.Width <= outer.Width && inner.Height <= outer.Height;
}

// Finds exact matches only; -1 tells the caller that the size is not in the table.
int32_t ResolutionEntryOf(ScreenSize size)
{
    for (int32_t entry = 0; entry < kResolutionEntries; ++entry)
        if (SameScreenSize(ResolutionTable[entry], size))
            return entry;
    return -1;
}

// LOW also means its own size: a window of another size near entry 0 is no LOW choice.
bool PendingIsLowResolution()
{
    return PendingResolution == 0 && SameScreenSize({PendingWidth, PendingHeight}, ResolutionTable[0]);
}

// Other cars' quality and the shader setting are not compared, so changing them keeps the preset's
// name. The preset must have a row in the table, which CheckGraphicsPreset makes sure of.
bool PresetStillMatches(int32_t preset)
{
    const GraphicsPresetValues& values = GraphicsPresets[preset];
    return (preset != PresetLow || PendingIsLowResolution()) && PendingSamples == values.Samples &&
           ShadowQuality == values.Shadows && GrassEnabled == values.Grass && TireEffectsEnabled == values.TireEffects &&
           AnisotropicFiltering == values.Anisotropic;
}

int32_t Toggled(int32_t value)
{
    return value != 0 ? 0 : 1;
}

} // namespace

// Either direction leads from CUSTOM to MEDIUM. The named presets stop at LOW and ULTRA instead of
// wrapping around.
int32_t NextGraphicsPreset(int32_t preset, int direction)
{
    if (preset > PresetUltra)
        return PresetMedium;
    return std::clamp(preset + direction, static_cast<int32_t>(PresetLow), static_cast<int32_t>(PresetUltra));
}

void ChooseGraphicsPreset(int direction)
{
    GraphicsPreset = NextGraphicsPreset(GraphicsPreset, direction);
    const GraphicsPresetValues& values = GraphicsPresets[GraphicsPreset];
    // Index and exact size are set together, because PendingIsLowResolution compares both.
    if (values.Resolution >= 0) {
        PendingResolution = values.Resolution;
        PendingWidth = ResolutionTable[values.Resolution].Width;
        PendingHeight = ResolutionTable[values.Resolution].Height;
    }
    // Capped at what is supported: a preset asking for 8 samples where the maximum is 4 gets 4.
    PendingSamples = std::min(values.Samples, static_cast<int32_t>(MaxSamples));
    ShadowQuality = values.Shadows;
    GrassEnabled = values.Grass;
    TireEffectsEnabled = values.TireEffects;
    AnisotropicFiltering = values.Anisotropic;
    PendingOtherCarQuality = values.OtherCars;
    // Only a step upward switches the high-quality shaders on; a step downward leaves the player's
    // choice.
    if (direction > 0)
        LowQualityEffects = 0;
}

// Turns a named preset into CUSTOM, never the other way round. The range test comes first because
// CUSTOM has no row in the table.
void CheckGraphicsPreset()
{
    if (GraphicsPreset >= PresetLow && GraphicsPreset <= PresetUltra && !PresetStillMatches(GraphicsPreset))
        GraphicsPreset = PresetCustom;
}

ScreenSizeList OfferedScreenSizes(const DisplaySizes& display, bool fullscreen, ScreenSize running)
{
    ScreenSizeList offered;
    const auto offer = [&](ScreenSize size) {
        // Every size must be at least 640 x 480. The desktop limit applies to windows only, since
        // a fullscreen mode comes from the display's own list.
        if (Holds(size, kSmallestScreen) && (fullscreen || Holds(display.Desktop, size)))
            AddScreenSize(&offered, size);
    };
    for (int i = 0; i < display.Modes.Count; ++i)
        offer(display.Modes.Sizes[i]);
    // Fullscreen stops here and offers nothing but the display's modes; the sizes below are for
    // windows.
    if (fullscreen)
        return offered;
    for (const ScreenSize& entry : ResolutionTable)
        offer(entry);
    for (const ScreenSize& window : kWindowSizes)
        offer(window);
    // The size in use is offered too, so a window of an unusual size can be chosen again, provided
    // it passes the same limits.
    offer(running);
    return offered;
}

// The list must be in ScreenSizeComesBefore order. Steps wrap around at both ends, and an empty
// list returns the size unchanged.
ScreenSize NextOfferedScreenSize(const ScreenSizeList& offered, ScreenSize from, int direction)
{
    const int count = offered.Count;
    if (count == 0)
        return from;
    // The first offered size that is from or comes after it, in the list's order.
    int at = 0;
    while (at < count && ScreenSizeComesBefore(offered.Sizes[at], from))
        ++at;
    // Adding count before the modulo keeps the index from going negative when stepping down from
    // the first size.
    if (at < count && SameScreenSize(offered.Sizes[at], from))
        return offered.Sizes[(at + direction + count) % count];
    // A size missing from the list steps to its neighbours. Between the first and second of three
    // sizes, at is 1: up gives index 1 and down gives index 0. Beyond the last, at is 3: up wraps
    // to index 0 and down gives index 2.
    return offered.Sizes[(direction > 0 ? at : at - 1 + count) % count];
}

// An exact entry wins. Otherwise the differences in width and height are added up: 1000 x 700 is
// 24 + 68 = 92 away from 1024 x 768. On a tie the earlier entry stays.
int32_t NearestResolutionEntry(ScreenSize size)
{
    if (const int32_t entry = ResolutionEntryOf(size); entry >= 0)
        return entry;
    int32_t nearest = 0;
    int32_t nearestDistance = INT32_MAX;
    for (int32_t entry = 0; entry < kResolutionEntries; ++entry) {
        const int32_t distance =
            std::abs(ResolutionTable[entry].Width - size.Width) + std::abs(ResolutionTable[entry].Height - size.Height);
        if (distance < nearestDistance) {
            nearest = entry;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Moves one step along the list and then caps the result: from 8 upward with a maximum of 8, the
// step to 16 comes back as 8. A count that is not in the list is returned unchanged.
int32_t NextSampleCount(int32_t samples, int direction, int32_t maxSamples)
{
    static const int32_t kSteps[] = {0, 2, 4, 8, 16, 32};
    const int count = static_cast<int>(std::size(kSteps));
    for (int i = 0; i < count; ++i) {
        if (kSteps[i] != samples)
            continue;
        const int next = std::clamp(i + direction, 0, count - 1);
        return next == 0 ? 0 : std::min(kSteps[next], maxSamples);
    }
    return samples;
}

void ResolutionLabel(ScreenSize screen, char* text, int size)
{
    // A size outside the table has entry -1 and so takes the plain 'x' as well.
    const char times = ResolutionEntryOf(screen) <= 12 ? 'x' : static_cast<char>(0xF5);
    std::snprintf(text, static_cast<size_t>(size), "< > %d%c%d", screen.Width, times, screen.Height);
}

void PendingResolutionLabel(char* text, int size)
{
    ResolutionLabel({PendingWidth, PendingHeight}, text, size);
}

// A direction is -1 or +1. Without a display argument the resolution row reads the real display; a
// caller can pass its own sizes instead.
void ChangeGraphicsRow(int row, int direction, const DisplaySizes* display)
{
    switch (row) {
    case 0:
        ChooseGraphicsPreset(direction);
        GraphicsChanged = 1;
        break;
    case 1: {
        const DisplaySizes shown = display ? *display : ReadDisplaySizes();
        const ScreenSize pending = {PendingWidth, PendingHeight};
        // The list depends on the fullscreen setting as it stands now, so switching row 3 changes
        // what the next press on this row offers.
        const ScreenSize next = NextOfferedScreenSize(
            OfferedScreenSizes(shown, FullscreenSetting != 0, {ScreenWidth, ScreenHeight}), pending, direction);
        if (!SameScreenSize(next, pending)) {
            // The entry is only the nearest one; the width and height below are the exact choice.
            PendingResolution = NearestResolutionEntry(next);
            PendingWidth = next.Width;
            PendingHeight = next.Height;
        }
        GraphicsChanged = 1;
        break;
    }
    case 2:
        PendingSamples = NextSampleCount(PendingSamples, direction, MaxSamples);
        GraphicsApplied = 1;
        break;
    case 3:
        FullscreenSetting = Toggled(FullscreenSetting);
        GraphicsChanged = 1;
        break;
    case 4:
        ShadowQuality = std::clamp(ShadowQuality + direction, 0, 4);
        GraphicsChanged = 1;
        break;
    case 5: GrassEnabled = Toggled(GrassEnabled); break;
    case 6: TireEffectsEnabled = Toggled(TireEffectsEnabled); break;
    case 7: {
        const int32_t before = PendingOtherCarQuality;
        // The limits are tested per direction instead of clamped, so a value of 2 goes down to 1
        // on LEFT but stays 2 on RIGHT.
        if (direction < 0 && PendingOtherCarQuality > 0)
            PendingOtherCarQuality -= 1;
        if (direction > 0 && PendingOtherCarQuality < 1)
            PendingOtherCarQuality += 1;
        // A press at the limit changes nothing and therefore does not count as a change.
        if (PendingOtherCarQuality != before)
            GraphicsChanged = 1;
        break;
    }
    case 8:
        LowQualityEffects = Toggled(LowQualityEffects);
        GraphicsChanged = 1;
        break;
    default: break;
    }
}

void RunGraphicsSettingsKeys()
{
    RunOptionRowArrows(kGraphicsRows - 1, 0, 0);
    // OptionValuePress gives 0 when no value key was pressed, and the row is then left alone.
    if (const int direction = OptionValuePress())
        ChangeGraphicsRow(SelectedRow, direction);
    // The pending values are handed over only here; ESCAPE leaves the page without this call.
    if (KeyAccepted(kKeyEnter, kNeedLoaded))
        ApplyGraphicsChoices();
    if (KeyAccepted(kKeyEscape, kNeedLoaded))
        ReturnToOptionsHub(0, 0, 4);
}

namespace {

struct ValueText {
    const char* Russian;
    const char* English;
};

// The order must follow the preset numbers, since GraphicsPreset is used as the index; the fifth
// text is CUSTOM.
const ValueText kPresetTexts[] = {{"< > НИЗКОЕ КАЧЕСТВО", "< > LOW QUALITY"},
                                  {"< > СРЕДНЕЕ КАЧЕСТВО", "< > MEDIUM QUALITY"},
                                  {"< > ВЫСОКОЕ КАЧЕСТВО", "< > HIGH QUALITY"},
                                  {"< > УЛЬТРА КАЧЕСТВО", "< > ULTRA QUALITY"},
                                  {"< > ВЫБОРОЧНО", "< > CUSTOM"}};
const ValueText kShadowTexts[] = {{"< > НЕТ ТЕНЕЙ", "< > NO SHADOWS"}, {"< > НИЗКОЕ", "< > LOW"},
                                  {"< > СРЕДНЕЕ", "< > MEDIUM"},       {"< > ВЫСОКОЕ", "< > HIGH"},
                                  {"< > УЛЬТРА", "< > ULTRA"}};
const ValueText kOtherCarTexts[] = {{"< > ОБЫЧНОЕ", "< > NORMAL"}, {"< > УЛЬТРА", "< > ULTRA"}, {"< > OGOGO", "< > OGOGO"}};
const ValueText kNo = {"< > НЕТ", "< > NO"};
const ValueText kYes = {"< > ДА", "< > YES"};
const ValueText kNone = {nullptr, nullptr};

// A value outside the list gives a pair of null texts instead of reading past the array.
ValueText Indexed(const ValueText* texts, int count, int32_t value)
{
    return value >= 0 && value < count ? texts[value] : kNone;
}

// For a count other than 0 the result points into the caller's buffer, which must live until the
// row is drawn. Both languages share that text.
ValueText SampleText(int32_t samples, char* text, int size)
{
    if (samples == 0)
        return kNo;
    if (samples != 2 && samples != 4 && samples != 8 && samples != 16 && samples != 32)
        return kNone;
    std::snprintf(text, static_cast<size_t>(size), "< > %dxAA", samples);
    return {text, text};
}

// built: the value text was made here and is already in the code page.
void DrawGraphicsRow(int row, const char* russianLabel, const char* englishLabel, ValueText value, bool built = false)
{
    const char* russian = built ? value.Russian : Cp1251Text(value.Russian);
    // Rows are 15 high with centres from 52.5 down to -67.5 for row 8, so they fill the background
    // card exactly, from 60 to -75.
    DrawOptionRow(0.0f, 52.5f - 15.0f * static_cast<float>(row), 300.0f, 15.0f, 0.0f, Cp1251Text(russianLabel), russian,
                  englishLabel, value.English, ItemHighlight[row][0], 0.0f);
}

} // namespace

void DrawGraphicsSettings()
{
    RunGraphicsSettingsKeys();
    KeepRestartNotice();
    DrawOptionsTitle(Cp1251Text("ГРАФИКА"), Cp1251Text("ИЗМЕНИТЬ"), Cp1251Text("НАСТРОЙКИ ИЗОБРАЖЕНИЯ"), "GRAPHICS",
                     "CHANGE", "PICTURE SETTINGS");
    // Runs after the keys and before the rows, so a changed value shows CUSTOM in the same frame.
    CheckGraphicsPreset();
    char resolution[32];
    PendingResolutionLabel(resolution, sizeof resolution);
    char samples[32];
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(0.0f, -7.5f, 300.0f, 135.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    DrawGraphicsRow(0, "ПРЕДУСТАНОВКА", "PRESET", Indexed(kPresetTexts, 5, GraphicsPreset));
    DrawGraphicsRow(1, "РАЗРЕШЕНИЕ ЭКРАНА", "DISPLAY RESOLUTION", {resolution, resolution}, true);
    // Zero samples give the literal "NO" text, which still needs converting to the code page; any
    // other count is text built in the buffer. That is why the last argument depends on the count.
    DrawGraphicsRow(2, "СГЛАЖИВАНИЕ", "ANTIALIASING", SampleText(PendingSamples, samples, sizeof samples),
                    PendingSamples != 0);
    DrawGraphicsRow(3, "РЕЖИМ ЭКРАНА", "SCREEN MODE",
                    FullscreenSetting ? ValueText{"< > ПОЛНЫЙ ЭКРАН", "< > FULLSCREEN"} : ValueText{"< > ОКНО", "< > WINDOW"});
    DrawGraphicsRow(4, "ТЕНИ", "SHADOWS", Indexed(kShadowTexts, 5, ShadowQuality));
    DrawGraphicsRow(5, "ТРАВА", "GRASS", GrassEnabled ? kYes : kNo);
    DrawGraphicsRow(6, "ДЫМ И СЛЕДЫ ШИН", "SMOKE AND TIRE TRACKS", TireEffectsEnabled ? kYes : kNo);
    DrawGraphicsRow(7, "КАЧЕСТВО МАШИН ДРУГИХ ИГРОКОВ", "QUALITY OF OTHER PLAYER CARS",
                    Indexed(kOtherCarTexts, 3, PendingOtherCarQuality));
    DrawGraphicsRow(8, "ШЕЙДЕРЫ", "SHADERS",
                    LowQualityEffects ? ValueText{"< > НИЗКОЕ КАЧЕСТВО", "< > LOW QUALITY"}
                                      : ValueText{"< > ВЫСОКОЕ КАЧЕСТВО", "< > HIGH QUALITY"});
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(58);
    glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
    DrawTexturedQuad(-149.0f, -194.0f, 149.0f, -76.0f, 0.0f, 1.0f, 0.0f, 1.0f);
}
