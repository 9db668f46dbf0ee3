// The draw family of Model. Immediate-mode members send, per triangle of a mesh's list and per
// corner 0, 1, 2, the attributes they name and then the corner's position; they serve the
// sky dome, the cube-map faces and the menu scene. Buffered members bind a mesh's full or
// position-only vertex array and draw its indices; cars, wheels and flags go through them.
#include <GL/glew.h>
#include <algorithm>

#include "content/model.h"
#include "render/shader_programs.h"

namespace {

// Turns a caller's mesh number into a mesh, or null when it is out of range, so the single-mesh
// draws skip a bad number without touching GL.
const ModelMesh* MeshAt(const Model& model, int mesh)
{
    if (mesh < 0 || mesh >= model.MeshCount())
        return nullptr;
    return &model.Meshes[mesh];
}

// Null means the mesh has no usable material; callers must test for it before reading a map.
const ModelMaterial* MaterialOf(const Model& model, const ModelMesh& mesh)
{
    if (mesh.MaterialIndex < 0 || mesh.MaterialIndex >= model.MaterialCount())
        return nullptr;
    return &model.Materials[mesh.MaterialIndex];
}

// The material's colour map on the active unit; nothing for a mesh without a material.
void BindColourMap(const Model& model, const ModelMesh& mesh)
{
    if (const ModelMaterial* material = MaterialOf(model, mesh))
        glBindTexture(GL_TEXTURE_2D, material->ColourMap.GlName);
}

// Leaves unit 0 active, which the later glTexCoord calls and texture binds rely on.
void UseUnit0WithTexture(int32_t texture)
{
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
}

// -1 stands for the mesh's own colour map; a mesh without a material binds the argument
// itself, and a colour map that was never uploaded binds nothing.
void BindChosenTexture(const Model& model, const ModelMesh& mesh, int32_t texture)
{
    const ModelMaterial* material = MaterialOf(model, mesh);
    if (material && texture == -1) {
        if (material->ColourMap.GlName != 0)
            UseUnit0WithTexture(static_cast<int32_t>(material->ColourMap.GlName));
        return;
    }
    UseUnit0WithTexture(texture);
}

// A negative uniform location means there is nothing to set. glUniform1f acts on the program in
// use, so the caller must have bound the right one beforehand.
void SetEmissive(float value)
{
    if (EmissiveUniform >= 0)
        glUniform1f(EmissiveUniform, value);
}

// Meshes 1 to 4 carry the lamps: 0 before mesh 1, then b, c and d before meshes 2, 3 and 4.
void SetEmissiveBeforeMesh(int mesh, float b, float c, float d)
{
    switch (mesh) {
    case 1: SetEmissive(0.0f); break;
    case 2: SetEmissive(b); break;
    case 3: SetEmissive(c); break;
    case 4: SetEmissive(d); break;
    default: break;
    }
}

// The null pointer is an offset of 0 into the index buffer recorded in the vertex array. The array
// stays bound afterwards, so the caller has to unbind it.
void DrawElementsOf(const ModelMesh& mesh, GLuint vertexArray)
{
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.VertexIndexCount, GL_UNSIGNED_INT, nullptr);
}

// A vertex array name of 0 means the mesh has not been uploaded or has been released.
bool Drawable(GLuint vertexArray, const ModelMesh& mesh)
{
    return vertexArray != 0 && mesh.VertexIndexCount > 0;
}

void DrawBuffered(const ModelMesh& mesh, GLuint vertexArray)
{
    if (!Drawable(vertexArray, mesh))
        return;
    DrawElementsOf(mesh, vertexArray);
    glBindVertexArray(0);
}

// glVertex3fv emits the vertex with whatever attributes are current, so the position has to come
// last. The three texture-coordinate sets go to units 0, 1 and 2 in that order.
void SendMultiUvCorner(const Model& model, const ModelTriangle& triangle, int corner)
{
    glMultiTexCoord2fv(GL_TEXTURE0, triangle.Uv1[corner]);
    glMultiTexCoord2fv(GL_TEXTURE1, triangle.Uv2[corner]);
    glMultiTexCoord2fv(GL_TEXTURE2, triangle.Uv3[corner]);
    glNormal3fv(triangle.Normals[corner]);
    glVertex3fv(model.Vertices[triangle.VertexIndices[corner]].Position);
}

// Unit 1 receives the untransformed model position as a three-part texture coordinate, while unit
// 0 gets the ordinary Uv1.
void SendTwoTexCoordCorner(const Model& model, const ModelTriangle& triangle, int corner)
{
    const float* position = model.Vertices[triangle.VertexIndices[corner]].Position;
    glNormal3fv(triangle.Normals[corner]);
    glMultiTexCoord3fv(GL_TEXTURE1, position);
    glMultiTexCoord2fv(GL_TEXTURE0, triangle.Uv1[corner]);
    glVertex3fv(position);
}

