// Small interface indicators the interface offers beside the cards and rows: tilted counters,
// a row of pips, two eased bars and a two-column scrolling text log.
#pragma once
#include <cstdint>

constexpr int kMeterCount = 3;
constexpr int kTextLogLines = 10;
constexpr int kTextLogColumnBytes = 39;   // at most 38 characters and the terminating zero

struct TextLogLine {
    char Left[kTextLogColumnBytes];
    char Right[kTextLogColumnBytes];
};

extern float MeterValues[kMeterCount];   // eased values 0.5..1, 0.5 at start
extern float ProgressBarValue;           // eased value 0..1, 0 at start
extern TextLogLine TextLog[kTextLogLines];
extern int TextLogLast;                  // the last filled line, −1 when empty

// One easing step toward a target: a tenth of the way takes about three frames at 100 per second.
float EasedToward(float value, float target, double frameTime);

// Counters of money, credits and three counts with their icon glyphs, filled from the right
// edge of a row of half-width W leftward; zero counters are skipped. 3D.
void DrawIconNumberRow(float halfWidth, float y, float alpha, int braceCount, int glyph164Count, int barCount,
                       uint32_t money, uint32_t credits);
// Ten pips, the first lit ones bright.
void DrawPipRow(int lit);
// index 0..2; any other index draws nothing.
void DrawEasedMeterBar(float target, int index);
void DrawEasedProgressBar(float target);
void ClearTextLog();
// Appends a line, scrolling the oldest out when the log is full; a null text leaves its
// column as it was, a longer text is cut to 38 characters.
void PushTextLogLine(const char* left, const char* right);
