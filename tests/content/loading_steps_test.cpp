// The race and menu loading steps with recording fakes in place of the car, track, physics,
// texture and music loaders; the main thread's answers (music, paint) come from the test.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_snapshot.h"
#include "app/music.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "race/intro_camera.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/tire_marks.h"
#include "render/car_paint.h"
#include "render/race_view.h"
#include "screens/paint_handshake.h"
#include "screens/screen_driver.h"
#include "ui/hud.h"
#include <gtest/gtest.h>

namespace {

std::vector<std::string> Calls;   // the worker's, read by the test once the step has ended
// Music goes into a list of its own, so the tests that look at the first or last entry of Calls
// see car, track, texture and physics steps only.
std::vector<std::string> MusicFiles;
int TrackDepthSeen = -1;
bool TrackObjectsSeen = false;
// Holds what the slot 0 car call saw at that moment; later changes to the two tables do not show
// here.
bool CarSlotsForgotten = false;

void RecordCar(int slot, CarRecord& record)
{
    // Slot 1 with model 4 becomes "car 1 4". The id is read through GetMaskedInt, as in the test
    // that builds the same string to search for.
    Calls.push_back("car " + std::to_string(slot) + " " + std::to_string(GetMaskedInt(&record.ModelId)));
    if (slot == 0)
        CarSlotsForgotten = LoadedCarModelIds[0] == -1 && LoadedPartValues[0][0] == -1;
}

void RecordTrack(QuadTree* root, int depth, QuadTreeList* leaves, QuadTreeModel* model, int track)
{
    Calls.push_back("track " + std::to_string(track));
    TrackDepthSeen = depth;
    // The arguments must be the global track objects themselves. The null test on root stands
    // before HalfSize is read, so a missing tree gives false instead of a crash.
    TrackObjectsSeen = root == TrackQuadTree && leaves == TrackLeaves && model == TrackModel && root &&
                       root->HalfSize == 1500.0f;
}

// The answer of the race physics fake. It is global and SetUp does not reset it, so a test that
// changes it must put it back.
bool RacePhysicsBuilds = true;

bool RecordRacePhysics()
{
    Calls.push_back("race physics");
    return RacePhysicsBuilds;
}

bool RecordMenuPhysics()
{
    Calls.push_back("menu physics");
    return true;
}

void RecordRelease() { Calls.push_back("release physics"); }

void RecordTexture(Texture&, const std::string& path, int32_t preset)
{
    // The entry is path, space, preset, such as "base/tracks/3/world01.tga 4", so one string
    // comparison checks both.
    Calls.push_back(path + " " + std::to_string(preset));
}

void RecordTextureRelease(Texture&) {}

void RecordMusic(SoundSource&, const std::string& path) { MusicFiles.push_back(path); }

// The entries are matched by position. The two physics fakes have the same signature, so swapping
// them would still compile and only the recorded names would differ.
const LoadingStepOps kRecording = {RecordCar,     RecordTrack,   RecordRacePhysics,    RecordMenuPhysics,
                                   RecordRelease, RecordTexture, RecordTextureRelease, RecordMusic};

bool Called(const std::string& call)
{
    for (const std::string& c : Calls)
        if (c == call)
            return true;
    return false;
}

// Gives the first match, or -1 when the call was never made; callers that compare positions must
// rule out -1.
int IndexOf(const std::string& call)
{
    for (size_t i = 0; i < Calls.size(); ++i)
        if (Calls[i] == call)
            return static_cast<int>(i);
    return -1;
}

class LoadingSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuitRequested.store(0);
        Calls.clear();
        MusicFiles.clear();
        // Has to be in place before a step runs, so that the step calls the fakes.
        SetLoadingStepOps(&kRecording);
        SavedMusicVolume = MusicVolume;
        // Volume 0 is the case without music; a test that wants music raises it after SetUp.
        MusicVolume = 0.0f;
        CurrentSession.RacerCount = 2;
        // Each car points at its own slot, but with RacerCount 2 only slots 0 and 1 belong to the
        // session.
        for (int k = 0; k < kMaxRacers; ++k)
            Cars[k].RacerSlot = k;
        CurrentScreen.store(ScreenRaceLoading);
        TargetScreen.store(ScreenRaceLoading);
    }
    void TearDown() override
    {
        // A test that left a track loaded gets it dropped here by the menu load. This must happen
        // while the fakes are still installed, so it comes before the ops are set to null.
        if (TrackQuadTree)
            RunOnWorker(LoadMenu);
        SetLoadingStepOps(nullptr);
        MusicVolume = SavedMusicVolume;
    }

    // The step on a thread of its own while this thread answers as the main thread would, one
    // answer per frame: the music machine's fades, and the paint hand-shake.
    void RunOnWorker(void (*step)())
    {
        // The worker holds references to done and step, which stay valid because the join comes
        // before this method returns.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            step();
            done.store(true);
        });
        // Counted anew for each step, so the value afterwards belongs to the last step run.
        HandshakeFrames = 0;
        while (!done.load()) {
            // The state is read once per pass and both tests use that copy, so a pass answers one
            // fade at most.
            const int32_t music = MusicState.load();
            if (music == MusicMenuFadeOut)
                MusicState.store(MusicMenuFaded);
            if (music == MusicRaceAFadeOut)
                MusicState.store(MusicRaceAFaded);
            // The step is blocked until this answer comes. The counter tells a test how many
            // frames the hand-shake took.
            if (LoaderHandshake.load() == kLoaderHandshakeWaiting) {
                AnswerPaintHandshake();
                ++HandshakeFrames;
                EXPECT_EQ(LoaderHandshake.load(), 0) << "the hand-shake ends within its frame";
            }
            // Comes after the answers, so a step that wakes up finds the new state already stored.
            WakeWaiters();
            std::this_thread::yield();
        }
        // The join also makes the worker's writes to Calls and MusicFiles visible here; neither
        // list has a lock.
        worker.join();
    }
    float SavedMusicVolume = 0.0f;
    int HandshakeFrames = 0;
};

