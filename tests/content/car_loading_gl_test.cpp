/*
 * Runs LoadCar on a worker thread while the test thread serves its GL work, and checks which
 * models, pictures, sounds and physics a slot holds afterwards. Each slot has global records of
 * the model, part values and vinyl codes it was loaded with, and a load compares the car record
 * with them to decide what to fetch. The tests load once, tag everything in the slot, change one
 * field and load again: whatever lost its tag was reloaded. Slot 0 outside a race load also
 * rebuilds the showroom.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/gl_work_service.h"
#include "app/worker_thread.h"
#include "audio/car_sounds.h"
#include "career/car_catalogue.h"
#include "content/car_loading.h"
#include "platform/clock.h"
#include "race/physics_world.h"
#include "race/sample_car.h"
#include "render/car_paint.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"

namespace {

constexpr uint8_t kOldTag = 77;   // marks what was loaded before a change
// Must differ from the presets that loading sets, which are 7 for vinyls and 8 for the car and
// wheel pictures checked here.
constexpr int32_t kOldPreset = 99;

// Car loading from the default content, on a worker thread, with the test thread serving the
// GL hand-overs as the main thread does.
class CarLoadingGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Has to come before SetupNewCar, which sets up a car by its catalogue number.
        InitCarCatalogue();
        ForgetSlots();
        // Together with TargetScreen this puts the loader outside a race load, the state in which
        // a new body in slot 0 rebuilds the showroom.
        LoadStage = LoadMenuReady;
        TargetScreen = 12;
        ActiveCarSwitched = 0;
        MenuPhysicsDirty = 0;
        PaintDirty = 0;
        SetupNewCar(3, ActiveCar);
        // Different numbers front and rear, so that two wheel sets swapped by mistake would show
        // in LoadedPartValues.
        SetMaskedInt(&ActiveCar.PartLevels[FrontWheels], 5);
        SetMaskedInt(&ActiveCar.PartLevels[RearWheels], 6);
    }

    void TearDown() override
    {
        ReleasePhysics();
        for (int slot = 0; slot < kCarSlots; ++slot) {
            for (auto& level : CarModels[slot])
                for (Model*& piece : level) {
                    delete piece;
                    // The loop variable is a reference into the global table, so this empties the
                    // slot itself and no later test meets a deleted model.
                    piece = nullptr;
                }
            for (auto& level : CarPartModels[slot])
                for (Model*& part : level) {
                    delete part;
                    part = nullptr;
                }
            delete CarPointsModels[slot];
            CarPointsModels[slot] = nullptr;
            for (Texture* texture : SlotTextures(slot))
                texture->Destroy();
            for (Texture& vinyl : VinylTextures[slot])
                vinyl.Destroy();
        }
        // The records must not outlive the models and pictures: a matching number would make the
        // next load skip something that is gone.
        ForgetSlots();
    }

    static void ForgetSlots()
    {
        for (int slot = 0; slot < kCarSlots; ++slot) {
            LoadedCarModelIds[slot] = -1;
            // Uses -1 and not 0, because 0 is what an empty vinyl layer records after a load.
            std::fill(std::begin(LoadedPartValues[slot]), std::end(LoadedPartValues[slot]), -1);
            std::fill(std::begin(VinylTextureIds[slot]), std::end(VinylTextureIds[slot]), -1);
        }
    }

    // Vinyl pictures are not in this list; they have their own table, and callers go through it
    // separately.
    static std::vector<Texture*> SlotTextures(int slot)
    {
        return {&CarDiffuseA[slot],   &CarDiffuseB[slot],       &CarReflectionA[slot],    &CarReflectionB[slot],
                &CarTransparency[slot], &Wheel0Diffuse[slot],   &Wheel0ReflectionA[slot], &Wheel0ReflectionB[slot],
                &Wheel1Diffuse[slot], &Wheel1ReflectionA[slot], &Wheel1ReflectionB[slot]};
    }

    static void LoadOnWorker(int slot, CarRecord& record)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            LoadCar(slot, record);
            done.store(true, std::memory_order_release);
        });
        // Joining the worker straight away would leave any GL hand-over it waits for unserved, and
        // neither thread would go on. The acquire load pairs with the release store above, so the
        // worker's results are visible once the loop ends.
        while (!done.load(std::memory_order_acquire)) {
            ServeGlWork();
            PlatformYield();
        }
        worker.join();
        // Serves work queued between the last round of the loop and the end of the worker.
        ServeGlWork();
    }

    // Tags every model and picture the slot holds, so that a reload shows as an untagged one.
    static void TagSlot(int slot)
    {
        // No null check here: the slot must have been loaded with a full body first. Part models
        // are checked, because places from 4 up stay empty in these tests.
        for (auto& level : CarModels[slot])
            for (Model* piece : level)
                piece->Vertices[0].BoneId = kOldTag;
        for (auto& level : CarPartModels[slot])
            for (Model* part : level)
                if (part != nullptr)
                    part->Vertices[0].BoneId = kOldTag;
        for (Texture* texture : SlotTextures(slot))
            texture->Preset = kOldPreset;
        for (Texture& vinyl : VinylTextures[slot])
            vinyl.Preset = kOldPreset;
        // Cleared so that a 1 seen later was set by the load under test.
        PaintDirty = 0;
    }

    // A missing model counts as untagged.
    static bool Tagged(const Model* model) { return model != nullptr && model->Vertices[0].BoneId == kOldTag; }

    // One reloaded piece is enough to make this false, so it proves that a body was left alone but
    // not that all of it was replaced.
    static bool BodyTagged(int slot)
    {
        bool all = true;
        for (auto& level : CarModels[slot])
            for (const Model* piece : level)
                all = all && Tagged(piece);
        return all;
    }
};

TEST_F(CarLoadingGl, AFirstLoadBringsTheWholeCarAndBuildsTheShowroom)
{
    ActiveCar.VinylLayers[0].VinylCode = 10005;
    LoadOnWorker(0, ActiveCar);

    for (int level = 0; level < kCarDetailLevels; ++level) {
        for (int piece = 0; piece < kCarModelPieces; ++piece) {
            const Model* model = CarModels[0][level][piece];
            ASSERT_NE(model, nullptr);
            EXPECT_GT(model->TriangleCount(), 0) << level << "_" << piece;
            EXPECT_EQ(model->GpuState.load(), GpuUploaded) << level << "_" << piece;
        }
        for (int part = 0; part < kCarPartSlots; ++part) {
            const Model* model = CarPartModels[0][level][part];
            // The first four places are the wheels, 0 and 2 from the front set, 1 and 3 from the
            // rear set; the car loaded here has no models in the others.
            if (part < 4) {
                ASSERT_NE(model, nullptr) << part;
                EXPECT_GT(model->TriangleCount(), 0);
                EXPECT_EQ(model->GpuState.load(), GpuUploaded);
            } else {
                EXPECT_EQ(model, nullptr) << part;
            }
        }
    }
    ASSERT_NE(CarPointsModels[0], nullptr);
    EXPECT_EQ(CarPointsModels[0]->GpuState.load(), GpuEmpty) << "the points model stays in memory";
    EXPECT_TRUE(WheelMarkersUsable(Cars[0].WheelMarkers));
    for (Texture* texture : SlotTextures(0))
        EXPECT_EQ(texture->GpuState.load(), GpuUploaded);
    EXPECT_EQ(CarDiffuseA[0].Preset, 8);
    EXPECT_EQ(VinylTextures[0][0].Preset, 7);
    EXPECT_EQ(VinylTextures[0][0].GpuState.load(), GpuUploaded);

    EXPECT_EQ(LoadedCarModelIds[0], 3);
    EXPECT_EQ(LoadedPartValues[0][0], 5);
    EXPECT_EQ(LoadedPartValues[0][1], 6);
    EXPECT_EQ(VinylTextureIds[0][0], 10005);
    // Layer 44 has no vinyl, and the load records that as 0 instead of leaving the -1 from
    // ForgetSlots.
    EXPECT_EQ(VinylTextureIds[0][44], 0);
    EXPECT_EQ(PaintDirty.load(), 1);
    // A new body in slot 0 outside a race load rebuilds the showroom around it.
    EXPECT_EQ(MenuPhysicsDirty.load(), 0);
    ASSERT_NE(Cars[0].Body, nullptr);
    // The car keeps a pointer to the record and no copy, so the record must live as long as the
    // car uses it.
    EXPECT_EQ(Cars[0].Record, &ActiveCar);
}

TEST_F(CarLoadingGl, OnlyWhatTheRecordChangedIsLoadedAgain)
{
    LoadOnWorker(0, ActiveCar);
    EngineSoundSet& engine = Cars[0].Audio().EngineSound;
    EXPECT_EQ(engine.EngineSoundNumber, -1) << "the showroom set-up asks for the engine sound again";
    // The first load ends with the engine sound number at -1, so this second one brings only the
    // sound. After it nothing is outstanding, and each step below sees just its own change.
    LoadOnWorker(0, ActiveCar);
    EXPECT_EQ(engine.EngineSoundNumber, GetMaskedInt(&ActiveCar.PartLevels[Engine]));
    // Kept to tell a rebuild later: an unchanged pointer means the showroom was left standing.
    const PhysRigidDynamic* showroomCar = Cars[0].Body;

    // The exhaust: the engine sound and nothing else.
    TagSlot(0);
    SetMaskedInt(&ActiveCar.PartLevels[ExhaustSystem], 4);
    LoadOnWorker(0, ActiveCar);
    EXPECT_EQ(engine.ExhaustNumber, 4);
    EXPECT_TRUE(BodyTagged(0));
    EXPECT_TRUE(Tagged(CarPartModels[0][0][0]) && Tagged(CarPartModels[0][3][1]));
    EXPECT_EQ(CarDiffuseA[0].Preset, kOldPreset);
    EXPECT_EQ(PaintDirty.load(), 0);
    EXPECT_EQ(Cars[0].Body, showroomCar) << "no showroom rebuild";

    // The engine type also writes its engine values into the record.
    SetMaskedInt(&ActiveCar.PartLevels[Engine], 7);
    // Spoiled on purpose, so that the idle speed expected below can only come from the engine's
    // table entry.
    ActiveCar.IdleSpeed = 1.0f;
    LoadOnWorker(0, ActiveCar);
    EXPECT_EQ(engine.EngineSoundNumber, 7);
    EXPECT_EQ(ActiveCar.EngineSampleCount, EngineSpecs[7].SampleCount);
    EXPECT_EQ(ActiveCar.EngineSampleRpm, EngineSpecs[7].FirstSampleRpm);
    EXPECT_FLOAT_EQ(ActiveCar.IdleSpeed, EngineSpecs[7].IdleSpeed);
    EXPECT_FLOAT_EQ(Cars[0].MaxRpm, EngineSpecs[7].MaxEngineSpeed);

    // The rear wheels: the four left and four right models of set 1 and its three pictures.
    TagSlot(0);
    SetMaskedInt(&ActiveCar.PartLevels[RearWheels], 9);
    LoadOnWorker(0, ActiveCar);
    for (int level = 0; level < kCarDetailLevels; ++level) {
        // Places 1 and 3 are the rear wheels on both sides and must be new at every detail level;
        // the front wheels at 0 and 2 keep their tags.
        EXPECT_FALSE(Tagged(CarPartModels[0][level][1])) << level;
        EXPECT_FALSE(Tagged(CarPartModels[0][level][3])) << level;
        EXPECT_TRUE(Tagged(CarPartModels[0][level][0])) << level;
        EXPECT_TRUE(Tagged(CarPartModels[0][level][2])) << level;
    }
    EXPECT_EQ(Wheel1Diffuse[0].Preset, 8);
    EXPECT_EQ(Wheel1ReflectionB[0].Preset, 8);
    EXPECT_EQ(Wheel0Diffuse[0].Preset, kOldPreset);
    EXPECT_EQ(LoadedPartValues[0][1], 9);
    EXPECT_TRUE(BodyTagged(0));

    // One vinyl layer: that one picture.
    TagSlot(0);
    ActiveCar.VinylLayers[7].VinylCode = 11000;
    LoadOnWorker(0, ActiveCar);
    EXPECT_EQ(VinylTextureIds[0][7], 11000);
    EXPECT_EQ(VinylTextures[0][7].Preset, 7);
    // The neighbours 6 and 8 guard against a load that is off by one layer or fetches them all.
    EXPECT_EQ(VinylTextures[0][6].Preset, kOldPreset);
    EXPECT_EQ(VinylTextures[0][8].Preset, kOldPreset);
    EXPECT_EQ(PaintDirty.load(), 1);
    EXPECT_TRUE(BodyTagged(0));

    // Another model: body, points model and paint sources, and a new showroom.
    TagSlot(0);
    SetMaskedInt(&ActiveCar.ModelId, 5);
    LoadOnWorker(0, ActiveCar);
    // Looks at each piece on its own, since BodyTagged would already turn false after a single
    // one.
    for (auto& level : CarModels[0])
        for (const Model* piece : level)
            EXPECT_FALSE(Tagged(piece));
    EXPECT_EQ(CarTransparency[0].Preset, 8);
    EXPECT_TRUE(Tagged(CarPartModels[0][0][0])) << "the wheels stay";
    EXPECT_EQ(LoadedCarModelIds[0], 5);
    // The load raised and used up this flag itself by rebuilding; during race loading it stays at
    // 1.
    EXPECT_EQ(MenuPhysicsDirty.load(), 0);
}

TEST_F(CarLoadingGl, AnEmptyGaragePlaceKeepsTheLastCarAndStillFollowsItsVinyls)
{
    LoadOnWorker(0, ActiveCar);
    TagSlot(0);
    // A copy, so that ActiveCar still describes the car whose models are in the slot.
    CarRecord empty = ActiveCar;
    SetMaskedInt(&empty.ModelId, -1);
    empty.VinylLayers[2].VinylCode = 10001;
    const int engineBefore = Cars[0].Audio().EngineSound.EngineSoundNumber;
    LoadOnWorker(0, empty);
    EXPECT_TRUE(BodyTagged(0));
    // The slot now records no model although the old body is still there, so the next real car
    // differs from it and is loaded in full.
    EXPECT_EQ(LoadedCarModelIds[0], -1);
    EXPECT_EQ(VinylTextureIds[0][2], 10001);
    // The first load left the number at -1, a request for the sound, and an empty place does not
    // answer it.
    EXPECT_EQ(Cars[0].Audio().EngineSound.EngineSoundNumber, engineBefore);
}

TEST_F(CarLoadingGl, RaceLoadingLeavesTheShowroomAlone)
{
    // Both values must be set before the load, because they decide whether a new body in slot 0
    // builds the showroom.
    LoadStage = LoadRaceRequested;
    TargetScreen = ScreenRaceLoading;
    LoadOnWorker(0, ActiveCar);
    EXPECT_EQ(MenuPhysicsDirty.load(), 1) << "the race world is built later by the loader";
    EXPECT_EQ(Cars[0].Body, nullptr);

    CarRecord opponent;
    SetupNewCar(8, opponent);
    LoadOnWorker(2, opponent);
    EXPECT_EQ(LoadedCarModelIds[2], 8);
    EXPECT_NE(CarModels[2][3][0], nullptr);
    // One load is enough here, as no showroom set-up follows to ask for the sound again.
    EXPECT_EQ(Cars[2].Audio().EngineSound.EngineSoundNumber, GetMaskedInt(&opponent.PartLevels[Engine]));
}

}  // namespace
