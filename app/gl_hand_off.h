// The GL hand-off. Only the main thread holds the GL context, so a thread that loads content
// marks the objects it needs made or deleted on the GPU, raises GlWorkPending and waits; the GL
// work service (app/gl_work_service.h) serves them on the main thread. The loaders in every
// folder hand their objects over through this header, so it needs nothing above foundation/;
// app/gl_work_service.cpp keeps its flags and serves its batches.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// GPU state of a texture, a model, a track mesh and a leaf's grass mesh.
enum GpuStateValue : int32_t {
    GpuEmpty = 0,
    GpuUploadPending = 1,
    GpuUploaded = 2,
    GpuReleasePending = 3,
};

extern std::atomic<uint8_t> GlWorkPending;     // 1 while a request waits for the main thread
extern std::atomic<uint8_t> GlNodeWorkActive;  // the track loader hands leaf meshes over

// Called by whatever served one object, right after storing the object's new state: counts it.
void FinishGlWork();

// A batch of hand-overs from one thread. A load marks every object of one step (each leaf mesh
// of a track, each texture of a set, each model of a car), then raises GlWorkPending and waits
// once: the walk serves all of them in one frame, where one request per object would cost one
// frame each. The waiting side counts what is still marked, so a mark that a walk passed by
// (only possible while two threads hand objects over at once) raises the flag again.
class GlWorkBatch {
public:
    GlWorkBatch() = default;
    ~GlWorkBatch();   // waits for what is still marked: nothing marked is freed unserved
    GlWorkBatch(const GlWorkBatch&) = delete;
    GlWorkBatch& operator=(const GlWorkBatch&) = delete;

    // Off the main thread: the object's state becomes request (GpuUploadPending or
    // GpuReleasePending). Nothing is raised yet, so marking starts no walk.
    void Mark(std::atomic<int32_t>& state, int32_t request);
    // Raises GlWorkPending once and waits until every marked object has moved on and the walk
    // that served it has ended; the batch is empty again afterwards. False when the game quits
    // first, and on the main thread, which cannot wait for itself (its next frame serves the
    // marks). An empty batch returns true at once.
    bool Wait();
    size_t MarkedCount() const { return Marked.size(); }

private:
    bool AllServed();

    struct Entry {
        std::atomic<int32_t>* State;
        int32_t Request;
    };
    std::vector<Entry> Marked;
    size_t FirstUnserved = 0;   // everything before it has moved on
};

// Off the main thread: one object as a batch of its own. Gives up and returns false when the
// game is quitting.
bool RequestGlWork(std::atomic<int32_t>& state, int32_t request);

// Off the main thread: spins until no request is pending (or the game is quitting).
void WaitForGlWorkIdle();

// A release handed over now will be served: the main loop has started serving GL work and the
// game is not quitting. Otherwise nothing will ever serve it, and the GL names are forgotten.
bool GlWorkServiceIsLive();

// The calling thread holds the game's GL context: GL objects are made and deleted at once.
bool OnGlThread();

// How an uploaded object goes back, from any thread: on the GL thread at once (releaseNow), from
// another thread marked in batch while the main loop serves GL work, and otherwise, when nothing
// will serve it any more, only forgotten (forget). Any other state is left alone.
template <class ReleaseNow, class Forget>
void HandBackUploaded(std::atomic<int32_t>& state, GlWorkBatch& batch, ReleaseNow releaseNow, Forget forget)
{
    if (state.load(std::memory_order_acquire) != GpuUploaded)
        return;
    if (OnGlThread()) {
        state.store(GpuReleasePending, std::memory_order_release);
        releaseNow();
    } else if (GlWorkServiceIsLive()) {
        batch.Mark(state, GpuReleasePending);
    } else {
        forget();
    }
}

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
