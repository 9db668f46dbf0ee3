/*
 * Builds, copies and converts car records and derives their engine values. SetupNewCar clears a
 * record, then fills it from the catalogue, the paint table and the default tuning. Engine
 * constants and base weight must be in place before the torque and gearing are derived, because
 * those formulas read them. Copying and conversion move runs of adjacent fields by byte range, so
 * they depend on the record's exact field order. Masked fields are read and set again through the
 * masked-integer helpers.
 */
#include "career/car_record.h"

#include <cstring>

CarRecord ActiveCar;

namespace {

constexpr float kDefaultGearRatios[kGearCount] = {0.0f, 4.9f, 3.0f, 2.1f, 1.4f, 1.0f, 0.8f, -4.75f};
constexpr float kFinalDriveBase = 2.4829998f;   // the single-precision value just below 2.483
// The maximum engine speed at which the final drive equals its base value and SpeedScale is 200.
// DeriveEngineTorque uses the same number as a literal.
constexpr float kReferenceEngineSpeed = 1162.0f;

struct NewCarPaint {
    float Body[3];
    float BodyWheel[3];
    float Rims[3];
    float Brakes[3];
    float Materials[kPaintZoneCount];
    int FrontWheelRow, RearWheelRow;
};

// Indexed by catalogue model, in the order of kModels. The last two numbers are rows of the wheel
// table and must stay within 0..39.
const NewCarPaint kNewCarPaint[kCarModelCount] = {
    {{1, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0.5f, 1, 1, 0.5f}, 11, 11},
    {{0, 0, 0}, {0.28f, 0, 1}, {0.5f, 0.5f, 0.5f}, {0.27f, 1, 0}, {0.5f, 1, 1, 0.5f}, 22, 22},
    {{0.75f, 0.75f, 0.75f}, {0.19f, 0, 0.25f}, {0.19f, 0, 0.58f}, {1, 1, 0}, {0.5f, 1, 1, 0.5f}, 6, 6},
    {{1, 0.2f, 0}, {0.04f, 1, 1}, {0, 0, 0}, {1, 0.2f, 0}, {0.5f, 1, 1, 0.5f}, 16, 16},
    {{0, 0.47f, 0.64f}, {0.55f, 0.64f, 1}, {1, 1, 1}, {1, 1, 0}, {0.5f, 1, 1, 0.5f}, 20, 20},
    {{0, 0.04f, 0.54f}, {0.67f, 0.54f, 1}, {0, 0, 0}, {1, 0, 0}, {0.5f, 1, 1, 0.5f}, 14, 14},
    {{0, 0, 0}, {0, 0, 1}, {1, 0.8f, 0}, {1, 0, 0}, {0.5f, 1, 1, 0.5f}, 38, 38},
    {{0.04f, 0.33f, 0}, {0.31f, 0.33f, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1}, 2, 3},
    {{0.2f, 0, 0.5f}, {0.74f, 0.5f, 1}, {1, 1, 1}, {1, 0.33f, 0}, {0.5f, 1, 1, 0.5f}, 20, 20},
    {{1, 0.81f, 0.59f}, {0.07f, 0.55f, 0.41f}, {0.47f, 1, 0}, {1, 0.4f, 0}, {0.5f, 1, 1, 0.5f}, 14, 14},
    {{0.6f, 0.6f, 0.6f}, {0.63f, 0, 0.4f}, {0, 0, 0}, {0.19f, 0.37f, 0.89f}, {0.5f, 0.5f, 0.5f, 0}, 5, 4},
    {{0.91f, 0.3f, 0}, {0.06f, 0.91f, 1}, {0, 0, 0}, {0, 0.93f, 1}, {0.5f, 1, 1, 0}, 35, 35},
    {{1, 0, 0.07f}, {1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0.5f, 1, 1, 0}, 25, 25},
    {{0.35f, 0.35f, 0.35f}, {0.12f, 0, 0.65f}, {0, 0.93f, 1}, {1, 0, 0}, {0, 1, 1, 0}, 38, 38},
    {{1, 0, 0.07f}, {1, 1, 1}, {0, 0, 0}, {0, 0.33f, 1}, {0.5f, 1, 1, 0}, 4, 4},
    {{1, 0.73f, 0}, {0.13f, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 1, 0.5f}, 28, 28},
    {{0, 0.47f, 1}, {0.6f, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0.5f, 1, 1, 0}, 0, 0},
    {{1, 0.6f, 0}, {0.11f, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0, 0}, 23, 23},
    {{0.14f, 0, 0.69f}, {0.71f, 0.69f, 1}, {0.31f, 0.31f, 0.31f}, {1, 0, 0}, {0.5f, 1, 1, 0}, 30, 30},
    {{0.48f, 0.9f, 0}, {0.26f, 0.9f, 1}, {0, 0, 0}, {1, 0, 0}, {0.5f, 1, 1, 0}, 38, 38},
};

void Copy3(float* destination, const float* source)
{
    std::memcpy(destination, source, 3 * sizeof(float));
}

void ApplyNewCarPaint(CarRecord& record, int model)
{
    const NewCarPaint& paint = kNewCarPaint[model];
    // Hue, saturation and brightness values for the colour picker are kept apart from the RGB
    // colour; model 0 starts with full value in the third component, the others with half.
    const float rimWheel[3] = {1.0f, 0.0f, model == 0 ? 1.0f : 0.5f};
    const float brakeWheel[3] = {1.0f, 1.0f, 1.0f};
    Copy3(record.ZoneColor[ZoneBody], paint.Body);
    Copy3(record.ZoneColor[ZoneFrontRims], paint.Rims);
    Copy3(record.ZoneColor[ZoneRearRims], paint.Rims);
    Copy3(record.ZoneColor[ZoneBrakes], paint.Brakes);
    Copy3(record.ZoneColorWheel[ZoneBody], paint.BodyWheel);
    Copy3(record.ZoneColorWheel[ZoneFrontRims], rimWheel);
    Copy3(record.ZoneColorWheel[ZoneRearRims], rimWheel);
    Copy3(record.ZoneColorWheel[ZoneBrakes], brakeWheel);
    std::memcpy(record.ZoneMaterial, paint.Materials, sizeof record.ZoneMaterial);
    // Replaces the level 0 that SetupNewCar has just written for both wheel slots, so the paint
    // has to be applied after that loop.
    SetMaskedInt(&record.PartLevels[FrontWheels], paint.FrontWheelRow);
    SetMaskedInt(&record.PartLevels[RearWheels], paint.RearWheelRow);
}

void ClearVinylLayer(VinylLayer& layer)
{
    // Zeroing sets VinylCode to 0, which marks the layer as unused. The values that follow are the
    // neutral starting state, such as scale and stretch of 1, which zero would collapse.
    layer = VinylLayer{};
    layer.Scale = 1.0f;
    layer.StretchX = 1.0f;
    layer.StretchY = 1.0f;
    layer.Hue = 1.0f;
    layer.Brightness = 1.0f;
    layer.Material = 0.5f;
    layer.GlassOverlay = 1.0f;
}

void CopyMasked(MaskedInt* destination, const MaskedInt* source)
{
    // Goes through the plain value, so the destination word is written by the masking helper and
    // not copied as raw bytes.
    SetMaskedInt(destination, GetMaskedInt(source));
}

// Runs of consecutive fields are copied by their byte range in the record.
void CopyRange(void* destination, size_t offset, const void* source, size_t size)
{
    // The offset applies to the destination alone; the source must already point at the first byte
    // of the run.
    std::memcpy(static_cast<uint8_t*>(destination) + offset, source, size);
}

void CopyVinylLayer(VinylLayer& destination, const VinylLayer& source)
{
    // The first twelve values, the reflect byte with the text, and the glass flag: the whole
    // layer, field by field.
    CopyRange(&destination, 0, &source, offsetof(VinylLayer, ReflectMode));
    destination.ReflectMode = source.ReflectMode;
    std::memcpy(destination.Text, source.Text, sizeof destination.Text);
    destination.GlassOverlay = source.GlassOverlay;
}

template <typename T>
T ReadOld(const uint8_t* old, size_t offset)
{
    // Copying the bytes out avoids any alignment demand on the old buffer. T has to be trivially
    // copyable.
    T value;
    std::memcpy(&value, old + offset, sizeof value);
    return value;
}

void ConvertOldVinylLayer(VinylLayer& layer, const uint8_t* old)
{
    // The first 32 bytes, VinylCode to Skew, lie the same in both layouts. From Hue on the old
    // offsets differ, 44 against 32, so the rest is read value by value.
    CopyRange(&layer, 0, old, offsetof(VinylLayer, Hue));
    layer.Hue = ReadOld<float>(old, 44);
    layer.Brightness = ReadOld<float>(old, 48);
    layer.Saturation = ReadOld<float>(old, 52);
    layer.Material = ReadOld<float>(old, 56);
    layer.ReflectMode = old[60];
    // Takes all 15 bytes and adds no terminator, so a full-length text stays unterminated, as the
    // layer format allows.
    std::memcpy(layer.Text, old + 64, sizeof layer.Text);
    layer.GlassOverlay = ReadOld<float>(old, 92);
}

}  // namespace

