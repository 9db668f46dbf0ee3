// The profile form: a nickname of 4 to 12 characters and one of 32 avatars, published to the
// global chat when confirmed.
#pragma once
#include <cstdint>

#include "career/profile_file.h"

extern char LoginName[kNameSize];    // the nickname being edited
extern char LoginPassword[kNameSize];   // the account password of the login form (a secret: never shown or logged)
extern int32_t FormAvatar;           // the avatar being chosen, kept equal to ListPosition

// Fills the form from the profile: an empty name on the first run, the nickname otherwise.
void OpenProfileForm(bool firstRun);
// The form's keys and name field, GL-free.
void RunProfileFormKeys();
void DrawProfileForm();
