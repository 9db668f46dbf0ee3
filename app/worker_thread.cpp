#include "app/worker_thread.h"

std::atomic<int32_t> LoadStage{LoadNothing};
