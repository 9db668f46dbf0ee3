// The content slots the loading steps fill: program-wide, alive for the whole run.
#pragma once
#include "content/model.h"
#include "content/texture.h"

#include <string>

constexpr int kBaseTextureCount = 71;        // base/textures/tex00 … tex70
constexpr int kFirstSceneTexture = 9;        // 0..8 belong to the renderer's start-up
constexpr int kLandscapeTextureCount = 5;
constexpr int kWorldTextureCount = 10;

extern Texture BaseTextures[kBaseTextureCount];
extern Texture LandscapeTextures[kLandscapeTextureCount];   // the menu's or the loaded track's
extern Texture WorldTextures[kWorldTextureCount];           // the menu's or the loaded track's

extern Model* ObjectModel;        // base/objects/object0.sbm: the clipping-point flag
extern Model* CockpitModel;       // base/objects/cockpit.sbm
extern Model* SkyDomeModel;       // base/objects/sky.sbm, drawn from memory
extern Model* MenuMapModel;       // base/menu/map.sbm
extern Model* MenuTransModel;     // base/menu/trans.sbm
extern Model* MenuShadowsModel;   // base/menu/shadows.sbm
extern Model* MenuRoadModel;      // base/menu/road_0.sbm
extern Model* MenuTreesModel;     // base/menu/trees.sbm: where the garage trees stand

// The loading steps' two forms. Loading a model creates a MilkshapeModel and reads the file into
// it (a missing or damaged file leaves it empty); handing it over reads its vertex cache and
// waits until the main thread has made its GL buffers.
Model* LoadModelFile(const std::string& path);
void HandModelOver(Model* model, const std::string& path);
