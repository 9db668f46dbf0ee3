/*
 * Turns the 1024 leaf records into one byte image and back. Decoding passes a single ByteReader
 * through the leaves in index order, and within a leaf through its square, indexed layers,
 * reflection triangles, instance lists and grass, so each step must stop exactly where the next
 * begins. Counts are checked against the bytes left before arrays are sized by them, and mesh
 * counts against the model's materials, so the model has to be loaded first. A failure travels up
 * as false and empties all leaves. The writers follow the same order, so a format change has to be
 * made on both sides.
 */
#include "content/track_quadtree_file.h"

#include <bit>

#include "content/binary_io.h"
#include "content/track_loading.h"
#include "platform/files.h"

// Float and index arrays go to and from the file image as they lie in memory.
static_assert(std::endian::native == std::endian::little, "track.qtl holds little-endian values");

namespace {

// Our largest default track file is a few megabytes; anything near this is not a track file.
constexpr size_t kMaxQuadTreeFileBytes = size_t(1) << 30;

// Indexed by TrackLayer, so the order has to follow that enum; the names only appear in failure
// messages.
const char* const kLayerNames[kTrackLayerCount] = {"road", "land", "map", "trans", "shadows", "reflections"};

// Puts the leaf number in front of a message and returns false, so that a reader can report and
// give up in one statement, as in "leaf 12: grass is cut short". With a null Error the text is
// dropped and the result is still false.
struct ReadFailure {
    std::string* Error;
    int Leaf;

