// GL buffer objects as the content code makes and deletes them (main thread only).
#pragma once
#include <cstddef>
#include <cstdint>

// A static-draw buffer of bytes from data (nullptr: left undefined), bound to target while
// it is filled and unbound again.
uint32_t MakeGlBuffer(uint32_t target, size_t bytes, const void* data);

// Deletes a buffer or vertex-array object whose name is not 0, waits until the GL no longer
// reports the name, and sets it to 0.
void DeleteGlBuffer(uint32_t* name);
void DeleteGlVertexArray(uint32_t* name);

// GL drivers may create and forget names lazily; the waits for them are bounded so that a
// lost context cannot hang the main thread.
constexpr int kGlNamePollLimit = 100000;
