/*
 * Brings a car slot in line with a car record while replacing as little as possible. LoadCar
 * compares the record with tables of what the slot last loaded and collects the differences once,
 * in a CarChanges. That set first drives the return of old models and pictures to the main thread
 * and their deletion, then the loading of the new ones, each half ending in a wait on its
 * GlWorkBatch. The tables are updated after the second wait. CheckCarReload makes a similar
 * comparison on the main thread but just raises requests and loads nothing itself.
 */
#include "content/car_loading.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/gl_hand_off.h"
#include "app/hand_off_state.h"
#include "career/car_record_check.h"
#include "content/loading_steps.h"
#include "race/physics_world.h"
#include "race/sample_car.h"
#include "render/car_paint.h"
#include "screens/screen_state.h"

Model* CarModels[kCarSlots][kCarDetailLevels][kCarModelPieces] = {};
Model* CarPartModels[kCarSlots][kCarDetailLevels][kCarPartSlots] = {};
// Zero is itself a picture code (0_0.tga), so the -1 that start-up writes must be in place before
// the first LoadCar; otherwise a layer with code 0 would count as loaded.
int32_t VinylTextureIds[kCarSlots][kVinylLayers] = {};

Texture CarDiffuseA[kCarSlots];
Texture CarDiffuseB[kCarSlots];
Texture CarReflectionA[kCarSlots];
Texture CarReflectionB[kCarSlots];
Texture CarTransparency[kCarSlots];
Texture VinylTextures[kCarSlots][kVinylLayers];
Texture Wheel0Diffuse[kCarSlots];
Texture Wheel0ReflectionA[kCarSlots];
Texture Wheel0ReflectionB[kCarSlots];
Texture Wheel1Diffuse[kCarSlots];
Texture Wheel1ReflectionA[kCarSlots];
Texture Wheel1ReflectionB[kCarSlots];

// Each slot needs its own -1 here: a slot added without one would start at 0 and pass for already
// holding model 0.
int32_t LoadedCarModelIds[kCarSlots] = {-1, -1, -1, -1, -1};
int32_t LoadedPartValues[kCarSlots][kPartSlotCount];
Model* CarPointsModels[kCarSlots] = {};
std::atomic<uint8_t> MenuPhysicsDirty{0};
std::atomic<uint8_t> ActiveCarSwitched{0};

