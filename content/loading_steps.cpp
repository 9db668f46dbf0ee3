/*
 * Carries out the big loads on the worker thread: start-up content, the change into a race and the
 * change back to the menu. Each step reads files into shared slots, marks GL work in one batch,
 * StepHandOvers, and waits where something later needs the result. LoadRace and LoadMenu are
 * opposites: the first gives back the menu's pictures and builds the track, the second tears the
 * track down and reloads the menu. The steps reach cars, tracks, physics and race music through
 * the table from Ops(), which can be exchanged.
 */
#include "content/loading_steps.h"

#include <algorithm>
#include <cstdio>

#include "app/gl_hand_off.h"
#include "app/hand_off_state.h"
#include "app/music.h"
#include "app/snapshot_state.h"
#include "audio/car_sounds.h"
#include "audio/interface_sounds.h"
#include "audio/music_tracks.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/track_loading.h"
#include "content/track_points.h"
#include "content/vertex_cache.h"
#include "foundation/game_random.h"
#include "race/clipping_points.h"
#include "race/intro_camera.h"
#include "race/physics_world.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/tire_marks.h"
#include "render/car_drawing.h"
#include "render/car_paint.h"
#include "render/post_passes.h"
#include "render/tire_effects.h"
#include "render/vegetation.h"
#include "render/race_view.h"
#include "render/scene_lighting.h"
#include "screens/screen_state.h"
#include "ui/hud.h"

Texture BaseTextures[kBaseTextureCount];
Texture LandscapeTextures[kLandscapeTextureCount];
Texture WorldTextures[kWorldTextureCount];

Model* ObjectModel = nullptr;
Model* CockpitModel = nullptr;
Model* SkyDomeModel = nullptr;
Model* SkyDome2Model = nullptr;
Model* MenuMapModel = nullptr;
Model* MenuTransModel = nullptr;
Model* MenuShadowsModel = nullptr;
Model* MenuRoadModel = nullptr;
Model* MenuRoadUv2Model = nullptr;
Model* MenuRoadUv3Model = nullptr;
Model* MenuTreesModel = nullptr;

std::atomic<int32_t> LoaderHandshake{0};

