#include <GL/glew.h>
#include <gtest/gtest.h>
#include <thread>

#include "app/gl_work_service.h"
#include "app/main_loop.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/track_quadtree.h"
#include "content/vertex_cache.h"
#include "tests/support/gl_test.h"

namespace {

// A one-pixel picture waiting for its upload, as a load on another thread leaves it.
void MarkForUpload(Texture* texture)
{
    texture->Width = texture->Height = 1;
    texture->Components = 3;
    texture->Pixels = {10, 20, 30};
    texture->RedMap = {10};
    texture->Preset = 2;
    texture->GpuState = GpuUploadPending;
}

// A big picture waiting for its upload: serving a row of them keeps a walk busy for a while.
void MarkLargeForUpload(Texture* texture)
{
    constexpr int kSide = 1024;
    texture->Width = texture->Height = kSide;
    texture->Components = 3;
    texture->Pixels.assign(size_t(kSide) * kSide * 3, 77);
    texture->RedMap.assign(size_t(kSide) * kSide, 77);
    texture->Preset = 2;
    texture->GpuState = GpuUploadPending;
}

// Marks every world and landscape texture, which the walk serves after the base textures.
void MarkRowsAfterTheBaseTextures()
{
    for (Texture& texture : WorldTextures)
        MarkLargeForUpload(&texture);
    for (Texture& texture : LandscapeTextures)
        MarkLargeForUpload(&texture);
}

bool RowsAfterTheBaseTexturesServed()
{
    return LandscapeTextures[kLandscapeTextureCount - 1].GpuState == GpuUploaded;
}

// A model of one triangle with its buffer data, waiting for its upload.
Model* ModelForUpload()
{
    auto* model = new MilkshapeModel();
    model->Vertices.resize(3);
    model->Vertices[1].Position[0] = 1.0f;
    model->Vertices[2].Position[1] = 1.0f;
    ModelTriangle triangle;
    triangle.VertexIndices[1] = 1;
    triangle.VertexIndices[2] = 2;
    model->Triangles.push_back(triangle);
    model->Meshes.resize(1);
    model->Meshes[0].TriangleList = {0};
    BuildVertexBuffers(model);
    model->GpuState = GpuUploadPending;
    return model;
}

void FillLeafMesh(TrackMesh* mesh)
{
    mesh->VertexCount = 3;
    mesh->Positions.assign(9, 1.0f);
    mesh->Normals.assign(9, 0.5f);
    mesh->Uv0.assign(6, 0.25f);
    mesh->Uv1.assign(6, 0.25f);
    mesh->Uv2.assign(6, 0.25f);
    mesh->Indices = {0, 1, 2};
    mesh->IndexCount = 3;
    mesh->GpuState = GpuUploadPending;
}

class GlWorkServiceGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        GlWorkPending = 0;
        GlNodeWorkActive = 0;
    }
    void TearDown() override
    {
        for (Model** slot : {&ObjectModel, &CockpitModel, &MenuRoadModel, &CarModels[0][0][0], &CarPartModels[1][2][3]}) {
            delete *slot;
            *slot = nullptr;
        }
        delete TrackModel;
        TrackModel = nullptr;
        delete[] TrackLeaves;
        TrackLeaves = nullptr;
        TrackQuadTree = nullptr;
        QuadTreeLeafCount = 1024;
        for (Texture& texture : BaseTextures)
            texture.Destroy();
        for (Texture& texture : WorldTextures)
            texture.Destroy();
        for (Texture& texture : LandscapeTextures)
            texture.Destroy();
        GlWorkPending = 0;
        QuitRequested = 0;
        GlNodeWorkActive = 0;
    }
    static void RaiseFlagAndServe()
    {
        GlWorkPending = 1;
        ServeGlWork();
    }
};

