// The account requests of the web client: logging in by the platform id (kind 1), renaming the
// account (kind 3) and uploading the whole profile block (kind 6), and the account id that a
// login answer names.
#pragma once
#include <cstdint>

#include "online/web/web_client.h"

// The web account of the player as the last login answer named it. It is kept apart from
// ProfileSteamId, which stays the platform owner of the career.
extern int32_t WebAccountId;

bool BuildAccountRequest(int32_t kind, WebRequest& request);
// Answers 702 and 706: token 2, when present, is the account id (signed 32-bit decimal).
void TakeWebAccountId();