namespace {

// Once the game is quitting every hand-over gives up at once, so a step only skips what is left.
bool Quitting()
{
    return QuitRequested.load(std::memory_order_acquire) != 0;
}

// The step's hand-overs: each texture and model a step loads or gives back is marked here, and
// the step waits for all of them at once (HandOverMarked) before it goes on to what needs them
// served, so a step costs a few frames of the main thread rather than one per object.
GlWorkBatch StepHandOvers;   // worker thread only

void HandOverMarked()
{
    StepHandOvers.Wait();
}

void LoadTextureDeferred(Texture& texture, const std::string& path, int32_t preset)
{
    // Loads are dropped once the game is quitting, but ReleaseTextureDeferred has no such test:
    // giving back still gets marked.
    if (!Quitting())
        texture.Load(path, preset, StepHandOvers);
}

void ReleaseTextureDeferred(Texture& texture)
{
    texture.Release(StepHandOvers);
}

void LoadMusicTrack(SoundSource& source, const std::string& path)
{
    source.Load(path.c_str(), 0);
}

const LoadingStepOps GameOps = {LoadCar,         LoadTrack,          InitRacePhysics,        InitMenuPhysics,
                                ReleasePhysics,  LoadTextureDeferred, ReleaseTextureDeferred, LoadMusicTrack};
std::atomic<const LoadingStepOps*> OpsInUse{&GameOps};

const LoadingStepOps& Ops()
{
    return *OpsInUse.load(std::memory_order_acquire);
}

// Scene textures by preset; every other number from 9 to 70 has preset 0.
struct PresetFiles {
    int32_t Preset;
    // Unused entries are 0, so a lookup of texture 0 would match the first row and give preset 1;
    // scene textures must keep numbers above 0.
    int Files[10];
};
const PresetFiles kScenePresets[] = {
    {1, {9, 44}},
    {3, {51, 52, 56}},
    {5, {12, 54}},
    {6, {14, 21}},
    {8, {41, 57, 59, 61, 62}},
    {11, {38, 39, 45, 46, 47, 48, 49, 50, 53}},
    {12, {23}},
};

constexpr int32_t kLandscapePreset = 6;
constexpr int32_t kMenuWorldReloadPreset = 0;
constexpr int kTrackDepth = 5;
constexpr float kTrackHalf = 1500.0f;

// Entry 0 preset 8, entry 1 preset 4, the others 3.
int32_t WorldTexturePreset(int k)
{
    return k == 0 ? 8 : k == 1 ? 4 : 3;
}

std::string Numbered(const std::string& folder, const char* stem, int k)
{
    return folder + stem + std::to_string(k) + ".tga";
}

void LoadLandscapeTextures(const std::string& folder)
{
    for (int k = 0; k < kLandscapeTextureCount; ++k)
        Ops().LoadTexture(LandscapeTextures[k], Numbered(folder, "landscape0", k), kLandscapePreset);
}

void LoadWorldTextures(const std::string& folder, bool menuReload)
{
    // Coming back from a race, LoadMenu passes true and gets one preset for the whole set;
    // start-up and race loads choose by index.
    for (int k = 0; k < kWorldTextureCount; ++k)
        Ops().LoadTexture(WorldTextures[k], Numbered(folder, "world0", k),
                          menuReload ? kMenuWorldReloadPreset : WorldTexturePreset(k));
}

void ReleaseTextures(Texture* textures, int count)
{
    for (int k = 0; k < count; ++k)
        Ops().ReleaseTexture(textures[k]);
}

// Into its slot before anything is handed over: the GL work walk serves what it finds there.
void LoadModelInto(Model*& slot, const std::string& path)
{
    PublishForGlWork(slot, LoadModelFile(path));
}

void LoadHandedOverModel(Model*& slot, const std::string& path)
{
    LoadModelInto(slot, path);
    if (!Quitting())
        HandModelOver(slot, path, StepHandOvers);
}

void LoadMenuModelWithTextures(Model*& slot, const std::string& file)
{
    LoadModelInto(slot, "base/menu/" + file);
    slot->LoadTextures("base/menu/", StepHandOvers);
}

void MarkSceneTextures()
{
    char path[32];
    for (int n = kFirstSceneTexture; n < kBaseTextureCount; ++n) {
        // Number 9 becomes tex09.tga; a two-digit path needs 24 bytes with its terminator.
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", n);
        Ops().LoadTexture(BaseTextures[n], path, SceneTexturePreset(n));
    }
}

void MarkObjectModels()
{
    LoadHandedOverModel(ObjectModel, "base/objects/object0.sbm");
    LoadHandedOverModel(CockpitModel, "base/objects/cockpit.sbm");
}

void WriteMenuLightDefaults()
{
    SceneLightBlock& light = SceneLightValues;
    light.MaxFogFactor = 1.0f;
    light.FogDensity = 0.0005f;
    for (float& c : light.FogColor)
        c = 1.0f;
    light.SunColor[0] = 1.0f;
    light.SunColor[1] = 0.8f;
    light.SunColor[2] = 0.6f;
    light.SunColor[3] = 1.0f;
    light.SunGlareSize = 1000.0f;
    for (float& c : light.MaterialDiffuse)
        c = 1.0f;
}

void LoadMenuSceneModels()
{
    LoadMenuModelWithTextures(MenuMapModel, "map.sbm");
    LoadMenuModelWithTextures(MenuTransModel, "trans.sbm");
    LoadMenuModelWithTextures(MenuShadowsModel, "shadows.sbm");
    LoadMenuModelWithTextures(MenuRoadModel, "road_0.sbm");
    LoadModelInto(MenuRoadUv2Model, "base/menu/road_1.sbm");
    LoadModelInto(MenuRoadUv3Model, "base/menu/road_2.sbm");
    // Both source models must be loaded by now: road_1 supplies UV set 2 and road_2 UV set 3 of
    // the road model.
    MenuRoadModel->CopyUVSet2(*MenuRoadUv2Model);
    MenuRoadModel->CopyUVSet3(*MenuRoadUv3Model);
    LoadModelInto(MenuTreesModel, "base/menu/trees.sbm");
}

bool MusicOn()
{
    return MusicVolume > 0.0f;
}

std::string RaceMusicPath(int n)
{
    return "base/music/s" + std::to_string(n) + ".sbs";
}

// The menu track fades out while two different race tracks are loaded; the first then plays
// through the rest of the loading.
void StartRaceMusic()
{
    // With the volume at 0 no race track is loaded and MusicState stays as it is;
    // FadeOutLoadingMusic starts with the same test.
    if (!MusicOn())
        return;
    MusicState.store(MusicMenuFadeOut, std::memory_order_release);
    for (SoundSource* track : {&RaceMusicA, &RaceMusicB}) {
        track->Stop();
        track->Unload();
    }
    const int a = GameRand() % kRaceTrackCount;
    Ops().LoadMusic(RaceMusicA, RaceMusicPath(a));
    int b = GameRand() % kRaceTrackCount;
    // Draws again until the two differ: a at 4 followed by draws of 4, 4 and 1 gives tracks 4 and
    // 1. This can end only if kRaceTrackCount is at least 2.
    while (b == a)
        b = GameRand() % kRaceTrackCount;
    Ops().LoadMusic(RaceMusicB, RaceMusicPath(b));
    if (WaitForMusicState(MusicMenuFaded))
        MusicState.store(MusicRaceAStart, std::memory_order_release);
}

void FadeOutLoadingMusic()
{
    if (!MusicOn())
        return;
    MusicState.store(MusicRaceAFadeOut, std::memory_order_release);
    WaitForMusicState(MusicRaceAFaded);
}

// A racer slot outside the session's five means a damaged session: that car is not loaded.
void LoadRacersCars()
{
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int k = 0; k < racers; ++k) {
        const int slot = Cars[k].RacerSlot;
        if (slot < 0 || slot >= kMaxRacers) {
            std::fprintf(stderr, "race load: car %d names racer slot %d, which does not exist; no car loaded\n", k,
                         slot);
            continue;
        }
        // Two different indices: with Cars[1].RacerSlot at 3, the record of Racers[3] is loaded
        // into car slot 1.
        Ops().LoadCar(k, CurrentSession.Racers[slot].Car);
    }
}