namespace {

constexpr int32_t kPaintSourcePreset = 8;
constexpr int32_t kVinylPreset = 7;
constexpr int32_t kVinylAlphaPreset = 9;      // kinds 4, 5 and 8: pictures with their own alpha
constexpr int32_t kVinylKind9Preset = 10;
constexpr int kPartPlacementMeshes = 6;       // meshes 1..6 place parts 4..9

// No wheels are loaded at start.
struct NoWheelsLoaded {
    // Runs at static initialisation. Left at their zero start, the entries would say that wheel
    // model 0 is loaded, and ChangesOf would skip a car that really uses it.
    NoWheelsLoaded()
    {
        for (auto& slot : LoadedPartValues)
            std::fill(std::begin(slot), std::end(slot), -1);
    }
} noWheelsLoaded;

std::string CarFolder(int id)
{
    return "base/cars/" + std::to_string(id) + "/";
}

// The model stays in its slot while it is destroyed: the GL work walk finds its buffers' release
// there. A model handed back beforehand (HandBack) has nothing left to hand over.
void DeleteModel(Model*& slot)
{
    delete slot;
    PublishForGlWork<Model>(slot, nullptr);
}

void HandBackModel(Model* model, GlWorkBatch& batch)
{
    if (model)
        model->HandBack(batch);
}

// The main thread serves the models it finds in the slots, so the model goes into its slot first.
void LoadHandedOver(Model*& slot, const std::string& path, GlWorkBatch& batch)
{
    // The slot is overwritten without deleting what it held, so it has to be empty by now;
    // HandBackReplaced sees to that before a load.
    Model* model = LoadModelFile(path);
    PublishForGlWork(slot, model);
    HandModelOver(model, path, batch);
}

// The engine sound depends on three parts and is tracked by the numbers in the sound set itself,
// not by CarChanges. With the set at engine 2, exhaust 1 and turbo 0, a record that differs just
// in turbo 1 releases and reloads the set; an equal triple returns at once.
void LoadEngineSoundFor(int slot, CarRecord& record)
{
    const int engine = GetMaskedInt(&record.PartLevels[Engine]);
    const int exhaust = GetMaskedInt(&record.PartLevels[ExhaustSystem]);
    const int turbo = GetMaskedInt(&record.PartLevels[TurboKit]);
    EngineSoundSet& set = Cars[slot].Audio().EngineSound;
    if (set.EngineSoundNumber == engine && set.ExhaustNumber == exhaust && set.TurboNumber == turbo)
        return;
    if (slot == 0)
        set.ReleaseEngineSound();
    else
        set.ReleaseEngineSoundReduced();
    // Comes before the reads of IdleSpeed, MaxEngineSpeed and the sample values below, which take
    // what the record holds after this call.
    ApplyEngineSpecs(record, engine);
    Cars[slot].IdleRpm = record.IdleSpeed;
    Cars[slot].MaxRpm = record.MaxEngineSpeed;
    if (slot == 0)
        set.LoadEngineSound(engine, exhaust, turbo, record.EngineSampleCount, record.EngineSampleRpm);
    else
        set.LoadEngineSoundReduced(engine, exhaust, turbo, record.EngineSampleCount, record.EngineSampleRpm);
}

// What a load of the slot replaces: the body when the model id changed, each wheel set whose
// wheel model changed, each vinyl layer whose picture code changed.
struct CarChanges {
    bool Body = false;
    bool WheelSet[2] = {};
    int Wheel[2] = {};
    bool Vinyl[kVinylLayers] = {};
};

// Must run before anything is loaded, because LoadCar later overwrites the tables compared here.
// For a slot holding body 3 with wheels 5 and 7, a record of body 3 with wheels 5 and 9 gives Body
// false, WheelSet {false, true} and Wheel {5, 9}. A negative id switches off the body and wheel
// changes, while vinyl layers are compared regardless.
CarChanges ChangesOf(int slot, const CarRecord& record, int id)
{
    CarChanges changes;
    changes.Body = id >= 0 && id != LoadedCarModelIds[slot];
    for (int set = 0; set < 2; ++set) {
        changes.Wheel[set] = GetMaskedInt(&record.PartLevels[set]);
        changes.WheelSet[set] = id >= 0 && changes.Wheel[set] != LoadedPartValues[slot][set];
    }
    for (int layer = 0; layer < kVinylLayers; ++layer)
        changes.Vinyl[layer] = record.VinylLayers[layer].VinylCode != VinylTextureIds[slot][layer];
    return changes;
}

// In the order of the file names in LoadCarBody; the two lists are matched by index.
constexpr Texture* kPaintSources[5] = {CarDiffuseA, CarDiffuseB, CarReflectionA, CarReflectionB, CarTransparency};

// Set 0 is the right and left wheel parts 0 and 2, set 1 parts 1 and 3.
int RightWheelPart(int set) { return set; }
int LeftWheelPart(int set) { return set + 2; }

Texture* WheelPicture(int slot, int set, int k)
{
    // k runs diffuse, reflection A, reflection B, the same order as the file suffixes in
    // LoadWheelSet.
    Texture* const pictures[2][3] = {{Wheel0Diffuse, Wheel0ReflectionA, Wheel0ReflectionB},
                                     {Wheel1Diffuse, Wheel1ReflectionA, Wheel1ReflectionB}};
    return &pictures[set][k][slot];
}

// Only marks the work in batch; the models must stay alive until the batch has been waited for.
void MarkReplacedForRelease(int slot, const CarChanges& changes, GlWorkBatch& batch)
{
    if (changes.Body) {
        for (auto& level : CarModels[slot])
            for (Model* piece : level)
                HandBackModel(piece, batch);
        for (Texture* source : kPaintSources)
            source[slot].Release(batch);
    }
    for (int set = 0; set < 2; ++set) {
        if (!changes.WheelSet[set])
            continue;
        for (auto& level : CarPartModels[slot]) {
            HandBackModel(level[LeftWheelPart(set)], batch);
            HandBackModel(level[RightWheelPart(set)], batch);
        }
        for (int k = 0; k < 3; ++k)
            WheelPicture(slot, set, k)->Release(batch);
    }
    for (int layer = 0; layer < kVinylLayers; ++layer)
        if (changes.Vinyl[layer])
            VinylTextures[slot][layer].Release(batch);
}

void DeleteReplacedModels(int slot, const CarChanges& changes)
{
    if (changes.Body) {
        for (auto& level : CarModels[slot])
            for (Model*& piece : level)
                DeleteModel(piece);
        // Deleted without a hand-back, since LoadCarBody never hands the points model over.
        DeleteModel(CarPointsModels[slot]);
    }
    for (int set = 0; set < 2; ++set)
        if (changes.WheelSet[set])
            for (auto& level : CarPartModels[slot]) {
                // Leaves both slots null at each level, which LoadWheelSet takes as the sign to
                // load them.
                DeleteModel(level[LeftWheelPart(set)]);
                DeleteModel(level[RightWheelPart(set)]);
            }
}

// Everything the load replaces goes back to the main thread in one hand-over; the replaced
// models are then deleted, with nothing left to hand over.
void HandBackReplaced(int slot, const CarChanges& changes)
{
    GlWorkBatch batch;
    MarkReplacedForRelease(slot, changes, batch);
    batch.Wait();
    DeleteReplacedModels(slot, changes);
}

void LoadCarBody(int slot, int id, GlWorkBatch& batch)
{
    const std::string folder = CarFolder(id);
    for (int level = 0; level < kCarDetailLevels; ++level)
        for (int piece = 0; piece < kCarModelPieces; ++piece)
            LoadHandedOver(CarModels[slot][level][piece],
                           folder + std::to_string(level) + "_" + std::to_string(piece) + ".sbm", batch);
    CarPointsModels[slot] = LoadModelFile(folder + "points.sbm");
    const char* sources[5] = {"diff_a.tga", "diff_b.tga", "refl_a.tga", "refl_b.tga", "trans.tga"};
    for (int k = 0; k < 5; ++k)
        kPaintSources[k][slot].Load(folder + sources[k], kPaintSourcePreset, batch);
    // Needs just the vertices and triangles in memory, so it can run before the batch has been
    // served.
    ReadCarPoints(*CarPointsModels[slot], Cars[slot].WheelMarkers, Cars[slot].PartPlacements);
}

void LoadWheelSet(int slot, int set, int wheel, GlWorkBatch& batch)
{
    const std::string folder = "base/cars/wheels/";
    const std::string name = "wheel_" + std::to_string(wheel);
    const char* suffixes[3] = {"_diff.tga", "_refl_a.tga", "_refl_b.tga"};
    for (int k = 0; k < 3; ++k)
        WheelPicture(slot, set, k)->Load(folder + name + suffixes[k], kPaintSourcePreset, batch);
    for (int level = 0; level < kCarDetailLevels; ++level) {
        Model** parts = CarPartModels[slot][level];
        // The right wheel is stored last, so a filled right slot means that the level already has
        // both wheels.
        if (parts[RightWheelPart(set)] != nullptr)
            continue;
        const std::string stem = folder + std::to_string(level) + "_" + std::to_string(wheel);
        LoadHandedOver(parts[LeftWheelPart(set)], stem + "_l.sbm", batch);
        LoadHandedOver(parts[RightWheelPart(set)], stem + "_r.sbm", batch);
    }
}

// Kinds 10 and 11 (text and colour layers) draw through the plain picture 0_0.
void LoadVinylPicture(Texture& texture, int code, GlWorkBatch& batch)
{
    // The thousands pick the kind, the rest the picture: 4012 gives kind 4 and number 12, so
    // 4_12.tga with the alpha preset, while 10003 is kind 10 and takes the plain picture.
    const int kind = code / 1000, number = code % 1000;
    if (kind == 10 || kind == 11) {
        texture.Load("base/cars/vinyls/0_0.tga", kVinylPreset, batch);
        return;
    }
    int preset = kVinylPreset;
    if (kind == 4 || kind == 5 || kind == 8)
        preset = kVinylAlphaPreset;
    else if (kind == 9)
        preset = kVinylKind9Preset;
    texture.Load("base/cars/vinyls/" + std::to_string(kind) + "_" + std::to_string(number) + ".tga", preset, batch);
}

// Every replacement in one hand-over: body, wheel sets, vinyl pictures.
void LoadReplacements(int slot, int id, const CarRecord& record, const CarChanges& changes)
{
    GlWorkBatch batch;
    if (changes.Body)
        LoadCarBody(slot, id, batch);
    for (int set = 0; set < 2; ++set)
        if (changes.WheelSet[set])
            LoadWheelSet(slot, set, changes.Wheel[set], batch);
    for (int layer = 0; layer < kVinylLayers; ++layer)
        if (changes.Vinyl[layer])
            LoadVinylPicture(VinylTextures[slot][layer], record.VinylLayers[layer].VinylCode, batch);
    batch.Wait();
}

PxVec3 CornerPosition(const Model& model, const ModelTriangle& triangle, int corner)
{
    const int index = triangle.VertexIndices[corner];
    if (index < 0 || index >= model.VertexCount())
        return PxVec3();
    const float* p = model.Vertices[index].Position;
    return PxVec3(p[0], p[1], p[2]);
}

// Columns: B→A, B→C, their cross product (each unit), then B. B→C is not made orthogonal.
Matrix4 PlacementFrom(const PxVec3& a, const PxVec3& b, const PxVec3& c)
{
    // With a at (1,0,0), b at the origin and c at (0,2,0), x is (1,0,0), y is (0,1,0) and z is
    // (0,0,1). The side lengths drop out; the directions and the corner b remain.
    const PxVec3 x = (a - b).getNormalized();
    const PxVec3 y = (c - b).getNormalized();
    const PxVec3 z = x.cross(y).getNormalized();
    Matrix4 m;
    const PxVec3* columns[4] = {&x, &y, &z, &b};
    for (int column = 0; column < 4; ++column) {
        m.At(0, column) = columns[column]->x;
        m.At(1, column) = columns[column]->y;
        m.At(2, column) = columns[column]->z;
    }
    return m;
}

bool ShowroomMayRebuild(int slot)
{
    // LoadRace also loads slot 0, between releasing the physics and building the race's own world,
    // so the showroom must not be rebuilt then.
    return slot == 0 && LoadStage.load(std::memory_order_acquire) != LoadRaceRequested &&
           TargetScreen.load(std::memory_order_acquire) != ScreenRaceLoading;
}

// Moves LoadStage from 1 to 0 only, so no reload is asked for while one runs or a race loads.
void RequestReload()
{
    int32_t ready = LoadMenuReady;
    // CheckCarReload may call this several times in a row. Once the stage has left LoadMenuReady
    // the exchange fails, and such a call changes nothing.
    if (LoadStage.compare_exchange_strong(ready, LoadNothing, std::memory_order_acq_rel)) {
        PaintDirty.store(1, std::memory_order_release);
        WakeWaiters();   // the worker starts the reload at once
    }
}

}  // namespace