// Must run between glBegin and glEnd. Send is called three times per listed triangle, so a list of
// 10 triangles yields 30 vertices.
template <typename SendCorner>
void SendMesh(const Model& model, const ModelMesh& mesh, SendCorner send)
{
    for (int32_t t : mesh.TriangleList)
        for (int corner = 0; corner < 3; ++corner)
            send(model, model.Triangles[t], corner);
}

// The flags leave out attributes the caller does not need; GL then keeps using the last value set
// for them. The caller supplies glBegin and glEnd.
void DrawMeshCorners(const Model& model, const ModelMesh& mesh, bool normals, bool uv1)
{
    for (int32_t t : mesh.TriangleList) {
        const ModelTriangle& triangle = model.Triangles[t];
        for (int corner = 0; corner < 3; ++corner) {
            if (normals)
                glNormal3fv(triangle.Normals[corner]);
            if (uv1)
                glTexCoord2fv(triangle.Uv1[corner]);
            glVertex3fv(model.Vertices[triangle.VertexIndices[corner]].Position);
        }
    }
}

void DrawWithAlphaMapOnUnit(Model& model, GLenum alphaUnit)
{
    for (const ModelMesh& mesh : model.Meshes) {
        const ModelMaterial* material = MaterialOf(model, mesh);
        // Both maps are needed before either is bound. A mesh lacking one is still drawn, with the
        // bindings left by the mesh before it or by the caller.
        if (material && material->ColourMap.GlName != 0 && material->AlphaMap.GlName != 0) {
            glActiveTexture(alphaUnit);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, material->AlphaMap.GlName);
            // The colour map goes second so that unit 0 is the active one when the corners are
            // sent.
            glActiveTexture(GL_TEXTURE0);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, material->ColourMap.GlName);
        }
        glBegin(GL_TRIANGLES);
        DrawMeshCorners(model, mesh, true, true);
        glEnd();
    }
    // Texturing is switched off on the alpha unit so later draws do not sample it, and unit 0 is
    // left active and enabled.
    glActiveTexture(alphaUnit);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

} // namespace

void Model::Draw()
{
    for (const ModelMesh& mesh : Meshes) {
        BindColourMap(*this, mesh);
        // Each mesh has its own glBegin pair because a texture cannot be bound between glBegin and
        // glEnd.
        glBegin(GL_TRIANGLES);
        DrawMeshCorners(*this, mesh, true, true);
        glEnd();
    }
}

void Model::DrawMultiUV()
{
    for (const ModelMesh& mesh : Meshes) {
        const ModelMaterial* material = MaterialOf(*this, mesh);
        // The alpha map sits on unit 5, clear of units 0 to 2, which carry the three coordinate
        // sets. Unit 5 remains enabled after the draw.
        glActiveTexture(GL_TEXTURE5);
        glEnable(GL_TEXTURE_2D);
        if (material)
            glBindTexture(GL_TEXTURE_2D, material->AlphaMap.GlName);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        if (material)
            glBindTexture(GL_TEXTURE_2D, material->ColourMap.GlName);
        glBegin(GL_TRIANGLES);
        SendMesh(*this, mesh, SendMultiUvCorner);
        glEnd();
    }
}

void Model::DrawPositions()
{
    // With no texture change between meshes, a single glBegin pair covers the whole model.
    glBegin(GL_TRIANGLES);
    for (const ModelMesh& mesh : Meshes)
        DrawMeshCorners(*this, mesh, false, false);
    glEnd();
}

void Model::DrawTexturedNoNormals()
{
    for (const ModelMesh& mesh : Meshes) {
        BindColourMap(*this, mesh);
        glBegin(GL_TRIANGLES);
        DrawMeshCorners(*this, mesh, false, true);
        glEnd();
    }
}

void Model::DrawMeshPositions(int mesh)
{
    const ModelMesh* chosen = MeshAt(*this, mesh);
    if (!chosen)
        return;
    glBegin(GL_TRIANGLES);
    DrawMeshCorners(*this, *chosen, false, false);
    glEnd();
}

// Uses the position-only array, so no normals or texture coordinates reach the shader. An invalid
// number or a mesh not uploaded draws nothing.
void Model::DrawMeshBuffer(int mesh)
{
    if (const ModelMesh* chosen = MeshAt(*this, mesh))
        DrawBuffered(*chosen, chosen->PositionVertexArray);
}

