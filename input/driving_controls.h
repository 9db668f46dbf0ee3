// The driving controls: the player's bindings and the device states turned into the raw
// driving and race-control values of one race step. The car controller shapes them into
// the car's pedals and steering.
#pragma once
#include <atomic>
#include <cstdint>

enum AnalogInputIndex { AnalogSteer = 0, AnalogThrottle = 1, AnalogBrake = 2, AnalogHandbrake = 3 };

extern float SteerInput;            // +1 full left, -1 full right
extern float ThrottleInput;         // 0..1
extern float BrakeInput;
extern float HandbrakeInput;
extern float ClutchInput;           // 0 or 1
extern uint8_t AnalogInputUsed[4];  // 1 when the value came from an axis or the mouse
extern float MouseSteerPosition;    // -1..1, stays where the mouse left it
extern float LookBack;              // 1, or -1 while looking back
extern float LookSide;              // -1..1: +1 looking left
extern std::atomic<int32_t> CameraView;        // 0..5
extern std::atomic<int32_t> CameraCar;        // the car the race camera follows
extern int32_t RequestedGear;       // -1 reverse, 0 neutral, 1..6
extern uint8_t HornPressed;
extern uint8_t RecoverRequest;
// Read by the main loop while the worker writes them.
extern std::atomic<uint8_t> PauseRequest;
extern std::atomic<uint8_t> ChatInputActive;

// One race step, on the worker thread.
void ReadDrivingControls();
