// The player's whole career in one fixed record, saved whole as <SteamId64>.kp2 in the player's
// data folder: nickname, score, money, task progress, a garage of 40 cars and the team name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "career/car_record.h"
#include "career/career_tasks.h"
#include "foundation/masked_int.h"

constexpr int kGarageSlots = 40;
constexpr int kNameSize = 13;
constexpr int32_t kNewProfileVersion = 107;
constexpr int32_t kProfileVersion = 121;
constexpr int32_t kStartingMoney = 750000;
constexpr int kAvatarCount = 32;

struct Profile {
    int32_t AlwaysZero;                       // 0
    int32_t Version;                          // 4: 107 new, 121 current
    uint8_t Unused8;                          // 8
    char PlayerNickname[kNameSize];           // 9
    char AccountPassword[kNameSize];          // 22: never stored, always zero in the file
    uint8_t Gap35[5];                         // 35
    uint64_t ProfileSteamId;                  // 40: the owner
    int32_t ProfileAvatar;                    // 48: 0..31
    MaskedInt ProfileScore;                   // 52
    MaskedInt ProfileCounters[3];             // 56: best clip count, drift points, drift speed
    MaskedInt CreditsTotal;                   // 68
    MaskedInt Money;                          // 72: dollars
    int32_t TaskStates[kTaskStateCount];      // 76
    int32_t LastGarageSlot;                   // 2076: index of the last usable slot
    int32_t CurrentCar;                       // 2080
    CarRecord GarageCars[kGarageSlots];       // 2084
    uint8_t CarForSale[kGarageSlots];         // 146404
    int32_t TeamValue;                        // 146444: goes with TeamName into the racer record
    char TeamName[kNameSize];                 // 146448
    uint8_t Gap146461[11];                    // 146461
};
static_assert(sizeof(Profile) == 146472);
static_assert(offsetof(Profile, PlayerNickname) == 9);
static_assert(offsetof(Profile, AccountPassword) == 22);
static_assert(offsetof(Profile, ProfileSteamId) == 40);
static_assert(offsetof(Profile, ProfileScore) == 52);
static_assert(offsetof(Profile, Money) == 72);
static_assert(offsetof(Profile, TaskStates) == 76);
static_assert(offsetof(Profile, LastGarageSlot) == 2076);
static_assert(offsetof(Profile, CurrentCar) == 2080);
static_assert(offsetof(Profile, GarageCars) == 2084);
static_assert(offsetof(Profile, CarForSale) == 146404);
static_assert(offsetof(Profile, TeamValue) == 146444);
static_assert(offsetof(Profile, TeamName) == 146448);

extern Profile PlayerProfile;

// A new career for SteamId64 with one new car of model 0; ActiveCar becomes a copy of it.
void ResetProfile();

// Replaces the career by the player's file when it is theirs. A file of the wrong length is not
// used: it is kept beside as <name>.bad and the career stays as it was. Damaged garage slots are
// emptied, older files are brought up to the current version.
void LoadProfile();

// Writes the whole career (the account password zeroed); false when the old file was kept.
bool SaveProfile();

std::string ProfilePath();   // "" without a documents folder

// Brings a just-read career into a state every reader can trust (names terminated, garage
// indices in range, damaged cars emptied); returns how many garage slots were emptied.
int RepairLoadedProfile(Profile& profile);
