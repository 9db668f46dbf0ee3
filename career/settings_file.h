// menu24.inf: the player's display, quality, sound, language, HUD, binding and controller
// choices, 76 little-endian 32-bit values with no header. Each value lives in its own global.
#pragma once
#include <cstdint>
#include <string>

constexpr int kSettingsCount = 76;
constexpr int kSettingsFileSize = kSettingsCount * 4;   // 304 bytes
constexpr int kBindingSlots = 30;
constexpr int kControllerTuningCount = 14;

// Binding slots of Bindings.
enum BindingSlot {
    BindSteerLeft = 0, BindSteerRight = 1, BindAccelerate = 2, BindBrake = 3, BindHandBrake = 4,
    BindClutch = 5, BindCamera = 6, BindViewBack = 7, BindViewLeft = 8, BindViewRight = 9,
    BindNextCompetitorCamera = 10, BindPreviousCompetitorCamera = 11, BindHorn = 12,
    BindGearUp = 13, BindGearDown = 14, BindGear1 = 15, BindGear6 = 20, BindReverseGear = 21,
    BindPause = 22, BindChat = 23, BindRecover = 24,
};

// Indices of ControllerTuning.
enum ControllerTuningIndex {
    TuneFeedbackScale = 0, TuneFeedbackSharpness = 1, TuneSteeringLinearity = 2,
    TuneSteerDeadzone = 3, TuneSteerSaturation = 4, TuneAccelDeadzone = 5, TuneAccelSaturation = 6,
    TuneBrakeDeadzone = 7, TuneBrakeSaturation = 8, TuneClutchDeadzone = 9, TuneClutchSaturation = 10,
    TuneHandBrakeDeadzone = 11, TuneHandBrakeSaturation = 12, TuneMouseSensitivity = 13,
};

// The 76 stored values, in file order.
extern int32_t ResolutionChoice;
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t GraphicsPreset;
extern int32_t CubeMapFaces;
extern float SoundVolume;
extern float EngineVolume;
extern float MusicVolume;
extern uint8_t EaxEnabled;
extern int32_t Units;
extern int32_t LanguageSetting;
extern int32_t GrassEnabled;
extern int32_t TireEffectsEnabled;
extern uint8_t SettingValue14;
extern int32_t AnisotropicFiltering;
extern int32_t LowQualityEffects;
extern int32_t ShadowQuality;
extern int32_t FullscreenSetting;
extern int32_t MsaaSamples;
extern int32_t Bindings[kBindingSlots];
extern int32_t Transmission;
extern int32_t HudImageOff;
extern int32_t CameraStyle;
extern uint8_t SteeringAnimation;
extern uint8_t HudVisible;
extern uint8_t NameTagsVisible;
extern uint8_t ChatVisible;
extern uint8_t TelemetryEnabled;
extern int32_t OtherCarQuality;
extern int32_t SteeringWheelOverlay;
extern int32_t SteeringAssist;
extern int32_t FeedbackDevice;
extern int32_t FeedbackType;
extern float ControllerTuning[kControllerTuningCount];

// Companions filled while reading; the graphics page's choices wait in the Pending values
// until the next start.
extern int32_t PendingResolution;
extern int32_t PendingWidth;
extern int32_t PendingHeight;
extern int32_t ScreenHeightCopy;
extern int32_t PendingSamples;
extern int32_t PendingOtherCarQuality;
extern int32_t Language;          // 0 Russian, 1 English
extern uint8_t Fullscreen;
extern uint8_t GraphicsApplied;
extern uint8_t DefaultSettings;   // "defaultsettings" on the command line: read the content copy

// Derived values.
extern float OrthoLeft;
extern float OrthoRight;
extern float OrthoBottom;
extern float OrthoTop;
extern int32_t ReflectionMapSize;
extern int32_t CubeMapSize;

// The graphics page's DISPLAY RESOLUTION entries.
struct ScreenSize {
    int32_t Width, Height;
};
constexpr int kResolutionEntries = 20;
extern const ScreenSize ResolutionTable[kResolutionEntries];

// The player's copy, else the content folder's (only the content folder's with
// DefaultSettings), else the built-in settings; a file that is not exactly 304 bytes is not used.
// Values that would size, divide or index without bound are pulled into range. A screen size
// that is neither a resolution entry nor a mode of the display (nor, for a window, fits the
// display) is damaged: the screen values become the content's defaults.
void LoadSettings();
// The screen values (resolution entry, size, full-screen word) of the content folder's
// settings file, or the built-in ones when that file cannot be used; the running game's pending
// choices follow. A start whose window could not be made saves these, so the next one opens.
void ApplyContentScreenSettings();
std::string PlayerSettingsPath();   // the player's copy; "" without a documents folder
// Written beside the old file, then renamed over it; false (and a line on stderr) when the
// save failed and the previous file was kept.
bool SaveSettings();

// The settings of a first start: a 1280×720 window and light graphics, keyboard driving.
void ApplyDefaultSettings();
// The 76 values in file order, and back; reading leaves the companions to LoadSettings.
void EncodeSettings(unsigned char bytes[kSettingsFileSize]);
void DecodeSettings(const unsigned char bytes[kSettingsFileSize]);
// Writes the current values to a settings file at path (the content folder's copy).
bool WriteSettingsFile(const std::string& path);
// The 2D interface edges for a window size: x −400..400 with y by the aspect ratio, or 450
// units high on screens wider than 16:9.
void ComputeOrthoBounds(int32_t width, int32_t height);