// RunOnWorker takes a plain function pointer without arguments, so the track number has to be
// fixed in a function.
void LoadRaceOnTrack3() { LoadRace(3); }

} // namespace

// A physics world that could not be built does not stop the load.
TEST_F(LoadingSteps, ARaceLoadRunsItsStepsInOrder)
{
    RacePhysicsBuilds = false;
    LoadingBarAlpha.store(1.0f);
    RunOnWorker(LoadRaceOnTrack3);
    // Put back before the first check, for the tests that follow in the same process.
    RacePhysicsBuilds = true;
    EXPECT_EQ(LoadingBarAlpha.load(), 0.0f);
    EXPECT_EQ(Calls.front(), "release physics");
    const int car0 = IndexOf("car 0 " + std::to_string(GetMaskedInt(&CurrentSession.Racers[0].Car.ModelId)));
    const int track = IndexOf("track 3");
    const int landscape = IndexOf("base/tracks/3/landscape00.tga 6");
    const int physics = IndexOf("race physics");
    // Only this index needs its own check: once it is 0 or more, a missing later call gives -1 and
    // fails the comparison with the one before it.
    ASSERT_GE(car0, 0);
    EXPECT_LT(car0, track);
    EXPECT_LT(track, landscape);
    EXPECT_LT(landscape, physics);
    EXPECT_EQ(HandshakeFrames, 1);
    EXPECT_TRUE(Called("base/tracks/3/world00.tga 8"));
    EXPECT_TRUE(Called("base/tracks/3/world01.tga 4"));
    EXPECT_TRUE(Called("base/tracks/3/world09.tga 3"));
    EXPECT_EQ(TrackDepthSeen, 5);
    EXPECT_TRUE(TrackObjectsSeen);
    // Each level splits a square in four, so depth 5 gives 4^5 = 1024 leaves.
    EXPECT_EQ(QuadTreeLeafCount, 1024);
}

