// Loading a whole default track on a worker thread while this thread serves the GL work, as the
// race loader and the frame function do.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/gl_work_service.h"
#include "content/track_loading.h"
#include "content/track_quadtree_file.h"
#include "platform/files.h"
#include "tests/support/gl_test.h"

namespace {

class TrackLoadingGl : public GlTest {
protected:
    void TearDown() override
    {
        TestTrackGenerated = 0;
        if (!TrackLeaves) return;
        RunOnWorker([] {
            GlNodeWorkActive.store(1);
            for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf) TrackLeaves[leaf].ReleaseBuffers();
            GlNodeWorkActive.store(0);
            delete[] TrackLeaves;
            delete TrackModel;   // gives the material textures back while TrackQuadTree still stands
            delete TrackQuadTree;
            TrackLeaves = nullptr;
            TrackModel = nullptr;
            TrackQuadTree = nullptr;
        });
    }

    // The objects the race loader creates before it loads a track.
    void CreateTrackObjects()
    {
        TrackLeaves = new QuadTreeList[kQuadTreeLeafCount];
        TrackModel = new QuadTreeModel;
        TrackQuadTree = new QuadTree(0, 0, 0, kTrackHalfSize);
    }

    // Runs work on a worker thread and serves its GL requests here until it is done.
    static void RunOnWorker(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done.store(true);
        });
        while (!done.load()) {
            ServeGlWork();
            std::this_thread::yield();
        }
        worker.join();
    }

    static void LoadAndUpload(int track)
    {
        LoadTrack(TrackQuadTree, kQuadTreeDepth, TrackLeaves, TrackModel, track);
        GlNodeWorkActive.store(1);
        for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf) TrackLeaves[leaf].UploadBuffers();
        GlNodeWorkActive.store(0);
    }

    static std::vector<uint32_t> VertexArrays()
    {
        std::vector<uint32_t> names;
        for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf) {
            for (const std::vector<TrackMesh>& layer : TrackLeaves[leaf].LayerMeshes)
                for (const TrackMesh& mesh : layer) names.push_back(mesh.VertexCount > 0 ? mesh.VertexArray : 1);
            names.push_back(TrackLeaves[leaf].Grass.VertexCount > 0 ? TrackLeaves[leaf].Grass.VertexArray : 1);
        }
        return names;
    }
};

// A copy of a default track folder under a temporary working folder, so the loader can find
// "base/tracks/0/" there and a damaged or rewritten track.qtl harms nothing.
class WorkingCopy {
public:
    explicit WorkingCopy(int track)
    {
        // Test programs run side by side: each test has a folder of its own.
        Root = ::testing::TempDir() + "track_copy_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::remove_all(Root);
        const std::string folder = Root + TrackFolder(0);
        std::filesystem::create_directories(folder);
        std::filesystem::copy(TrackFolder(track), folder, std::filesystem::copy_options::recursive);
        Previous = std::filesystem::current_path();
        std::filesystem::current_path(Root);
    }
    ~WorkingCopy()
    {
        std::filesystem::current_path(Previous);
        std::filesystem::remove_all(Root);
    }
    std::string QuadTreeFile() const { return TrackQuadTreePath(0); }

private:
    std::string Root;
    std::filesystem::path Previous;
};

}  // namespace

TEST_F(TrackLoadingGl, DefaultTrackLoadsAndEveryLeafMeshReachesTheGpu)
{
    CreateTrackObjects();
    ::testing::internal::CaptureStderr();
    RunOnWorker([] { LoadAndUpload(0); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (uint32_t name : VertexArrays()) ASSERT_NE(name, 0u);
    for (int layer = 0; layer < kTrackLayerCount; ++layer)
        for (const TrackMaterial& material : TrackModel->Layers[layer].Materials) {
            EXPECT_NE(material.Diffuse.GlName, 0u) << material.DiffusePath;
            if (layer == TrackLayerRoad) {
                EXPECT_NE(material.Second.GlName, 0u) << material.SecondPath;
            }
        }
    EXPECT_GT(TrackModel->Collision.TriangleCount(), 0);
}

// A damaged track.qtl is refused with a line on stderr; the track is then cut into leaves on
// the spot, each mesh uploaded as it is made and not a second time by the upload pass.
TEST_F(TrackLoadingGl, DamagedQuadTreeFileFallsBackToThePartitioner)
{
    const WorkingCopy copy(0);
    std::vector<uint8_t> good;
    ASSERT_TRUE(PlatformReadFile(copy.QuadTreeFile(), &good, size_t(1) << 30));
    std::vector<uint8_t> damaged = good;
    damaged[20] ^= 0x01;   // the road mesh count of leaf 0
    ASSERT_TRUE(PlatformWriteFileAtomically(copy.QuadTreeFile(), damaged.data(), damaged.size()));

    CreateTrackObjects();
    ::testing::internal::CaptureStderr();
    std::vector<uint32_t> afterLoad;
    RunOnWorker([&] {
        LoadTrack(TrackQuadTree, kQuadTreeDepth, TrackLeaves, TrackModel, 0);
        afterLoad = VertexArrays();
        GlNodeWorkActive.store(1);
        for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf) TrackLeaves[leaf].UploadBuffers();
        GlNodeWorkActive.store(0);
    });
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("track.qtl"), std::string::npos) << messages;
    for (uint32_t name : afterLoad) ASSERT_NE(name, 0u);
    EXPECT_EQ(VertexArrays(), afterLoad);

    // The leaves cut here equal those in the good file (the grass aside, which is scattered
    // with this run's random numbers).
    std::unique_ptr<QuadTreeList[]> fromFile(new QuadTreeList[kQuadTreeLeafCount]);
    ASSERT_TRUE(PlatformWriteFileAtomically(copy.QuadTreeFile(), good.data(), good.size()));
    ASSERT_TRUE(ReadTrackQuadTreeFile(copy.QuadTreeFile(), fromFile.get(), *TrackModel, nullptr));
    for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf)
        for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) {
            ASSERT_EQ(TrackLeaves[leaf].LayerMeshes[layer].size(), fromFile[leaf].LayerMeshes[layer].size());
            for (size_t m = 0; m < fromFile[leaf].LayerMeshes[layer].size(); ++m) {
                ASSERT_EQ(TrackLeaves[leaf].LayerMeshes[layer][m].Positions, fromFile[leaf].LayerMeshes[layer][m].Positions);
                ASSERT_EQ(TrackLeaves[leaf].LayerMeshes[layer][m].Indices, fromFile[leaf].LayerMeshes[layer][m].Indices);
            }
        }
}

TEST_F(TrackLoadingGl, RegeneratingRewritesTheQuadTreeFile)
{
    const WorkingCopy copy(0);
    std::filesystem::remove(copy.QuadTreeFile());
    TestTrackGenerated = 1;
    CreateTrackObjects();
    ::testing::internal::CaptureStderr();
    RunOnWorker([] { LoadAndUpload(0); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    std::unique_ptr<QuadTreeList[]> fromFile(new QuadTreeList[kQuadTreeLeafCount]);
    std::string error;
    EXPECT_TRUE(ReadTrackQuadTreeFile(copy.QuadTreeFile(), fromFile.get(), *TrackModel, &error)) << error;
    EXPECT_EQ(EncodeTrackQuadTrees(fromFile.get(), 1023), EncodeTrackQuadTrees(TrackLeaves, 1023));
}
