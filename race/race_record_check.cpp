/*
 * Judges car frames and racer records by range before they are used. CheckRacerRecord refuses a
 * whole record for a bad kind, index, clock or car, but a bad frame only costs that frame its
 * Valid flag, so one broken sample does not lose the racer. The index and clock tests come first,
 * and texts and frames are mended only once the record has passed them.
 */
#include "race/race_record_check.h"

#include <cmath>
#include <initializer_list>

#include "career/car_record_check.h"
#include "career/profile_file.h"
#include "content/track_points.h"

namespace {

bool AllFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Summed in float on purpose, as the caller wants to see overflow: a component of 1e20 squares to
// infinity, one of 1e-30 to zero, and both rotations are refused.
float SquaredLength(const float* values, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += values[i] * values[i];
    return sum;
}

// Compared squared in double, so a finite but huge component cannot overflow to infinity.
bool WithinLength(const float* values, int count, float limit)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<double>(values[i]) * values[i];
    return sum <= static_cast<double>(limit) * limit;
}

template <size_t N>
void EndText(char (&text)[N])
{
    // A text that fills its field loses its last character.
    text[N - 1] = 0;
}

}  // namespace

bool CheckCarFrame(const CarFrame& frame)
{
    const float controls[4] = {frame.Steering, frame.Throttle, frame.Brake, frame.Handbrake};
    if (!std::isfinite(frame.Time) || !std::isfinite(frame.TotalPoints) || !std::isfinite(frame.CurrentDriftPoints))
        return false;
    // Must precede the limit checks below: a NaN compares false with any limit and would slip
    // through them.
    if (!AllFinite(frame.Position, 3) || !AllFinite(frame.Rotation, 4) || !AllFinite(frame.LinearVelocity, 3) ||
        !AllFinite(frame.AngularVelocity, 3) || !AllFinite(frame.WheelSpin, 4) || !AllFinite(frame.WheelRotation, 4) ||
        !AllFinite(controls, 4))
        return false;
    // The physics turns the rotation into a unit one, which needs its square in range.
    const float rotationSquared = SquaredLength(frame.Rotation, 4);
    if (!(rotationSquared > 0.0f) || !std::isfinite(rotationSquared))
        return false;
    for (float coordinate : frame.Position)
        if (std::fabs(coordinate) > kFrameCoordinateLimit)
            return false;
    for (float spin : frame.WheelSpin)
        if (std::fabs(spin) > kFrameWheelSpinLimit)
            return false;
    return WithinLength(frame.LinearVelocity, 3, kFrameSpeedLimit) &&
           WithinLength(frame.AngularVelocity, 3, kFrameTurnLimit);
}

int32_t ClampFrameGear(int32_t gear)
{
    return gear < kLowestGear ? kLowestGear : gear > kHighestGear ? kHighestGear : gear;
}

bool CheckRacerRecord(RacerRecord& record)
{
    if (record.Kind < RacerEmpty || record.Kind > RacerGhost)
        return false;
    if (record.CarIndex < -1 || record.CarIndex >= kMaxRacers)
        return false;
    for (double clock : {record.NetClock, record.FollowStart, record.SnapTime})
        if (!std::isfinite(clock))
            return false;
    // An empty racer has no start place or avatar, and ResetRacerRecord gives it StartSlot -1,
    // which this range would refuse.
    if (record.Kind != RacerEmpty) {
        if (record.StartSlot < 0 || record.StartSlot >= kTrackPointCount)
            return false;
        if (record.AvatarIndex < 0 || record.AvatarIndex >= kAvatarCount)
            return false;
    }
    // The car is checked for empty racers as well.
    if (!CheckCarRecord(record.Car))
        return false;
    EndText(record.Nickname);
    EndText(record.TeamName);
    EndText(record.CompetitionId);
    for (CarFrame& frame : record.Frames)
        if (!CheckCarFrame(frame))
            frame.Valid = 0;
    if (!CheckCarFrame(record.LatestFrame))
        record.LatestFrame.Valid = 0;
    return true;
}
