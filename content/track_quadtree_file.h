// track.qtl: a track already cut into the 1024 quadtree leaves, so that a race load needs no
// partitioning. Little-endian, no magic and no version: an int32 last leaf index (1023), then
// one record per leaf: centre and half-size, five layer blocks (a mesh count, then per mesh
// its vertex and index counts, vertex records and uint32 indices), a reflection block (per
// list a triangle count and 60-byte triangles), 16 instance blocks (36-byte instances) and a
// grass block (20-byte vertices and uint32 indices). Mesh and list counts equal the material
// counts of the track's layer files, so the file must be rebuilt whenever those change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/track_quadtree.h"

constexpr int kLeafLayerVertexBytes[kLeafMeshLayerCount] = {48, 40, 32, 32, 20};
constexpr int kReflectionTriangleBytes = 60;
constexpr int kInstanceRecordBytes = 36;
constexpr int kGrassVertexBytes = 20;

std::string TrackQuadTreePath(int track);   // "base/tracks/<track>/track.qtl"

// Reads the file into the 1024 leaf records and sets LeafCounter. A file that is missing,
// short, does not hold exactly the 1024 leaves, whose counts disagree with the model's
// material counts or run past its end, or whose indices reach past their vertices is refused:
// the result is false, *error says why, and every leaf record is left empty.
bool LoadTrackQuadTrees(QuadTreeList* leaves, int track, const QuadTreeModel& model, std::string* error);
bool ReadTrackQuadTreeFile(const std::string& path, QuadTreeList* leaves, const QuadTreeModel& model,
                           std::string* error);
bool DecodeTrackQuadTrees(const uint8_t* data, size_t size, QuadTreeList* leaves, const QuadTreeModel& model,
                          std::string* error);

// Writes leaf records 0 to LeafCounter, with LeafCounter as the header, beside the target and
// renames it over, so an interrupted write leaves the old file.
bool SaveTrackQuadTrees(const QuadTreeList* leaves, int track);
bool WriteTrackQuadTreeFile(const std::string& path, const QuadTreeList* leaves, int32_t lastLeaf);
std::vector<uint8_t> EncodeTrackQuadTrees(const QuadTreeList* leaves, int32_t lastLeaf);

// The size of a leaf record with every mesh, list and grass mesh empty.
int64_t EmptyLeafRecordSize(const int32_t layerMeshCounts[kLeafMeshLayerCount], int32_t reflectionLists);
