// The two response curves of the car model: the tyre force by slip, read from
// base/fpoints.ini, and the engine torque by normalised engine speed, a fixed table.
#pragma once
#include <string>

constexpr int kTireCurvePoints = 200;
constexpr int kTorqueCurvePoints = 22;
constexpr int kTireCurveScanBytes = 6000;   // only the start of fpoints.ini holds numbers

extern float TireFrictionCurve[kTireCurvePoints];          // entry i is slip i / 199
extern const float EngineTorqueCurvePoints[kTorqueCurvePoints];   // entry i is speed i / 21

// fpoints.ini: decimal numbers "d.ddddd", one per decimal point. Each number is the seven
// characters from one before its point (0 when they read as no finite number); at most 200 are
// taken. A missing file leaves the curve
// as it was and gives false.
bool LoadTireFrictionCurve(const char* path);
bool WriteTireFrictionCurve(const std::string& path, const float* values, int count);

// Linear interpolation over 0..1; inputs outside are clamped.
float SampleTireFrictionCurve(float x);
float SampleEngineTorqueCurve(float x);