void ReadCarPoints(const Model& points, PxVec3 wheelMarkers[3], Matrix4 partPlacements[10])
{
    // The cap keeps g + 3 within partPlacements: the last mesh read is 6, which goes to entry 9 of
    // 10.
    const int meshes = std::min(points.MeshCount(), 1 + kPartPlacementMeshes);
    for (int g = 0; g < meshes; ++g) {
        const ModelMesh& mesh = points.Meshes[g];
        if (mesh.TriangleList.empty() || mesh.TriangleList[0] < 0 || mesh.TriangleList[0] >= points.TriangleCount())
            continue;
        const ModelTriangle& triangle = points.Triangles[mesh.TriangleList[0]];
        const PxVec3 a = CornerPosition(points, triangle, 0);
        const PxVec3 b = CornerPosition(points, triangle, 1);
        const PxVec3 c = CornerPosition(points, triangle, 2);
        if (g == 0) {
            wheelMarkers[0] = a;
            wheelMarkers[1] = b;
            wheelMarkers[2] = c;
        } else {
            partPlacements[g + 3] = PlacementFrom(a, b, c);
        }
    }
}

void LoadCar(int slot, CarRecord& record)
{
    if (slot < 0 || slot >= kCarSlots)
        return;
    // Checked before anything is released, so a damaged record leaves the slot with the car it
    // had.
    if (!CheckCarRecord(record)) {
        std::fprintf(stderr, "car slot %d: the car record is damaged and is not loaded\n", slot);
        return;
    }
    const int id = GetMaskedInt(&record.ModelId);
    if (id >= 0)
        LoadEngineSoundFor(slot, record);
    // Has to be decided before LoadedCarModelIds is overwritten below. A switch of the active car
    // asks for a rebuild even when both cars share a model.
    if ((id >= 0 && id != LoadedCarModelIds[slot]) || ActiveCarSwitched.load(std::memory_order_acquire))
        MenuPhysicsDirty.store(1, std::memory_order_release);
    const CarChanges changes = ChangesOf(slot, record, id);
    HandBackReplaced(slot, changes);
    LoadReplacements(slot, id, record, changes);
    for (int set = 0; set < 2; ++set)
        if (changes.WheelSet[set])
            LoadedPartValues[slot][set] = changes.Wheel[set];
    LoadedCarModelIds[slot] = id;
    // Comes after the new body is loaded. While a rebuild is not allowed, MenuPhysicsDirty stays
    // set and a later load of slot 0 can act on it.
    if (ShowroomMayRebuild(slot) && MenuPhysicsDirty.load(std::memory_order_acquire)) {
        InitMenuPhysics();
        ActiveCarSwitched.store(0, std::memory_order_release);
    }
    for (int layer = 0; layer < kVinylLayers; ++layer) {
        if (!changes.Vinyl[layer])
            continue;
        // Noted before PaintDirty is raised, so a thread that sees this store through an acquire
        // load also sees the new code.
        VinylTextureIds[slot][layer] = record.VinylLayers[layer].VinylCode;
        PaintDirty.store(1, std::memory_order_release);
    }
}