TEST_F(LoadingSteps, TheRaceLoadResetsTheRaceViewRingsAndFades)
{
    // Everything the load should reset is first set to a value it must not have afterwards, so a
    // skipped reset shows.
    for (SmokeParticle& p : SmokeParticles)
        p.Alive = 1;
    for (TireTrackSegment& s : TireTrackRing) {
        s.NewAlpha = s.OldAlpha = 0.7f;
        s.OldLeft = PxVec3(1.0f, 2.0f, 3.0f);
    }
    CubeMapDirty = 0;
    RenderCameraUp = RaceCameraUp = Vector3{1.0f, 0.0f, 0.0f};
    ActionCameraSwing = 4.0f;
    // 99 lies outside 0 to 5, the range accepted below; the check is on the range because the load
    // may choose a preset in it.
    IntroCameraPreset = 99;
    CountdownStep = 3;
    LoadingBarAlpha.store(1.0f);
    StartupBarAlpha.store(1.0f);
    RunOnWorker(LoadRaceOnTrack3);
    int alive = 0, marked = 0;
    for (const SmokeParticle& p : SmokeParticles)
        alive += p.Alive;
    for (const TireTrackSegment& s : TireTrackRing) {
        // Adds one for each corner that is not at 100000 on all three axes, so a segment adds up
        // to 4 here and one more for its alphas.
        for (const PxVec3* corner : {&s.NewLeft, &s.NewRight, &s.OldRight, &s.OldLeft})
            marked += corner->x != 100000.0f || corner->y != 100000.0f || corner->z != 100000.0f;
        marked += s.NewAlpha != 0.0f || s.OldAlpha != 0.0f;
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(CubeMapDirty, 1);
    EXPECT_EQ(RenderCameraUp.y, 1.0f);
    EXPECT_EQ(RaceCameraUp.x, 0.0f);
    EXPECT_EQ(ActionCameraSwing, 0.0f);
    EXPECT_GE(IntroCameraPreset, 0);
    EXPECT_LT(IntroCameraPreset, 6);
    EXPECT_EQ(CountdownStep, 0);
    EXPECT_EQ(LoadingBarAlpha.load(), 0.0f);
    EXPECT_EQ(StartupBarAlpha.load(), 0.0f);
}

TEST_F(LoadingSteps, WithoutMusicTheLoadNeitherTouchesNorWaitsForIt)
{
    // Had the load asked for a fade, RunOnWorker would have answered it and the state would no
    // longer be MusicMenuPlaying.
    MusicState.store(MusicMenuPlaying);
    RunOnWorker(LoadRaceOnTrack3);
    EXPECT_EQ(MusicState.load(), MusicMenuPlaying);
    EXPECT_TRUE(MusicFiles.empty());
}

TEST_F(LoadingSteps, TheTwoRaceTracksAlwaysDiffer)
{
    MusicVolume = 0.5f;
    // Forty loads give a choice that varies between loads many chances to pick the same file
    // twice.
    for (int race = 0; race < 40; ++race) {
        // Drops what the menu load of the previous round may have recorded, so the count of 2 is
        // for this race alone.
        MusicFiles.clear();
        MusicState.store(MusicMenuPlaying);
        RunOnWorker(LoadRaceOnTrack3);
        ASSERT_EQ(MusicFiles.size(), 2u);
        EXPECT_NE(MusicFiles[0], MusicFiles[1]);
        EXPECT_EQ(MusicState.load(), MusicRaceAFaded);
        RunOnWorker(LoadMenu);
    }
}

TEST_F(LoadingSteps, ARacerSlotOutsideTheSessionLoadsNoCar)
{
    // With two racers in the session, slot 7 is out of range: car 1 is skipped, car 0 still loads
    // and the load goes on to the physics.
    Cars[1].RacerSlot = 7;
    RunOnWorker(LoadRaceOnTrack3);
    int cars = 0;
    // rfind with position 0 matches only at the start of the string, so this counts the entries
    // that begin with "car ".
    for (const std::string& c : Calls)
        cars += c.rfind("car ", 0) == 0;
    EXPECT_EQ(cars, 1);
    EXPECT_TRUE(Called("race physics"));
}

TEST_F(LoadingSteps, TheMenuReloadDropsTheTrackAndReloadsCarZeroInFull)
{
    RunOnWorker(LoadRaceOnTrack3);
    Calls.clear();
    PaintDirty.store(0);
    // A slot that claims to hold model 4 must read -1 by the time car 0 is loaded.
    LoadedCarModelIds[0] = 4;
    RunOnWorker(LoadMenu);
    EXPECT_EQ(TrackQuadTree, nullptr);
    EXPECT_EQ(TrackLeaves, nullptr);
    EXPECT_EQ(TrackModel, nullptr);
    EXPECT_EQ(PaintDirty.load(), 1);
    EXPECT_TRUE(CarSlotsForgotten);
    EXPECT_TRUE(Called("base/menu/landscape04.tga 6"));
    EXPECT_TRUE(Called("base/menu/world00.tga 0"));
    EXPECT_TRUE(Called("base/menu/world01.tga 0"));
    EXPECT_EQ(Calls.back(), "menu physics");
}

TEST(SceneTextures, PresetsFollowTheTable)
{
    // Spot checks, with neighbours such as 9 and 10 that have different presets.
    const struct { int texture; int32_t preset; } cases[] = {
        {9, 1}, {10, 0}, {12, 5}, {14, 6}, {23, 12}, {38, 11}, {41, 8}, {51, 3}, {53, 11}, {62, 8}, {70, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneTexturePreset(c.texture), c.preset) << c.texture;
}
