// The car market on the web server: offering the selected garage car (kind 25), withdrawing it
// (kind 26) and searching the offers (kind 27); answer 731 marks the car as offered.
#pragma once
#include <cstdint>

#include "online/web/web_client.h"

constexpr const char* kCarMarketCost = "67000";

bool BuildCarMarketRequest(int32_t kind, WebRequest& request);
void TakeCarOffered();   // answer 731
