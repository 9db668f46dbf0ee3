// The vertex cache (.sbv) beside a model file. GL buffers need one vertex per distinct
// combination of position, normal and texture coordinate, and per mesh the indices into
// those vertices; the cache keeps them so later loads only read.
//
// Little-endian, no header: for each mesh in the model's order 3 × its triangle count int32
// indices (triangle-list order, corners 0, 1, 2); int32 V; V records of 32 bytes (position 3
// floats, normal 3 floats, texture coordinate 2 floats). The mesh counts come from the model,
// so a cache fits one model file only: one whose size or indices do not fit is rebuilt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Model;

// The model path with everything from the first "." of its file name replaced by ".sbv":
// base/objects/object0.sbm gives base/objects/object0.sbv. "" when the file name has no dot.
std::string VertexCachePath(const std::string& modelPath);

// Fills the model's buffer data from the cache of path, or builds it and writes the cache.
void LoadVertexCache(Model* model, const std::string& path);

// Takes the cache's data when its size and every index fit the model; false leaves the
// model's buffer data untouched.
bool ReadVertexCache(const uint8_t* data, size_t size, Model* model);

// One vertex per distinct corner, compared exactly (a NaN never matches, 0 and -0 do), shared
// across meshes, numbered in order of first appearance.
void BuildVertexBuffers(Model* model);

// The writer beside the reader; the file is written beside the target and renamed over it.
std::vector<uint8_t> EncodeVertexCache(const Model& model);
bool WriteVertexCache(const std::string& cachePath, const Model& model);