void DeriveEngineTorque(CarRecord& record)
{
    // MaxEngineSpeed is the divisor and must not be zero. Base weight 130 and speed 1329.83 give
    // 19.5 × 1162 ÷ 1329.83, about 17.04; the drag torque is an eighth of that with the opposite
    // sign, about −2.13.
    record.EngineTorque = ((15.0f * record.BaseWeight) * 0.01f) * 1162.0f / record.MaxEngineSpeed;
    record.EngineDragTorque = record.EngineTorque / -8.0f;
}

void ApplyDefaultGearing(CarRecord& record)
{
    // The final drive grows with the maximum engine speed, so their ratio is the same for every
    // engine. A speed of 1329.83 gives 2.483 × 1329.83 ÷ 1162, about 2.84.
    record.FinalDrive = kFinalDriveBase * record.MaxEngineSpeed / kReferenceEngineSpeed;
    std::memcpy(record.GearRatios, kDefaultGearRatios, sizeof record.GearRatios);
}

void ApplyDefaultTuning(CarRecord& record)
{
    // These are fixed values that depend on no other field, so this can run at any point after the
    // record is cleared. Calling it on an existing car discards the player's set-up but leaves the
    // gearing alone.
    record.SteeringRange = 1.0f;
    record.BrakeBalance = 0.7f;
    record.WeightDistribution = -0.1f;
    record.FrontCamber = -5.0f;
    record.FrontToe = 2.0f;
    record.RearCamber = -2.0f;
    record.RearToe = 3.0f;
    record.FrontTirePressure = 2.5f;
    record.FrontTireAux = 0.5f;
    record.RearTirePressure = 2.5f;
    record.RearTireAux = 0.5f;
    record.FrontRideHeight = 0.5f;
    record.RearRideHeight = 0.5f;
    record.Downforce = 0.75f;
    record.DiffPower = 0.9f;
    record.DiffCoast = 0.6f;
}

