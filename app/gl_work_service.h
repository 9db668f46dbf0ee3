// GL work for other threads. Only the main thread holds the GL context, so a thread that loads
// content marks the objects it needs made or deleted on the GPU, raises GlWorkPending and waits;
// at the start of every frame the main thread serves every marked object of a fixed list
// (the base, world, landscape and car textures, the car and scene models, the track's material
// textures and, while GlNodeWorkActive is set, the track's leaf meshes).
#pragma once
#include <cstdint>

#include "app/gl_hand_off.h"

// Main thread: RunFrame calls it first thing in every frame in which GlWorkPending is set. It
// walks the list once, serves every marked object it finds and lowers the flag when the walk
// ends: whatever was marked before the flag went up has then been served, so a batch's flag
// goes down only once the whole batch is served.
void ServeGlWork();

// Objects served since the start (main thread), for the loading benchmark.
uint64_t GlObjectsServed();