bool WaitForPaint()
{
    // Set before the spin starts; another thread has to write a different value to end the wait
    // normally. A false result makes LoadRace stop, leaving the track unbuilt.
    LoaderHandshake.store(kLoaderHandshakeWaiting, std::memory_order_release);
    return SpinWaitUntil([] { return LoaderHandshake.load(std::memory_order_acquire) != kLoaderHandshakeWaiting; });
}

void CreateTrackObjects()
{
    QuadTreeDepth = kTrackDepth;
    // Four children per level: depth 5 gives 4 * 4 * 4 * 4 * 4 = 1024 leaves. The count is set
    // before TrackLeaves is published, so that the array's length is known once the array can be
    // found.
    int leaves = 1;
    for (int d = 0; d < QuadTreeDepth; ++d)
        leaves *= 4;
    QuadTreeLeafCount = leaves;
    PublishForGlWork(TrackLeaves, new QuadTreeList[QuadTreeLeafCount]);
    PublishForGlWork(TrackModel, new QuadTreeModel());
    PublishForGlWork(TrackQuadTree, new QuadTree(0.0f, 0.0f, 0.0f, kTrackHalf));
}

// Every leaf mesh of the track in one hand-over, with the menu's landscape and world pictures
// given back in the same one.
void UploadLeavesAndReleaseMenuPictures()
{
    // Stays 1 from before the first mark until the wait has returned, so it covers the whole time
    // in which leaf work is outstanding.
    GlNodeWorkActive.store(1, std::memory_order_release);
    for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf)
        TrackLeaves[leaf].UploadBuffers(StepHandOvers);
    // LoadRace loads the track's pictures into these same textures next, so the menu's have to be
    // given back first.
    ReleaseTextures(LandscapeTextures, kLandscapeTextureCount);
    ReleaseTextures(WorldTextures, kWorldTextureCount);
    HandOverMarked();
    GlNodeWorkActive.store(0, std::memory_order_release);
}

