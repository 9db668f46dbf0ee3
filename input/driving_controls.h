// The driving inputs of the local player.
#pragma once
#include <cstdint>

extern int32_t CameraView;    // the race camera's view mode 0..5; 3 is the cockpit
