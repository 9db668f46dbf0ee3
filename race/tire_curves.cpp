/*
 * Loads, writes and samples the tyre friction curve, and samples the fixed engine torque table.
 * Loading turns each decimal point in the text into one table entry, and writing produces the
 * number form that loading expects. Both samplers share one interpolation and differ only in table
 * and point count.
 */
#include "race/tire_curves.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/number_text.h"
#include "platform/files.h"
#include "render/shader_programs.h"

float TireFrictionCurve[kTireCurvePoints] = {};
const float EngineTorqueCurvePoints[kTorqueCurvePoints] = {
    0.5f, 0.7f, 0.85f, 0.9f, 0.95f, 0.98f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 0.99f, 0.97f, 0.93f, 0.88f, 0.84f, 0.74f, 0.0f,
};

namespace {
constexpr int kNumberChars = 7;           // "d.ddddd"
constexpr float kLargestWrittenValue = 9.99999f;

// NaN and values outside 0..1 land on the ends of the curve.
float ClampUnit(float x)
{
    // The negated test sends NaN, which fails every comparison, to 0 instead of 1.
    if (!(x > 0.0f))
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

float SampleCurve(const float* points, int count, float x)
{
    const float t = ClampUnit(x) * static_cast<float>(count - 1);
    const int i = static_cast<int>(t);
    const float f = t - static_cast<float>(i);
    const int lo = std::max(i, 0);
    // At x = 1, i is already the last point, so the cap keeps the read inside the table. With 22
    // points, x = 0.5 gives t = 10.5, halfway between points 10 and 11.
    const int hi = std::min(i + 1, count - 1);
    return points[lo] + (points[hi] - points[lo]) * f;
}

// The number around the point at index dot: from one character before it to five after,
// cut short where the text begins or ends.
float NumberAroundPoint(const char* text, size_t length, size_t dot)
{
    const size_t first = dot > 0 ? dot - 1 : 0;
    // The end is exclusive: a point at index 1 takes characters 0 to 6.
    const size_t last = std::min(dot + kNumberChars - 1, length);
    char number[kNumberChars + 1] = {};
    std::memcpy(number, text + first, last - first);
    return ReadFiniteFloat(number);
}
} // namespace

bool LoadTireFrictionCurve(const char* path)
{
    char* text = ReadTextFile(path);
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    const size_t scanned = std::min<size_t>(length, kTireCurveScanBytes);
    int stored = 0;
    // Entries past the last number found keep their earlier values.
    for (size_t i = 0; i < scanned && stored < kTireCurvePoints; ++i)
        if (text[i] == '.')
            TireFrictionCurve[stored++] = NumberAroundPoint(text, length, i);
    delete[] text;
    return true;
}

bool WriteTireFrictionCurve(const std::string& path, const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[16];
        // The cap keeps one digit before the point: 10.5 would be read back as 0.5.
        std::snprintf(line, sizeof line, "%.5f\n", std::clamp(values[i], 0.0f, kLargestWrittenValue));
        text += line;
    }
    return PlatformWriteFileAtomically(path, text.data(), text.size());
}

float SampleTireFrictionCurve(float x)
{
    return SampleCurve(TireFrictionCurve, kTireCurvePoints, x);
}

float SampleEngineTorqueCurve(float x)
{
    return SampleCurve(EngineTorqueCurvePoints, kTorqueCurvePoints, x);
}
