// The profile form: a nickname of 4 to 12 characters and one of 32 avatars, published to the
// global chat when confirmed.
#pragma once
#include <cstdint>

#include "career/profile_file.h"

extern char LoginName[kNameSize];    // the nickname being edited
extern int32_t FormAvatar;           // the avatar being chosen, kept equal to ListPosition

// Fills the form from the profile: an empty name on the first run, the nickname otherwise.
void OpenProfileForm(bool firstRun);
// The form's keys and name field, GL-free.
void RunProfileFormKeys();
void DrawProfileForm();

// The account forms' other fields. The password lives only while its form is shown: every
// screen switch clears it, and it is never stored, logged or shown.
extern char LoginPassword[kNameSize];
constexpr int kEmailSize = 35;
extern char LoginEmail[kEmailSize];

// Online players (screen 14): the chat lobby's members, eight per page.
constexpr int kPlayersPerPage = 8;
// The members shown on the page of ListPosition, of count members.
int PlayersOnPage(int count, int page);
// A persona name cut to fit 105 units at font 2 size 0.85: the character that overflows stays
// and the ellipsis (133) follows; then " on Steam". widthOf measures a text.
void ShortPersonaName(const char* name, char* text, int size, float (*widthOf)(const char* text));
void RunOnlinePlayersKeys();
void DrawOnlinePlayers();

// The account forms: the user agreement (25), registration (26), the profile reminder (28) and
// the quit panel (27, drawn in the menu 3D pass). No screen opens them.
void RunUserAgreementKeys();
void DrawUserAgreement();
void RunRegistrationKeys();
void DrawRegistration();
void RunProfileReminderKeys();
void DrawProfileReminder();
void RunQuitPanelKeys();
void DrawQuitPanel();
