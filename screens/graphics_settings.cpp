#include "screens/graphics_settings.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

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

const GraphicsPresetValues GraphicsPresets[4] = {
    {0, 0, 0, 0, 0, 1, 0},
    {-1, 2, 2, 0, 0, 1, 0},
    {-1, 4, 3, 0, 1, 1, 1},
    {-1, 8, 4, 1, 1, 1, 1},
};

namespace {

constexpr int kGraphicsRows = 9;

bool GameDisplayHasMode(int width, int height)
{
    return IsDisplayModeAvailable(width, height);
}

bool PresetStillMatches(int32_t preset)
{
    const GraphicsPresetValues& values = GraphicsPresets[preset];
    return (preset != PresetLow || PendingResolution == 0) && PendingSamples == values.Samples &&
           ShadowQuality == values.Shadows && GrassEnabled == values.Grass && TireEffectsEnabled == values.TireEffects &&
           AnisotropicFiltering == values.Anisotropic;
}

int32_t Toggled(int32_t value)
{
    return value != 0 ? 0 : 1;
}

} // namespace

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
    if (values.Resolution >= 0) {
        PendingResolution = values.Resolution;
        PendingWidth = ResolutionTable[values.Resolution].Width;
        PendingHeight = ResolutionTable[values.Resolution].Height;
    }
    PendingSamples = std::min(values.Samples, static_cast<int32_t>(MaxSamples));
    ShadowQuality = values.Shadows;
    GrassEnabled = values.Grass;
    TireEffectsEnabled = values.TireEffects;
    AnisotropicFiltering = values.Anisotropic;
    PendingOtherCarQuality = values.OtherCars;
    if (direction > 0)
        LowQualityEffects = 0;
}

void CheckGraphicsPreset()
{
    if (GraphicsPreset >= PresetLow && GraphicsPreset <= PresetUltra && !PresetStillMatches(GraphicsPreset))
        GraphicsPreset = PresetCustom;
}

int32_t NextAvailableResolution(int32_t entry, int direction, bool (*available)(int width, int height))
{
    int32_t tried = ((entry % kResolutionEntries) + kResolutionEntries) % kResolutionEntries;
    for (int i = 0; i < kResolutionEntries; ++i) {
        tried = (tried + direction + kResolutionEntries) % kResolutionEntries;
        if (available(ResolutionTable[tried].Width, ResolutionTable[tried].Height))
            return tried;
    }
    return entry;
}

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

void ResolutionLabel(int32_t entry, char* text, int size)
{
    if (entry < 0 || entry >= kResolutionEntries) {
        std::snprintf(text, static_cast<size_t>(size), "< > ");
        return;
    }
    const char times = entry <= 12 ? 'x' : static_cast<char>(0xF5);
    std::snprintf(text, static_cast<size_t>(size), "< > %dx%d", ResolutionTable[entry].Width,
                  ResolutionTable[entry].Height);
    // The sign sits right after the width.
    char* sign = text + 4;
    while (*sign && *sign != 'x')
        ++sign;
    if (*sign)
        *sign = times;
}

void ChangeGraphicsRow(int row, int direction, bool (*available)(int width, int height))
{
    if (!available)
        available = GameDisplayHasMode;
    switch (row) {
    case 0:
        ChooseGraphicsPreset(direction);
        GraphicsChanged = 1;
        break;
    case 1: {
        const int32_t entry = NextAvailableResolution(PendingResolution, direction, available);
        if (entry != PendingResolution || available(ResolutionTable[entry].Width, ResolutionTable[entry].Height)) {
            PendingResolution = entry;
            PendingWidth = ResolutionTable[entry].Width;
            PendingHeight = ResolutionTable[entry].Height;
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
        if (direction < 0 && PendingOtherCarQuality > 0)
            PendingOtherCarQuality -= 1;
        if (direction > 0 && PendingOtherCarQuality < 1)
            PendingOtherCarQuality += 1;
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
    if (const int direction = OptionValuePress())
        ChangeGraphicsRow(SelectedRow, direction);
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

ValueText Indexed(const ValueText* texts, int count, int32_t value)
{
    return value >= 0 && value < count ? texts[value] : kNone;
}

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
    CheckGraphicsPreset();
    char resolution[32];
    ResolutionLabel(PendingResolution, resolution, sizeof resolution);
    char samples[32];
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(0.0f, -7.5f, 300.0f, 135.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    DrawGraphicsRow(0, "ПРЕДУСТАНОВКА", "PRESET", Indexed(kPresetTexts, 5, GraphicsPreset));
    DrawGraphicsRow(1, "РАЗРЕШЕНИЕ ЭКРАНА", "DISPLAY RESOLUTION", {resolution, resolution}, true);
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
