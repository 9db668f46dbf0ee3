// Model: every mesh of the game (car bodies and parts, wheels, the cockpit, scene objects, the
// menu scene, every track layer). Meshes are MilkShape groups of triangles over one vertex
// list, with materials that name a colour map and an alpha map. MilkshapeModel reads the
// MilkShape 3D format, stored as .sbm with .ms3d as the fallback name.
//
// Models load on the worker thread; their textures and GL buffers reach the GPU through the
// main thread (app/gl_work_service.h). Drawing runs on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "content/texture.h"

struct ModelMesh {
    int32_t MaterialIndex = -1;           // -1: none
    std::vector<int32_t> TriangleList;    // indices into the model's triangles
    uint32_t IndexBuffer = 0;
    uint32_t FullVertexArray = 0;         // positions, normals and texture coordinates
    uint32_t PositionVertexArray = 0;     // positions only, for depth passes
    std::vector<int32_t> VertexIndices;   // from the vertex cache; freed after the upload
    int32_t VertexIndexCount = 0;         // three per triangle; stays after the upload

    int32_t TriangleCount() const { return static_cast<int32_t>(TriangleList.size()); }
};

// Per corner 0 to 2.
struct ModelTriangle {
    float Normals[3][3] = {};
    float Uv1[3][2] = {};                 // (s, 1 - t) from the file
    float Uv2[3][2] = {};                 // Model::CopyUVSet2
    float Uv3[3][2] = {};                 // Model::CopyUVSet3
    int32_t VertexIndices[3] = {};
    int32_t PhysicMaterialIndex = 0;      // SetPhysicMaterialIndices
    float Tangents1[3][3] = {};           // tangent frames of UV set 1 (Model::ComputeTangents2)
    float Binormals1[3][3] = {};
    float Tangents2[3][3] = {};           // tangent frames of UV set 2 (Model::ComputeTangents)
    float Binormals2[3][3] = {};
};

struct ModelVertex {
    uint8_t BoneId = 0;
    float Position[3] = {};
};

struct ModelMaterial {
    float Ambient[4] = {};
    float Diffuse[4] = {};
    float Specular[4] = {};
    float Emissive[4] = {};
    float Shininess = 0.0f;
    float Transparency = 0.0f;
    Texture ColourMap;                    // declared first, so the alpha map is destroyed first
    Texture AlphaMap;
    std::string ColourMapName;
    std::string AlphaMapName;
};

class Model {
public:
    Model();
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    virtual bool Load(const std::string& path) = 0;

    // Loads the colour and alpha maps the materials name, from folder (ending in "/"), preset
    // 6, handed to the main thread: off the main thread only.
    void LoadTextures(const std::string& folder);
    void LoadTextures(const std::string& folder, GlWorkBatch& batch);   // marked, not waited for
    void ProcessPendingTextures();        // main thread: serves the material textures

    // The destructor's work: hands live buffers and textures back and frees every record. The
    // model is left empty, and a second call does nothing.
    void Teardown();
    // Marks the release of the buffers and material textures in batch: once the batch's wait
    // returns, destroying the model hands nothing over. The model stays where the GL work walk
    // finds it until then.
    void HandBack(GlWorkBatch& batch);

    // GL buffers (main thread).
    void UploadBuffers();
    void ReleaseBuffers();
    void ProcessGpuState();

    // CPU passes over the triangles.
    void CopyUVSet2(const Model& source);
    void CopyUVSet3(const Model& source);
    void ComputeTangents();               // from UV set 2
    void ComputeTangents2();              // from UV set 1

    // The draw family. A texture argument of -1 stands for the mesh's own colour map.
    void Draw();
    void DrawMultiUV();
    void DrawPositions();
    void DrawTexturedNoNormals();
    void DrawMeshPositions(int mesh);
    void DrawMeshBuffer(int mesh);
    void DrawBuffers();
    void DrawTwoTexCoords();
    void DrawWithTextureByMesh(int32_t texture);
    void DrawWithTexture(int32_t texture);
    void DrawMeshImmediate(int32_t texture, int mesh);
    void DrawMeshVBO(int32_t texture, int mesh);
    void DrawBuffersWithTexture(int32_t texture);
    void DrawMeshesWithParams(int32_t texture, float b, float c, float d, int first, int last);
    void DrawNoTexture();
    void DrawWithAlphaMapUnit1();
    void DrawWithAlphaMapUnit2();
    void DrawMeshesWithParamsImmediate(int32_t texture, float b, float c, float d);

    int32_t MeshCount() const { return static_cast<int32_t>(Meshes.size()); }
    int32_t MaterialCount() const { return static_cast<int32_t>(Materials.size()); }
    int32_t TriangleCount() const { return static_cast<int32_t>(Triangles.size()); }
    int32_t VertexCount() const { return static_cast<int32_t>(Vertices.size()); }

    std::vector<ModelMesh> Meshes;
    std::vector<ModelMaterial> Materials;
    std::vector<ModelTriangle> Triangles;
    std::vector<ModelVertex> Vertices;
    // Buffer data from the vertex cache: one entry per distinct corner; freed after the upload.
    std::vector<float> BufferPositions;   // 3 per buffer vertex
    std::vector<float> BufferNormals;     // 3 per buffer vertex
    std::vector<float> BufferTexCoords;   // 2 per buffer vertex
    int32_t BufferVertexCount = 0;
    uint32_t PositionBuffer = 0;
    uint32_t NormalBuffer = 0;
    uint32_t TexCoordBuffer = 0;
    std::atomic<int32_t> GpuState{0};

private:
    void ForgetBuffers();
};

class MilkshapeModel : public Model {
public:
    MilkshapeModel() = default;
    ~MilkshapeModel() override;
    // Reads path, or, when it does not open, the same path with its first ".sbm" replaced by
    // ".ms3d". False (and an empty model) for a missing or malformed file. Called once, on a
    // new model.
    bool Load(const std::string& path) override;
};

// Each triangle's physic material index becomes the number of the mesh that lists it (a later
// mesh wins).
void SetPhysicMaterialIndices(Model* model);

// The MilkShape 3D layout as the game reads it (version 3 or 4, up to the material block).
enum class MilkshapeResult {
    Ok,
    BadHeader,         // identifier or version
    Short,             // a block runs past the end of the file
    BadVertexIndex,    // a triangle names a vertex that does not exist
    BadTriangleIndex,  // a group names a triangle that does not exist
    BadMaterialIndex,  // a group names a material that does not exist
    BadName,           // a texture name without its terminating zero
};

MilkshapeResult ParseMilkshape(const uint8_t* data, size_t size, Model* model);
const char* MilkshapeResultText(MilkshapeResult result);
// The fallback name: path with its first ".sbm" and everything after it replaced by ".ms3d".
std::string MilkshapeFallbackFile(const std::string& path);

// The writer beside the reader: version 4, every block the reader reads, then the animation
// tail (frame rate, current time, frame count, no joints) so that other tools open the file.
// Group and material names are made from their numbers; vertex reference counts and triangle
// group numbers are derived from the meshes.
std::vector<uint8_t> EncodeMilkshape(const Model& model);
bool WriteMilkshapeFile(const std::string& path, const Model& model);
