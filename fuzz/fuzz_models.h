// The small models the fuzz targets and their seeds share.
#pragma once
#include "content/model.h"

// Two meshes of a few triangles with a material: the model the cache reader is fuzzed against.
void MakeFuzzModel(Model* model);
