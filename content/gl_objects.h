// GL buffer objects as the content code makes and deletes them (main thread only).
#pragma once
#include <cstddef>
#include <cstdint>

// A static-draw buffer of bytes from data (nullptr: left undefined), bound to target while
// it is filled and unbound again.
uint32_t MakeGlBuffer(uint32_t target, size_t bytes, const void* data);

// A vertex-array object recording fixed-function client arrays: positions as the vertex array,
// normals when the name is not 0, uv set k on client texture unit k for k below uvSets, and the
// index buffer. Everything is unbound and disabled afterwards, with client unit 0 selected.
uint32_t MakeClientArrayVertexArray(uint32_t positions, uint32_t normals, const uint32_t* uvBuffers, int uvSets,
                                    uint32_t indices);

// Deletes a buffer or vertex-array object whose name is not 0, waits until the GL no longer
// reports the name, and sets it to 0.
void DeleteGlBuffer(uint32_t* name);
void DeleteGlVertexArray(uint32_t* name);

// GL drivers may create and forget names lazily; the waits for them are bounded so that a
// lost context cannot hang the main thread.
constexpr int kGlNamePollLimit = 100000;
