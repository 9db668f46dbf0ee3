#include "content/track_quadtree_file.h"

#include <bit>
#include <cstring>

#include "platform/files.h"

static_assert(std::endian::native == std::endian::little, "track.qtl is read and written as little-endian values");

namespace {

// Our largest default track is a few megabytes; anything near this is not a track file.
constexpr size_t kMaxQuadTreeFileBytes = size_t(1) << 30;

// Reads values from the file image and refuses, rather than reads past, its end.
class QuadTreeFileReader {
public:
    QuadTreeFileReader(const std::vector<uint8_t>& bytes) : Data(bytes.data()), Size(bytes.size()) {}

    size_t Remaining() const { return Size - Position; }

    bool Int32(int32_t* value) { return Copy(value, 4); }
    bool Floats(float* values, int count) { return Copy(values, 4 * static_cast<size_t>(count)); }
    bool Uint32s(uint32_t* values, size_t count) { return Copy(values, 4 * count); }

    // A count of records of recordBytes each, checked against what is left of the file.
    bool Count(int32_t* count, int64_t recordBytes)
    {
        return Int32(count) && *count >= 0 && static_cast<uint64_t>(*count) * recordBytes <= Remaining();
    }

private:
    bool Copy(void* out, size_t bytes)
    {
        if (bytes > Remaining()) return false;
        std::memcpy(out, Data + Position, bytes);
        Position += bytes;
        return true;
    }

    const uint8_t* Data;
    size_t Size;
    size_t Position = 0;
};

const char* const kLayerNames[kTrackLayerCount] = {"road", "land", "map", "trans", "shadows", "reflections"};

struct ReadFailure {
    std::string* Error;
    int Leaf;

    bool operator()(const std::string& what) const
    {
        if (Error) *Error = "leaf " + std::to_string(Leaf) + ": " + what;
        return false;
    }
};

bool IndicesBelow(const std::vector<uint32_t>& indices, int32_t vertexCount)
{
    for (uint32_t index : indices)
        if (index >= static_cast<uint32_t>(vertexCount)) return false;
    return true;
}

// Each vertex record splits into the arrays its layer keeps.
bool ReadVertexRecords(QuadTreeFileReader& reader, TrackMesh& mesh, const TrackLayerAttributes& kept)
{
    const size_t n = static_cast<size_t>(mesh.VertexCount);
    mesh.Positions.resize(n * 3);
    mesh.Uv0.resize(n * 2);
    if (kept.Normals) mesh.Normals.resize(n * 3);
    if (kept.Uv1) mesh.Uv1.resize(n * 2);
    if (kept.Uv2) mesh.Uv2.resize(n * 2);
    for (size_t v = 0; v < n; ++v) {
        if (!reader.Floats(&mesh.Positions[v * 3], 3)) return false;
        if (kept.Normals && !reader.Floats(&mesh.Normals[v * 3], 3)) return false;
        if (!reader.Floats(&mesh.Uv0[v * 2], 2)) return false;
        if (kept.Uv1 && !reader.Floats(&mesh.Uv1[v * 2], 2)) return false;
        if (kept.Uv2 && !reader.Floats(&mesh.Uv2[v * 2], 2)) return false;
    }
    return true;
}

bool ReadIndexedMesh(QuadTreeFileReader& reader, TrackMesh& mesh, int vertexBytes, const TrackLayerAttributes& kept,
                     const ReadFailure& fail, const std::string& what)
{
    mesh = TrackMesh();
    if (!reader.Count(&mesh.VertexCount, vertexBytes)) return fail(what + " has a bad vertex count");
    if (!reader.Count(&mesh.IndexCount, 4)) return fail(what + " has a bad index count");
    if (mesh.VertexCount == 0) {
        if (mesh.IndexCount != 0) return fail(what + " has indices but no vertices");
        return true;
    }
    if (static_cast<uint64_t>(mesh.VertexCount) * vertexBytes + static_cast<uint64_t>(mesh.IndexCount) * 4 >
        reader.Remaining())
        return fail(what + " runs past the end of the file");
    if (!ReadVertexRecords(reader, mesh, kept)) return fail(what + " is cut short");
    mesh.Indices.resize(static_cast<size_t>(mesh.IndexCount));
    if (!reader.Uint32s(mesh.Indices.data(), mesh.Indices.size())) return fail(what + " is cut short");
    if (!IndicesBelow(mesh.Indices, mesh.VertexCount)) return fail(what + " has an index past its vertices");
    return true;
}

bool ReadLeafLayers(QuadTreeFileReader& reader, QuadTreeList& leaf, const QuadTreeModel& model, const ReadFailure& fail)
{
    for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) {
        int32_t meshCount = 0;
        if (!reader.Count(&meshCount, 8)) return fail(std::string(kLayerNames[layer]) + " mesh count is bad");
        if (meshCount != model.Layers[layer].Count)
            return fail(std::string(kLayerNames[layer]) + " has " + std::to_string(meshCount) + " meshes, the track " +
                        std::to_string(model.Layers[layer].Count) + " materials");
        leaf.Layers[layer].resize(static_cast<size_t>(meshCount));
        for (int m = 0; m < meshCount; ++m)
            if (!ReadIndexedMesh(reader, leaf.Layers[layer][m], kLeafLayerVertexBytes[layer], kTrackLayerAttributes[layer],
                                 fail, std::string(kLayerNames[layer]) + " mesh " + std::to_string(m)))
                return false;
    }
    return true;
}

