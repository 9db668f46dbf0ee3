// The content slots the loading steps fill (program-wide, alive for the whole run) and the three
// steps the worker runs when the screens ask through LoadStage: the start-up content, a race,
// and the menu again after a race. Files are read on the worker; every GL object is made and
// deleted on the main thread, so the textures and models are handed over, a whole set (the
// scene pictures, a track's leaf meshes, a car) at a time, and waited for.
#pragma once
#include "career/car_record.h"
#include "content/model.h"
#include "content/texture.h"
#include "content/track_quadtree.h"

#include <atomic>
#include <cstdint>
#include <string>

struct SoundSource;

constexpr int kBaseTextureCount = 71;        // base/textures/tex00 … tex70
constexpr int kFirstSceneTexture = 9;        // 0..8 belong to the renderer's start-up
constexpr int kLandscapeTextureCount = 5;
constexpr int kWorldTextureCount = 10;
constexpr int kLoaderHandshakeWaiting = 100;

extern Texture BaseTextures[kBaseTextureCount];
extern Texture LandscapeTextures[kLandscapeTextureCount];   // the menu's or the loaded track's
extern Texture WorldTextures[kWorldTextureCount];           // the menu's or the loaded track's

extern Model* ObjectModel;        // base/objects/object0.sbm: the clipping-point flag
extern Model* CockpitModel;       // base/objects/cockpit.sbm
extern Model* SkyDomeModel;       // base/objects/sky.sbm, drawn from memory
extern Model* SkyDome2Model;      // base/objects/sky2.sbm, loaded and kept
extern Model* MenuMapModel;       // base/menu/map.sbm
extern Model* MenuTransModel;     // base/menu/trans.sbm
extern Model* MenuShadowsModel;   // base/menu/shadows.sbm
extern Model* MenuRoadModel;      // base/menu/road_0.sbm, with road_1's and road_2's UVs as sets 2, 3
extern Model* MenuRoadUv2Model;   // base/menu/road_1.sbm
extern Model* MenuRoadUv3Model;   // base/menu/road_2.sbm
extern Model* MenuTreesModel;     // base/menu/trees.sbm: where the garage trees stand

// 100 while the race loader waits for the main thread to compose the racers' paint; the screen
// driver answers by setting 0 (screens/paint_handshake.h).
extern std::atomic<int32_t> LoaderHandshake;

// The loading steps' two forms. Loading a model creates a MilkshapeModel and reads the file into
// it (a missing or damaged file leaves it empty); handing it over reads its vertex cache and
// waits until the main thread has made its GL buffers, or, with a batch, marks the upload there.
Model* LoadModelFile(const std::string& path);
void HandModelOver(Model* model, const std::string& path);
void HandModelOver(Model* model, const std::string& path, GlWorkBatch& batch);

// Worker thread.
void LoadStartupContent();
void LoadSceneTextures();          // BaseTextures 9..70 with their presets
void LoadObjectModels();           // ObjectModel and CockpitModel, handed over
void LoadRace(int track);          // base/tracks/<track>/ with every racer's car
void LoadMenu();                   // the race unloaded, the menu content back
// Main thread, while the GL context exists: deletes the base, landscape and world textures.
void FreeMenuTextures();

// The presets the steps load the pictures with: scene texture NN (9..70), every landscape
// texture, and world texture k (0..9) of a race (the menu's world pictures take preset 0).
int32_t SceneTexturePreset(int texture);
constexpr int32_t kLandscapeTexturePreset = 6;
int32_t WorldTexturePreset(int texture);

// What the steps do that reaches beyond the content slots. The game's table calls the real
// loaders; tests put recording fakes in place.
struct LoadingStepOps {
    void (*LoadCar)(int slot, CarRecord& record);
    void (*LoadTrack)(QuadTree* root, int depth, QuadTreeList* leaves, QuadTreeModel* model, int track);
    bool (*InitRacePhysics)();
    bool (*InitMenuPhysics)();
    void (*ReleasePhysics)();
    // Deferred: marked with the step's other hand-overs, served when the step next waits.
    void (*LoadTexture)(Texture& texture, const std::string& path, int32_t preset);
    void (*ReleaseTexture)(Texture& texture);
    void (*LoadMusic)(SoundSource& source, const std::string& path);                   // not looping
};
// Null puts the game's own table back.
void SetLoadingStepOps(const LoadingStepOps* ops);
