// Loading a whole track from its folder base/tracks/<n>/: the layer models road_0..2, land_0..1,
// map_0..3, trans_0..3, shadows, reflections; grass points scattered over grass.sbm; trees from
// the marker triangles of trees.sbm; the collision mesh of physic.sbm; then the leaf records,
// read from track.qtl or cut by the partitioner.
#pragma once
#include <string>

#include "content/track_quadtree.h"

class Model;

constexpr int kMaxGrassPoints = 10000000;   // the scatter's scratch room
constexpr float kTreeMarkerLength = 1.5f;   // a first edge this long or shorter marks a tree
constexpr int kPhysicGroupCount = 3;        // group 0 road, groups 1 and 2 off-road

std::string TrackFolder(int track);   // "base/tracks/<track>/"

// Worker thread. Builds the tree, loads the layers and fills the leaves: from track.qtl, or with
// the partitioner when the game was started to regenerate the track (which then rewrites
// track.qtl) or when the file is missing or does not match the layers.
void LoadTrack(QuadTree* root, int depth, QuadTreeList* leaves, QuadTreeModel* model, int track);

// Fills the model's six layers, its instance lists and its collision mesh from the track folder.
void LoadTrackModels(QuadTreeModel* model, int track);

// The same from any folder (ending in "/"). With loadTextures clear no texture is touched, so
// tools and tests can load a track without a GL thread. Data that breaks the rules of the layer
// files is skipped with a line on stderr; the result is the number of such lines.
int LoadTrackModelsFrom(QuadTreeModel* model, const std::string& folder, bool loadTextures);

// The steps of LoadTrackModelsFrom that turn one model into instances or the collision mesh;
// each returns the number of problems it reported. file names the model in the messages.
int ScatterGrass(const Model& grass, QuadTreeModel* model, const std::string& file);
int PlaceTrees(const Model& trees, QuadTreeModel* model, const std::string& file);
int BuildCollisionMesh(Model& physic, QuadTreeModel* model, const std::string& file);
