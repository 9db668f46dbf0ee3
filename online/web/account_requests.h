// The account requests of the web client: logging in by the platform id (kind 1) or by name and
// password (kind 2), renaming the account (kind 3), uploading the whole profile block (kind 6)
// and downloading it by the platform and account ids (kind 7) or by name and password (kind 8),
// and what their answers change in the career. The password travels in kind 2's query and
// kind 8's path, so no request is ever printed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/web/web_client.h"

// The web account of the player as the last login answer named it. It is kept apart from
// ProfileSteamId, which stays the platform owner of the career.
extern int32_t WebAccountId;

constexpr uint32_t kUnlimitedCredits = 99999999;
constexpr int32_t kProfileTasksVersion = 202;   // a download below it has its tasks rebuilt

// The player's nickname as the requests send it.
std::string PlayerNicknameText();

bool BuildAccountRequest(int32_t kind, WebRequest& request);
// Answers 702 and 706: token 2, when present, is the account id (signed 32-bit decimal).
void TakeWebAccountId();
// Answer 705: the account's new name from token 2, with the avatar chosen on the form.
void TakeRenamedProfile();
// A profile download's answer: a whole block is installed (repaired, kept the player's own);
// the server's "not found" starts a new career; anything else is a connection problem and
// leaves the career alone.
void TakeDownloadedProfile(const uint8_t* answer, size_t answerLength, const uint8_t* body, size_t length);
