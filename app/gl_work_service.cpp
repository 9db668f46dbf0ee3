#include "app/gl_work_service.h"

#include <GL/glew.h>
#include <algorithm>
#include <thread>

#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "content/gl_objects.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/track_quadtree.h"
#include "platform/window.h"

std::atomic<uint8_t> GlWorkPending{0};
std::atomic<uint8_t> GlNodeWorkActive{0};

namespace {

std::atomic<bool> ServiceStarted{false};
std::atomic<std::thread::id> ServiceThread{};
uint64_t ServedInAll = 0;   // main thread only
// Up while a walk runs. A requester whose object was served waits for the walk to end too,
// since it may then free the very structures the walk is still going through (a track's
// leaves, a car's models).
std::atomic<bool> WalkInProgress{false};

bool OnServiceThread()
{
    return ServiceStarted.load(std::memory_order_acquire) &&
           ServiceThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void ServeTextures(Texture* textures, int first, int last)
{
    for (int i = first; i <= last; ++i)
        textures[i].ProcessPending();
}

void ServeCarTextures()
{
    for (int car = 0; car < kCarSlots; ++car) {
        for (Texture* source : {CarDiffuseA, CarDiffuseB, CarReflectionA, CarReflectionB, CarTransparency})
            source[car].ProcessPending();
        ServeTextures(VinylTextures[car], 0, kVinylLayers - 1);
        for (Texture* wheel : {Wheel0Diffuse, Wheel0ReflectionA, Wheel0ReflectionB, Wheel1Diffuse, Wheel1ReflectionA,
                               Wheel1ReflectionB})
            wheel[car].ProcessPending();
    }
}

template <typename Serve>
void ForEachCarPartModel(Serve serve)
{
    for (auto& car : CarPartModels)
        for (auto& level : car)
            for (Model*& slot : level)
                if (Model* part = PublishedForGlWork(slot))
                    serve(part);
}

void ServeSceneModelTextures()
{
    for (Model** slot : {&ObjectModel, &CockpitModel, &MenuMapModel, &MenuTransModel, &MenuShadowsModel, &MenuRoadModel})
        if (Model* model = PublishedForGlWork(*slot))
            model->ProcessPendingTextures();
}

void ServeTrackMaterialTextures()
{
    QuadTreeModel* model = PublishedForGlWork(TrackModel);
    if (!PublishedForGlWork(TrackQuadTree) || !model)
        return;
    for (int layer = 0; layer < kTrackLayerCount; ++layer)
        for (TrackMaterial& material : model->Layers[layer].Materials) {
            material.Diffuse.ProcessPending();
            if (layer == TrackLayerRoad)
                material.Second.ProcessPending();
        }
}

// Buffer data for GL: an array shorter than the mesh claims is not read past its end.
const void* ArrayData(const std::vector<float>& array, size_t floats)
{
    return array.size() >= floats ? array.data() : nullptr;
}

GLuint MakeArrayBuffer(const std::vector<float>& array, int32_t vertexCount, int floatsPerVertex)
{
    const size_t floats = static_cast<size_t>(std::max(vertexCount, 0)) * floatsPerVertex;
    return MakeGlBuffer(GL_ARRAY_BUFFER, floats * sizeof(float), ArrayData(array, floats));
}

GLuint MakeIndexBuffer(const std::vector<uint32_t>& indices, int32_t indexCount)
{
    const size_t count = static_cast<size_t>(std::max(indexCount, 0));
    return MakeGlBuffer(GL_ELEMENT_ARRAY_BUFFER, count * 4, indices.size() >= count ? indices.data() : nullptr);
}

int UvSetsOfLayer(int layer)
{
    switch (layer) {
    case TrackLayerRoad: return 3;
    case TrackLayerLand: return 2;
    default: return 1;
    }
}

void UploadLeafMesh(TrackMesh& mesh, int layer)
{
    const bool normals = layer != TrackLayerShadows;
    const int uvSets = UvSetsOfLayer(layer);
    mesh.PositionBuffer = MakeArrayBuffer(mesh.Positions, mesh.VertexCount, 3);
    if (normals)
        mesh.NormalBuffer = MakeArrayBuffer(mesh.Normals, mesh.VertexCount, 3);
    const std::vector<float>* uvArrays[3] = {&mesh.Uv0, &mesh.Uv1, &mesh.Uv2};
    uint32_t* uvNames[3] = {&mesh.Uv0Buffer, &mesh.Uv1Buffer, &mesh.Uv2Buffer};
    for (int k = 0; k < uvSets; ++k)
        *uvNames[k] = MakeArrayBuffer(*uvArrays[k], mesh.VertexCount, 2);
    mesh.IndexBuffer = MakeIndexBuffer(mesh.Indices, mesh.IndexCount);
    const GLuint uvBuffers[3] = {mesh.Uv0Buffer, mesh.Uv1Buffer, mesh.Uv2Buffer};
    mesh.VertexArray = MakeClientArrayVertexArray(mesh.PositionBuffer, mesh.NormalBuffer, uvBuffers, uvSets, mesh.IndexBuffer);
    mesh.GpuState.store(GpuUploaded, std::memory_order_release);
    FinishGlWork();
}

void UploadGrassMesh(LeafGrassMesh& grass)
{
    grass.PositionBuffer = MakeArrayBuffer(grass.Positions, grass.VertexCount, 3);
    grass.TexCoordBuffer = MakeArrayBuffer(grass.TexCoords, grass.VertexCount, 2);
    grass.IndexBuffer = MakeIndexBuffer(grass.Indices, grass.IndexCount);
    const GLuint uvBuffers[1] = {grass.TexCoordBuffer};
    grass.VertexArray = MakeClientArrayVertexArray(grass.PositionBuffer, 0, uvBuffers, 1, grass.IndexBuffer);
    grass.GpuState.store(GpuUploaded, std::memory_order_release);
    FinishGlWork();
}

template <typename Mesh>
void ReleaseMeshNames(Mesh& mesh, std::initializer_list<uint32_t*> buffers)
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (uint32_t* buffer : buffers)
        DeleteGlBuffer(buffer);
    DeleteGlVertexArray(&mesh.VertexArray);
    mesh.GpuState.store(GpuEmpty, std::memory_order_release);
    FinishGlWork();
}

void ServeLeafMesh(TrackMesh& mesh, int layer)
{
    if (mesh.VertexCount <= 0)
        return;
    if (mesh.GpuState.load(std::memory_order_acquire) == GpuUploadPending)
        UploadLeafMesh(mesh, layer);
    if (mesh.GpuState.load(std::memory_order_acquire) == GpuReleasePending)
        ReleaseMeshNames(mesh, {&mesh.PositionBuffer, &mesh.NormalBuffer, &mesh.Uv0Buffer, &mesh.Uv1Buffer,
                                &mesh.Uv2Buffer, &mesh.IndexBuffer});
}

void ServeGrassMesh(LeafGrassMesh& grass)
{
    if (grass.VertexCount <= 0)
        return;
    if (grass.GpuState.load(std::memory_order_acquire) == GpuUploadPending)
        UploadGrassMesh(grass);
    if (grass.GpuState.load(std::memory_order_acquire) == GpuReleasePending)
        ReleaseMeshNames(grass, {&grass.PositionBuffer, &grass.TexCoordBuffer, &grass.IndexBuffer});
}

// Mesh m of leaf layer k exists for m below the material count of the track model's layer k.
void ServeLeafMeshes()
{
    QuadTreeList* leaves = PublishedForGlWork(TrackLeaves);
    if (!GlNodeWorkActive.load(std::memory_order_acquire) || !leaves)
        return;
    QuadTreeModel* model = PublishedForGlWork(TrackModel);
    for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf) {
        QuadTreeList& record = leaves[leaf];
        for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) {
            std::vector<TrackMesh>& meshes = record.LayerMeshes[layer];
            size_t count = meshes.size();
            if (model)
                count = std::min(count, model->Layers[layer].Materials.size());
            for (size_t m = 0; m < count; ++m)
                ServeLeafMesh(meshes[m], layer);
        }
        ServeGrassMesh(record.Grass);
    }
}

