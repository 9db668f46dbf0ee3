// A model's GL buffers: three shared vertex buffers (positions, normals, texture coordinates),
// one index buffer per mesh and two vertex-array objects per mesh (every attribute; positions
// only, for depth passes). Made and deleted on the main thread. Also the two CPU passes over
// the triangle records that the loaders run.
#include <GL/glew.h>

#include "app/gl_hand_off.h"
#include "content/gl_objects.h"
#include "content/model.h"

namespace {

// The destination set is passed as a pointer to member, so one loop serves both Uv2 and Uv3, while
// the values come from the source's Uv1 in either case. Triangles are matched by index alone:
// triangle 7 here takes the corners of triangle 7 there.
template <typename Array>
void CopyCornerUvs(Model* model, const Model& source, Array ModelTriangle::*target)
{
    for (const ModelMesh& mesh : model->Meshes)
        for (int32_t t : mesh.TriangleList) {
            // The sibling shares the triangle order; one with fewer triangles gives nothing.
            if (t < 0 || t >= source.TriangleCount())
                continue;
            ModelTriangle& triangle = model->Triangles[t];
            const ModelTriangle& from = source.Triangles[t];
            for (int corner = 0; corner < 3; ++corner) {
                (triangle.*target)[corner][0] = from.Uv1[corner][0];
                (triangle.*target)[corner][1] = from.Uv1[corner][1];
            }
        }
}

} // namespace

void Model::UploadBuffers()
{
    if (!OnGlThread())
        return;
    // n counts vertices, not floats: 100 vertices make 1200 bytes of positions, 1200 of normals
    // and 800 of texture coordinates.
    const size_t n = static_cast<size_t>(BufferVertexCount);
    if (n > 0) {
        PositionBuffer = MakeGlBuffer(GL_ARRAY_BUFFER, n * 12, BufferPositions.data());
        NormalBuffer = MakeGlBuffer(GL_ARRAY_BUFFER, n * 12, BufferNormals.data());
        TexCoordBuffer = MakeGlBuffer(GL_ARRAY_BUFFER, n * 8, BufferTexCoords.data());
        for (ModelMesh& mesh : Meshes) {
            // The indices are stored as int32_t but drawn as GL_UNSIGNED_INT, so both must have
            // the same size.
            static_assert(sizeof(mesh.VertexIndices[0]) == sizeof(GLuint));
            mesh.IndexBuffer = MakeGlBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.VertexIndices.size() * 4,
                                          mesh.VertexIndices.data());
        }
        // Swapping with an empty vector gives the memory back, which clear() need not do. The data
        // then lives only in GL, so another upload needs the arrays filled again.
        std::vector<float>().swap(BufferPositions);
        std::vector<float>().swap(BufferNormals);
        std::vector<float>().swap(BufferTexCoords);
        for (ModelMesh& mesh : Meshes)
            std::vector<int32_t>().swap(mesh.VertexIndices);
    }
    for (ModelMesh& mesh : Meshes) {
        // The vertex arrays are built from the buffer names, so they come after the buffers.
        mesh.FullVertexArray = MakeClientArrayVertexArray(PositionBuffer, NormalBuffer, &TexCoordBuffer, 1, mesh.IndexBuffer);
        mesh.PositionVertexArray = MakeClientArrayVertexArray(PositionBuffer, 0, nullptr, 0, mesh.IndexBuffer);
    }
    // Stored last with release order, so a thread that loads this state with acquire also sees the
    // finished names.
    GpuState.store(GpuUploaded, std::memory_order_release);
    FinishGlWork();
}

void Model::ReleaseBuffers()
{
    if (!OnGlThread())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    DeleteGlBuffer(&PositionBuffer);
    DeleteGlBuffer(&NormalBuffer);
    DeleteGlBuffer(&TexCoordBuffer);
    for (ModelMesh& mesh : Meshes) {
        DeleteGlBuffer(&mesh.IndexBuffer);
        DeleteGlVertexArray(&mesh.FullVertexArray);
        DeleteGlVertexArray(&mesh.PositionVertexArray);
    }
    GpuState.store(GpuEmpty, std::memory_order_release);
    FinishGlWork();
}

// The state is read once and selects at most one job; an empty or already uploaded model is left
// alone.
void Model::ProcessGpuState()
{
    const int32_t state = GpuState.load(std::memory_order_acquire);
    if (state == GpuUploadPending)
        UploadBuffers();
    else if (state == GpuReleasePending)
        ReleaseBuffers();
}

void Model::CopyUVSet2(const Model& source)
{
    CopyCornerUvs(this, source, &ModelTriangle::Uv2);
}

void Model::CopyUVSet3(const Model& source)
{
    CopyCornerUvs(this, source, &ModelTriangle::Uv3);
}

// The mesh's position in Meshes becomes the index. The triangle lists must be filled first, and a
// triangle listed by two meshes keeps the later one's number.
void SetPhysicMaterialIndices(Model* model)
{
    for (size_t m = 0; m < model->Meshes.size(); ++m)
        for (int32_t t : model->Meshes[m].TriangleList)
            model->Triangles[t].PhysicMaterialIndex = static_cast<int32_t>(m);
}
