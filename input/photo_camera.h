// Photo mode: the race stands still and the player flies a free camera around the scene,
// with zoom and a vignette, and can hide the interface to take the picture.
#pragma once
#include "foundation/vector_math.h"

#include <atomic>
#include <cstdint>

extern std::atomic<uint8_t> PhotoMode;   // read by both threads during a race
extern Vector3 PhotoCameraPosition;
extern Vector3 PhotoCameraDirection;    // unit
extern Vector3 PhotoCameraUp;           // unit
extern float PhotoZoom;                 // -10..10: field of view 30 + zoom degrees
extern float PhotoVignette;             // 0..100
extern uint8_t PhotoInterfaceHidden;
extern float PhotoHelpAlpha;            // opacity of the frame and key help
extern uint8_t PhotoKeyLatch;           // the help fades while set

// On the worker, once per world step in place of the race step while photo mode is on.
void UpdatePhotoCamera();
