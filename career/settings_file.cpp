#include "career/settings_file.h"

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

// LoadSettings and SaveSettings are added with the settings reader and writer.
