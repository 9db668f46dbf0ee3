#include "render/grass_trees_water.h"

// The garage trees arrive with the garage scene's drawing; until then none are placed.
void BuildMenuTrees() {}
