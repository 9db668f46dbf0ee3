// The drift judge: once per drawn race frame it decides whether the player's car is drifting,
// grows the drift's points, pays clipping-point bonuses, announces grades, banks a finished
// drift into the racer's total and the session money, and voids a drift that ends in a crash or
// a recovery. The HUD's drift panel (ui/drift_panel.h) runs it and draws its state. Main thread
// only, from the render copies of the frame.
#pragma once
#include <cstdint>

#include "foundation/masked_int.h"

// Dollars per thousand drift points; start-up sets 2500 and nothing changes it.
extern MaskedInt MoneyMultiplier;

constexpr int kComboBoxes = 5;
constexpr int kDriftTextBytes = 128;

// The current drift, masked: points in hundredths (unsigned), clipping points, top km/h. The
// finish on the worker reads them, so they are written as shared words.
extern MaskedInt DriftPoints;
extern MaskedInt DriftClipCount;
extern MaskedInt DriftMaxSpeed;

extern float DriftReadyTimer;                  // scores only from 1; -2 after a failed drift
extern float DriftBankDelay;                   // 1 while drifting, runs down over 2 s to the bank
extern float DriftGradeLevel;                  // highest grade threshold announced in this drift
extern int32_t DriftCombo;
extern int32_t DriftComboShown;
extern float DriftComboFlash[kComboBoxes];
extern float DriftGradeTimer;
extern int32_t DriftGradeMessage;              // 0 point not active, 1 drift failed, 2..12 grades
extern float ClipBannerTimer;
extern float ClipBonus;                        // hundredths of a point
extern float ClipReactivateSeconds;
extern uint8_t DriftPanelShown;
extern float DriftPanelSlide;                  // 0 out of view .. 1 in view
extern float DriftTextScale;                   // 1 .. 1.25
extern float DriftBankedTextTimer;
extern float DriftMoneyTextTimer;
extern char DriftPointsText[kDriftTextBytes];  // "+1,234 PTS"
extern char DriftMoneyText[kDriftTextBytes];   // "+$3,086"

enum DriftMessageId { DriftMessagePointNotActive = 0, DriftMessageFailed = 1, DriftMessageFirstGrade = 2 };

struct DriftGrade {
    float Threshold;   // points
    const char* Text;
};
constexpr int kDriftGradeCount = 11;
extern const DriftGrade DriftGrades[kDriftGradeCount];   // message 2 + row

// The judge's parts. Each race frame the HUD's UpdateDriftScore runs JudgePlayerDrift, draws the
// panel, runs FadeDriftTexts and draws the messages.
// The drift value of a slip angle (radians) and speed (units per second): 0 outside
// 0.3..1.6 rad or below 20 units/s, else |slip| + 0.015 × speed.
double DriftValue(double slip, float speed);
void JudgeDriftFrame(double driftValue, float speed);   // scoring, banking, failure, timers
void JudgePlayerDrift();   // JudgeDriftFrame on the drift value of car 0's render copies
void FadeDriftTexts();     // runs down the banked-points and money texts' timers

// The current drift's points in whole points.
float PendingDriftPoints();

// The whole seconds the "WILL BE ACTIVATED IN" line shows.
int DriftReactivationSeconds();
