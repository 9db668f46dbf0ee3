// The three loading steps on the default content, on a worker thread, with the test thread
// serving the GL hand-overs and the paint hand-shake as the main thread does.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "app/gl_work_service.h"
#include "app/worker_thread.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "platform/clock.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/paint_handshake.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"

namespace {

struct LiveGlObjects {
    int Textures = 0, Buffers = 0, VertexArrays = 0;
    bool operator==(const LiveGlObjects&) const = default;
};

// Names are handed out from 1 up and reused once deleted, so every live one is below this.
constexpr GLuint kNameLimit = 1 << 16;

// Asks GL about each name from 1 to 65,535 in turn. GL reports a name as an object only after it
// has first been bound, so names that were merely generated do not count. Needs the context
// current on the calling thread.
LiveGlObjects CountLiveGlObjects()
{
    LiveGlObjects live;
    for (GLuint name = 1; name < kNameLimit; ++name) {
        live.Textures += glIsTexture(name) ? 1 : 0;
        live.Buffers += glIsBuffer(name) ? 1 : 0;
        live.VertexArrays += glIsVertexArray(name) ? 1 : 0;
    }
    return live;
}

// What the content slots hold on the GPU after a load: the pictures, the models' buffers and
// the track's leaf meshes, and how many of them are left waiting for the main thread or name
// a GL object that is gone. A hand-over that was lost, served twice or given back too early
// shows as a pending state, a dead name, or a live buffer no slot holds.
struct HeldGlObjects {
    // Sets, because several slots or materials may hold the same object: it must count once for
    // the sizes to match the number of live objects.
    std::set<GLuint> Textures, Buffers, VertexArrays;
    int Pending = 0, Dead = 0;

    void Count(int32_t state)
    {
        Pending += state == GpuUploadPending || state == GpuReleasePending ? 1 : 0;
    }
    // Name 0 means that the slot holds nothing and is passed over. A dead name still enters the
    // set, and Dead rises each time such a name is met. The callers wrap the GL query in a lambda,
    // because GLEW reaches most entry points through macros and pointers loaded at run time, which
    // do not suit this parameter directly.
    void Name(std::set<GLuint>& names, GLuint name, GLboolean (*live)(GLuint))
    {
        if (name == 0)
            return;
        names.insert(name);
        Dead += live(name) ? 0 : 1;
    }
    void Hold(const Texture& texture)
    {
        Count(texture.GpuState.load());
        Name(Textures, texture.GlName, [](GLuint n) { return glIsTexture(n); });
    }
    void Buffer(GLuint name) { Name(Buffers, name, [](GLuint n) { return glIsBuffer(n); }); }
    void VertexArray(GLuint name) { Name(VertexArrays, name, [](GLuint n) { return glIsVertexArray(n); }); }
    // Null is allowed, so empty model slots can be passed without a check. A model brings its own
    // buffers, those of its meshes, and the textures of its materials.
    void Hold(const Model* model)
    {
        if (!model)
            return;
        Count(model->GpuState.load());
        for (GLuint name : {model->PositionBuffer, model->NormalBuffer, model->TexCoordBuffer})
            Buffer(name);
        for (const ModelMesh& mesh : model->Meshes) {
            Buffer(mesh.IndexBuffer);
            VertexArray(mesh.FullVertexArray);
            VertexArray(mesh.PositionVertexArray);
        }
        for (const ModelMaterial& material : model->Materials) {
            Hold(material.ColourMap);
            Hold(material.AlphaMap);
        }
    }
    // Serves both the track meshes and the grass mesh: it needs only a GpuState and a VertexArray,
    // and the caller lists the buffers, which differ between the two.
    template <typename Mesh>
    void HoldMesh(const Mesh& mesh, std::initializer_list<GLuint> buffers)
    {
        Count(mesh.GpuState.load());
        for (GLuint name : buffers)
            Buffer(name);
        VertexArray(mesh.VertexArray);
    }
    void Hold(const QuadTreeList& leaf)
    {
        for (const std::vector<TrackMesh>& layer : leaf.LayerMeshes)
            for (const TrackMesh& m : layer)
                HoldMesh(m, {m.PositionBuffer, m.NormalBuffer, m.Uv0Buffer, m.Uv1Buffer, m.Uv2Buffer, m.IndexBuffer});
        const LeafGrassMesh& grass = leaf.Grass;
        HoldMesh(grass, {grass.PositionBuffer, grass.TexCoordBuffer, grass.IndexBuffer});
    }
};

// Walks the global content slots. A slot type added to the game with buffers or vertex arrays of
// its own has to be added here too, or its objects count as live but unheld and the comparison
// fails.
HeldGlObjects HeldByTheContentSlots()
{
    HeldGlObjects held;
    const auto holdAll = [&held](const Texture* textures, int count) {
        for (int i = 0; i < count; ++i)
            held.Hold(textures[i]);
    };
    holdAll(BaseTextures, kBaseTextureCount);
    holdAll(LandscapeTextures, kLandscapeTextureCount);
    holdAll(WorldTextures, kWorldTextureCount);
    for (int slot = 0; slot < kCarSlots; ++slot) {
        for (const Texture* car : {CarDiffuseA, CarDiffuseB, CarReflectionA, CarReflectionB, CarTransparency,
                                   Wheel0Diffuse, Wheel0ReflectionA, Wheel0ReflectionB, Wheel1Diffuse,
                                   Wheel1ReflectionA, Wheel1ReflectionB})
            held.Hold(car[slot]);
        for (const Texture& vinyl : VinylTextures[slot])
            held.Hold(vinyl);
        for (auto& level : CarModels[slot])
            for (const Model* piece : level)
                held.Hold(piece);
        for (auto& level : CarPartModels[slot])
            for (const Model* part : level)
                held.Hold(part);
    }
    for (const Model* model : {ObjectModel, CockpitModel, MenuMapModel, MenuTransModel, MenuShadowsModel, MenuRoadModel})
        held.Hold(model);
    // The track model and its leaves may be null, as no race is loaded after start-up or back in
    // the menu; in both cases they add nothing.
    if (TrackModel)
        for (const TrackModelLayer& layer : TrackModel->Layers)
            for (const TrackMaterial& material : layer.Materials) {
                held.Hold(material.Diffuse);
                held.Hold(material.Second);
            }
    if (TrackLeaves)
        for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf)
            held.Hold(TrackLeaves[leaf]);
    return held;
}

