#include "screens/screen_driver.h"

std::atomic<int32_t> CurrentScreen{0};
std::atomic<int32_t> TargetScreen{0};
int32_t SelectedRow = 0;
int32_t SelectedColumn = 0;
int32_t BindingsEdit[30] = {};
