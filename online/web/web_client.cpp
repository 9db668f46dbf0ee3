#include "online/web/web_client.h"

std::atomic<int32_t> WebRequestState{kWebRequestIdle};
