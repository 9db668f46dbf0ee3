// The MilkShape 3D file (.sbm, .ms3d), little-endian, blocks without gaps:
//   header      "MS3D000000", int32 version (3 or 4)
//   vertices    u16 count, 15 bytes each: flags, 3 floats, bone id, reference count
//   triangles   u16 count, 70 bytes each: u16 flags, 3 u16 vertex indices, 9 floats of
//               corner normals, 3 floats s, 3 floats t, smoothing group, group index
//   groups      u16 count, each: flags, name[32], u16 n, n u16 triangle indices,
//               signed material index (-1 none)
//   materials   u16 count, 361 bytes each: name[32], ambient, diffuse, specular, emissive
//               (4 floats each), shininess, transparency, mode, texture[128], alpha map[128]
// Whatever follows the materials (joints, key frames, comments) is not read.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "content/binary_io.h"
#include "content/model.h"
#include "platform/files.h"

// Turns the bytes of a MilkShape file into a model's records, and a model back into such bytes.
// ParseMilkshape takes the blocks in file order through one ByteReader, because each block starts
// where the last one ended and indices are checked against counts already read. It fills local
// lists and moves them into the model after the last check, so a refused file changes nothing
// there. EncodeMilkshape first tests that the model fits the format, then writes the blocks in the
// same order. Numbers are copied as they stand in memory, hence the byte-order assertion.
static_assert(std::endian::native == std::endian::little, "model files are read as little-endian values");

