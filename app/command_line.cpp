#include "app/command_line.h"

uint8_t TestTrackGenerated = 0;
