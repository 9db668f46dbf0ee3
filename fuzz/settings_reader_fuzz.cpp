// Any bytes as the player's menu24.inf, read by LoadSettings: a file that is not 304 bytes gives
// the built-in settings; any other gives values the game can size, divide and index by, whose
// derived values follow from them, and which load again as themselves once saved. (Language may
// hold any value: a text of a language the game does not have prints nothing.)
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "career/settings_file.h"
#include "fuzz/fuzz_folder.h"
#include "input/control_codes.h"
#include "input/input_device.h"

namespace {

const char kPlayerCopy[] = "documents/KESTRAVIN/menu24.inf";

bool Within(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

bool UnitVolume(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

// A binding may hold any code; what the controls read of it must name a control that exists.
bool BindingFits(int32_t binding)
{
    const DecodedControl control = DecodeControl(binding);
    const bool controller = control.Slot >= 0 && control.Slot < kControllerSlots;
    switch (control.Kind) {
    case ControlKind::None: return true;
    case ControlKind::Key: return control.Index >= 0 && control.Index < kKeyStateSize;
    case ControlKind::MouseAxis: return true;
    case ControlKind::MouseButton: return control.Index >= 0 && control.Index < kMouseButtons;
    case ControlKind::ControllerAxis: return controller && control.Index >= 0 && control.Index < kJoystickAxes;
    case ControlKind::ControllerHat: return controller && control.Index >= 0 && control.Index < kJoystickHats;
    case ControlKind::ControllerButton: return controller && control.Index >= 0 && control.Index < kJoystickButtons;
    }
    return false;
}

void CheckLoadedValues()
{
    FuzzCheck(Within(ScreenWidth, 1, 16384) && Within(ScreenHeight, 1, 16384), "the screen size");
    FuzzCheck(Within(ResolutionChoice, 0, 19) && Within(GraphicsPreset, 0, 4), "the resolution and preset entries");
    FuzzCheck(UnitVolume(SoundVolume) && UnitVolume(EngineVolume) && UnitVolume(MusicVolume), "the volumes");
    FuzzCheck(Within(MsaaSamples, 0, 32) && Within(Transmission, 0, 2) && Within(CameraStyle, 0, 2),
              "the samples, transmission and camera");
    FuzzCheck(Within(OtherCarQuality, 0, 2) && Within(FeedbackDevice, 0, 9) && Within(FeedbackType, 0, 1),
              "the car quality and feedback device");
    for (float tuning : ControllerTuning)
        FuzzCheck(std::isfinite(tuning) && tuning >= 0.0f && tuning <= 3.0f, "the controller tuning");
    for (int32_t binding : Bindings)
        FuzzCheck(BindingFits(binding), "every binding names a control that exists");
    // The companions and derived values.
    FuzzCheck(ScreenHeightCopy == ScreenHeight && PendingWidth == ScreenWidth && PendingHeight == ScreenHeight,
              "the pending screen size");
    FuzzCheck(PendingResolution == ResolutionChoice && PendingOtherCarQuality == OtherCarQuality,
              "the pending choices");
    FuzzCheck(Fullscreen == (FullscreenSetting != 0 ? 1 : 0), "the full-screen flag");
    FuzzCheck(ReflectionMapSize == (LowQualityEffects ? 2048 : 4096) && CubeMapSize == (LowQualityEffects ? 256 : 1024),
              "the map sizes");
    FuzzCheck(std::isfinite(OrthoLeft) && std::isfinite(OrthoRight) && std::isfinite(OrthoBottom) &&
                  std::isfinite(OrthoTop),
              "the interface edges are finite");
    FuzzCheck(OrthoLeft < 0.0f && OrthoRight > 0.0f && OrthoBottom == -OrthoTop && OrthoTop >= 225.0f,
              "the interface edges enclose the middle");
    FuzzCheck(OrthoLeft == -OrthoRight && (OrthoRight == 400.0f || OrthoTop == 225.0f),
              "the interface is 800 wide or 450 high");
}

void Encode(unsigned char (&bytes)[kSettingsFileSize])
{
    EncodeSettings(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DefaultSettings = 0;
    static unsigned char builtIn[kSettingsFileSize];
    static const bool builtInMade = [] {
        RemoveFuzzFile(kPlayerCopy);
        LoadSettings(); // no file anywhere: the built-in settings
        Encode(builtIn);
        return true;
    }();
    (void)builtInMade;

    WriteFuzzFile(kPlayerCopy, data, size);
    LoadSettings();
    CheckLoadedValues();
    unsigned char loaded[kSettingsFileSize];
    Encode(loaded);
    if (size != size_t(kSettingsFileSize)) {
        FuzzCheck(std::memcmp(loaded, builtIn, sizeof loaded) == 0, "a refused file gives the built-in settings");
        return 0;
    }
    // Saved and read again, the settings are what they were.
    WriteFuzzFile(kPlayerCopy, loaded, sizeof loaded);
    LoadSettings();
    unsigned char again[kSettingsFileSize];
    Encode(again);
    FuzzCheck(std::memcmp(loaded, again, sizeof loaded) == 0, "saved settings load as themselves");
    return 0;
}
