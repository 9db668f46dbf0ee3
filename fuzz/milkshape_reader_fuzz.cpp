// Any bytes as a model file: refused, or a model whose every index fits, which the vertex
// cache can be built from and which writes out again.
#include <cstdlib>

#include "content/model.h"
#include "content/vertex_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MilkshapeModel model;
    if (ParseMilkshape(data, size, &model) != MilkshapeResult::Ok)
        return 0;
    BuildVertexBuffers(&model);
    for (const ModelMesh& mesh : model.Meshes)
        for (int32_t index : mesh.VertexIndices)
            if (index < 0 || index >= model.BufferVertexCount)
                std::abort();
    MilkshapeModel again;
    const std::vector<uint8_t> bytes = EncodeMilkshape(model);
    if (ParseMilkshape(bytes.data(), bytes.size(), &again) != MilkshapeResult::Ok ||
        again.TriangleCount() != model.TriangleCount())
        std::abort();
    return 0;
}