bool ReadLeafReflections(QuadTreeFileReader& reader, QuadTreeList& leaf, const QuadTreeModel& model,
                         const ReadFailure& fail)
{
    int32_t lists = 0;
    if (!reader.Count(&lists, 4)) return fail("reflection list count is bad");
    if (lists != model.Layers[TrackLayerReflections].Count)
        return fail("reflections have " + std::to_string(lists) + " lists, the track " +
                    std::to_string(model.Layers[TrackLayerReflections].Count) + " materials");
    leaf.Reflections.resize(static_cast<size_t>(lists));
    for (TrackMesh& list : leaf.Reflections) {
        int32_t triangles = 0;
        if (!reader.Count(&triangles, kReflectionTriangleBytes)) return fail("a reflection triangle count is bad");
        list.Triangles.assign(static_cast<size_t>(triangles), TrackTriangle{});
        for (TrackTriangle& triangle : list.Triangles)
            for (int corner = 0; corner < 3; ++corner)
                if (!reader.Floats(triangle.Positions[corner], 3) || !reader.Floats(triangle.Uv0[corner], 2))
                    return fail("reflections are cut short");
    }
    return true;
}

bool ReadLeafInstances(QuadTreeFileReader& reader, QuadTreeList& leaf, const ReadFailure& fail)
{
    for (std::vector<TrackInstance>& list : leaf.Instances) {
        int32_t count = 0;
        if (!reader.Count(&count, kInstanceRecordBytes)) return fail("an instance count is bad");
        list.assign(static_cast<size_t>(count), TrackInstance{});
        for (TrackInstance& instance : list) {
            // The file order differs from the record's: position, light data, then both scales.
            if (!reader.Floats(instance.Position, 3) || !reader.Floats(instance.ToLightData, 4) ||
                !reader.Floats(&instance.Scale, 1) || !reader.Floats(&instance.SecondScale, 1))
                return fail("instances are cut short");
        }
    }
    return true;
}

bool ReadLeaf(QuadTreeFileReader& reader, QuadTreeList& leaf, const QuadTreeModel& model, const ReadFailure& fail)
{
    if (!reader.Floats(leaf.Centre, 3) || !reader.Floats(&leaf.HalfSize, 1)) return fail("the leaf square is cut short");
    const TrackLayerAttributes grassAttributes = {false, false, false};
    return ReadLeafLayers(reader, leaf, model, fail) && ReadLeafReflections(reader, leaf, model, fail) &&
           ReadLeafInstances(reader, leaf, fail) &&
           ReadIndexedMesh(reader, leaf.Grass, kGrassVertexBytes, grassAttributes, fail, "grass");
}

class QuadTreeFileWriter {
public:
    std::vector<uint8_t> Bytes;

    void Int32(int32_t value) { Append(&value, 4); }
    void Floats(const float* values, size_t count) { Append(values, 4 * count); }
    void Uint32s(const uint32_t* values, size_t count) { Append(values, 4 * count); }

private:
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        Bytes.insert(Bytes.end(), bytes, bytes + size);
    }
};

// A mesh without vertices is its two counts only.
void WriteIndexedMesh(QuadTreeFileWriter& writer, const TrackMesh& mesh, const TrackLayerAttributes& kept)
{
    const int32_t vertices = mesh.VertexCount > 0 ? mesh.VertexCount : 0;
    writer.Int32(vertices);
    writer.Int32(vertices > 0 ? mesh.IndexCount : 0);
    if (vertices == 0) return;
    for (size_t v = 0; v < static_cast<size_t>(vertices); ++v) {
        writer.Floats(&mesh.Positions[v * 3], 3);
        if (kept.Normals) writer.Floats(&mesh.Normals[v * 3], 3);
        writer.Floats(&mesh.Uv0[v * 2], 2);
        if (kept.Uv1) writer.Floats(&mesh.Uv1[v * 2], 2);
        if (kept.Uv2) writer.Floats(&mesh.Uv2[v * 2], 2);
    }
    writer.Uint32s(mesh.Indices.data(), static_cast<size_t>(mesh.IndexCount));
}

