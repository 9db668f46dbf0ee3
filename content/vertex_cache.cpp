/*
 * Gives a model the shared vertex arrays and per-mesh index lists that its GL buffers need.
 * LoadVertexCache drives it: it derives the cache path, tries ReadVertexCache, and failing that
 * runs BuildVertexBuffers and writes the result for the next load. Both routes fill the same model
 * fields, and both need each mesh's TriangleList filled beforehand, because the list lengths alone
 * say where one mesh's indices end and the next begin.
 */
#include "content/vertex_cache.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <unordered_map>

#include "content/binary_io.h"
#include "content/model.h"
#include "platform/files.h"

static_assert(std::endian::native == std::endian::little, "vertex caches hold little-endian values");

namespace {

constexpr size_t kRecordBytes = 32;
constexpr int kRecordFloats = 8;

struct CornerKey {
    float Values[kRecordFloats];   // position, normal, texture coordinate

    // Compares as floats rather than bytes, so 0 equals -0 and a key holding a NaN is unequal even
    // to itself.
    bool operator==(const CornerKey& other) const
    {
        for (int i = 0; i < kRecordFloats; ++i)
            if (!(Values[i] == other.Values[i]))
                return false;
        return true;
    }
};

// Hashes what float equality compares: 0 and -0 alike.
struct CornerKeyHash {
    size_t operator()(const CornerKey& key) const
    {
        uint64_t hash = 1469598103934665603ull;
        for (float value : key.Values) {
            // Equal keys must hash alike or the map would miss them: -0 passes the comparison and
            // is replaced by 0 before its differing sign bit reaches the hash.
            const float canonical = value == 0.0f ? 0.0f : value;
            uint32_t bits;
            std::memcpy(&bits, &canonical, 4);
            hash = (hash ^ bits) * 1099511628211ull;
        }
        // Folds high bits into the low ones, which the multiplications mix least.
        return static_cast<size_t>(hash ^ (hash >> 29));
    }
};

bool HasNan(const CornerKey& key)
{
    for (float value : key.Values)
        if (std::isnan(value))
            return true;
    return false;
}

// The position is looked up through the shared vertex index, while normal and texture coordinate
// belong to the triangle's corner. One model vertex used with two different normals therefore
// yields two keys.
CornerKey KeyOfCorner(const Model& model, const ModelTriangle& triangle, int corner)
{
    CornerKey key;
    const float* position = model.Vertices[triangle.VertexIndices[corner]].Position;
    std::memcpy(key.Values, position, 3 * sizeof(float));
    std::memcpy(key.Values + 3, triangle.Normals[corner], 3 * sizeof(float));
    std::memcpy(key.Values + 6, triangle.Uv1[corner], 2 * sizeof(float));
    return key;
}

// Counts list entries, not the model's triangles: a triangle listed by two meshes counts twice, as
// its indices are also stored twice.
size_t TotalTriangles(const Model& model)
{
    size_t total = 0;
    for (const ModelMesh& mesh : model.Meshes)
        total += mesh.TriangleList.size();
    return total;
}

bool FileOpens(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

} // namespace

std::string VertexCachePath(const std::string& modelPath)
{
    const size_t slash = modelPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Searching from the start of the file name keeps a dot in a directory from matching:
    // "a.b/car.x.sbm" gives "a.b/car.sbv".
    const size_t dot = modelPath.find('.', nameStart);
    if (dot == std::string::npos)
        return "";
    return modelPath.substr(0, dot) + ".sbv";
}

bool ReadVertexCache(const uint8_t* data, size_t size, Model* model)
{
    const size_t indexCount = 3 * TotalTriangles(*model);
    // Guarantees that every index block and the vertex count can be copied without further checks.
    // Two triangles need at least 6 * 4 + 4 = 28 bytes.
    if (size < indexCount * 4 + 4)
        return false;
    // Whole blocks of little-endian values: the indices of each mesh, the count, the records.
    std::vector<std::vector<int32_t>> lists(model->Meshes.size());
    const uint8_t* at = data;
    for (size_t m = 0; m < lists.size(); ++m) {
        lists[m].resize(3 * model->Meshes[m].TriangleList.size());
        if (!lists[m].empty())
            std::memcpy(lists[m].data(), at, lists[m].size() * 4);
        at += lists[m].size() * 4;
    }
    int32_t vertexCount;
    std::memcpy(&vertexCount, at, 4);
    at += 4;
    const size_t remaining = size - static_cast<size_t>(at - data);
    // The sign is tested before the casts, which would turn a negative count into a huge one. The
    // size must match exactly: two triangles sharing 4 vertices take 28 + 4 * 32 = 156 bytes, and
    // one byte more or less is refused.
    if (vertexCount < 0 || static_cast<size_t>(vertexCount) > indexCount ||
        remaining != static_cast<size_t>(vertexCount) * kRecordBytes)
        return false;
    for (const auto& list : lists)
        for (int32_t index : list)
            if (index < 0 || index >= vertexCount)
                return false;
    std::vector<float> positions(3 * vertexCount), normals(3 * vertexCount), texCoords(2 * vertexCount);
    for (int32_t v = 0; v < vertexCount; ++v, at += kRecordBytes) {
        std::memcpy(&positions[3 * v], at, 12);
        std::memcpy(&normals[3 * v], at + 12, 12);
        std::memcpy(&texCoords[2 * v], at + 24, 8);
    }
    // Nothing can be refused from here on, so this is the first point where the model may change.
    for (size_t m = 0; m < lists.size(); ++m) {
        model->Meshes[m].VertexIndexCount = static_cast<int32_t>(lists[m].size());
        model->Meshes[m].VertexIndices = std::move(lists[m]);
    }
    model->BufferVertexCount = vertexCount;
    model->BufferPositions = std::move(positions);
    model->BufferNormals = std::move(normals);
    model->BufferTexCoords = std::move(texCoords);
    return true;
}

void BuildVertexBuffers(Model* model)
{
    const size_t cornerCount = 3 * TotalTriangles(*model);
    std::vector<CornerKey> vertices;
    vertices.reserve(cornerCount);
    std::unordered_map<CornerKey, int32_t, CornerKeyHash> firstIndex;
    firstIndex.reserve(cornerCount);
    for (ModelMesh& mesh : model->Meshes) {
        mesh.VertexIndices.clear();
        mesh.VertexIndices.reserve(3 * mesh.TriangleList.size());
        for (int32_t t : mesh.TriangleList) {
            const ModelTriangle& triangle = model->Triangles[t];
            for (int corner = 0; corner < 3; ++corner) {
                const CornerKey key = KeyOfCorner(*model, triangle, corner);
                // The index a new vertex would get. emplace stores it only for an unseen key and
                // otherwise hands back the earlier entry. A quad cut into corners A B C and A C D
                // gives indices 0 1 2 0 2 3 and four vertices. NaN keys skip the map, since no
                // lookup could ever find them again.
                const int32_t next = static_cast<int32_t>(vertices.size());
                int32_t index = next;
                if (HasNan(key))
                    vertices.push_back(key);
                else if (const auto [at, added] = firstIndex.emplace(key, next); added)
                    vertices.push_back(key);
                else
                    index = at->second;
                mesh.VertexIndices.push_back(index);
            }
        }
        mesh.VertexIndexCount = static_cast<int32_t>(mesh.VertexIndices.size());
    }
    const size_t count = vertices.size();
    model->BufferVertexCount = static_cast<int32_t>(count);
    model->BufferPositions.resize(3 * count);
    model->BufferNormals.resize(3 * count);
    model->BufferTexCoords.resize(2 * count);
    // Splits each 8-float key into the three separate arrays; where 0 and -0 were merged, the
    // first one seen is kept.
    for (size_t v = 0; v < count; ++v) {
        std::memcpy(&model->BufferPositions[3 * v], vertices[v].Values, 3 * sizeof(float));
        std::memcpy(&model->BufferNormals[3 * v], vertices[v].Values + 3, 3 * sizeof(float));
        std::memcpy(&model->BufferTexCoords[2 * v], vertices[v].Values + 6, 2 * sizeof(float));
    }
}

// Needs the index lists and buffer arrays filled already. It interleaves the three arrays into one
// record per vertex, the order in which ReadVertexCache takes them apart.
std::vector<uint8_t> EncodeVertexCache(const Model& model)
{
    ByteWriter out;
    for (const ModelMesh& mesh : model.Meshes)
        for (int32_t index : mesh.VertexIndices)
            out.I32(index);
    out.I32(model.BufferVertexCount);
    for (int32_t v = 0; v < model.BufferVertexCount; ++v) {
        for (int i = 0; i < 3; ++i)
            out.F32(model.BufferPositions[3 * v + i]);
        for (int i = 0; i < 3; ++i)
            out.F32(model.BufferNormals[3 * v + i]);
        for (int i = 0; i < 2; ++i)
            out.F32(model.BufferTexCoords[2 * v + i]);
    }
    // The move is needed because Bytes is a member, which a plain return would copy.
    return std::move(out.Bytes);
}

bool WriteVertexCache(const std::string& cachePath, const Model& model)
{
    const std::vector<uint8_t> bytes = EncodeVertexCache(model);
    return PlatformWriteFileAtomically(cachePath, bytes.data(), bytes.size());
}

void LoadVertexCache(Model* model, const std::string& path)
{
    const std::string cachePath = VertexCachePath(path);
    if (!cachePath.empty()) {
        // A fitting cache holds at most one record per corner.
        const size_t corners = 3 * TotalTriangles(*model);
        const size_t largest = corners * 4 + 4 + corners * kRecordBytes;
        std::vector<uint8_t> bytes;
        if (PlatformReadFile(cachePath, &bytes, largest) && ReadVertexCache(bytes.data(), bytes.size(), model))
            return;
        // A cache that does not exist yet is the normal first load and stays silent; only one that
        // is present but was not accepted is reported.
        if (FileOpens(cachePath))
            std::fprintf(stderr, "vertex cache %s does not fit its model: rebuilt\n", cachePath.c_str());
    }
    BuildVertexBuffers(model);
    // A failed write is only reported: the model already has its buffers, and a later load can
    // build them again.
    if (!cachePath.empty() && !WriteVertexCache(cachePath, *model))
        std::fprintf(stderr, "vertex cache %s could not be written\n", cachePath.c_str());
}
