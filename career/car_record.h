// One garage car: model, fitted and bought parts, paint, 45 vinyl layers, engine constants and
// tuning. The 3,608-byte record is stored whole in the profile, the car record files, lobby
// messages and ghost recordings, so its layout never changes. Little-endian, masked words kept
// masked.
#pragma once
#include <cstddef>
#include <cstdint>

#include "career/car_catalogue.h"
#include "foundation/masked_int.h"

constexpr int kVinylLayerCount = 45;
constexpr int kPaintZoneCount = 4;
constexpr int kOwnedLevels = 10;   // purchase flags per slot; higher levels have none
constexpr int kGearCount = 8;
constexpr int kVinylKindCount = 13;

enum PaintZone { ZoneBody = 0, ZoneFrontRims = 1, ZoneRearRims = 2, ZoneBrakes = 3 };

struct VinylLayer {
    int32_t VinylCode;     // 0: kind × 1000 + picture; 0 = no layer
    float PositionX;       // 4
    float PositionY;       // 8
    float Scale;           // 12
    float StretchX;        // 16: negative flips
    float StretchY;        // 20
    float Rotation;        // 24: degrees
    float Skew;            // 28
    float Hue;             // 32
    float Brightness;      // 36
    float Saturation;      // 40
    float Material;        // 44: 0 matt, 0.5 gloss, 1 chrome
    uint8_t ReflectMode;   // 48: 0 none, 1 reflect, 2 reflect and flip
    char Text[15];         // 49: NUL-terminated only when shorter than 15
    float GlassOverlay;    // 64: exactly 1 draws the layer on the glass too
};
static_assert(sizeof(VinylLayer) == 68);
static_assert(offsetof(VinylLayer, ReflectMode) == 48);
static_assert(offsetof(VinylLayer, Text) == 49);
static_assert(offsetof(VinylLayer, GlassOverlay) == 64);

struct CarRecord {
    MaskedInt ModelId;                                 // 0: 0..19, −1 marks an empty slot
    MaskedInt CarKind;                                 // 4: 0 ordinary, 2 premium
    MaskedInt PartLevels[kPartSlotCount];              // 8: fitted row per PartSlot
    uint8_t PartOwned[kPartSlotCount][kOwnedLevels];   // 68
    uint8_t Reserved218[2];                            // 218
    float ZoneColor[kPaintZoneCount][3];               // 220: RGB 0..1
    float ZoneColorWheel[kPaintZoneCount][3];          // 268: hue, brightness, saturation
    float ZoneMaterial[kPaintZoneCount];               // 316
    VinylLayer VinylLayers[kVinylLayerCount];          // 332: bottom first
    int32_t EngineSampleCount;                         // 3392
    int32_t EngineSampleRpm;                           // 3396
    int32_t ExhaustLayout;                             // 3400
    float IdleSpeed;                                   // 3404: rpm ÷ 6
    float MaxEngineSpeed;                              // 3408: rpm ÷ 6
    float EngineTorque;                                // 3412
    float EngineDragTorque;                            // 3416
    float BaseWeight;                                  // 3420
    float FinalDrive;                                  // 3424
    uint8_t Reserved3428[4];                           // 3428
    float GearRatios[kGearCount];                      // 3432: neutral, 1st..6th, reverse
    float ReservedRatios[2];                           // 3464: copied with the record
    float SpeedScale;                                  // 3472
    float ReservedScale;                               // 3476: copied with the record
    uint8_t Reserved3480[16];                          // 3480
    float SteeringRange;                               // 3496
    uint8_t Reserved3500[12];                          // 3500
    float BrakeBalance;                                // 3512
    uint8_t Reserved3516[24];                          // 3516
    float WeightDistribution;                          // 3540
    float FrontCamber;                                 // 3544
    float FrontToe;                                    // 3548
    float RearCamber;                                  // 3552
    float RearToe;                                     // 3556
    float FrontTirePressure;                           // 3560
    float FrontTireAux;                                // 3564
    float RearTirePressure;                            // 3568
    float RearTireAux;                                 // 3572
    float FrontRideHeight;                             // 3576
    float RearRideHeight;                              // 3580
    uint8_t Reserved3584[12];                          // 3584
    float Downforce;                                   // 3596
    float DiffPower;                                   // 3600
    float DiffCoast;                                   // 3604
};
static_assert(sizeof(CarRecord) == 3608);
static_assert(offsetof(CarRecord, PartLevels) == 8);
static_assert(offsetof(CarRecord, PartOwned) == 68);
static_assert(offsetof(CarRecord, ZoneColor) == 220);
static_assert(offsetof(CarRecord, ZoneColorWheel) == 268);
static_assert(offsetof(CarRecord, ZoneMaterial) == 316);
static_assert(offsetof(CarRecord, VinylLayers) == 332);
static_assert(offsetof(CarRecord, EngineSampleCount) == 3392);
static_assert(offsetof(CarRecord, ExhaustLayout) == 3400);
static_assert(offsetof(CarRecord, MaxEngineSpeed) == 3408);
static_assert(offsetof(CarRecord, BaseWeight) == 3420);
static_assert(offsetof(CarRecord, FinalDrive) == 3424);
static_assert(offsetof(CarRecord, GearRatios) == 3432);
static_assert(offsetof(CarRecord, SpeedScale) == 3472);
static_assert(offsetof(CarRecord, SteeringRange) == 3496);
static_assert(offsetof(CarRecord, BrakeBalance) == 3512);
static_assert(offsetof(CarRecord, WeightDistribution) == 3540);
static_assert(offsetof(CarRecord, FrontTirePressure) == 3560);
static_assert(offsetof(CarRecord, RearRideHeight) == 3580);
static_assert(offsetof(CarRecord, Downforce) == 3596);
static_assert(offsetof(CarRecord, DiffCoast) == 3604);

// The older, larger garage car layout that ConvertOldGarageCar reads (its last field ends here).
constexpr size_t kOldCarRecordSize = 5180;

// The working copy of the garage car being shown or edited.
extern CarRecord ActiveCar;

// A new car of catalogue model 0..19. The whole record is cleared first, so a new car's
// reserved bytes are zero wherever it is sent.
void SetupNewCar(int model, CarRecord& record);

// Copies every field; the reserved bytes keep the destination's contents.
void CopyCarRecord(CarRecord& destination, const CarRecord& source);

// Converts a record of the older layout (kOldCarRecordSize bytes at old).
CarRecord& ConvertOldGarageCar(CarRecord& destination, const uint8_t* old);

// The four engine constants of an engine row; a row outside 0..9 leaves them as they are.
void ApplyEngineSpecs(CarRecord& record, int engineRow);

// The engine torques from the base weight and MaxEngineSpeed.
void DeriveEngineTorque(CarRecord& record);
// The final drive for MaxEngineSpeed and the factory gear ratios.
void ApplyDefaultGearing(CarRecord& record);
// The factory set-up: steering, brakes, weight, wheels, ride height, downforce, differential.
void ApplyDefaultTuning(CarRecord& record);

// Re-derives an older record's engine values: torque from the stored MaxEngineSpeed, then
// MaxEngineSpeed from the engine row, the final drive and the default gear ratios.
void RederiveEngineValues(CarRecord& record);

// Purchase flags exist for levels 0..9 only: higher levels are never marked nor owned.
void MarkPartOwned(CarRecord& record, int slot, int level);
bool IsPartOwned(const CarRecord& record, int slot, int level);

inline bool IsEmptyCarSlot(const CarRecord& record) { return GetMaskedInt(&record.ModelId) < 0; }