void CheckCarReload(int slot, const CarRecord& record)
{
    const int id = GetMaskedInt(&record.ModelId);
    if (slot < 0 || slot >= kCarSlots || id < 0)
        return;
    // An exact comparison with the material and colour of the last composed paint; a difference
    // needs new paint maps but no reload of files.
    for (int zone = 0; zone < kPaintZoneCount; ++zone) {
        bool differs = record.ZoneMaterial[zone] != ComposedZoneMaterial[slot][zone];
        for (int c = 0; c < 3; ++c)
            differs = differs || record.ZoneColor[zone][c] != ComposedZoneColor[slot][zone][c];
        if (differs)
            PaintDirty.store(1, std::memory_order_release);
    }
    for (int layer = 0; layer < kVinylLayers; ++layer)
        if (record.VinylLayers[layer].VinylCode != VinylTextureIds[slot][layer])
            RequestReload();
    if (id != LoadedCarModelIds[slot] || GetMaskedInt(&record.PartLevels[0]) != LoadedPartValues[slot][0] ||
        GetMaskedInt(&record.PartLevels[1]) != LoadedPartValues[slot][1])
        RequestReload();
    // LoadCar loads no model or picture for the tires, so a change asks just for new paint maps.
    if (GetMaskedInt(&record.PartLevels[Tires]) != LoadedPartValues[slot][Tires])
        PaintDirty.store(1, std::memory_order_release);
}