void ApplyEngineSpecs(CarRecord& record, int engineRow)
{
    if (engineRow < 0 || engineRow >= kEngineCount)
        return;
    // Just the four constants change here. Torque, final drive and SpeedScale still reflect the
    // previous MaxEngineSpeed until they are derived again.
    const EngineSpec& spec = EngineSpecs[engineRow];
    record.EngineSampleCount = spec.SampleCount;
    record.EngineSampleRpm = spec.FirstSampleRpm;
    record.IdleSpeed = spec.IdleSpeed;
    record.MaxEngineSpeed = spec.MaxEngineSpeed;
}

void SetupNewCar(int model, CarRecord& record)
{
    // The model is used as an index without a check, so callers must pass 0..19, and the catalogue
    // must already be filled.
    const CarModel& catalogue = CarCatalogue[model];
    std::memset(&record, 0, sizeof record);
    SetMaskedInt(&record.ModelId, model);
    record.ExhaustLayout = catalogue.ExhaustLayout;
    for (int slot = 0; slot < kPartSlotCount; ++slot) {
        // Masked fields are set explicitly instead of relying on the cleared bytes to read as 0.
        // Level 0 of each slot counts as owned from the start.
        SetMaskedInt(&record.PartLevels[slot], 0);
        record.PartOwned[slot][0] = 1;
    }
    ApplyNewCarPaint(record, model);
    for (VinylLayer& layer : record.VinylLayers)
        ClearVinylLayer(layer);
    SetMaskedInt(&record.CarKind, 0);
    // Must come after the loop that resets the levels. The exhaust takes the same row number as
    // the engine, which works because both tables have ten rows.
    SetMaskedInt(&record.PartLevels[Engine], catalogue.DefaultEngine);
    SetMaskedInt(&record.PartLevels[ExhaustSystem], catalogue.DefaultEngine);
    SetMaskedInt(&record.PartLevels[TurboKit], 0);
    // This and the base weight come before the derivations: the record was cleared, so
    // MaxEngineSpeed would otherwise still be a zero divisor.
    ApplyEngineSpecs(record, catalogue.DefaultEngine);
    record.BaseWeight = catalogue.BaseWeight;
    DeriveEngineTorque(record);
    ApplyDefaultGearing(record);
    // Falls as the engine's maximum speed rises: 1162 ÷ 1329.83 × 200 is about 174.8.
    record.SpeedScale = kReferenceEngineSpeed / record.MaxEngineSpeed * 200.0f;
    ApplyDefaultTuning(record);
}

