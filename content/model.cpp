/*
 * Loads a model's records and material textures and gives its GPU resources back.
 * MilkshapeModel::Load picks the file and lets ParseMilkshape fill the lists, while texture loads
 * and releases are marked in a GlWorkBatch and waited for together. Teardown has to finish that
 * hand-back before it frees the records, because the meshes hold GL names and the materials hold
 * the textures.
 */
#include "content/model.h"

#include <cstdio>
#include <filesystem>

#include "app/gl_hand_off.h"
#include "platform/files.h"

namespace {

constexpr int32_t kMaterialTexturePreset = 6;
constexpr size_t kModelFileLimit = 256u << 20;

// The error code overload makes a failing query count as no file instead of throwing. A directory
// of that name does not count either.
bool FileOpens(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

void LoadMaterialTexture(Texture* texture, const std::string& folder, const std::string& name, GlWorkBatch& batch)
{
    // A material without a map gets texture name 0 and adds nothing to the batch.
    if (name.empty()) {
        texture->GlName = 0;
        return;
    }
    texture->Load(folder + name, kMaterialTexturePreset, batch);   // which refuses over-long paths
}

} // namespace

Model::Model() = default;

Model::~Model()
{
    Teardown();
}

MilkshapeModel::~MilkshapeModel() = default;

void Model::LoadTextures(const std::string& folder)
{
    GlWorkBatch batch;
    LoadTextures(folder, batch);
    batch.Wait();
}

void Model::LoadTextures(const std::string& folder, GlWorkBatch& batch)
{
    for (ModelMaterial& material : Materials) {
        LoadMaterialTexture(&material.ColourMap, folder, material.ColourMapName, batch);
        LoadMaterialTexture(&material.AlphaMap, folder, material.AlphaMapName, batch);
    }
}

void Model::ProcessPendingTextures()
{
    for (ModelMaterial& material : Materials) {
        material.ColourMap.ProcessPending();
        material.AlphaMap.ProcessPending();
    }
}

// Only marks the work; the caller must wait on the batch before the model may go.
void Model::HandBack(GlWorkBatch& batch)
{
    HandBackUploaded(GpuState, batch, [this] { ReleaseBuffers(); }, [this] { ForgetBuffers(); });
    for (ModelMaterial& material : Materials) {
        material.ColourMap.Release(batch);
        material.AlphaMap.Release(batch);
    }
}

// Nothing will delete the buffers any more (the game is quitting): only the names go.
void Model::ForgetBuffers()
{
    // Makes no GL call. The names are cleared before the state is stored with release order, so a
    // thread that reads GpuEmpty with acquire order also sees the zeros.
    PositionBuffer = NormalBuffer = TexCoordBuffer = 0;
    for (ModelMesh& mesh : Meshes)
        mesh.IndexBuffer = mesh.FullVertexArray = mesh.PositionVertexArray = 0;
    GpuState.store(GpuEmpty, std::memory_order_release);
}

void Model::Teardown()
{
    {
        // The inner block ends the batch's life before any record below is freed.
        GlWorkBatch batch;
        HandBack(batch);
        batch.Wait();
    }
    if (GpuState.load(std::memory_order_acquire) == GpuReleasePending)
        ForgetBuffers();   // the wait gave up
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    for (ModelMesh& mesh : Meshes)
        std::vector<int32_t>().swap(mesh.TriangleList);
    for (ModelMaterial& material : Materials) {
        std::string().swap(material.ColourMapName);
        std::string().swap(material.AlphaMapName);
    }
    std::vector<ModelMesh>().swap(Meshes);
    std::vector<ModelMaterial>().swap(Materials);
    std::vector<ModelTriangle>().swap(Triangles);
    std::vector<ModelVertex>().swap(Vertices);
    std::vector<float>().swap(BufferPositions);
    std::vector<float>().swap(BufferNormals);
    std::vector<float>().swap(BufferTexCoords);
    BufferVertexCount = 0;
}

// On every failure the model's lists stay untouched. A missing file returns false silently, while
// an over-long path, a failed read or a malformed file is reported on stderr.
bool MilkshapeModel::Load(const std::string& path)
{
    if (path.size() > kTexturePathLimit) {
        std::fprintf(stderr, "model path longer than %zu characters: %s\n", kTexturePathLimit, path.c_str());
        return false;
    }
    std::string used = path;
    // The fallback depends only on whether the file exists: an .sbm that is there but damaged is
    // refused, and the .ms3d beside it is not tried.
    if (!FileOpens(used)) {
        used = MilkshapeFallbackFile(path);
        if (used == path || !FileOpens(used))
            return false;
    }
    std::vector<uint8_t> bytes;
    if (!PlatformReadFile(used, &bytes, kModelFileLimit)) {
        std::fprintf(stderr, "model %s could not be read\n", used.c_str());
        return false;
    }
    const MilkshapeResult result = ParseMilkshape(bytes.data(), bytes.size(), this);
    if (result != MilkshapeResult::Ok) {
        std::fprintf(stderr, "model %s refused: %s\n", used.c_str(), MilkshapeResultText(result));
        return false;
    }
    return true;
}
