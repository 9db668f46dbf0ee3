// The main thread's whole frame: the worker's GL work, the platform's callbacks, then either
// the race frame the worker has just stepped or one timed menu frame, then the music and the
// debug overlay. The main loop swaps the buffers afterwards.
#pragma once
#include <cstdint>

extern uint8_t ShowDebugInfo;   // F1: the overlay is drawn while this is exactly 1

bool RunFrame();                // always true

// The frame's steps in order, one function each, so the benchmark can time them apart.
void ServeFrameGlWork();
void RunPlatformCallbacks();
// During a race: waits for the worker's step, then takes and draws it. The wait gives up when
// the game is to end, and itself notices the window being closed, so a step that never comes
// cannot hold the game.
void RunRaceFrame();
void RunMenuFrame();
void RunFrameMusic();
void DrawDebugOverlay();

// The overlay's lines, where they go and what they say.
constexpr int kDebugOverlayLines = 10;
constexpr int kDebugLineBytes = 48;
struct DebugOverlayLine {
    float X;
    float Y;
    char Text[kDebugLineBytes];
};
void FormatDebugOverlay(DebugOverlayLine lines[kDebugOverlayLines]);