void ServeCarModelBuffers()
{
    for (auto& car : CarModels)
        for (auto& level : car)
            for (Model*& slot : level)
                if (Model* piece = PublishedForGlWork(slot))
                    piece->ProcessGpuState();
}

void WalkServedObjects()
{
    ServeTextures(BaseTextures, kFirstSceneTexture, kBaseTextureCount - 1);
    ServeTextures(WorldTextures, 0, kWorldTextureCount - 1);
    ServeCarTextures();
    ServeTextures(LandscapeTextures, 0, kLandscapeTextureCount - 1);
    ForEachCarPartModel([](Model* part) { part->ProcessPendingTextures(); });
    ServeSceneModelTextures();
    ServeTrackMaterialTextures();
    ServeLeafMeshes();
    ServeCarModelBuffers();
    ForEachCarPartModel([](Model* part) { part->ProcessGpuState(); });
    for (Model** slot : {&ObjectModel, &CockpitModel})
        if (Model* model = PublishedForGlWork(*slot))
            model->ProcessGpuState();
}

} // namespace

void ServeGlWork()
{
    ServiceThread.store(std::this_thread::get_id(), std::memory_order_release);
    ServiceStarted.store(true, std::memory_order_release);
    if (!GlWorkPending.load(std::memory_order_acquire))
        return;
    WalkInProgress.store(true, std::memory_order_release);
    WalkServedObjects();
    // Every object marked before the flag went up has been served now. A mark made after its
    // row was passed is still pending; its requester sees the flag down and raises it again.
    GlWorkPending.store(0, std::memory_order_release);
    WalkInProgress.store(false, std::memory_order_release);
    WakeWaiters();
}

