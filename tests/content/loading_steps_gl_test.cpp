// The three loading steps on the default content, on a worker thread, with the test thread
// serving the GL hand-overs and the paint hand-shake as the main thread does.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/gl_work_service.h"
#include "app/worker_thread.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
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

void RunServed(void (*step)())
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        step();
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        ServeGlWork();
        AnswerPaintHandshake();
        PlatformYield();
    }
    worker.join();
    ServeGlWork();
}

void LoadRaceOnTrack0() { LoadRace(0); }

struct WrapAndFilter {
    GLint Min, WrapS, WrapT;
};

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
        GlTest::SetUp();
        QuitRequested.store(0);
        InitCarCatalogue();
        SetupNewCar(0, ActiveCar);
        CurrentSession.RacerCount = 1;
        CurrentSession.Racers[0].Car = ActiveCar;
        Cars[0].RacerSlot = 0;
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
    RunServed(LoadStartupContent);
    ASSERT_NE(BaseTextures[41].GlName, 0u);
    ASSERT_NE(ObjectModel, nullptr);
    const WrapAndFilter startup[kWorldTextureCount] = {kPreset8, kPreset4, kPreset3, kPreset3, kPreset3,
                                                       kPreset3, kPreset3, kPreset3, kPreset3, kPreset3};
    ExpectWorldTextures(startup, "after start-up");

    LiveGlObjects afterFirst;
    for (int cycle = 0; cycle < 2; ++cycle) {
        RunServed(LoadRaceOnTrack0);
        ASSERT_NE(TrackQuadTree, nullptr);
        const LiveGlObjects inRace = CountLiveGlObjects();
        RunServed(LoadMenu);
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

    FreeMenuTextures();
    for (const Texture& texture : BaseTextures)
        EXPECT_EQ(texture.GlName, 0u);
}
