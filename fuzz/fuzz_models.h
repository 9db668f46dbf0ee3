// The small models the fuzz targets and their seeds share.
#pragma once
#include "content/model.h"

// Two meshes of a few triangles with a material: the model the cache reader is fuzzed against.
void MakeFuzzModel(Model* model);

class QuadTreeModel;

// A track model with one material in the road and map layers and none in the others: the
// model a track.qtl is fuzzed against.
void MakeFuzzTrackModel(QuadTreeModel* model);