void CopyCarRecord(CarRecord& destination, const CarRecord& source)
{
    // Copying a record onto itself would hand memcpy overlapping ranges, which is undefined.
    if (&destination == &source)
        return;
    CopyMasked(&destination.ModelId, &source.ModelId);
    CopyMasked(&destination.CarKind, &source.CarKind);
    for (int slot = 0; slot < kPartSlotCount; ++slot)
        CopyMasked(&destination.PartLevels[slot], &source.PartLevels[slot]);
    std::memcpy(destination.PartOwned, source.PartOwned, sizeof destination.PartOwned);
    std::memcpy(destination.ZoneColor, source.ZoneColor, sizeof destination.ZoneColor);
    std::memcpy(destination.ZoneColorWheel, source.ZoneColorWheel, sizeof destination.ZoneColorWheel);
    std::memcpy(destination.ZoneMaterial, source.ZoneMaterial, sizeof destination.ZoneMaterial);
    for (int layer = 0; layer < kVinylLayerCount; ++layer)
        CopyVinylLayer(destination.VinylLayers[layer], source.VinylLayers[layer]);
    destination.EngineSampleCount = source.EngineSampleCount;
    destination.EngineSampleRpm = source.EngineSampleRpm;
    destination.ExhaustLayout = source.ExhaustLayout;
    destination.IdleSpeed = source.IdleSpeed;
    destination.MaxEngineSpeed = source.MaxEngineSpeed;
    destination.EngineTorque = source.EngineTorque;
    destination.EngineDragTorque = source.EngineDragTorque;
    destination.BaseWeight = source.BaseWeight;
    destination.FinalDrive = source.FinalDrive;
    std::memcpy(destination.GearRatios, source.GearRatios, sizeof destination.GearRatios);
    std::memcpy(destination.ReservedRatios, source.ReservedRatios, sizeof destination.ReservedRatios);
    destination.SpeedScale = source.SpeedScale;
    destination.ReservedScale = source.ReservedScale;
    destination.SteeringRange = source.SteeringRange;
    destination.BrakeBalance = source.BrakeBalance;
    // WeightDistribution .. RearRideHeight: eleven consecutive values.
    constexpr size_t tuning = offsetof(CarRecord, WeightDistribution);
    // Both sides start at the same offset; the 44 bytes end just before Reserved3584. A field
    // inserted into this run would break the count.
    CopyRange(&destination, tuning, reinterpret_cast<const uint8_t*>(&source) + tuning, 11 * sizeof(float));
    destination.Downforce = source.Downforce;
    destination.DiffPower = source.DiffPower;
    destination.DiffCoast = source.DiffCoast;
}

