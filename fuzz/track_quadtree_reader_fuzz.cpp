// Any bytes as a track.qtl for a small track: refused, or leaves whose every count and index
// fits, which write out again as the bytes that were read.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "content/track_quadtree_file.h"
#include "fuzz/fuzz_models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuadTreeModel* model = [] {
        QuadTreeModel* made = new QuadTreeModel;
        MakeFuzzTrackModel(made);
        return made;
    }();
    static std::unique_ptr<QuadTreeList[]> leaves(new QuadTreeList[kQuadTreeLeafCount]);
    if (!DecodeTrackQuadTrees(data, size, leaves.get(), *model, nullptr))
        return 0;
    for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf)
        for (const std::vector<TrackMesh>& layer : leaves[leaf].LayerMeshes)
            for (const TrackMesh& mesh : layer)
                for (uint32_t index : mesh.Indices)
                    if (index >= static_cast<uint32_t>(mesh.VertexCount))
                        std::abort();
    const std::vector<uint8_t> again = EncodeTrackQuadTrees(leaves.get(), kQuadTreeLeafCount - 1);
    if (again.size() > size || std::memcmp(again.data(), data, again.size()) != 0)
        std::abort();
    return 0;
}