    bool operator()(const std::string& what) const
    {
        if (Error) *Error = "leaf " + std::to_string(Leaf) + ": " + what;
        return false;
    }
};

bool ReadFloats(ByteReader& reader, float* values, size_t count)
{
    return reader.Bytes(values, count * 4);
}

// A count of records of recordBytes each, which must fit in what is left of the file.
bool ReadCount(ByteReader& reader, int32_t* count, uint64_t recordBytes)
{
    if (!reader.Has(4)) return false;
    *count = reader.I32();
    // The product is taken in 64 bits, so a large count cannot wrap round to a small one. With 100
    // bytes left and records of 48, a count of 2 passes (96) and 3 fails (144).
    return *count >= 0 && static_cast<uint64_t>(*count) * recordBytes <= reader.Remaining();
}

// Vertex and index counts of an indexed mesh: no indices without vertices, and both arrays
// within the file.
bool ReadMeshCounts(ByteReader& reader, int32_t* vertices, int32_t* indices, int vertexBytes,
                    const ReadFailure& fail, const std::string& what)
{
    if (!ReadCount(reader, vertices, vertexBytes)) return fail(what + " has a bad vertex count");
    if (!ReadCount(reader, indices, 4)) return fail(what + " has a bad index count");
    // The callers return at zero vertices without reading an index array, so indices announced
    // here would stay in the stream and shift everything after them.
    if (*vertices == 0 && *indices != 0) return fail(what + " has indices but no vertices");
    // Each count was checked alone, yet the two arrays share the same bytes. With 100 bytes left,
    // 2 vertices of 48 and 2 indices pass singly, but need 96 + 8 = 104 together.
    if (static_cast<uint64_t>(*vertices) * vertexBytes + static_cast<uint64_t>(*indices) * 4 > reader.Remaining())
        return fail(what + " runs past the end of the file");
    return true;
}

bool ReadIndices(ByteReader& reader, std::vector<uint32_t>* indices, int32_t count, int32_t vertexCount,
                 const ReadFailure& fail, const std::string& what)
{
    indices->resize(static_cast<size_t>(count));
    if (!reader.Bytes(indices->data(), indices->size() * 4)) return fail(what + " is cut short");
    // Indices address the vertex arrays just read, so with 4 vertices only 0 to 3 are accepted.
    // One bad index fails the whole file.
    for (uint32_t index : *indices)
        if (index >= static_cast<uint32_t>(vertexCount)) return fail(what + " has an index past its vertices");
    return true;
}

// Each vertex record splits into the arrays its layer keeps.
bool ReadLayerMesh(ByteReader& reader, TrackMesh& mesh, int layer, const ReadFailure& fail, const std::string& what)
{
    // A new mesh also starts with zero buffer names and the state GpuEmpty, so UploadBuffers will
    // not take it for one already on the GPU.
    mesh = TrackMesh();
    // The table's entry has to equal what the loop below consumes for each vertex: 12 + 12 + 8 + 8
    // + 8 = 48 bytes for road, 12 + 8 = 20 for shadows.
    if (!ReadMeshCounts(reader, &mesh.VertexCount, &mesh.IndexCount, kLeafLayerVertexBytes[layer], fail, what))
        return false;
    if (mesh.VertexCount == 0) return true;
    const TrackLayerAttributes& kept = kTrackLayerAttributes[layer];
    const size_t n = static_cast<size_t>(mesh.VertexCount);
    mesh.Positions.resize(n * 3);
    mesh.Uv0.resize(n * 2);
    // Arrays of attributes the layer does not keep stay empty, and the file has no bytes for them.
    if (kept.Normals) mesh.Normals.resize(n * 3);
    if (kept.Uv1) mesh.Uv1.resize(n * 2);
    if (kept.Uv2) mesh.Uv2.resize(n * 2);
    for (size_t v = 0; v < n; ++v) {
        // After a failed read the && skips the remaining ones of this vertex. The order, with
        // normals before uv0, is that of WriteLayerMesh.
        bool ok = ReadFloats(reader, &mesh.Positions[v * 3], 3);
        if (kept.Normals) ok = ok && ReadFloats(reader, &mesh.Normals[v * 3], 3);
        ok = ok && ReadFloats(reader, &mesh.Uv0[v * 2], 2);
        if (kept.Uv1) ok = ok && ReadFloats(reader, &mesh.Uv1[v * 2], 2);
        if (kept.Uv2) ok = ok && ReadFloats(reader, &mesh.Uv2[v * 2], 2);
        if (!ok) return fail(what + " is cut short");
    }
    return ReadIndices(reader, &mesh.Indices, mesh.IndexCount, mesh.VertexCount, fail, what);
}

bool ReadLeafLayers(ByteReader& reader, QuadTreeList& leaf, const QuadTreeModel& model, const ReadFailure& fail)
{
    for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) {
        const std::string name = kLayerNames[layer];
        int32_t meshCount = 0;
        // 8 bytes is the smallest mesh record, the two counts of a mesh without vertices.
        if (!ReadCount(reader, &meshCount, 8)) return fail(name + " mesh count is bad");
        // Drawing walks a leaf's meshes by the model's material count, so a leaf with fewer would
        // be read past its end.
        if (meshCount != model.MaterialCount(layer))
            return fail(name + " has " + std::to_string(meshCount) + " meshes, the track " +
                        std::to_string(model.MaterialCount(layer)) + " materials");
        leaf.LayerMeshes[layer].resize(static_cast<size_t>(meshCount));
        for (int m = 0; m < meshCount; ++m)
            if (!ReadLayerMesh(reader, leaf.LayerMeshes[layer][m], layer, fail, name + " mesh " + std::to_string(m)))
                return false;
    }
    return true;
}

