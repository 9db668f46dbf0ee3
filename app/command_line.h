// What the words of the command line switch on. Start-up sets them before the worker thread
// starts, so the worker reads them without a hand-off.
#pragma once
#include <cstdint>

// "testtrackgenerated": the track loader cuts the layers into leaves itself and rewrites the
// track's quadtree file.
extern uint8_t TestTrackGenerated;
