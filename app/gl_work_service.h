// GL work for other threads. Only the main thread holds the GL context, so a thread that loads
// content marks the object it needs made or deleted on the GPU, raises GlWorkPending and waits;
// at the start of every frame the main thread serves every marked object of a fixed list
// (the base, world, landscape and car textures, the car and scene models, the track's material
// textures and, while GlNodeWorkActive is set, the track's leaf meshes).
#pragma once
#include <atomic>
#include <cstdint>

// GPU state of a texture, a model, a track mesh and a leaf's grass mesh.
enum GpuStateValue : int32_t {
    GpuEmpty = 0,
    GpuUploadPending = 1,
    GpuUploaded = 2,
    GpuReleasePending = 3,
};

extern std::atomic<uint8_t> GlWorkPending;     // 1 while a request waits for the main thread
extern std::atomic<uint8_t> GlNodeWorkActive;  // the track loader hands leaf meshes over

// Main thread: RunFrame calls it first thing in every frame, whether or not GlWorkPending is
// set (the first call is what tells other threads that releases will be served). When the
// flag is set it walks the list once and serves every marked object; a walk that finds nothing
// to serve lowers the flag.
void ServeGlWork();

// Called by whatever served one object, right after storing the object's new state.
void FinishGlWork();
// Objects served since the start (main thread), for the loading benchmark.
uint64_t GlObjectsServed();

// Off the main thread: marks the object with request (GpuUploadPending or GpuReleasePending),
// raises GlWorkPending and spins until the main thread has moved the object on. Gives up and
// returns false when the game is quitting. While the request is outstanding the flag is kept
// raised, so a request the main thread saw before its flag went up is never stranded.
bool RequestGlWork(std::atomic<int32_t>& state, int32_t request);

// Off the main thread: spins until no request is pending (or the game is quitting).
void WaitForGlWorkIdle();

// A release handed over now will be served: the main loop has started serving GL work and the
// game is not quitting. Otherwise nothing will ever serve it, and the GL names are forgotten.
bool GlWorkServiceIsLive();

// The calling thread holds the game's GL context: GL objects are made and deleted at once.
bool OnGlThread();

// The slots the walk goes through (model pointers, the track's objects) are written by loaders
// while the main thread may be walking: a loader publishes a slot with release, the walk reads
// it with acquire, so a model is whole before the walk can see it.
template <class T>
void PublishForGlWork(T*& slot, T* value)
{
    std::atomic_ref<T*>(slot).store(value, std::memory_order_release);
}

template <class T>
T* PublishedForGlWork(T*& slot)
{
    return std::atomic_ref<T*>(slot).load(std::memory_order_acquire);
}