void FinishGlWork()
{
    ++ServedInAll;
}

GlWorkBatch::~GlWorkBatch()
{
    Wait();
}

void GlWorkBatch::Mark(std::atomic<int32_t>& state, int32_t request)
{
    state.store(request, std::memory_order_release);
    Marked.push_back({&state, request});
}

// The states are read with acquire, so what the walk wrote before storing a new state (GL names,
// freed pixels) is seen here once the state has moved on.
bool GlWorkBatch::AllServed()
{
    while (FirstUnserved < Marked.size() &&
           Marked[FirstUnserved].State->load(std::memory_order_acquire) != Marked[FirstUnserved].Request)
        ++FirstUnserved;
    return FirstUnserved == Marked.size();
}

bool GlWorkBatch::Wait()
{
    if (Marked.empty())
        return true;
    GlWorkPending.store(1, std::memory_order_release);
    bool served = false;
    if (!OnServiceThread()) {   // waiting there would wait for this very thread
        served = SpinWaitUntil([this] {
            if (AllServed())
                return true;
            // Raised again only for marks a walk passed by: the walk that served the whole batch
            // lowers the flag after the new states, so reading the flag down and then every mark
            // served means nothing is left, and no walk is started that nothing orders against
            // what this thread does next.
            if (!GlWorkPending.load(std::memory_order_acquire) && !AllServed())
                GlWorkPending.store(1, std::memory_order_release);
            return false;
        });
    }
    Marked.clear();
    FirstUnserved = 0;
    if (!served)
        return false;
    // The walk ends within the frame, so this wait never outlasts the main loop. It matters: the
    // requester may next free the very structures the walk is still going through.
    return SpinWaitUntil([] { return !WalkInProgress.load(std::memory_order_acquire); });
}

bool RequestGlWork(std::atomic<int32_t>& state, int32_t request)
{
    GlWorkBatch batch;
    batch.Mark(state, request);
    return batch.Wait();
}

void WaitForGlWorkIdle()
{
    if (OnServiceThread())
        return;
    SpinWaitUntil([] { return !GlWorkPending.load(std::memory_order_acquire); });
}

uint64_t GlObjectsServed()
{
    return ServedInAll;
}

bool GlWorkServiceIsLive()
{
    return ServiceStarted.load(std::memory_order_acquire) && !QuitRequested.load(std::memory_order_acquire) &&
           !OnServiceThread();
}

bool OnGlThread()
{
    return PlatformHasCurrentGlContext();
}
