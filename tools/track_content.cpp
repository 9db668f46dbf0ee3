// The fifteen default tracks, base/tracks/0 to base/tracks/14: each folder's layer models,
// pictures, track points and clipping points from its generated layout, then track.qtl cut by
// the game's own partitioner from the layers as the game loads them. A folder whose content
// has not changed since it was last built is left as it is.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "content/track_loading.h"
#include "content/track_quadtree_file.h"
#include "foundation/game_random.h"
#include "foundation/md5.h"
#include "platform/files.h"
#include "tools/content_builder.h"
#include "tools/track_scene.h"

namespace {

// Raised whenever the loader or the partitioner changes what track.qtl holds for the same layers.
constexpr const char* kTrackBuildVersion = "tracks-1";
constexpr const char* kStampFile = ".content";

std::string TrackFolderIn(const std::string& baseDir, int track)
{
    return baseDir + "/tracks/" + std::to_string(track) + "/";
}

std::string Fingerprint(const TrackScene& scene)
{
    MD5 md5;
    md5.Update(kTrackBuildVersion, static_cast<uint32_t>(std::strlen(kTrackBuildVersion)));
    for (const auto& [name, bytes] : scene.Files) {
        md5.Update(name.c_str(), static_cast<uint32_t>(name.size() + 1));
        md5.Update(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    md5.Update(reinterpret_cast<const unsigned char*>(scene.Points), sizeof scene.Points);
    md5.Update(reinterpret_cast<const unsigned char*>(scene.Flags), sizeof scene.Flags);
    md5.Finalize();
    return md5.HexDigest();
}

std::string ReadStamp(const std::string& folder)
{
    std::vector<unsigned char> bytes;
    if (!PlatformReadFile(folder + kStampFile, &bytes, 256)) return "";
    return std::string(bytes.begin(), bytes.end());
}

// The grass points are scattered with the game's random numbers; each track has its own seed so
// that every build scatters them alike.
int LoadBuiltModels(int track, const std::string& folder, QuadTreeModel* model)
{
    SeedGameRandom(0x5eed0000u + static_cast<uint32_t>(track));
    return LoadTrackModelsFrom(model, folder, false);
}

bool FolderIsCurrent(int track, const std::string& folder, const std::string& fingerprint)
{
    if (ReadStamp(folder) != fingerprint) return false;
    QuadTreeModel model;
    if (LoadBuiltModels(track, folder, &model) != 0) return false;
    std::unique_ptr<QuadTreeList[]> leaves(new QuadTreeList[kQuadTreeLeafCount]);
    return ReadTrackQuadTreeFile(folder + "track.qtl", leaves.get(), model, nullptr);
}

bool WriteSceneFiles(const std::string& folder, const TrackScene& scene, std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    std::filesystem::remove(folder + kStampFile, code);
    for (const auto& [name, bytes] : scene.Files)
        if (!PlatformWriteFileAtomically(folder + name, bytes.data(), bytes.size())) {
            *error = "cannot write " + folder + name;
            return false;
        }
    if (!WriteTrackPointsFile(folder + "points.pnt", scene.Points) || !WriteFlagFile(folder + "flags.flg", scene.Flags)) {
        *error = "cannot write the track points or the clipping points in " + folder;
        return false;
    }
    return true;
}

// What the game will find when it loads the folder: every texture the materials name, both
// textures of every road material, the grass within its budget.
bool CheckLoadedTrack(const QuadTreeModel& model, std::string* error)
{
    for (int layer = 0; layer < kTrackLayerCount; ++layer)
        for (const TrackMaterial& material : model.Layers[layer].Materials) {
            if (layer == TrackLayerRoad && (material.DiffusePath.empty() || material.SecondPath.empty())) {
                *error = "a road material lacks one of its two textures";
                return false;
            }
            for (const std::string& path : {material.DiffusePath, material.SecondPath})
                if (!path.empty() && !std::filesystem::exists(path)) {
                    *error = "a material names " + path + ", which is not there";
                    return false;
                }
        }
    if (model.Instances[kGrassInstanceList].size() > static_cast<size_t>(kGrassPointBudget)) {
        *error = std::to_string(model.Instances[kGrassInstanceList].size()) + " grass points, more than the budget";
        return false;
    }
    if (model.Collision.TriangleCount() == 0) {
        *error = "no collision mesh";
        return false;
    }
    return true;
}

bool BuildTrack(const std::string& baseDir, int track, const QuadTree& tree, std::string* error)
{
    TrackLayout layout;
    if (!GenerateTrackLayout(track, &layout)) {
        *error = "no layout passed the checks";
        return false;
    }
    std::string why;
    if (!CheckTrackLayout(layout, &why)) {
        *error = "the layout is unusable: " + why;
        return false;
    }
    TrackScene scene;
    if (!BuildTrackScene(track, layout, &scene, error)) return false;
    const std::string folder = TrackFolderIn(baseDir, track);
    const std::string fingerprint = Fingerprint(scene);
    if (FolderIsCurrent(track, folder, fingerprint)) return true;
    if (!WriteSceneFiles(folder, scene, error)) return false;

    QuadTreeModel model;
    const int problems = LoadBuiltModels(track, folder, &model);
    if (problems != 0) {
        *error = "the loader reported " + std::to_string(problems) + " problems";
        return false;
    }
    if (!CheckLoadedTrack(model, error)) return false;
    std::unique_ptr<QuadTreeList[]> leaves(new QuadTreeList[kQuadTreeLeafCount]);
    tree.PartitionTrack(leaves.get(), model);
    if (!WriteTrackQuadTreeFile(folder + "track.qtl", leaves.get(), kQuadTreeLeafCount - 1)) {
        *error = "cannot write " + folder + "track.qtl";
        return false;
    }
    if (!PlatformWriteFileAtomically(folder + kStampFile, fingerprint.data(), fingerprint.size())) {
        *error = "cannot write the content stamp";
        return false;
    }
    return true;
}

}  // namespace

bool BuildTrackContent(const std::string& baseDir)
{
    LeafCounter = -1;
    QuadTree tree(0, 0, 0, kTrackHalfSize);
    tree.Build(kQuadTreeDepth);

    // Tracks are independent: each worker takes the next one until all are built.
    std::vector<std::string> errors(kDefaultTrackCount);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int track = next++; track < kDefaultTrackCount; track = next++)
            if (!BuildTrack(baseDir, track, tree, &errors[track]) && errors[track].empty()) errors[track] = "failed";
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kDefaultTrackCount));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();

    bool ok = true;
    for (int track = 0; track < kDefaultTrackCount; ++track)
        if (!errors[track].empty()) {
            std::fprintf(stderr, "build_content: track %d: %s\n", track, errors[track].c_str());
            ok = false;
        }
    return ok;
}