TEST_F(GlWorkServiceGl, TheWalkRunsOnlyWhileTheFlagIsUpAndServesEveryMarkedObject)
{
    MarkForUpload(&BaseTextures[9]);
    MarkForUpload(&WorldTextures[0]);
    MarkForUpload(&CarDiffuseA[4]);
    ServeGlWork();
    EXPECT_EQ(BaseTextures[9].GpuState, GpuUploadPending);
    RaiseFlagAndServe();
    EXPECT_EQ(BaseTextures[9].GpuState, GpuUploaded);
    EXPECT_EQ(WorldTextures[0].GpuState, GpuUploaded);
    EXPECT_EQ(CarDiffuseA[4].GpuState, GpuUploaded);
    EXPECT_TRUE(glIsTexture(WorldTextures[0].GlName));
    EXPECT_EQ(GlWorkPending, 0);
    CarDiffuseA[4].GpuState = GpuReleasePending;
    RaiseFlagAndServe();
    EXPECT_EQ(CarDiffuseA[4].GpuState, GpuEmpty);
    EXPECT_EQ(CarDiffuseA[4].GlName, 0u);
}

TEST_F(GlWorkServiceGl, TheRendererTexturesAreNeverVisitedAndAnIdleFlagIsLowered)
{
    MarkForUpload(&BaseTextures[8]);
    RaiseFlagAndServe();
    EXPECT_EQ(BaseTextures[8].GpuState, GpuUploadPending);
    EXPECT_EQ(GlWorkPending, 0);
}

TEST_F(GlWorkServiceGl, TrackMaterialsAreServedOnlyWhileATrackIsLoaded)
{
    TrackModel = new QuadTreeModel();
    TrackModel->Layers[TrackLayerRoad].Materials = std::vector<TrackMaterial>(1);
    TrackModel->Layers[TrackLayerLand].Materials = std::vector<TrackMaterial>(1);
    TrackMaterial& road = TrackModel->Layers[TrackLayerRoad].Materials[0];
    TrackMaterial& land = TrackModel->Layers[TrackLayerLand].Materials[0];
    for (Texture* texture : {&road.Diffuse, &road.Second, &land.Diffuse, &land.Second})
        MarkForUpload(texture);
    RaiseFlagAndServe();
    EXPECT_EQ(road.Diffuse.GpuState, GpuUploadPending);
    int tree = 0;   // any node will do: the walk only asks whether there is one
    TrackQuadTree = reinterpret_cast<QuadTree*>(&tree);
    RaiseFlagAndServe();
    EXPECT_EQ(road.Diffuse.GpuState, GpuUploaded);
    EXPECT_EQ(road.Second.GpuState, GpuUploaded);
    EXPECT_EQ(land.Diffuse.GpuState, GpuUploaded);
    EXPECT_EQ(land.Second.GpuState, GpuUploadPending);   // only the road uses a second map
    land.Second.Pixels.clear();
    land.Second.GpuState = GpuEmpty;
}