// Reflections are stored as plain triangles without indices: three corners of position and uv0, 3
// × 20 = 60 bytes each.
bool ReadLeafReflections(ByteReader& reader, QuadTreeList& leaf, const QuadTreeModel& model, const ReadFailure& fail)
{
    int32_t lists = 0;
    // An empty list still takes 4 bytes, its triangle count.
    if (!ReadCount(reader, &lists, 4)) return fail("reflection list count is bad");
    if (lists != model.MaterialCount(TrackLayerReflections))
        return fail("reflections have " + std::to_string(lists) + " lists, the track " +
                    std::to_string(model.MaterialCount(TrackLayerReflections)) + " materials");
    leaf.ReflectionMeshes.resize(static_cast<size_t>(lists));
    for (TrackMesh& list : leaf.ReflectionMeshes) {
        int32_t triangles = 0;
        if (!ReadCount(reader, &triangles, kReflectionTriangleBytes)) return fail("a reflection triangle count is bad");
        // The zeroed triangles matter because the file fills only positions and uv0; normals, uv1
        // and uv2 stay zero, just as the partitioner leaves them for this layer.
        list.Triangles.assign(static_cast<size_t>(triangles), TrackTriangle{});
        for (TrackTriangle& triangle : list.Triangles)
            for (int corner = 0; corner < 3; ++corner)
                if (!ReadFloats(reader, triangle.Positions[corner], 3) || !ReadFloats(reader, triangle.Uv0[corner], 2))
                    return fail("reflections are cut short");
    }
    return true;
}

// The file gives no number of lists: there are always kTrackInstanceListCount of them, each with
// its own count, which may be zero. An instance is nine floats, 36 bytes.
bool ReadLeafInstances(ByteReader& reader, QuadTreeList& leaf, const ReadFailure& fail)
{
    for (std::vector<TrackInstance>& list : leaf.Instances) {
        int32_t count = 0;
        if (!ReadCount(reader, &count, kInstanceRecordBytes)) return fail("an instance count is bad");
        list.assign(static_cast<size_t>(count), TrackInstance{});
        for (TrackInstance& instance : list) {
            // The file order differs from the record's: position, light data, then both scales.
            if (!ReadFloats(reader, instance.Position, 3) || !ReadFloats(reader, instance.ToLightData, 4) ||
                !ReadFloats(reader, &instance.Scale, 1) || !ReadFloats(reader, &instance.SecondScale, 1))
                return fail("instances are cut short");
        }
    }
    return true;
}

// Grass has no material, so a leaf holds exactly one such mesh and no mesh count comes before it.
// A vertex is position and texture coordinates, 20 bytes.
bool ReadGrassMesh(ByteReader& reader, LeafGrassMesh& grass, const ReadFailure& fail)
{
    grass = LeafGrassMesh();
    if (!ReadMeshCounts(reader, &grass.VertexCount, &grass.IndexCount, kGrassVertexBytes, fail, "grass")) return false;
    if (grass.VertexCount == 0) return true;
    const size_t n = static_cast<size_t>(grass.VertexCount);
    grass.Positions.resize(n * 3);
    grass.TexCoords.resize(n * 2);
    for (size_t v = 0; v < n; ++v)
        if (!ReadFloats(reader, &grass.Positions[v * 3], 3) || !ReadFloats(reader, &grass.TexCoords[v * 2], 2))
            return fail("grass is cut short");
    return ReadIndices(reader, &grass.Indices, grass.IndexCount, grass.VertexCount, fail, "grass");
}

bool ReadLeaf(ByteReader& reader, QuadTreeList& leaf, const QuadTreeModel& model, const ReadFailure& fail)
{
    if (!ReadFloats(reader, &leaf.CentreX, 1) || !ReadFloats(reader, &leaf.CentreY, 1) ||
        !ReadFloats(reader, &leaf.CentreZ, 1) || !ReadFloats(reader, &leaf.HalfSize, 1))
        return fail("the leaf square is cut short");
    // The && chain fixes the order of the sections and stops at the first failure, after which the
    // reader no longer stands at the start of a section.
    return ReadLeafLayers(reader, leaf, model, fail) && ReadLeafReflections(reader, leaf, model, fail) &&
           ReadLeafInstances(reader, leaf, fail) && ReadGrassMesh(reader, leaf.Grass, fail);
}

void WriteFloats(ByteWriter& writer, const float* values, size_t count)
{
    writer.Raw(values, count * 4);
}