void ResetRaceViewState()
{
    CubeMapDirty = 1;
    RenderCameraUp = Vector3{0.0f, 1.0f, 0.0f};
    RaceCameraUp = Vector3{0.0f, 1.0f, 0.0f};
    ActionCameraSwing = 0.0f;
    IntroCameraPreset = GameRand() % 6;
    CountdownStep = 0;
}

void BuildRacePhysics()
{
    if (!Ops().InitRacePhysics())
        std::fprintf(stderr, "race load: the race's physics world could not be built\n");
}

// Every leaf mesh and material picture of the track and the track's landscape and world
// pictures, all in one hand-over.
void ReleaseTrackGpuObjects()
{
    GlNodeWorkActive.store(1, std::memory_order_release);
    // Can be null when LoadRace stopped at WaitForPaint, before it had created the track objects.
    if (TrackLeaves)
        for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf)
            TrackLeaves[leaf].ReleaseBuffers(StepHandOvers);
    if (TrackModel)
        TrackModel->ReleaseTextures(StepHandOvers);
    ReleaseTextures(LandscapeTextures, kLandscapeTextureCount);
    ReleaseTextures(WorldTextures, kWorldTextureCount);
    HandOverMarked();
    GlNodeWorkActive.store(0, std::memory_order_release);
}

// The track model gives its material textures back through the walk, which looks for them only
// while the tree exists, so the tree goes last.
void DestroyTrackObjects()
{
    // The leaf buffers were given back in ReleaseTrackGpuObjects, so the slot can be emptied
    // first, and the GL work walk no longer finds an array that is about to be deleted.
    QuadTreeList* leaves = TrackLeaves;
    PublishForGlWork<QuadTreeList>(TrackLeaves, nullptr);
    delete[] leaves;
    delete TrackModel;
    PublishForGlWork<QuadTreeModel>(TrackModel, nullptr);
    delete TrackQuadTree;
    PublishForGlWork<QuadTree>(TrackQuadTree, nullptr);
}

void ReleaseReducedEngineSounds()
{
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    // Starts at 1 because slot 0 holds the full set, which its own LoadCar replaces when the
    // engine parts differ. The session must still be that of the finished race, as its RacerCount
    // sets the range.
    for (int k = 1; k < racers; ++k)
        Cars[k].Audio().EngineSound.ReleaseEngineSoundReduced();
}

void ForgetLoadedCars()
{
    for (int slot = 0; slot < kCarSlots; ++slot) {
        // With -1 the next LoadCar for a valid model id sees body and wheels as changed, hands
        // back the models still in the slot and loads them afresh. VinylTextureIds is left alone,
        // so unchanged vinyl pictures stay loaded.
        LoadedCarModelIds[slot] = -1;
        for (int32_t& value : LoadedPartValues[slot])
            value = -1;
    }
}

} // namespace

void SetLoadingStepOps(const LoadingStepOps* ops)
{
    // Keeps the pointer and not a copy, so the table must outlive its use here; null brings
    // GameOps back.
    OpsInUse.store(ops ? ops : &GameOps, std::memory_order_release);
}

int32_t SceneTexturePreset(int texture)
{
    for (const PresetFiles& row : kScenePresets)
        for (int file : row.Files)
            if (file == texture)
                return row.Preset;
    return 0;
}

