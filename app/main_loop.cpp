#include "app/main_loop.h"

std::atomic<uint8_t> QuitRequested{0};