TEST_F(GlWorkServiceGl, LeafMeshesGetTheArraysOfTheirLayerWhileNodeWorkIsActive)
{
    QuadTreeLeafCount = 1;
    TrackLeaves = new QuadTreeList[1];
    TrackModel = new QuadTreeModel();
    for (int layer : {TrackLayerRoad, TrackLayerShadows})
        TrackModel->Layers[layer].Materials = std::vector<TrackMaterial>(1);
    QuadTreeList& leaf = TrackLeaves[0];
    for (int layer : {TrackLayerRoad, TrackLayerMap, TrackLayerShadows}) {
        leaf.LayerMeshes[layer] = std::vector<TrackMesh>(1);
        FillLeafMesh(&leaf.LayerMeshes[layer][0]);
    }
    leaf.Grass.VertexCount = 3;
    leaf.Grass.Positions.assign(9, 1.0f);
    leaf.Grass.TexCoords.assign(6, 0.5f);
    leaf.Grass.Indices = {0, 1, 2};
    leaf.Grass.IndexCount = 3;
    leaf.Grass.GpuState = GpuUploadPending;
    TrackMesh& road = leaf.LayerMeshes[TrackLayerRoad][0];
    TrackMesh& shadows = leaf.LayerMeshes[TrackLayerShadows][0];
    TrackMesh& map = leaf.LayerMeshes[TrackLayerMap][0];   // its layer has no material

    RaiseFlagAndServe();
    EXPECT_EQ(road.GpuState, GpuUploadPending);
    GlNodeWorkActive = 1;
    RaiseFlagAndServe();
    EXPECT_EQ(road.GpuState, GpuUploaded);
    for (uint32_t name : {road.PositionBuffer, road.NormalBuffer, road.Uv0Buffer, road.Uv1Buffer, road.Uv2Buffer,
                          road.IndexBuffer})
        EXPECT_TRUE(glIsBuffer(name));
    EXPECT_TRUE(glIsVertexArray(road.VertexArray));
    EXPECT_EQ(shadows.GpuState, GpuUploaded);
    EXPECT_NE(shadows.PositionBuffer * shadows.Uv0Buffer * shadows.IndexBuffer, 0u);
    EXPECT_EQ(shadows.NormalBuffer + shadows.Uv1Buffer + shadows.Uv2Buffer, 0u);
    EXPECT_EQ(map.GpuState, GpuUploadPending);
    EXPECT_EQ(leaf.Grass.GpuState, GpuUploaded);
    EXPECT_NE(leaf.Grass.VertexArray, 0u);

    // The road's vertex array points uv2 at client unit 2 and holds the index buffer.
    glBindVertexArray(road.VertexArray);
    GLint binding = 0;
    glClientActiveTexture(GL_TEXTURE2);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &binding);
    EXPECT_EQ(static_cast<uint32_t>(binding), road.Uv2Buffer);
    glClientActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &binding);
    EXPECT_EQ(static_cast<uint32_t>(binding), road.IndexBuffer);
    glBindVertexArray(0);

    const uint32_t roadPositions = road.PositionBuffer, grassArray = leaf.Grass.VertexArray;
    road.GpuState = GpuReleasePending;
    shadows.GpuState = GpuReleasePending;
    leaf.Grass.GpuState = GpuReleasePending;
    RaiseFlagAndServe();
    EXPECT_EQ(road.GpuState, GpuEmpty);
    EXPECT_EQ(road.PositionBuffer + road.Uv2Buffer + road.IndexBuffer + road.VertexArray, 0u);
    EXPECT_FALSE(glIsBuffer(roadPositions));
    EXPECT_EQ(shadows.GpuState, GpuEmpty);
    EXPECT_FALSE(glIsVertexArray(grassArray));
    EXPECT_EQ(GlWorkPending, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlWorkServiceGl, ModelsGetTheServiceTheirRowsGive)
{
    ObjectModel = ModelForUpload();
    CarModels[0][0][0] = ModelForUpload();
    CarPartModels[1][2][3] = ModelForUpload();
    MenuRoadModel = ModelForUpload();   // a menu model: its textures are served, never its buffers
    for (Model* model : {CarPartModels[1][2][3], MenuRoadModel}) {
        model->Materials = std::vector<ModelMaterial>(1);
        MarkForUpload(&model->Materials[0].AlphaMap);
    }
    RaiseFlagAndServe();
    EXPECT_EQ(ObjectModel->GpuState, GpuUploaded);
    EXPECT_EQ(CarModels[0][0][0]->GpuState, GpuUploaded);
    EXPECT_EQ(CarPartModels[1][2][3]->GpuState, GpuUploaded);
    EXPECT_EQ(CarPartModels[1][2][3]->Materials[0].AlphaMap.GpuState, GpuUploaded);
    EXPECT_EQ(MenuRoadModel->Materials[0].AlphaMap.GpuState, GpuUploaded);
    EXPECT_EQ(MenuRoadModel->GpuState, GpuUploadPending);
    MenuRoadModel->GpuState = GpuEmpty;
}

// A track of leaves with one road mesh each, waiting for a load to mark them.
void MakeTrackOfRoadMeshes(int leaves)
{
    QuadTreeLeafCount = leaves;
    TrackLeaves = new QuadTreeList[leaves];
    TrackModel = new QuadTreeModel();
    TrackModel->Layers[TrackLayerRoad].Materials = std::vector<TrackMaterial>(1);
    for (int leaf = 0; leaf < leaves; ++leaf) {
        TrackLeaves[leaf].LayerMeshes[TrackLayerRoad] = std::vector<TrackMesh>(1);
        FillLeafMesh(&TrackLeaves[leaf].LayerMeshes[TrackLayerRoad][0]);
        TrackLeaves[leaf].LayerMeshes[TrackLayerRoad][0].GpuState = GpuEmpty;
    }
}

// Serves frames as the main loop does until done; the result is the number of walks.
int ServeFramesUntil(const std::atomic<bool>& done)
{
    int walks = 0;
    while (!done) {
        if (GlWorkPending) {
            ++walks;
            ServeGlWork();
        }
        std::this_thread::yield();
    }
    return walks;
}

