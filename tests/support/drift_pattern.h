// The keys a player presses to start a car and throw it into a drift on the default bindings
// (arrows, space): full throttle down the start straight, then a flick of steering with a stab
// of the hand brake, then full throttle with the steering held into the slide. The race tests
// press them through the keyboard device; the game's end-to-end test presses the same keys.
#pragma once

struct DriveKeys {
    bool Left = false, Right = false, Throttle = false, Brake = false, Handbrake = false;
};

// Default keyboard scan codes of the keys above.
constexpr int kKeyLeft = 203, kKeyRight = 205, kKeyThrottle = 200, kKeyBrake = 208, kKeyHandbrake = 57;
constexpr int kKeyRecover = 14;   // backspace: back on the track

constexpr double kDriftPatternStart = 3.0;    // seconds of throttle before the flick
constexpr double kDriftPatternLength = 6.0;   // seconds of the whole pattern

// The keys held at t seconds after the race start.
DriveKeys DriftPatternKeys(double seconds);