// A mesh without vertices is its two counts only.
void WriteLayerMesh(ByteWriter& writer, const TrackMesh& mesh, int layer)
{
    const int32_t vertices = mesh.VertexCount > 0 ? mesh.VertexCount : 0;
    writer.I32(vertices);
    // Without vertices the index count is forced to zero as well, since ReadMeshCounts refuses
    // indices that have no vertices.
    writer.I32(vertices > 0 ? mesh.IndexCount : 0);
    if (vertices == 0) return;
    const TrackLayerAttributes& kept = kTrackLayerAttributes[layer];
    // Relies on each kept array holding VertexCount entries, and Indices holding IndexCount, as
    // WeldMesh leaves them.
    for (size_t v = 0; v < static_cast<size_t>(vertices); ++v) {
        WriteFloats(writer, &mesh.Positions[v * 3], 3);
        if (kept.Normals) WriteFloats(writer, &mesh.Normals[v * 3], 3);
        WriteFloats(writer, &mesh.Uv0[v * 2], 2);
        if (kept.Uv1) WriteFloats(writer, &mesh.Uv1[v * 2], 2);
        if (kept.Uv2) WriteFloats(writer, &mesh.Uv2[v * 2], 2);
    }
    writer.Raw(mesh.Indices.data(), static_cast<size_t>(mesh.IndexCount) * 4);
}

void WriteGrassMesh(ByteWriter& writer, const LeafGrassMesh& grass)
{
    const int32_t vertices = grass.VertexCount > 0 ? grass.VertexCount : 0;
    writer.I32(vertices);
    writer.I32(vertices > 0 ? grass.IndexCount : 0);
    if (vertices == 0) return;
    for (size_t v = 0; v < static_cast<size_t>(vertices); ++v) {
        WriteFloats(writer, &grass.Positions[v * 3], 3);
        WriteFloats(writer, &grass.TexCoords[v * 2], 2);
    }
    writer.Raw(grass.Indices.data(), static_cast<size_t>(grass.IndexCount) * 4);
}

void WriteLeaf(ByteWriter& writer, const QuadTreeList& leaf)
{
    const float square[4] = {leaf.CentreX, leaf.CentreY, leaf.CentreZ, leaf.HalfSize};
    WriteFloats(writer, square, 4);
    for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) {
        // Empty meshes are counted too: mesh m must stay at place m to match its material, and the
        // reader compares this number with the material count.
        writer.I32(static_cast<int32_t>(leaf.LayerMeshes[layer].size()));
        for (const TrackMesh& mesh : leaf.LayerMeshes[layer]) WriteLayerMesh(writer, mesh, layer);
    }
    writer.I32(static_cast<int32_t>(leaf.ReflectionMeshes.size()));
    for (const TrackMesh& list : leaf.ReflectionMeshes) {
        writer.I32(static_cast<int32_t>(list.Triangles.size()));
        for (const TrackTriangle& triangle : list.Triangles)
            for (int corner = 0; corner < 3; ++corner) {
                WriteFloats(writer, triangle.Positions[corner], 3);
                WriteFloats(writer, triangle.Uv0[corner], 2);
            }
    }
    for (const std::vector<TrackInstance>& list : leaf.Instances) {
        writer.I32(static_cast<int32_t>(list.size()));
        // Written field by field because the file order is not that of the struct, where Scale
        // comes straight after Position.
        for (const TrackInstance& instance : list) {
            WriteFloats(writer, instance.Position, 3);
            WriteFloats(writer, instance.ToLightData, 4);
            WriteFloats(writer, &instance.Scale, 1);
            WriteFloats(writer, &instance.SecondScale, 1);
        }
    }
    WriteGrassMesh(writer, leaf.Grass);
}

}  // namespace

std::string TrackQuadTreePath(int track)
{
    return TrackFolder(track) + "track.qtl";
}