namespace {

constexpr char kMilkshapeId[] = "MS3D000000";
constexpr size_t kIdLength = 10;
constexpr size_t kVertexRecord = 15;
constexpr size_t kTriangleRecord = 70;
// One byte of flags, 32 of name and the two-byte triangle count: 1 + 32 + 2 = 35.
constexpr size_t kGroupHead = 35;
// 32 for the name, 64 for four colours, 8 for two floats, 1 for the mode and 2 * 128 for the
// texture names make 361.
constexpr size_t kMaterialRecord = 361;
constexpr size_t kNameField = 32;
constexpr size_t kTextureField = 128;
constexpr int32_t kWrittenVersion = 4;

// The records of a block are read straight from their bytes once the block's size was checked.
template <typename Value>
Value At(const uint8_t* bytes)
{
    Value value;
    // Records have odd sizes, so a value can lie at an address its type may not be read from
    // directly; copying the bytes works at any alignment.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The size of the whole block is checked once, and the loop then reads through a bare pointer
// without further tests. A count of zero is accepted and gives an empty list.
MilkshapeResult ReadVertices(ByteReader& in, std::vector<ModelVertex>* vertices)
{
    const uint16_t count = in.U16();
    if (in.Failed() || !in.Has(count * kVertexRecord))
        return MilkshapeResult::Short;
    vertices->resize(count);
    const uint8_t* record = in.Here();
    for (ModelVertex& vertex : *vertices) {
        std::memcpy(vertex.Position, record + 1, sizeof vertex.Position);   // after the flags
        vertex.BoneId = record[13];                                        // then the reference count
        record += kVertexRecord;
    }
    // The loop moved only its own pointer, so the reader must still be taken past the block to
    // reach the triangle count.
    in.Skip(count * kVertexRecord);
    return MilkshapeResult::Ok;
}

// Zeroed triangles are appended in blocks copied from this one, and each block is filled while
// it is still in the cache: for a large model far faster than constructing triangle by triangle.
constexpr int kZeroTriangleBlock = 64;
const ModelTriangle kZeroTriangles[kZeroTriangleBlock] = {};

// Expects 70 readable bytes. The offsets add up from the record's layout: normals at 2 + 6 = 8, s
// at 8 + 36 = 44, t at 44 + 12 = 56. The vertex indices are stored unchecked; ReadTriangles tests
// them straight afterwards.
void ReadTriangle(const uint8_t* record, ModelTriangle* triangle)
{
    for (int c = 0; c < 3; ++c)
        triangle->VertexIndices[c] = At<uint16_t>(record + 2 + 2 * c);   // after the flags
    std::memcpy(triangle->Normals, record + 8, sizeof triangle->Normals);
    for (int c = 0; c < 3; ++c) {
        // The file holds three s and then three t, which are regrouped here as one pair per
        // corner. The t axis is turned over: 0.25 in the file becomes 0.75.
        triangle->Uv1[c][0] = At<float>(record + 44 + 4 * c);
        triangle->Uv1[c][1] = 1.0f - At<float>(record + 56 + 4 * c);
    }
    // The smoothing group and the group index are not kept.
}

// Needs the vertex count of the block before it, so that every corner can be tested. When it
// returns early the list is only partly filled, and ParseMilkshape then throws it away.
MilkshapeResult ReadTriangles(ByteReader& in, size_t vertexCount, std::vector<ModelTriangle>* triangles)
{
    const uint16_t count = in.U16();
    if (in.Failed() || !in.Has(count * kTriangleRecord))
        return MilkshapeResult::Short;
    triangles->clear();
    // With the room reserved up front, the block-wise inserts below never move the triangles
    // already read.
    triangles->reserve(count);
    const uint8_t* record = in.Here();
    for (int first = 0; first < count; first += kZeroTriangleBlock) {
        // The last block may be smaller: 150 triangles are taken as 64, 64 and 22.
        const int block = std::min(count - first, kZeroTriangleBlock);
        triangles->insert(triangles->end(), kZeroTriangles, kZeroTriangles + block);
        for (int t = first; t < first + block; ++t, record += kTriangleRecord) {
            ModelTriangle& triangle = (*triangles)[t];
            ReadTriangle(record, &triangle);
            // The indices came from unsigned 16-bit values, so none is negative and the cast keeps
            // its value. With no vertices, the first triangle is already refused.
            for (int32_t index : triangle.VertexIndices)
                if (static_cast<size_t>(index) >= vertexCount)
                    return MilkshapeResult::BadVertexIndex;
        }
    }
    in.Skip(count * kTriangleRecord);
    return MilkshapeResult::Ok;
}

// Groups vary in length, so the block cannot be measured from its count as the others are; the
// remaining bytes are checked twice per group, once for the fixed head and once for the list it
// announces.
MilkshapeResult ReadGroups(ByteReader& in, size_t triangleCount, std::vector<ModelMesh>* meshes)
{
    const uint16_t count = in.U16();
    if (in.Failed())
        return MilkshapeResult::Short;
    meshes->resize(count);
    for (ModelMesh& mesh : *meshes) {
        if (!in.Has(kGroupHead))
            return MilkshapeResult::Short;
        in.Skip(1 + kNameField);
        const uint16_t triangles = in.U16();
        // The extra byte is the material index after the list: three triangles need 3 * 2 + 1 = 7
        // bytes. This one check covers all reads up to the end of the group.
        if (!in.Has(triangles * 2u + 1))
            return MilkshapeResult::Short;
        mesh.TriangleList.resize(triangles);
        for (int32_t& index : mesh.TriangleList) {
            index = in.U16();
            if (static_cast<size_t>(index) >= triangleCount)
                return MilkshapeResult::BadTriangleIndex;
        }
        // The byte is signed: 255 becomes -1, no material. Other values from 128 up turn into
        // numbers below -1, which MaterialIndicesFit refuses later.
        mesh.MaterialIndex = static_cast<int8_t>(in.U8());
    }
    return MilkshapeResult::Ok;
}

// Relies on the caller having checked that the full 128 bytes are there. The name ends at the
// first zero and whatever follows it in the field is ignored, so at most 127 characters come out.
// On failure the reader stays at the start of the field.
bool ReadTextureName(ByteReader& in, std::string* name)
{
    const char* field = reinterpret_cast<const char*>(in.Here());
    const void* end = std::memchr(field, 0, kTextureField);
    if (!end)
        return false;
    name->assign(field, static_cast<const char*>(end));
    in.Skip(kTextureField);
    return true;
}

MilkshapeResult ReadMaterials(ByteReader& in, std::vector<ModelMaterial>* materials)
{
    const uint16_t count = in.U16();
    // Material records have a fixed size, so this check covers all reads in the loop, including
    // the raw search in ReadTextureName.
    if (in.Failed() || !in.Has(count * kMaterialRecord))
        return MilkshapeResult::Short;
    *materials = std::vector<ModelMaterial>(count);
    for (ModelMaterial& material : *materials) {
        in.Skip(kNameField);
        for (float* colour : {material.Ambient, material.Diffuse, material.Specular, material.Emissive})
            for (int i = 0; i < 4; ++i)
                colour[i] = in.F32();
        material.Shininess = in.F32();
        material.Transparency = in.F32();
        in.U8();   // mode
        if (!ReadTextureName(in, &material.ColourMapName) || !ReadTextureName(in, &material.AlphaMapName))
            return MilkshapeResult::BadName;
    }
    return MilkshapeResult::Ok;
}

// -1 passes as no material; with three materials 0 to 2 pass as well. The reader can ask this only
// after the last block, since the groups come before the materials in the file.
bool MaterialIndicesFit(const std::vector<ModelMesh>& meshes, size_t materialCount)
{
    for (const ModelMesh& mesh : meshes)
        if (mesh.MaterialIndex < -1 || (mesh.MaterialIndex >= 0 && static_cast<size_t>(mesh.MaterialIndex) >= materialCount))
            return false;
    return true;
}

// The group that lists a triangle first, for the triangle record's group byte.
std::vector<uint8_t> GroupOfEachTriangle(const Model& model)
{
    // A triangle that no group lists keeps group 0.
    std::vector<uint8_t> groups(model.Triangles.size(), 0);
    std::vector<bool> seen(model.Triangles.size(), false);
    for (size_t g = 0; g < model.Meshes.size(); ++g)
        for (int32_t t : model.Meshes[g].TriangleList)
            if (t >= 0 && static_cast<size_t>(t) < seen.size() && !seen[t]) {
                seen[t] = true;
                groups[t] = static_cast<uint8_t>(g);
            }
    return groups;
}

// Counts triangle corners, so a vertex used twice by one triangle counts twice. The sums are kept
// as int and cut to the record's single byte at the end: 300 uses are written as 255.
std::vector<uint8_t> ReferenceCounts(const Model& model)
{
    std::vector<int> counts(model.Vertices.size(), 0);
    for (const ModelTriangle& triangle : model.Triangles)
        for (int32_t v : triangle.VertexIndices)
            if (v >= 0 && static_cast<size_t>(v) < counts.size())
                ++counts[v];
    std::vector<uint8_t> clamped(counts.size());
    for (size_t i = 0; i < counts.size(); ++i)
        clamped[i] = static_cast<uint8_t>(std::min(counts[i], 255));
    return clamped;
}

// Everything the writers narrow to 16 or 8 bits is tested here, which is why they cast without
// checks of their own. A new narrowed field needs its test here too.
bool ModelFitsTheFormat(const Model& model)
{
    if (model.Vertices.size() > 0xFFFF || model.Triangles.size() > 0xFFFF || model.Meshes.size() > 0xFFFF ||
        model.Materials.size() > 0xFFFF)
        return false;
    for (const ModelTriangle& triangle : model.Triangles)
        for (int32_t v : triangle.VertexIndices)
            if (v < 0 || static_cast<size_t>(v) >= model.Vertices.size())
                return false;
    for (const ModelMesh& mesh : model.Meshes) {
        // The material index is stored in a signed byte, so 127 is the highest a group can name
        // even when the model has more materials.
        if (mesh.TriangleList.size() > 0xFFFF || mesh.MaterialIndex > 127)
            return false;
        for (int32_t t : mesh.TriangleList)
            if (t < 0 || static_cast<size_t>(t) >= model.Triangles.size())
                return false;
    }
    // The terminating zero needs a place in the field: 127 characters fit, 128 do not.
    for (const ModelMaterial& material : model.Materials)
        if (material.ColourMapName.size() >= kTextureField || material.AlphaMapName.size() >= kTextureField)
            return false;
    return MaterialIndicesFit(model.Meshes, model.Materials.size());
}

void WriteTriangles(ByteWriter& out, const Model& model)
{
    const std::vector<uint8_t> groups = GroupOfEachTriangle(model);
    out.U16(static_cast<uint16_t>(model.Triangles.size()));
    for (size_t t = 0; t < model.Triangles.size(); ++t) {
        const ModelTriangle& triangle = model.Triangles[t];
        out.U16(0);
        for (int32_t v : triangle.VertexIndices)
            out.U16(static_cast<uint16_t>(v));
        for (const auto& normal : triangle.Normals)
            for (float component : normal)
                out.F32(component);
        for (const auto& corner : triangle.Uv1)
            out.F32(corner[0]);
        // Undoes the flip made in ReadTriangle, so 0.75 in memory goes back to 0.25 in the file.
        // All three s must be out before the first t.
        for (const auto& corner : triangle.Uv1)
            out.F32(1.0f - corner[1]);
        out.U8(1);   // smoothing group
        out.U8(groups[t]);
    }
}

void WriteGroups(ByteWriter& out, const Model& model)
{
    out.U16(static_cast<uint16_t>(model.Meshes.size()));
    for (size_t g = 0; g < model.Meshes.size(); ++g) {
        const ModelMesh& mesh = model.Meshes[g];
        char name[kNameField];
        std::snprintf(name, sizeof name, "group%zu", g);
        out.U8(0);
        out.FixedText(name, kNameField);
        out.U16(static_cast<uint16_t>(mesh.TriangleList.size()));
        for (int32_t t : mesh.TriangleList)
            out.U16(static_cast<uint16_t>(t));
        // Goes through the signed byte so that -1 is written as 255, which ReadGroups turns back
        // into -1.
        out.U8(static_cast<uint8_t>(static_cast<int8_t>(mesh.MaterialIndex)));
    }
}

void WriteMaterials(ByteWriter& out, const Model& model)
{
    out.U16(static_cast<uint16_t>(model.Materials.size()));
    for (size_t m = 0; m < model.Materials.size(); ++m) {
        const ModelMaterial& material = model.Materials[m];
        char name[kNameField];
        std::snprintf(name, sizeof name, "material%zu", m);
        out.FixedText(name, kNameField);
        for (const float* colour : {material.Ambient, material.Diffuse, material.Specular, material.Emissive})
            for (int i = 0; i < 4; ++i)
                out.F32(colour[i]);
        out.F32(material.Shininess);
        out.F32(material.Transparency);
        out.U8(0);   // mode
        out.FixedText(material.ColourMapName.c_str(), kTextureField);
        out.FixedText(material.AlphaMapName.c_str(), kTextureField);
    }
}

} // namespace

MilkshapeResult ParseMilkshape(const uint8_t* data, size_t size, Model* model)
{
    ByteReader in(data, size);
    // The length is tested first so that the comparison never reads beyond a short buffer: ten
    // bytes of identifier and four of version.
    if (!in.Has(kIdLength + 4) || std::memcmp(data, kMilkshapeId, kIdLength) != 0)
        return MilkshapeResult::BadHeader;
    in.Skip(kIdLength);
    const int32_t version = in.I32();
    if (version < 3 || version > 4)
        return MilkshapeResult::BadHeader;
    std::vector<ModelVertex> vertices;
    std::vector<ModelTriangle> triangles;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    MilkshapeResult result = ReadVertices(in, &vertices);
    if (result == MilkshapeResult::Ok)
        result = ReadTriangles(in, vertices.size(), &triangles);
    if (result == MilkshapeResult::Ok)
        result = ReadGroups(in, triangles.size(), &meshes);
    if (result == MilkshapeResult::Ok)
        result = ReadMaterials(in, &materials);
    // Only now are both the groups and the number of materials known.
    if (result == MilkshapeResult::Ok && !MaterialIndicesFit(meshes, materials.size()))
        result = MilkshapeResult::BadMaterialIndex;
    if (result != MilkshapeResult::Ok)
        return result;
    // Only these four lists are replaced; the model's vertex cache, GL names and GpuState are left
    // as they are.
    model->Vertices = std::move(vertices);
    model->Triangles = std::move(triangles);
    model->Meshes = std::move(meshes);
    model->Materials = std::move(materials);
    return MilkshapeResult::Ok;
}

const char* MilkshapeResultText(MilkshapeResult result)
{
    switch (result) {
    case MilkshapeResult::Ok: return "ok";
    case MilkshapeResult::BadHeader: return "not a MilkShape 3D file of version 3 or 4";
    case MilkshapeResult::Short: return "file shorter than its counts require";
    case MilkshapeResult::BadVertexIndex: return "a triangle names a missing vertex";
    case MilkshapeResult::BadTriangleIndex: return "a group names a missing triangle";
    case MilkshapeResult::BadMaterialIndex: return "a group names a missing material";
    case MilkshapeResult::BadName: return "a texture name is not terminated";
    }
    return "unknown";
}

// A path without ".sbm" comes back unchanged, which MilkshapeModel::Load takes to mean that there
// is no second name to try.
std::string MilkshapeFallbackFile(const std::string& path)
{
    const size_t at = path.find(".sbm");
    if (at == std::string::npos)
        return path;
    return path.substr(0, at) + ".ms3d";
}

// An empty result means the model does not fit the format. It cannot be mistaken for an empty
// model, which still yields a header, four zero counts and the tail.
std::vector<uint8_t> EncodeMilkshape(const Model& model)
{
    if (!ModelFitsTheFormat(model))
        return {};
    ByteWriter out;
    out.Raw(kMilkshapeId, kIdLength);
    out.I32(kWrittenVersion);
    const std::vector<uint8_t> references = ReferenceCounts(model);
    out.U16(static_cast<uint16_t>(model.Vertices.size()));
    for (size_t v = 0; v < model.Vertices.size(); ++v) {
        out.U8(0);
        for (float component : model.Vertices[v].Position)
            out.F32(component);
        out.U8(model.Vertices[v].BoneId);
        out.U8(references[v]);
    }
    WriteTriangles(out, model);
    WriteGroups(out, model);
    WriteMaterials(out, model);
    out.F32(24.0f);   // animation frames per second
    out.F32(1.0f);    // current time
    out.I32(30);      // total frames
    out.U16(0);       // joints
    // Bytes is a member, so without the move the return would copy the whole file image.
    return std::move(out.Bytes);
}

// False covers both a model that does not fit the format and a failed write; in the first case the
// file is not touched.
bool WriteMilkshapeFile(const std::string& path, const Model& model)
{
    const std::vector<uint8_t> bytes = EncodeMilkshape(model);
    return !bytes.empty() && PlatformWriteFileAtomically(path, bytes.data(), bytes.size());
}