Model* LoadModelFile(const std::string& path)
{
    // The caller owns the model. Just the file is read here; getting it to the GL takes a
    // HandModelOver.
    Model* model = new MilkshapeModel();
    model->Load(path);
    return model;
}

void HandModelOver(Model* model, const std::string& path)
{
    GlWorkBatch batch;
    HandModelOver(model, path, batch);
    batch.Wait();
}

void HandModelOver(Model* model, const std::string& path, GlWorkBatch& batch)
{
    // The cache comes before the mark, since the main thread may take up the model as soon as its
    // state is GpuUploadPending. The caller must wait on batch and keep the model alive until
    // then.
    LoadVertexCache(model, path);
    batch.Mark(model->GpuState, GpuUploadPending);
}

void LoadSceneTextures()
{
    MarkSceneTextures();
    HandOverMarked();
}

void LoadObjectModels()
{
    MarkObjectModels();
    HandOverMarked();
}

// Everything up to the car goes over to the main thread in one hand-over.
void LoadStartupContent()
{
    LoadInterfaceSounds();
    MarkSceneTextures();
    MarkObjectModels();
    SkyDomeModel = LoadModelFile("base/objects/sky.sbm");
    SkyDome2Model = LoadModelFile("base/objects/sky2.sbm");
    LoadLandscapeTextures("base/menu/");
    LoadWorldTextures("base/menu/", false);
    WriteMenuLightDefaults();
    LoadMenuSceneModels();
    HandOverMarked();
    BuildMenuTrees();
    Ops().LoadCar(0, ActiveCar);
}

void LoadRace(int track)
{
    Ops().ReleasePhysics();
    StartRaceMusic();
    LoadTrackPoints(track);
    LoadClippingPoints(track);
    LoadRacersCars();
    // Has to follow the loading of the cars, whose pictures the paint is composed from.
    if (!WaitForPaint())
        return;
    const std::string folder = TrackFolder(track);
    CreateTrackObjects();
    Ops().LoadTrack(TrackQuadTree, QuadTreeDepth, TrackLeaves, TrackModel, track);
    UploadLeavesAndReleaseMenuPictures();
    LoadLandscapeTextures(folder);
    LoadWorldTextures(folder, false);
    HandOverMarked();
    ResetRaceViewState();
    BuildRacePhysics();
    ClearSmokeParticles();
    ClearTireTracks();
    ClearRenderTireEffects();
    MotionBlurPreviousViewValid.store(0, std::memory_order_release);
    // Race track A plays through the loading, so it is faded only once the race is built, and the
    // two bars go to 0 last.
    FadeOutLoadingMusic();
    StartupBarAlpha.store(0.0f, std::memory_order_release);
    LoadingBarAlpha.store(0.0f, std::memory_order_release);
}

void LoadMenu()
{
    Ops().ReleasePhysics();
    ResetCarSounds();
    ReleaseReducedEngineSounds();
    // The GL objects are given back while the leaves and the model still exist;
    // DestroyTrackObjects then deletes them.
    ReleaseTrackGpuObjects();
    DestroyTrackObjects();
    LoadLandscapeTextures("base/menu/");
    LoadWorldTextures("base/menu/", true);
    HandOverMarked();
    ForgetLoadedCars();
    Ops().LoadCar(0, ActiveCar);
    // Raised here because LoadCar raises it just for changed vinyl codes, and those can be the
    // same as before the race.
    PaintDirty.store(1, std::memory_order_release);
    CarModelLod = 0;
    Ops().InitMenuPhysics();
}

void FreeMenuTextures()
{
    // Releases directly, without StepHandOvers or the table from Ops(), and covers entries below
    // kFirstSceneTexture too, which MarkSceneTextures does not load.
    for (Texture& texture : BaseTextures)
        texture.Release(true);
    for (Texture& texture : LandscapeTextures)
        texture.Release(true);
    for (Texture& texture : WorldTextures)
        texture.Release(true);
}
