/*
 * Turns the settings file into globals and back through one table of typed pointers in file order.
 * Loading takes the player's file, the content file or the built-in values, clamps the result,
 * checks the screen size, and last fills the companions and derived values. Saving first copies
 * the pending graphics choices over the stored ones if they were applied, then encodes and writes.
 * The globals have no lock, so a load or save must not overlap with changes from another thread.
 */
#include "career/settings_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "career/save_files.h"
#include "platform/files.h"
#include "platform/window.h"

int32_t ResolutionChoice = 0;
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t GraphicsPreset = 0;
int32_t CubeMapFaces = 0;
float SoundVolume = 0.0f;
float EngineVolume = 0.0f;
float MusicVolume = 0.0f;
uint8_t EaxEnabled = 0;
int32_t Units = 0;
int32_t LanguageSetting = 0;
int32_t GrassEnabled = 0;
int32_t TireEffectsEnabled = 0;
uint8_t SettingValue14 = 0;
int32_t AnisotropicFiltering = 0;
int32_t LowQualityEffects = 0;
int32_t ShadowQuality = 0;
int32_t FullscreenSetting = 0;
int32_t MsaaSamples = 0;
int32_t Bindings[kBindingSlots] = {};
int32_t Transmission = 0;
int32_t HudImageOff = 0;
int32_t CameraStyle = 0;
uint8_t SteeringAnimation = 0;
uint8_t HudVisible = 0;
uint8_t NameTagsVisible = 0;
uint8_t ChatVisible = 0;
uint8_t TelemetryEnabled = 0;
int32_t OtherCarQuality = 0;
int32_t SteeringWheelOverlay = 0;
int32_t SteeringAssist = 0;
int32_t FeedbackDevice = 0;
int32_t FeedbackType = 0;
float ControllerTuning[kControllerTuningCount] = {};

int32_t PendingResolution = 0;
int32_t PendingWidth = 0;
int32_t PendingHeight = 0;
int32_t ScreenHeightCopy = 0;
int32_t PendingSamples = 0;
int32_t PendingOtherCarQuality = 0;
int32_t Language = 1;
uint8_t Fullscreen = 1;
uint8_t GraphicsApplied = 0;
uint8_t DefaultSettings = 0;

float OrthoLeft = -400.0f;
float OrthoRight = 400.0f;
float OrthoBottom = 0.0f;
float OrthoTop = 0.0f;
int32_t ReflectionMapSize = 4096;
int32_t CubeMapSize = 1024;

// ResolutionChoice is an index into this table and is stored in the file, so inserting or
// reordering entries changes what existing files mean. New entries can only go at the end, with
// kResolutionEntries raised to match.
const ScreenSize ResolutionTable[kResolutionEntries] = {
    {1024, 768},  {1280, 768},  {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},
    {1600, 900},  {1600, 1000}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1080},
    {2560, 1440}, {2560, 1600}, {3440, 1440}, {3840, 2160}, {4096, 2160}, {5760, 1080},
};