CarRecord& ConvertOldGarageCar(CarRecord& destination, const uint8_t* old)
{
    // Masked words are read into locals first, since the old buffer is plain bytes, then unmasked
    // and masked again for the destination. The destination's reserved byte arrays are not
    // written, so clear the record beforehand if they must be zero.
    const MaskedInt modelId = ReadOld<MaskedInt>(old, 0);
    const MaskedInt carKind = ReadOld<MaskedInt>(old, 4);
    SetMaskedInt(&destination.ModelId, GetMaskedInt(&modelId));
    SetMaskedInt(&destination.CarKind, GetMaskedInt(&carKind));
    for (int slot = 0; slot < kPartSlotCount; ++slot) {
        const MaskedInt level = ReadOld<MaskedInt>(old, 20 + 4 * slot);
        SetMaskedInt(&destination.PartLevels[slot], GetMaskedInt(&level));
    }
    std::memcpy(destination.PartOwned, old + 80, sizeof destination.PartOwned);
    // 112 bytes: the RGB colours, the colour wheel values and the materials, which are adjacent in
    // both layouts.
    CopyRange(&destination, offsetof(CarRecord, ZoneColor), old + 232, 332 - 220);
    // Old layers are 100 bytes apart, against 68 in the current record, so layer 1 starts at 444.
    for (int layer = 0; layer < kVinylLayerCount; ++layer)
        ConvertOldVinylLayer(destination.VinylLayers[layer], old + 344 + 100 * layer);
    CopyRange(&destination, offsetof(CarRecord, EngineSampleCount), old + 4964, 12);
    // Six floats, IdleSpeed to FinalDrive. The old record's next four bytes are skipped, as
    // Reserved3428 is here.
    CopyRange(&destination, offsetof(CarRecord, IdleSpeed), old + 4976, 24);
    // 48 bytes reach past the eight gear ratios (32) over ReservedRatios (8), SpeedScale (4) and
    // ReservedScale (4).
    CopyRange(&destination, offsetof(CarRecord, GearRatios), old + 5004, 48);
    destination.SteeringRange = ReadOld<float>(old, 5068);
    destination.BrakeBalance = ReadOld<float>(old, 5084);
    CopyRange(&destination, offsetof(CarRecord, WeightDistribution), old + 5112, 44);
    // The last three floats end at byte 5180, which is kOldCarRecordSize, so the buffer must hold
    // at least that much.
    CopyRange(&destination, offsetof(CarRecord, Downforce), old + 5168, 12);
    return destination;
}

void RederiveEngineValues(CarRecord& record)
{
    // Has to run before MaxEngineSpeed is replaced. A second call would use the replaced value, so
    // the torque can differ from the first result.
    DeriveEngineTorque(record);
    const int engineRow = GetMaskedInt(&record.PartLevels[Engine]);
    // For an engine level outside the table the stored speed is kept, and the final drive below is
    // derived from it.
    if (engineRow >= 0 && engineRow < kEngineCount)
        record.MaxEngineSpeed = EngineSpecs[engineRow].MaxEngineSpeed;
    // Reads the MaxEngineSpeed just set and overwrites any gear ratios the player had tuned;
    // SpeedScale is not updated.
    ApplyDefaultGearing(record);
}

void MarkPartOwned(CarRecord& record, int slot, int level)
{
    // Wheel rows go up to 39 while a slot has ten flags. Without the level check, level 10 would
    // land on the next slot's level 0 flag.
    if (slot >= 0 && slot < kPartSlotCount && level >= 0 && level < kOwnedLevels)
        record.PartOwned[slot][level] = 1;
}

bool IsPartOwned(const CarRecord& record, int slot, int level)
{
    // A level of 10 or more reads as not owned even when that part is fitted, so check the fitted
    // level separately. Any nonzero byte counts as owned.
    return slot >= 0 && slot < kPartSlotCount && level >= 0 && level < kOwnedLevels &&
           record.PartOwned[slot][level] != 0;
}
