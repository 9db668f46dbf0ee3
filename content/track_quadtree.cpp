#include "content/track_quadtree.h"

QuadTree* TrackQuadTree = nullptr;
QuadTreeList* TrackLeaves = nullptr;
QuadTreeModel* TrackModel = nullptr;
int32_t QuadTreeDepth = 5;
int32_t QuadTreeLeafCount = 1024;
