// fuzz_seeds <folder>: writes a first corpus for each fuzz target with the game's own writers
// (folder/tga, folder/milkshape, folder/vertex_cache, folder/track_quadtree).
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/texture.h"
#include "content/track_quadtree_file.h"
#include "content/vertex_cache.h"
#include "fuzz/fuzz_models.h"
#include "platform/files.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return PlatformWriteFileAtomically(path, bytes.data(), bytes.size());
}

// The small fuzz track cut into its leaves.
std::vector<uint8_t> FuzzTrackQuadTrees()
{
    QuadTreeModel track;
    MakeFuzzTrackModel(&track);
    LeafCounter = -1;
    QuadTree root(0, 0, 0, kTrackHalfSize);
    root.Build(kQuadTreeDepth);
    std::vector<QuadTreeList> leaves(kQuadTreeLeafCount);
    root.PartitionTrack(leaves.data(), track);
    return EncodeTrackQuadTrees(leaves.data(), kQuadTreeLeafCount - 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const char* kind : {"tga", "milkshape", "vertex_cache", "track_quadtree"})
        std::filesystem::create_directories(folder + "/" + kind);
    const uint8_t pixels[4 * 3 * 4] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    MilkshapeModel model;
    MakeFuzzModel(&model);
    BuildVertexBuffers(&model);
    const bool ok = Write(folder + "/tga/rgb.tga", EncodeTga(4, 3, 3, pixels)) &&
                    Write(folder + "/tga/rgba.tga", EncodeTga(3, 2, 4, pixels)) &&
                    Write(folder + "/milkshape/model.sbm", EncodeMilkshape(model)) &&
                    Write(folder + "/vertex_cache/model.sbv", EncodeVertexCache(model)) &&
                    Write(folder + "/track_quadtree/track.qtl", FuzzTrackQuadTrees());
    return ok ? 0 : 1;
}
