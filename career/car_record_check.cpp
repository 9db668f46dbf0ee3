/*
 * Decides whether a car record can be used, then either limits its tuning values or marks it
 * empty. CheckCarRecord tests indices first, then floats, then vinyl layers, and stops at the
 * first failure. EmptyDamagedCarRecords applies this to an array: a record that passes is clamped,
 * one that fails gets model -1. The check has to precede the clamp, because std::clamp hands a NaN
 * back unchanged.
 */
#include "career/car_record_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// count consecutive floats starting at a byte offset of a record.
bool AllFinite(const void* object, size_t offset, int count)
{
    // The run may span several neighbouring fields, so it is reached by byte offset and copied out
    // with memcpy, which avoids aliasing problems. Callers give the length by hand: inserting or
    // moving a field inside a run changes which values are tested.
    const unsigned char* bytes = static_cast<const unsigned char*>(object) + offset;
    for (int i = 0; i < count; ++i) {
        float value;
        std::memcpy(&value, bytes + i * sizeof value, sizeof value);
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

bool IndicesInRange(const CarRecord& record)
{
    const int model = GetMaskedInt(&record.ModelId);
    if (model < 0 || model >= kCarModelCount)
        return false;
    for (int slot = 0; slot < kPartSlotCount; ++slot) {
        const int level = GetMaskedInt(&record.PartLevels[slot]);
        // Slots without a table only ever hold level 0.
        const int rows = std::max(PartTableRowCount(slot), 1);
        if (level < 0 || level >= rows)
            return false;
    }
    return record.ExhaustLayout >= 0 && record.ExhaustLayout <= 2;
}

bool VinylLayerUsable(const VinylLayer& layer)
{
    // The thousands are the kind: with 13 kinds, 12999 gives 12 and passes, 13000 gives 13 and
    // fails. The sign needs its own test because division truncates towards zero, so -999 would
    // also give kind 0.
    const int kind = layer.VinylCode / 1000;
    return layer.VinylCode >= 0 && kind < kVinylKindCount && layer.ReflectMode <= 2 &&
           AllFinite(&layer, offsetof(VinylLayer, PositionX), 11) && std::isfinite(layer.GlassOverlay);
}

bool ValuesFinite(const CarRecord& record)
{
    // Paint (28 values), IdleSpeed .. FinalDrive (6), and the tuning runs.
    return AllFinite(&record, offsetof(CarRecord, ZoneColor), 28) &&
           AllFinite(&record, offsetof(CarRecord, IdleSpeed), 6) &&
           AllFinite(&record, offsetof(CarRecord, GearRatios), kGearCount) && std::isfinite(record.SpeedScale) &&
           std::isfinite(record.SteeringRange) && std::isfinite(record.BrakeBalance) &&
           AllFinite(&record, offsetof(CarRecord, WeightDistribution), 11) &&
           AllFinite(&record, offsetof(CarRecord, Downforce), 3);
}

// One tunable field and its limits; the member pointer lets a single loop treat them all. Low must
// not exceed High, as std::clamp requires.
struct TuningRange {
    float CarRecord::*Field;
    float Low, High;
};

// The ranges of the tuning screen; the suspension and tyre models divide by values outside them.
const TuningRange kTuningRanges[] = {
    {&CarRecord::SteeringRange, 0.0f, 1.0f},      {&CarRecord::BrakeBalance, 0.0f, 1.0f},
    {&CarRecord::WeightDistribution, -0.2f, 0.0f}, {&CarRecord::FrontCamber, -7.0f, 0.0f},
    {&CarRecord::FrontToe, -5.0f, 5.0f},          {&CarRecord::RearCamber, -7.0f, 0.0f},
    {&CarRecord::RearToe, -5.0f, 5.0f},           {&CarRecord::FrontTirePressure, 1.8f, 3.3f},
    {&CarRecord::RearTirePressure, 1.8f, 3.3f},   {&CarRecord::FrontRideHeight, 0.0f, 1.0f},
    {&CarRecord::RearRideHeight, 0.0f, 1.0f},     {&CarRecord::Downforce, 0.0f, 1.0f},
    {&CarRecord::DiffPower, 0.0f, 1.0f},          {&CarRecord::DiffCoast, 0.0f, 1.0f},
};

}  // namespace

bool CheckCarRecord(const CarRecord& record)
{
    // This has to come first: IndicesInRange refuses a negative model, so an empty slot would
    // otherwise count as damaged.
    if (GetMaskedInt(&record.ModelId) == -1)
        return true;
    // Written as a negated comparison so that a NaN engine speed, which compares false with
    // everything, is refused along with zero and negative ones.
    if (!IndicesInRange(record) || !ValuesFinite(record) || !(record.MaxEngineSpeed > 0.0f))
        return false;
    for (const VinylLayer& layer : record.VinylLayers)
        if (!VinylLayerUsable(layer))
            return false;
    return true;
}

void ClampCarTuning(CarRecord& record)
{
    if (GetMaskedInt(&record.ModelId) == -1)
        return;
    // A value inside its range is unchanged; a front camber of 3 becomes 0 and a tyre pressure of
    // 0 becomes 1.8.
    for (const TuningRange& range : kTuningRanges)
        record.*range.Field = std::clamp(record.*range.Field, range.Low, range.High);
}

void EmptyCarRecord(CarRecord& record)
{
    // The other fields keep their old contents, so a reader must test the model before using them.
    SetMaskedInt(&record.ModelId, -1);
}

int EmptyDamagedCarRecords(CarRecord* records, int count)
{
    int emptied = 0;
    for (int i = 0; i < count; ++i) {
        // Slots that were already empty pass and are not counted, so a second run over the same
        // array returns 0.
        if (CheckCarRecord(records[i])) {
            ClampCarTuning(records[i]);
            continue;
        }
        EmptyCarRecord(records[i]);
        ++emptied;
    }
    return emptied;
}