// Every object the slots hold is live and served, and the live buffers and vertex arrays are
// exactly the slots' (pictures are also made by the paint composer, which keeps its own).
void ExpectTheSlotsHoldWhatIsOnTheGpu(const char* when)
{
    const HeldGlObjects held = HeldByTheContentSlots();
    const LiveGlObjects live = CountLiveGlObjects();
    EXPECT_EQ(held.Pending, 0) << when;
    EXPECT_EQ(held.Dead, 0) << when;
    EXPECT_EQ(static_cast<int>(held.Buffers.size()), live.Buffers) << when;
    EXPECT_EQ(static_cast<int>(held.VertexArrays.size()), live.VertexArrays) << when;
    EXPECT_LE(static_cast<int>(held.Textures.size()), live.Textures) << when;
}

// Runs a loading step on a worker while this thread, which owns the GL context, keeps answering
// it. Calling the step directly would leave its hand-overs with nobody to serve them.
void RunServed(void (*step)())
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        step();
        // Release here pairs with the acquire in the loop below: once done reads true, what the
        // step wrote is visible to this thread.
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        ServeGlWork();
        AnswerPaintHandshake();
        PlatformYield();
    }
    worker.join();
    // Work may have been handed over after the last pass of the loop and before done was seen.
    // With the worker joined nothing more can arrive, so this call takes what is left.
    ServeGlWork();
}

// RunServed takes a function without arguments, so the track number is fixed here.
void LoadRaceOnTrack0() { LoadRace(0); }

// All three values are needed to tell the presets apart: 8 and 4 differ only in the minification
// filter, 4 and 3 only in the wrap along S, 4 and 0 only in the wrap along T.
struct WrapAndFilter {
    GLint Min, WrapS, WrapT;
};

// Binds the texture in order to read its parameters and leaves 0 bound afterwards, not whatever
// was bound before.
WrapAndFilter QueryTexture(const Texture& texture)
{
    WrapAndFilter w{};
    glBindTexture(GL_TEXTURE_2D, texture.GlName);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &w.Min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &w.WrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &w.WrapT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return w;
}

