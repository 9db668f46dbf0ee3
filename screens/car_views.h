// The car view (screen 502): the showroom alone, the player orbiting the camera with W, A, S,
// D and Q, E; on the test track SPACE shows car 0's paint pictures. Screen 500 is a twin that
// no screen opens.
#pragma once
#include <cstdint>

extern uint8_t PaintMapView;

// The main menu's VIEW CAR card: the camera's starting place, the orbit stopped, screen 502.
void OpenCarView();
// The menu 3D pass's blocks: ENTER and ESC leave.
void RunCarViewKeys();
void RunCarViewBKeys();
// The 2D block: SPACE on the test track, the notice, the paint pictures.
void RunCarViewOverlayKeys();
void DrawCarViewOverlay();
