#include "ui/message_box.h"

float MessageBoxSlide = 0.0f;