// What presets 8, 4, 3 and 0 leave on a texture.
constexpr WrapAndFilter kPreset8 = {GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE};
constexpr WrapAndFilter kPreset4 = {GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE};
constexpr WrapAndFilter kPreset3 = {GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
constexpr WrapAndFilter kPreset0 = {GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT};

void ExpectWorldTextures(const WrapAndFilter expected[kWorldTextureCount], const char* when)
{
    for (int k = 0; k < kWorldTextureCount; ++k) {
        // Checked before the query, because binding name 0 would read the parameters of GL's
        // default texture instead.
        ASSERT_NE(WorldTextures[k].GlName, 0u) << when << " world0" << k;
        const WrapAndFilter got = QueryTexture(WorldTextures[k]);
        EXPECT_EQ(got.Min, expected[k].Min) << when << " world0" << k;
        EXPECT_EQ(got.WrapS, expected[k].WrapS) << when << " world0" << k;
        EXPECT_EQ(got.WrapT, expected[k].WrapT) << when << " world0" << k;
    }
}

class LoadingStepsGl : public GlTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, before anything that may need what it prepares.
        GlTest::SetUp();
        QuitRequested.store(0);
        InitCarCatalogue();
        // Sets up a race with a single car: racer 0 gets ActiveCar and car slot 0 points back to
        // racer 0. The copy into the session has to follow SetupNewCar, which fills ActiveCar in.
        SetupNewCar(0, ActiveCar);
        CurrentSession.RacerCount = 1;
        CurrentSession.Racers[0].Car = ActiveCar;
        Cars[0].RacerSlot = 0;
        // The volume is a global that outlives the test, so it is kept here and put back in
        // TearDown; at 0 the loading steps stay silent.
        SavedMusicVolume = MusicVolume;
        MusicVolume = 0.0f;
        TargetScreen.store(ScreenRaceLoading);
        CurrentScreen.store(ScreenRaceLoading);
    }
    void TearDown() override
    {
        ReleasePhysics();
        MusicVolume = SavedMusicVolume;
    }
    float SavedMusicVolume = 0.0f;
};

} // namespace

TEST_F(LoadingStepsGl, RacesAndMenusLeaveNoGlObjectsBehindAndTheMenuWorldUsesPresetZero)
{
    // Start-up content has to be there before a race or the menu is loaded, and the race before
    // the menu that clears it away.
    RunServed(LoadStartupContent);
    ASSERT_NE(BaseTextures[41].GlName, 0u);
    ASSERT_NE(ObjectModel, nullptr);
    ExpectTheSlotsHoldWhatIsOnTheGpu("after start-up");
    // World picture 0 loads with preset 8, picture 1 with preset 4 and the other eight with preset
    // 3. After the menu load further down all ten must have changed to preset 0.
    const WrapAndFilter startup[kWorldTextureCount] = {kPreset8, kPreset4, kPreset3, kPreset3, kPreset3,
                                                       kPreset3, kPreset3, kPreset3, kPreset3, kPreset3};
    ExpectWorldTextures(startup, "after start-up");

    LiveGlObjects afterFirst;
    // The first round may create objects that rightly stay, so its end is the baseline. A leak of
    // even one object per round shows as a higher count after the second.
    for (int cycle = 0; cycle < 2; ++cycle) {
        RunServed(LoadRaceOnTrack0);
        ASSERT_NE(TrackQuadTree, nullptr);
        ExpectTheSlotsHoldWhatIsOnTheGpu("in the race");
        // Taken before the menu load, so that the drop in vertex arrays can be measured against
        // it.
        const LiveGlObjects inRace = CountLiveGlObjects();
        RunServed(LoadMenu);
        ExpectTheSlotsHoldWhatIsOnTheGpu("after the race");
        EXPECT_LT(CountLiveGlObjects().VertexArrays, inRace.VertexArrays) << "the leaf meshes go with the race";
        EXPECT_EQ(TrackQuadTree, nullptr);
        if (cycle == 0)
            afterFirst = CountLiveGlObjects();
    }
    const LiveGlObjects afterSecond = CountLiveGlObjects();
    EXPECT_EQ(afterSecond.Textures, afterFirst.Textures);
    EXPECT_EQ(afterSecond.Buffers, afterFirst.Buffers);
    EXPECT_EQ(afterSecond.VertexArrays, afterFirst.VertexArrays);
    EXPECT_GT(afterFirst.Textures, 62);

    const WrapAndFilter menu[kWorldTextureCount] = {kPreset0, kPreset0, kPreset0, kPreset0, kPreset0,
                                                    kPreset0, kPreset0, kPreset0, kPreset0, kPreset0};
    ExpectWorldTextures(menu, "after a race");

    // Called on the test thread itself, without a worker, so the names must be back at 0 as soon
    // as it returns.
    FreeMenuTextures();
    for (const Texture& texture : BaseTextures)
        EXPECT_EQ(texture.GlName, 0u);
}