// Fills all 1024 records or leaves all of them empty; leaves must point to that many, and error
// may be null.
bool DecodeTrackQuadTrees(const uint8_t* data, size_t size, QuadTreeList* leaves, const QuadTreeModel& model,
                          std::string* error)
{
    ByteReader reader(data, size);
    // A file too short for the header gives -1, which the next test rejects like any other wrong
    // number.
    const int32_t lastLeaf = reader.Has(4) ? reader.I32() : -1;
    bool ok = lastLeaf == kQuadTreeLeafCount - 1;
    if (!ok && error) *error = "holds leaves 0 to " + std::to_string(lastLeaf) + ", not 0 to 1023";
    for (int leaf = 0; ok && leaf < kQuadTreeLeafCount; ++leaf) {
        // Drops what the record held before. Buffer names are overwritten without being given
        // back, so uploaded meshes have to be released before this runs.
        leaves[leaf] = QuadTreeList();
        ok = ReadLeaf(reader, leaves[leaf], model, ReadFailure{error, leaf});
    }
    if (!ok) {
        // Leaves that were read correctly are emptied too, so a caller never finds part of a
        // track.
        for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf) leaves[leaf] = QuadTreeList();
        return false;
    }
    // Several threads of the content builder check their tracks' files at once with the counter
    // already at 1023: written only when it changes, the global is never written under them.
    if (LeafCounter != lastLeaf) LeafCounter = lastLeaf;
    return true;
}

bool ReadTrackQuadTreeFile(const std::string& path, QuadTreeList* leaves, const QuadTreeModel& model,
                           std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!PlatformReadFile(path, &bytes, kMaxQuadTreeFileBytes)) {
        if (error) *error = "cannot be read";
        // The decoder does not run in this case, so the leaves are emptied here to keep the same
        // result on failure.
        for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf) leaves[leaf] = QuadTreeList();
        return false;
    }
    return DecodeTrackQuadTrees(bytes.data(), bytes.size(), leaves, model, error);
}

bool LoadTrackQuadTrees(QuadTreeList* leaves, int track, const QuadTreeModel& model, std::string* error)
{
    return ReadTrackQuadTreeFile(TrackQuadTreePath(track), leaves, model, error);
}

// lastLeaf is an index, not a count: 1023 writes 1024 records, and -1 writes the four header bytes
// alone. The decoder accepts only 1023.
std::vector<uint8_t> EncodeTrackQuadTrees(const QuadTreeList* leaves, int32_t lastLeaf)
{
    ByteWriter writer;
    writer.I32(lastLeaf);
    for (int32_t leaf = 0; leaf <= lastLeaf; ++leaf) WriteLeaf(writer, leaves[leaf]);
    // A member is not moved implicitly on return; without std::move the whole image would be
    // copied.
    return std::move(writer.Bytes);
}

bool WriteTrackQuadTreeFile(const std::string& path, const QuadTreeList* leaves, int32_t lastLeaf)
{
    const std::vector<uint8_t> bytes = EncodeTrackQuadTrees(leaves, lastLeaf);
    return PlatformWriteFileAtomically(path, bytes.data(), bytes.size());
}

bool SaveTrackQuadTrees(const QuadTreeList* leaves, int track)
{
    // LeafCounter has to be 1023 here, as it is after one full Build starting from -1 or after a
    // successful decode. Build counts on from its current value.
    return WriteTrackQuadTreeFile(TrackQuadTreePath(track), leaves, LeafCounter);
}

// Adds up what WriteLeaf produces for a leaf without geometry: the square (16), a count for each
// layer and 8 for each of its meshes, a count for the reflections and 4 for each list, 16 instance
// counts and the two grass counts. With 8 layer meshes in all and 2 reflection lists that is 16 +
// 84 + 12 + 64 + 8 = 184 bytes.
int64_t EmptyLeafRecordSize(const int32_t layerMeshCounts[kLeafMeshLayerCount], int32_t reflectionLists)
{
    int64_t size = 16;
    for (int layer = 0; layer < kLeafMeshLayerCount; ++layer) size += 4 + 8 * int64_t(layerMeshCounts[layer]);
    return size + (4 + 4 * int64_t(reflectionLists)) + 16 * 4 + 8;
}
