// Any bytes as the vertex cache of a fixed model: taken only when every index fits.
#include <cstdlib>

#include "content/model.h"
#include "content/vertex_cache.h"
#include "fuzz/fuzz_models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MilkshapeModel model;
    MakeFuzzModel(&model);
    if (!ReadVertexCache(data, size, &model))
        return 0;
    if (model.BufferPositions.size() != 3u * model.BufferVertexCount)
        std::abort();
    for (const ModelMesh& mesh : model.Meshes) {
        if (mesh.VertexIndices.size() != 3 * mesh.TriangleList.size())
            std::abort();
        for (int32_t index : mesh.VertexIndices)
            if (index < 0 || index >= model.BufferVertexCount)
                std::abort();
    }
    return 0;
}