// A load marks a whole batch (leaf meshes, pictures, a model) and waits once: one walk serves all
// of it, and the flag is not lowered before the last object of the batch is served, whatever the
// walk serves first. Giving the batch back goes the same way.
TEST_F(GlWorkServiceGl, ABatchIsServedByOneWalkAndItsRequesterWaitsOnce)
{
    ServeGlWork();   // the main loop is running
    constexpr int kLeaves = 6;
    MakeTrackOfRoadMeshes(kLeaves);
    GlNodeWorkActive = 1;
    MarkRowsAfterTheBaseTextures();   // big pictures: the walk takes a while before it reaches the model
    for (Texture& texture : WorldTextures)
        texture.GpuState = GpuEmpty;
    for (Texture& texture : LandscapeTextures)
        texture.GpuState = GpuEmpty;
    ObjectModel = ModelForUpload();   // the last row of the walk
    ObjectModel->GpuState = GpuEmpty;

    std::atomic<bool> done{false}, waited{false}, flagDownEarly{false};
    // Watches from another thread: once raised, the flag may read lowered only with the batch served.
    std::thread watcher([&] {
        bool raised = false;
        while (!done) {
            const bool up = GlWorkPending.load();
            raised = raised || up;
            if (raised && !up && ObjectModel->GpuState.load() != GpuUploaded)
                flagDownEarly = true;
            std::this_thread::yield();
        }
    });
    std::thread loader([&] {
        GlWorkBatch batch;
        for (int leaf = 0; leaf < kLeaves; ++leaf)
            TrackLeaves[leaf].UploadBuffers(batch);
        for (Texture& texture : WorldTextures)
            batch.Mark(texture.GpuState, GpuUploadPending);
        for (Texture& texture : LandscapeTextures)
            batch.Mark(texture.GpuState, GpuUploadPending);
        batch.Mark(ObjectModel->GpuState, GpuUploadPending);
        EXPECT_EQ(batch.MarkedCount(), size_t(kLeaves + kWorldTextureCount + kLandscapeTextureCount + 1));
        EXPECT_EQ(GlWorkPending, 0) << "marking raises nothing";
        waited = batch.Wait();
        done = true;
    });
    EXPECT_EQ(ServeFramesUntil(done), 1);
    loader.join();
    watcher.join();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(flagDownEarly);
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        EXPECT_TRUE(glIsVertexArray(TrackLeaves[leaf].LayerMeshes[TrackLayerRoad][0].VertexArray)) << leaf;
    EXPECT_TRUE(glIsTexture(LandscapeTextures[kLandscapeTextureCount - 1].GlName));
    EXPECT_EQ(ObjectModel->GpuState, GpuUploaded);

    const uint32_t leafArray = TrackLeaves[0].LayerMeshes[TrackLayerRoad][0].VertexArray;
    const uint32_t picture = WorldTextures[0].GlName, positions = ObjectModel->PositionBuffer;
    done = false;
    std::thread releaser([&] {
        GlWorkBatch batch;
        for (int leaf = 0; leaf < kLeaves; ++leaf)
            TrackLeaves[leaf].ReleaseBuffers(batch);
        for (Texture& texture : WorldTextures)
            texture.Release(batch);
        ObjectModel->HandBack(batch);
        waited = batch.Wait();
        done = true;
    });
    EXPECT_EQ(ServeFramesUntil(done), 1);
    releaser.join();
    EXPECT_TRUE(waited);
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        EXPECT_EQ(TrackLeaves[leaf].LayerMeshes[TrackLayerRoad][0].GpuState, GpuEmpty) << leaf;
    EXPECT_FALSE(glIsVertexArray(leafArray));
    EXPECT_FALSE(glIsTexture(picture));
    EXPECT_FALSE(glIsBuffer(positions));
    EXPECT_EQ(ObjectModel->GpuState, GpuEmpty);
    EXPECT_EQ(GlWorkPending, 0);
}

