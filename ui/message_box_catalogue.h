// The message boxes' texts and buttons, in both languages. Russian texts are written in UTF-8
// here and turned into Windows-1251 once, when first asked for.
#pragma once
#include <cstdint>

#include "ui/language_text.h"

constexpr int kBoxLines = 3;
constexpr int kBoxButtons = 3;

// The boxes' ids, the values of MessageBoxRequest.
enum MessageBoxId : int32_t {
    BoxNotEnoughExperience = 2,
    BoxLicenceUnavailable = 3,
    BoxNotEnoughDollars = 4,
    BoxNotEnoughDollarsAndCredits = 5,   // YES: the credit purchase screen
    BoxQuitOrBuyCredits = 8,
    BoxCareer = 9,                       // continue or start a new career
    BoxUnavailable = 10,
    BoxNewVersion = 11,                  // its OK opens the game's web page
    BoxEvent = 12,
    BoxCreditsReceived = 13,
    BoxSellCar = 14,
    BoxOnlyCar = 15,
    BoxCarWillBeReplaced = 16,
    BoxResultsOnTheSite = 17,
    BoxGlobalChampionship = 18,
    BoxNoCar = 19,
    BoxUpgradeLocked = 20,
    BoxPurchase = 22,
    BoxBodyFixed = 24,
    BoxCarElite = 25,
    BoxCarLocked = 26,
    BoxNoBonusCardsForPremium = 27,
    BoxBuyCredits = 28,
    BoxConversionUnavailable = 29,
    BoxLanguage = 30,
    BoxResearchCar = 31,
    BoxRacerProfile = 32,
    BoxTuningApplied = 33,
    BoxQuit = 35,
    BoxUnboughtDesign = 36,
    // Tells the player that a save failed and names the file; the box asks for itself (message_box.h).
    BoxSaveFailed = 40,
};

// Each text is a pair {Russian, English}; a null Russian text falls back to the English one.
struct BoxText {
    const char* Russian;
    const char* English;
};

struct MessageBoxEntry {
    int Id;
    BoxText Title;
    BoxText Lines[kBoxLines];
    BoxText Buttons[kBoxButtons];
    int ButtonCount;
    // 'A': closes and resets the row; 'B': closes only; 0: a box with a choice.
    char OneButtonKind;
};

// The entry of a box id, null for an id without a box.
const MessageBoxEntry* FindMessageBox(int id);
// The text of the current Language, in the code page the fonts draw.
const char* BoxTextInLanguage(const BoxText& text);
