// Control codes: one 32-bit value names a device and one control on it. They are stored in
// the settings file as the player's bindings, so their values never change:
//   -1                     no binding
//   200000 + s             keyboard key with scan code s
//   400000                 mouse horizontal movement
//   400001 + b             mouse button b (0..3)
//   d × 10000 + m          control m of the controller in slot d (0..9):
//     1000 + k / 1100 + k  axis k that rested near its minimum and rose / near its maximum and fell
//     1200 + k / 1300 + k  axis k that rested near its centre and rose / fell
//     1008, 1108, 1208, 1308 + p   hat p pushed up, right, down, left
//     1012 + b             button b (0..31)
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kNoControl = -1;
constexpr int32_t kKeyCodeBase = 200000;
constexpr int32_t kMouseAxisCode = 400000;
constexpr int32_t kMouseButtonCodeBase = 400001;
constexpr int32_t kMouseCodeEnd = 800000;       // codes from the mouse axis up to here are the mouse's
constexpr int32_t kControllerCodeStride = 10000;

constexpr int32_t kAxisFromMinimum = 1000;
constexpr int32_t kAxisFromMaximum = 1100;
constexpr int32_t kAxisCentreRising = 1200;
constexpr int32_t kAxisCentreFalling = 1300;
constexpr int32_t kHatUp = 1008;
constexpr int32_t kHatRight = 1108;
constexpr int32_t kHatDown = 1208;
constexpr int32_t kHatLeft = 1308;
constexpr int32_t kButtonBase = 1012;

enum class ControlKind { None, Key, MouseAxis, MouseButton, ControllerAxis, ControllerHat, ControllerButton };

// A code taken apart. Anything the table above does not name (a settings file may hold any
// value) is ControlKind::None, so no decoded index is ever out of range.
struct DecodedControl {
    ControlKind Kind = ControlKind::None;
    int Slot = -1;      // InputDevices slot: 10 keyboard, 14 mouse, 0..9 controllers
    int Index = 0;      // scan code, mouse button, axis, hat or controller button
    int Form = 0;       // axes: 1000, 1100, 1200 or 1300; hats: the hat's direction code base
};

DecodedControl DecodeControl(int32_t code);
inline bool IsValidControlCode(int32_t code) { return DecodeControl(code).Kind != ControlKind::None; }
inline bool IsControllerButtonCode(int32_t code) { return DecodeControl(code).Kind == ControlKind::ControllerButton; }

// What a controller control is called after its controller's name: " - X-axis", " - Inv Y-axis",
// " - DPad0 Up", " - Button7"; empty for an m that names no control.
void ControllerControlSuffix(int32_t control, char* text, size_t size);
// The whole name the controls screen shows for a code: "KEYBOARD - 1", "MOUSE - X-axis",
// "MOUSE - BUTTON 2", or the controller's product name with the control's suffix ("NO DEVICE"
// for a controller that is gone). Escape, return and codes that name nothing show nothing.
void ControlDisplayName(int32_t code, char* text, size_t size);
// Appends a product name as the options pages show it: whole below 20 characters, else 21 of them.
void AppendProductName(const char* name, char* text, size_t size);
