// Capturing a binding on the controls screen: the screen takes a reference snapshot of every
// device, and the main loop then asks the devices, pass by pass, for the first control that
// changed and stores it under the selection.
#pragma once
#include <cstdint>

enum BindingCaptureStates { CaptureIdle = 0, CaptureWaiting = 1, CaptureDone = 2 };
extern int32_t BindingCaptureState;

// The controls screen's ENTER on a binding: wait for a control, compared with this moment.
void StartBindingCapture();
// One main-loop pass of the capture (acts only while the controls screen is the target and
// a capture waits).
void RunBindingCapture();
