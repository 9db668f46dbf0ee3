#include "app/window_procedure.h"

uint8_t Keys[256] = {};
uint8_t KeyLatch = 0;