// The worker's hand-overs: each is served by the next frame, and destroying an uploaded model
// on the worker waits for the frame that deletes its buffers.
TEST_F(GlWorkServiceGl, AWorkerRequestIsServedByTheNextFrame)
{
    ServeGlWork();   // the main loop is running
    ObjectModel = ModelForUpload();
    ObjectModel->GpuState = GpuEmpty;
    std::atomic<bool> uploaded{false};
    std::thread loader([&] { uploaded = RequestGlWork(ObjectModel->GpuState, GpuUploadPending); });
    while (!GlWorkPending)
        std::this_thread::yield();
    ServeGlWork();
    loader.join();
    EXPECT_TRUE(uploaded);
    ASSERT_EQ(ObjectModel->GpuState, GpuUploaded);

    const uint32_t positions = ObjectModel->PositionBuffer;
    std::thread destroyer([] { ObjectModel->Teardown(); });
    while (!GlWorkPending)   // raised once everything is marked
        std::this_thread::yield();
    ServeGlWork();
    destroyer.join();
    EXPECT_FALSE(glIsBuffer(positions));
    EXPECT_EQ(ObjectModel->MeshCount(), 0);
}

// A requester whose object was served still waits for the walk: it may free what the walk is
// going through next.
TEST_F(GlWorkServiceGl, AServedRequesterWaitsForTheWalkToEnd)
{
    ServeGlWork();
    MarkForUpload(&BaseTextures[9]);
    BaseTextures[9].GpuState = GpuEmpty;
    MarkRowsAfterTheBaseTextures();
    std::atomic<bool> walkOverOnReturn{false};
    std::thread loader([&] {
        RequestGlWork(BaseTextures[9].GpuState, GpuUploadPending);
        walkOverOnReturn = RowsAfterTheBaseTexturesServed();
    });
    while (!GlWorkPending)
        std::this_thread::yield();
    ServeGlWork();
    loader.join();
    EXPECT_EQ(BaseTextures[9].GpuState, GpuUploaded);
    EXPECT_TRUE(walkOverOnReturn);
}

// Every wait gives up once the game quits: before the walk serves the object, and while the
// served requester waits for the walk.
TEST_F(GlWorkServiceGl, ARequesterGivesUpWhenTheGameQuits)
{
    ServeGlWork();
    MarkForUpload(&BaseTextures[9]);
    BaseTextures[9].GpuState = GpuEmpty;
    std::atomic<int> result{-1};
    std::thread unserved([&] { result = RequestGlWork(BaseTextures[9].GpuState, GpuUploadPending); });
    while (!GlWorkPending)
        std::this_thread::yield();
    QuitRequested = 1;
    unserved.join();
    EXPECT_EQ(result, 0);

    QuitRequested = 0;
    GlWorkPending = 0;   // the request that gave up left it raised
    BaseTextures[9].GpuState = GpuEmpty;
    MarkRowsAfterTheBaseTextures();
    std::atomic<bool> walkOverOnReturn{true};
    std::thread waiting([&] {
        result = RequestGlWork(BaseTextures[9].GpuState, GpuUploadPending);
        walkOverOnReturn = RowsAfterTheBaseTexturesServed();
    });
    std::thread quitter([] {
        while (BaseTextures[9].GpuState != GpuUploaded)
            std::this_thread::yield();
        QuitRequested = 1;   // the object is served, the walk goes on
    });
    while (!GlWorkPending)
        std::this_thread::yield();
    ServeGlWork();
    quitter.join();
    waiting.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walkOverOnReturn);
}

// A walk that passed the object's row before the request came lowers the flag; the waiting
// requester raises it again, or nothing would ever serve it.
TEST_F(GlWorkServiceGl, AStrandedRequestRaisesTheFlagAgain)
{
    ServeGlWork();
    MarkForUpload(&BaseTextures[9]);
    BaseTextures[9].GpuState = GpuEmpty;
    std::atomic<bool> served{false};
    std::thread loader([&] { served = RequestGlWork(BaseTextures[9].GpuState, GpuUploadPending); });
    while (!GlWorkPending)
        std::this_thread::yield();
    GlWorkPending = 0;   // as the end of a walk that found nothing to serve
    bool raisedAgain = false;
    for (int poll = 0; poll < 2000000 && !raisedAgain; ++poll) {
        raisedAgain = GlWorkPending != 0;
        std::this_thread::yield();
    }
    EXPECT_TRUE(raisedAgain);
    if (!raisedAgain)
        QuitRequested = 1;   // let the loader go
    ServeGlWork();
    loader.join();
    EXPECT_EQ(served.load(), raisedAgain);
}

} // namespace