namespace {

const char kContentSettingsPath[] = "base/menu24.inf";

constexpr int32_t kMinScreenWidth = 640, kMinScreenHeight = 480;
constexpr int32_t kMaxScreenSide = 16384;
constexpr int32_t kMaxMsaaSamples = 32;
constexpr int32_t kControllerSlots = 10;
constexpr int32_t kNoBinding = -1;
constexpr int32_t kKeyboardCodeBase = 200000;   // + the keyboard scan code

enum class SettingType { Int, Float, Flag };

// Type must match the variable behind Value: Int and Float copy four bytes, so a one-byte flag
// listed as Int would have its neighbours overwritten.
struct SettingField {
    SettingType Type;
    void* Value;
};

using SettingsLayout = std::array<SettingField, kSettingsCount>;

// The order of these calls is the file format, and moving one shifts the values after it. The
// total must equal kSettingsCount, because the array index is not checked: 19 single values, 30
// bindings, 13 single values and 14 tunings make 76. The word numbers used by
// ApplyContentScreenSettings rely on the same order.
SettingsLayout BuildLayout()
{
    SettingsLayout layout{};
    int next = 0;
    auto add = [&](SettingType type, void* value) { layout[next++] = {type, value}; };
    auto addInt = [&](int32_t& value) { add(SettingType::Int, &value); };
    auto addFloat = [&](float& value) { add(SettingType::Float, &value); };
    auto addFlag = [&](uint8_t& value) { add(SettingType::Flag, &value); };
    addInt(ResolutionChoice);
    addInt(ScreenWidth);
    addInt(ScreenHeight);
    addInt(GraphicsPreset);
    addInt(CubeMapFaces);
    addFloat(SoundVolume);
    addFloat(EngineVolume);
    addFloat(MusicVolume);
    addFlag(EaxEnabled);
    addInt(Units);
    addInt(LanguageSetting);
    addInt(GrassEnabled);
    addInt(TireEffectsEnabled);
    addFlag(SettingValue14);
    addInt(AnisotropicFiltering);
    addInt(LowQualityEffects);
    addInt(ShadowQuality);
    addInt(FullscreenSetting);
    addInt(MsaaSamples);
    for (int32_t& binding : Bindings)
        addInt(binding);
    addInt(Transmission);
    addInt(HudImageOff);
    addInt(CameraStyle);
    addFlag(SteeringAnimation);
    addFlag(HudVisible);
    addFlag(NameTagsVisible);
    addFlag(ChatVisible);
    addFlag(TelemetryEnabled);
    addInt(OtherCarQuality);
    addInt(SteeringWheelOverlay);
    addInt(SteeringAssist);
    addInt(FeedbackDevice);
    addInt(FeedbackType);
    for (float& tuning : ControllerTuning)
        addFloat(tuning);
    return layout;
}

const SettingsLayout& Layout()
{
    // Built on the first call and kept. It holds addresses, not values, so it stays right while
    // the settings change.
    static const SettingsLayout layout = BuildLayout();
    return layout;
}

uint32_t ReadWord(const unsigned char* bytes)
{
    // Each byte is widened to 32 bits before its shift, so the top byte cannot run into a sign
    // bit, and the result does not depend on the machine's byte order.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void WriteWord(unsigned char* bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(word >> (8 * i));
}

struct TuningDefault {
    float Value, Low, High;
};

// Rows follow ControllerTuningIndex. The third, for example, starts at 0.1 and may not pass 0.25,
// while the last has a lower bound of 0.2 and so can never become zero.
const TuningDefault kControllerTuningDefaults[kControllerTuningCount] = {
    {1.0f, 0.0f, 1.0f},  {0.5f, 0.0f, 1.0f},  {0.1f, 0.0f, 0.25f}, {0.05f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f},
    {0.05f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f},  {0.05f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f},  {0.05f, 0.0f, 1.0f},
    {1.0f, 0.0f, 1.0f},  {0.05f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f},  {1.0f, 0.2f, 3.0f},
};

constexpr float kDefaultSoundVolume = 0.8f, kDefaultEngineVolume = 0.8f, kDefaultMusicVolume = 0.5f;

// Keyboard scan codes of the default driving keys, slot by slot; slots 25..29 stay unbound.
const int32_t kDefaultKeys[kBindingSlots] = {
    203, 205, 200, 208, 57,    // arrows steer, accelerate and brake; space is the hand brake
    42, 46, 48, 51, 52,        // left shift clutch; C camera; B, comma and period look around
    209, 201, 35, 30, 44,      // page down/up competitor cameras; H horn; A and Z shift
    2, 3, 4, 5, 6, 7,          // 1..6 pick a gear
    19, 25, 20, 14,            // R reverse, P pause, T chat, backspace back on the track
    -1, -1, -1, -1, -1,
};

float ClampFinite(float value, float low, float high, float fallback)
{
    // Clamping alone would let a NaN through, since its comparisons are false. Both NaN and
    // infinity therefore take the fallback: a sound volume of 1.7 becomes 1.0, but an infinite one
    // becomes 0.8.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// A file from disk may hold anything; the values that size targets, divide or pick an entry of a
// table are pulled into the range the option pages offer.
void ClampLoadedSettings()
{
    // Keeps the index inside ResolutionTable: a stored 25 becomes 19, the last entry. The width
    // and height are not touched here, as they are judged together by ScreenSizeIsSound.
    ResolutionChoice = std::clamp(ResolutionChoice, 0, kResolutionEntries - 1);
    GraphicsPreset = std::clamp(GraphicsPreset, 0, 4);
    SoundVolume = ClampFinite(SoundVolume, 0.0f, 1.0f, kDefaultSoundVolume);
    EngineVolume = ClampFinite(EngineVolume, 0.0f, 1.0f, kDefaultEngineVolume);
    MusicVolume = ClampFinite(MusicVolume, 0.0f, 1.0f, kDefaultMusicVolume);
    MsaaSamples = std::clamp(MsaaSamples, 0, kMaxMsaaSamples);
    Transmission = std::clamp(Transmission, 0, 2);
    CameraStyle = std::clamp(CameraStyle, 0, 2);
    OtherCarQuality = std::clamp(OtherCarQuality, 0, 2);
    FeedbackDevice = std::clamp(FeedbackDevice, 0, kControllerSlots - 1);
    FeedbackType = std::clamp(FeedbackType, 0, 1);
    for (int i = 0; i < kControllerTuningCount; ++i) {
        const TuningDefault& range = kControllerTuningDefaults[i];
        ControllerTuning[i] = ClampFinite(ControllerTuning[i], range.Low, range.High, range.Value);
    }
}

bool IsResolutionEntry(int32_t width, int32_t height)
{
    for (const ScreenSize& entry : ResolutionTable)
        if (entry.Width == width && entry.Height == height)
            return true;
    return false;
}

constexpr ScreenSize kBuiltInScreen = {1280, 720};

// A resolution entry, the built-in settings' size, a mode of the display, or for a window a
// size the display can hold.
bool ScreenSizeIsSound(int32_t width, int32_t height, bool fullscreen)
{
    // Some video drivers (a headless one among them) list a mode of no size at all.
    if (width < kMinScreenWidth || height < kMinScreenHeight || width > kMaxScreenSide || height > kMaxScreenSide)
        return false;
    // These sizes pass for a window and for full screen alike, without asking the display.
    if (IsResolutionEntry(width, height) || (width == kBuiltInScreen.Width && height == kBuiltInScreen.Height))
        return true;
    ScreenSize largest = {0, 0};
    DisplayMode mode;
    for (int index = 0; PlatformGetDisplayMode(index, &mode); ++index) {
        if (mode.Width == width && mode.Height == height)
            return true;
        // Width and height grow separately, so the bound may be a size that no mode has: modes of
        // 1920 × 1080 and 1600 × 1200 allow a window of up to 1920 × 1200.
        largest = {std::max(largest.Width, mode.Width), std::max(largest.Height, mode.Height)};
    }
    // The bound then becomes 5760 × 2160, its two sides coming from different entries.
    if (largest.Width == 0)   // no display to ask: the largest entries bound a window
        for (const ScreenSize& entry : ResolutionTable)
            largest = {std::max(largest.Width, entry.Width), std::max(largest.Height, entry.Height)};
    // Full screen needs one of the exact matches above; merely fitting is enough only for a
    // window.
    return !fullscreen && width <= largest.Width && height <= largest.Height;
}

// Copies from the stored values, so it must run after they are clamped and after a damaged screen
// size is replaced.
void FillCompanionsAndDerived()
{
    ScreenHeightCopy = ScreenHeight;
    PendingResolution = ResolutionChoice;
    PendingWidth = ScreenWidth;
    PendingHeight = ScreenHeight;
    ComputeOrthoBounds(ScreenWidth, ScreenHeight);
    Language = LanguageSetting;
    // These two are set to 1 whatever the file held, so a save without further changes writes 1
    // for both.
    SettingValue14 = 1;
    AnisotropicFiltering = 1;
    // Any nonzero LowQualityEffects halves the side of the reflection map and quarters that of the
    // cube map.
    ReflectionMapSize = LowQualityEffects ? 2048 : 4096;
    CubeMapSize = LowQualityEffects ? 256 : 1024;
    Fullscreen = FullscreenSetting != 0 ? 1 : 0;
    PendingOtherCarQuality = OtherCarQuality;
}

bool ReadSettingsBytes(const std::string& path, std::vector<unsigned char>* bytes)
{
    // A missing file is normal, as on a first start, and gives false without a message; only a
    // file that exists but cannot be used is reported.
    if (path.empty() || !PlatformFileExists(path))
        return false;
    // The exact length matters because DecodeSettings reads a fixed number of bytes and checks
    // nothing.
    if (PlatformReadFile(path, bytes, kSettingsFileSize) && bytes->size() == size_t(kSettingsFileSize))
        return true;
    std::fprintf(stderr, "Settings file %s is not %d bytes long; it is not used\n", path.c_str(), kSettingsFileSize);
    return false;
}

// Word numbers of the screen values in the file.
constexpr int kResolutionWord = 0, kWidthWord = 1, kHeightWord = 2, kFullscreenWord = 17;

// The choice is clamped and the full-screen word reduced to 0 or 1, but the size is stored as
// given, so callers pass only one already known to be sound.
void SetScreenValues(int32_t choice, int32_t width, int32_t height, int32_t fullscreen)
{
    ResolutionChoice = std::clamp(choice, 0, kResolutionEntries - 1);
    ScreenWidth = width;
    ScreenHeight = height;
    FullscreenSetting = fullscreen != 0 ? 1 : 0;
}

}  // namespace

std::string PlayerSettingsPath()
{
    const std::string folder = PlayerDataFolder();
    return folder.empty() ? std::string() : folder + "/menu24.inf";
}

// Both sides must be above zero, since each can become a divisor. At 1600 × 1200 one unit is two
// pixels, which gives x from -400 to 400 and y from -300 to 300.
void ComputeOrthoBounds(int32_t width, int32_t height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    OrthoLeft = -400.0f;
    OrthoRight = 400.0f;
    OrthoBottom = std::trunc(h * -0.5f / (w / 800.0f));
    OrthoTop = std::trunc(h * 0.5f / (w / 800.0f));
    // The test sees the truncated value, so 1366 × 768 yields 224 and comes in here, though its x
    // edges still end at ±400. A 3440 × 1440 screen has 3.2 pixels to a unit, and 537.5 is cut to
    // 537 on each side.
    if (OrthoTop < 225.0f) {
        // Wider than the interface: 450 units high, and x reaches past ±400.
        OrthoBottom = -225.0f;
        OrthoTop = 225.0f;
        OrthoLeft = std::trunc(w * -0.5f / (h / 450.0f));
        OrthoRight = std::trunc(w * 0.5f / (h / 450.0f));
    }
}

// Sets the stored values only. The pending, companion and derived values keep their old contents
// until FillCompanionsAndDerived runs, as it does at the end of LoadSettings.
void ApplyDefaultSettings()
{
    ResolutionChoice = 1;   // the nearest entry of the graphics page's list
    ScreenWidth = kBuiltInScreen.Width;
    ScreenHeight = kBuiltInScreen.Height;
    GraphicsPreset = 4;     // custom
    CubeMapFaces = 2;
    SoundVolume = kDefaultSoundVolume;
    EngineVolume = kDefaultEngineVolume;
    MusicVolume = kDefaultMusicVolume;
    EaxEnabled = 0;
    Units = 0;
    LanguageSetting = 1;
    GrassEnabled = 1;
    TireEffectsEnabled = 1;
    SettingValue14 = 1;
    AnisotropicFiltering = 1;
    LowQualityEffects = 1;   // light shaders and small reflection maps also suit software GL
    ShadowQuality = 1;
    FullscreenSetting = 0;
    MsaaSamples = 0;
    // A key is stored as the base plus its scan code, so 30 becomes 200030, while a negative entry
    // becomes kNoBinding without the base added.
    for (int slot = 0; slot < kBindingSlots; ++slot)
        Bindings[slot] = kDefaultKeys[slot] < 0 ? kNoBinding : kKeyboardCodeBase + kDefaultKeys[slot];
    Transmission = 0;
    HudImageOff = 0;
    CameraStyle = 0;
    SteeringAnimation = 1;
    HudVisible = 1;
    NameTagsVisible = 1;
    ChatVisible = 1;
    TelemetryEnabled = 0;
    OtherCarQuality = 0;
    SteeringWheelOverlay = 0;
    SteeringAssist = 0;
    FeedbackDevice = 0;
    FeedbackType = 0;
    for (int i = 0; i < kControllerTuningCount; ++i)
        ControllerTuning[i] = kControllerTuningDefaults[i].Value;
}

// Each value takes a whole word, even a one-byte flag, so value 17 lies in bytes 68 to 71. Floats
// are copied bit for bit and come back unchanged.
void EncodeSettings(unsigned char bytes[kSettingsFileSize])
{
    for (int i = 0; i < kSettingsCount; ++i) {
        const SettingField& field = Layout()[i];
        uint32_t word = 0;
        if (field.Type == SettingType::Flag)
            word = *static_cast<const uint8_t*>(field.Value) != 0 ? 1 : 0;
        else
            std::memcpy(&word, field.Value, sizeof word);
        WriteWord(bytes + 4 * i, word);
    }
}

// The caller must have checked that all the bytes are there. Values go into the globals unclamped,
// so ClampLoadedSettings has to follow before they are used as sizes or indices.
void DecodeSettings(const unsigned char bytes[kSettingsFileSize])
{
    for (int i = 0; i < kSettingsCount; ++i) {
        const SettingField& field = Layout()[i];
        const uint32_t word = ReadWord(bytes + 4 * i);
        // Compared with zero rather than cut to a byte: a word of 256 counts as set, where a cast
        // would make it 0.
        if (field.Type == SettingType::Flag)
            *static_cast<uint8_t*>(field.Value) = word != 0 ? 1 : 0;
        else
            std::memcpy(field.Value, &word, sizeof word);
    }
}

void LoadSettings()
{
    std::vector<unsigned char> bytes;
    // With DefaultSettings the player's file is not even opened, and the content file is tried
    // next as if the first had failed.
    bool loaded = !DefaultSettings && ReadSettingsBytes(PlayerSettingsPath(), &bytes);
    if (!loaded)
        loaded = ReadSettingsBytes(kContentSettingsPath, &bytes);
    if (loaded) {
        DecodeSettings(bytes.data());
    } else {
        std::fprintf(stderr, "No usable settings file; starting from the built-in settings\n");
        ApplyDefaultSettings();
    }
    ClampLoadedSettings();
    // Checked after either kind of file and after the built-in values, whose own size passes. The
    // message must come before the replacement, as it prints the rejected size.
    if (!ScreenSizeIsSound(ScreenWidth, ScreenHeight, FullscreenSetting != 0)) {
        std::fprintf(stderr, "Settings: a %d x %d screen is no resolution the game or the display offers; the "
                             "content's screen settings are used\n", ScreenWidth, ScreenHeight);
        ApplyContentScreenSettings();
    }
    FillCompanionsAndDerived();
}

void ApplyContentScreenSettings()
{
    // The built-in screen is set first and replaced only if the content file can be read and its
    // size is sound. The four values therefore come from one source and are never a mixture.
    SetScreenValues(1, kBuiltInScreen.Width, kBuiltInScreen.Height, 0);   // the built-in settings' screen
    std::vector<unsigned char> bytes;
    if (ReadSettingsBytes(kContentSettingsPath, &bytes)) {
        const auto word = [&](int index) { return static_cast<int32_t>(ReadWord(bytes.data() + 4 * index)); };
        if (ScreenSizeIsSound(word(kWidthWord), word(kHeightWord), word(kFullscreenWord) != 0))
            SetScreenValues(word(kResolutionWord), word(kWidthWord), word(kHeightWord), word(kFullscreenWord));
    }
    Fullscreen = FullscreenSetting != 0 ? 1 : 0;
    ScreenHeightCopy = ScreenHeight;
    // The pending values must follow, or a later SaveSettings with GraphicsApplied set would bring
    // the rejected size back. The interface edges and map sizes are not computed here;
    // LoadSettings does that afterwards.
    PendingResolution = ResolutionChoice;
    PendingWidth = ScreenWidth;
    PendingHeight = ScreenHeight;
}

bool WriteSettingsFile(const std::string& path)
{
    unsigned char bytes[kSettingsFileSize];
    // Encodes the globals as they stand; unlike SaveSettings, it does not bring in the pending
    // choices.
    EncodeSettings(bytes);
    return WriteSaveFile("", path, bytes, sizeof bytes);
}

bool SaveSettings()
{
    // Choices that take effect at the next start reach the file only once they were applied.
    if (GraphicsApplied) {
        // From here ScreenWidth and ScreenHeight hold the size for the next start, which may
        // differ from that of the open window. GraphicsApplied is not cleared, so later saves
        // repeat the copy.
        ResolutionChoice = PendingResolution;
        ScreenWidth = PendingWidth;
        ScreenHeight = PendingHeight;
        MsaaSamples = PendingSamples;
        OtherCarQuality = PendingOtherCarQuality;
    }
    unsigned char bytes[kSettingsFileSize];
    EncodeSettings(bytes);
    // Without a documents folder the path is empty, and WriteSaveFile reports that and returns
    // false.
    return WriteSaveFile(PlayerDataFolder(), PlayerSettingsPath(), bytes, sizeof bytes);
}