void WriteLeaf(QuadTreeFileWriter& writer, const QuadTreeList& leaf)
{
    writer.Floats(leaf.Centre, 3);
    writer.Floats(&leaf.HalfSize, 1);
    for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) {
        writer.Int32(static_cast<int32_t>(leaf.Layers[layer].size()));
        for (const TrackMesh& mesh : leaf.Layers[layer]) WriteIndexedMesh(writer, mesh, kTrackLayerAttributes[layer]);
    }
    writer.Int32(static_cast<int32_t>(leaf.Reflections.size()));
    for (const TrackMesh& list : leaf.Reflections) {
        writer.Int32(static_cast<int32_t>(list.Triangles.size()));
        for (const TrackTriangle& triangle : list.Triangles)
            for (int corner = 0; corner < 3; ++corner) {
                writer.Floats(triangle.Positions[corner], 3);
                writer.Floats(triangle.Uv0[corner], 2);
            }
    }
    for (const std::vector<TrackInstance>& list : leaf.Instances) {
        writer.Int32(static_cast<int32_t>(list.size()));
        for (const TrackInstance& instance : list) {
            writer.Floats(instance.Position, 3);
            writer.Floats(instance.ToLightData, 4);
            writer.Floats(&instance.Scale, 1);
            writer.Floats(&instance.SecondScale, 1);
        }
    }
    WriteIndexedMesh(writer, leaf.Grass, {false, false, false});
}

}  // namespace

std::string TrackQuadTreePath(int track)
{
    return "base/tracks/" + std::to_string(track) + "/track.qtl";
}

bool ReadTrackQuadTreeFile(const std::string& path, QuadTreeList* leaves, const QuadTreeModel& model,
                           std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!PlatformReadFile(path, &bytes, kMaxQuadTreeFileBytes)) {
        if (error) *error = "cannot be read";
        return false;
    }
    QuadTreeFileReader reader(bytes);
    int32_t lastLeaf = -1;
    bool ok = reader.Int32(&lastLeaf);
    if (!ok || lastLeaf != kQuadTreeLeafCount - 1) {
        if (error) *error = "holds " + std::to_string(lastLeaf + 1) + " leaves, not " + std::to_string(kQuadTreeLeafCount);
        ok = false;
    }
    for (int leaf = 0; ok && leaf < kQuadTreeLeafCount; ++leaf) {
        leaves[leaf] = QuadTreeList();
        ok = ReadLeaf(reader, leaves[leaf], model, ReadFailure{error, leaf});
    }
    if (!ok) {
        for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf) leaves[leaf] = QuadTreeList();
        return false;
    }
    LeafCounter = lastLeaf;
    return true;
}

bool LoadTrackQuadTrees(QuadTreeList* leaves, int track, const QuadTreeModel& model, std::string* error)
{
    return ReadTrackQuadTreeFile(TrackQuadTreePath(track), leaves, model, error);
}

std::vector<uint8_t> EncodeTrackQuadTrees(const QuadTreeList* leaves, int32_t lastLeaf)
{
    QuadTreeFileWriter writer;
    writer.Int32(lastLeaf);
    for (int32_t leaf = 0; leaf <= lastLeaf; ++leaf) WriteLeaf(writer, leaves[leaf]);
    return std::move(writer.Bytes);
}

bool WriteTrackQuadTreeFile(const std::string& path, const QuadTreeList* leaves, int32_t lastLeaf)
{
    const std::vector<uint8_t> bytes = EncodeTrackQuadTrees(leaves, lastLeaf);
    return PlatformWriteFileAtomically(path, bytes.data(), bytes.size());
}

bool SaveTrackQuadTrees(const QuadTreeList* leaves, int track)
{
    return WriteTrackQuadTreeFile(TrackQuadTreePath(track), leaves, LeafCounter);
}

int64_t EmptyLeafRecordSize(const int32_t layerMeshCounts[kLeafMeshLayerCount], int32_t reflectionLists)
{
    int64_t size = 16;
    for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) size += 4 + 8 * int64_t(layerMeshCounts[layer]);
    return size + (4 + 4 * int64_t(reflectionLists)) + 16 * 4 + 8;
}