void Model::DrawBuffers()
{
    for (const ModelMesh& mesh : Meshes)
        DrawBuffered(mesh, mesh.PositionVertexArray);
}

void Model::DrawTwoTexCoords()
{
    for (const ModelMesh& mesh : Meshes) {
        BindColourMap(*this, mesh);
        glBegin(GL_TRIANGLES);
        SendMesh(*this, mesh, SendTwoTexCoordCorner);
        glEnd();
    }
}

// Binds on whichever unit is active and does not enable texturing, unlike DrawWithTexture, so the
// caller must set up both.
void Model::DrawWithTextureByMesh(int32_t texture)
{
    for (const ModelMesh& mesh : Meshes) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBegin(GL_TRIANGLES);
        DrawMeshCorners(*this, mesh, true, true);
        glEnd();
    }
}

void Model::DrawWithTexture(int32_t texture)
{
    UseUnit0WithTexture(texture);
    glBegin(GL_TRIANGLES);
    for (const ModelMesh& mesh : Meshes)
        DrawMeshCorners(*this, mesh, true, true);
    glEnd();
}

// The mesh number is checked before the texture is chosen, so an invalid one leaves the GL
// bindings unchanged.
void Model::DrawMeshImmediate(int32_t texture, int mesh)
{
    const ModelMesh* chosen = MeshAt(*this, mesh);
    if (!chosen)
        return;
    BindChosenTexture(*this, *chosen, texture);
    glBegin(GL_TRIANGLES);
    DrawMeshCorners(*this, *chosen, true, true);
    glEnd();
}

// The buffered counterpart of DrawMeshImmediate, with the same texture choice. The texture is
// bound even if the mesh then proves not drawable.
void Model::DrawMeshVBO(int32_t texture, int mesh)
{
    const ModelMesh* chosen = MeshAt(*this, mesh);
    if (!chosen)
        return;
    BindChosenTexture(*this, *chosen, texture);
    DrawBuffered(*chosen, chosen->FullVertexArray);
}

void Model::DrawBuffersWithTexture(int32_t texture)
{
    UseUnit0WithTexture(texture);
    // The vertex array is unbound once after the loop instead of after each mesh, since the next
    // mesh replaces it anyway.
    for (const ModelMesh& mesh : Meshes)
        if (Drawable(mesh.FullVertexArray, mesh))
            DrawElementsOf(mesh, mesh.FullVertexArray);
    glBindVertexArray(0);
}

void Model::DrawMeshesWithParams(int32_t texture, float b, float c, float d, int first, int last)
{
    UseUnit0WithTexture(texture);
    // Last is inclusive and both ends are clamped: with 5 meshes, first -1 and last 9 draw meshes
    // 0 to 4. If first exceeds last, no mesh is drawn.
    const int end = std::min(last, MeshCount() - 1);
    for (int m = std::max(first, 0); m <= end; ++m) {
        // Mesh 0 is drawn with the emissive value the caller left, and meshes from 5 on keep the
        // value set before mesh 4.
        SetEmissiveBeforeMesh(m, b, c, d);
        DrawBuffered(Meshes[m], Meshes[m].FullVertexArray);
    }
    // Resets the uniform so that the last lamp's glow does not carry over to the next object drawn
    // with this program.
    SetEmissive(0.0f);
}

// Sends normals and Uv1 but binds nothing, so the caller's texture and shader decide how the
// coordinates are used.
void Model::DrawNoTexture()
{
    for (const ModelMesh& mesh : Meshes) {
        glBegin(GL_TRIANGLES);
        DrawMeshCorners(*this, mesh, true, true);
        glEnd();
    }
}

void Model::DrawWithAlphaMapUnit1()
{
    DrawWithAlphaMapOnUnit(*this, GL_TEXTURE1);
}

void Model::DrawWithAlphaMapUnit2()
{
    DrawWithAlphaMapOnUnit(*this, GL_TEXTURE2);
}

// Same lamp steps as DrawMeshesWithParams, but over the whole model and from the triangle records,
// so it works without uploaded buffers.
void Model::DrawMeshesWithParamsImmediate(int32_t texture, float b, float c, float d)
{
    UseUnit0WithTexture(texture);
    for (int m = 0; m < MeshCount(); ++m) {
        SetEmissiveBeforeMesh(m, b, c, d);
        // The emissive value is set before glBegin because glUniform1f is not allowed between
        // glBegin and glEnd.
        glBegin(GL_TRIANGLES);
        DrawMeshCorners(*this, Meshes[m], true, true);
        glEnd();
    }
    SetEmissive(0.0f);
}
