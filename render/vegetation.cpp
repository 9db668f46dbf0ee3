/*
 * Draws the track's grass, prepares the tree and water shader programs, and turns a marked-up
 * model into the showroom's tree instances. Grass goes through one program, bound once per frame,
 * and then one indexed draw for each near leaf of the visible list. The tree and water set-ups
 * issue no draw: they load uniforms, which stay with the program object after it is unbound. Menu
 * trees are built in two passes over the model, one to size the arrays and one to fill them, so
 * both passes have to judge a triangle alike.
 */
#include "render/vegetation.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/clock_state.h"
#include "app/frame_snapshot.h"
#include "content/loading_steps.h"
#include "content/track_quadtree.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "render/sky_and_reflections.h"

// BuildMenuTrees allocates these arrays; a group without instances keeps a null pointer and a
// count of 0.
MenuTreeInstance* MenuTreeInstances[kMenuTreeGroups] = {};
int32_t MenuTreeCounts[kMenuTreeGroups] = {};
// An angle in radians, advanced by SetupTreesPass and brought back to at most a full turn.
float TreeWindPhase = 0.0f;

namespace {

constexpr float kGrassHalfWidth = 1.45f;
constexpr float kGrassHalfHeight = 0.725f;
constexpr int kGrassWorldTexture = 2;
constexpr int kGrassUniformSet = 10;
// The first edge decides what a triangle means: up to this length it places a tree, beyond it sets
// the marker for the trees that follow.
constexpr float kInstanceEdge = 1.5f;
constexpr float kHalfPi = 1.5707963f;

bool IsDrawableLeaf(int leaf)
{
    return leaf >= 0 && leaf < kQuadTreeLeafCount;
}

void DrawLeafGrass(const LeafGrassMesh& grass)
{
    // A leaf without a mesh has no vertex array or no indices and is passed over.
    if (grass.VertexArray == 0 || grass.IndexCount <= 0)
        return;
    glBindVertexArray(grass.VertexArray);
    // The null pointer is an offset of 0 into the index buffer recorded in the vertex array, so
    // that buffer has to be part of the vertex array's state.
    glDrawElements(GL_QUADS, grass.IndexCount, GL_UNSIGNED_INT, nullptr);
}

void BindGrassProgram()
{
    // The program has to be current before the uniforms are set, because these calls write to the
    // bound program. Right and up are half extents, the same for every tuft of the frame.
    const GlslProgram& program = ShaderPrograms[ProgramGrass];
    glUseProgramObjectARB(program.Program);
    SetShaderUniforms(kGrassUniformSet);
    const Vector3 right = GrassRightAxis(RenderCameraCentre);
    glUniformMatrix4fvARB(program.Uniforms[UniformMatr], 1, GL_FALSE, ModelViewProjection.m);
    glUniform3fARB(program.Uniforms[UniformRight], right.x, right.y, right.z);
    glUniform3fARB(program.Uniforms[UniformUp], 0.0f, kGrassHalfHeight, 0.0f);
}

float FirstEdgeLength(const Model& model, const ModelTriangle& t)
{
    const float* a = model.Vertices[t.VertexIndices[0]].Position;
    const float* b = model.Vertices[t.VertexIndices[1]].Position;
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

// Checks the triangle index and its three vertex indices before anything is dereferenced. Both
// passes skip a triangle that fails, which keeps their counts equal.
bool TriangleReadable(const Model& model, int32_t triangle)
{
    if (triangle < 0 || triangle >= model.TriangleCount())
        return false;
    for (int32_t v : model.Triangles[triangle].VertexIndices)
        if (v < 0 || v >= static_cast<int32_t>(model.Vertices.size()))
            return false;
    return true;
}

int ReadGroups(const Model& model)
{
    return std::min(model.MeshCount(), kMenuTreeGroups);
}

void CountInstances(const Model& model)
{
    // This condition must stay the exact complement of the skips in FillInstances; if the filling
    // accepted more triangles than were counted here, it would write past the array.
    for (int g = 0; g < ReadGroups(model); ++g)
        for (int32_t t : model.Meshes[g].TriangleList)
            if (TriangleReadable(model, t) && FirstEdgeLength(model, model.Triangles[t]) <= kInstanceEdge)
                ++MenuTreeCounts[g];
}

void FillInstances(const Model& model)
{
    // The marker lives outside both loops, so it carries from one group into the next. Trees
    // listed before the first marker get a zero position and size.
    float marker[3] = {}, markerSize = 0.0f;
    for (int g = 0; g < ReadGroups(model); ++g)
        for (int32_t t : model.Meshes[g].TriangleList) {
            if (!TriangleReadable(model, t))
                continue;
            const ModelTriangle& triangle = model.Triangles[t];
            const float edge = FirstEdgeLength(model, triangle);
            // A marker triangle gives its third vertex as the position and its first edge as the
            // size. List order matters: it applies to the instances after it until another marker
            // comes.
            if (edge > kInstanceEdge) {
                std::copy_n(model.Vertices[triangle.VertexIndices[2]].Position, 3, marker);
                markerSize = edge;
                continue;
            }
            // The count doubles as the write index. It starts at 0 and ends at the number
            // CountInstances found.
            MenuTreeInstance& tree = MenuTreeInstances[g][MenuTreeCounts[g]++];
            for (int axis = 0; axis < 3; ++axis) {
                // The tree stands at the triangle's centroid: x values of 0, 3 and 6 give 3.
                float sum = 0.0f;
                for (int32_t v : triangle.VertexIndices)
                    sum += model.Vertices[v].Position[axis];
                tree.Position[axis] = sum / 3.0f;
                tree.Marker[axis] = marker[axis];
            }
            // Eight sizes in steps of 0.05, from 0.65 to 1.00.
            tree.Scale = static_cast<float>(std::rand() % 8) * 0.05f + 0.65f;
            tree.MarkerSize = markerSize;
        }
}

} // namespace

Vector3 GrassRightAxis(const Vector3& viewDirection)
{
    Vector3 right;
    ComputeCrossProduct(right, Vector3(0.0f, 1.0f, 0.0f), viewDirection);
    right.Normalize();
    // Written as a negated comparison so that a NaN length, as normalising a zero vector can give,
    // also ends in the zero result. Otherwise the length is 1 and a direction of (0, 0, 1) gives
    // (1.45, 0, 0).
    if (!(right.Length() > 0.5f))
        return Vector3(0.0f, 0.0f, 0.0f);
    return right * kGrassHalfWidth;
}

bool GrassLeafNear(int32_t squaredDistance)
{
    // Both sides are squared, so no root is needed: 40000 stands for 200 units, and a leaf at
    // exactly 200 is left out.
    return squaredDistance < kGrassDrawDistance;
}

void DrawGrass()
{
    // Grass samples unit 0 alone. Unit 0 is made active again before the bind, since binds and
    // enables act on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, WorldTextures[kGrassWorldTexture].GlName);
    BindGrassProgram();
    if (TrackQuadTree && TrackLeaves) {
        const int count = std::clamp(VisibleLeaves.Count, 0, kQuadTreeLeafCount);
        for (int i = 0; i < count; ++i) {
            const int leaf = VisibleLeaves.Leaves[i];
            // The index test comes first because the distance lookup uses the same leaf number.
            if (IsDrawableLeaf(leaf) && GrassLeafNear(RenderLeafDistances[leaf]))
                DrawLeafGrass(TrackLeaves[leaf].Grass);
        }
            glBindVertexArray(0);
    }
    glUseProgramObjectARB(0);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

void SetupTreesPass()
{
    const double frame = RenderFrameTime;
    // The speed varies with the phase itself: 0.01 plus up to 0.007 per time unit, and 0.0065 more
    // in the half turn between 90 and 270 degrees. At a phase of pi that makes about 0.0154 +
    // 0.0065 = 0.0219.
    TreeWindPhase = static_cast<float>(TreeWindPhase + (std::sin(0.28 * TreeWindPhase) * 0.007 + 0.01) * frame);
    if (TreeWindPhase > kHalfPi && TreeWindPhase < 3.0f * kHalfPi)
        TreeWindPhase = static_cast<float>(TreeWindPhase + 0.0065 * frame);
    // A loop and not a single subtraction, so a long frame that adds several turns still ends
    // within one.
    while (TreeWindPhase > 4.0f * kHalfPi)
        TreeWindPhase -= 4.0f * kHalfPi;
    const GlslProgram& program = ShaderPrograms[ProgramTrees];
    glUseProgramObjectARB(program.Program);
    SetShaderUniforms(12);
    glUniformMatrix4fvARB(program.Uniforms[UniformMatr], 1, GL_FALSE, ModelViewProjection.m);
    glBindTexture(GL_TEXTURE_2D, WorldTextures[3].GlName);
    glColor4f(1, 1, 1, 1);
    glUseProgramObjectARB(0);
}

Matrix4 WaterMirrorTextureMatrix(const Matrix4& mirrorModelView, const Matrix4& mirrorProjection)
{
    Matrix4 toTexture;
    // Maps clip space to texture space: x = -w becomes 0 and x = w becomes 1 after the division by
    // w. Elements 12 and 13 are the translation of a column-major matrix; depth is left unscaled.
    toTexture.SetScale(Vector3(0.5f, 0.5f, 1.0f));
    toTexture.m[12] = 0.5f;
    toTexture.m[13] = 0.5f;
    // Applied from right to left: model-view, projection, then the move to texture space.
    return toTexture * mirrorProjection * mirrorModelView;
}

void SetupWaterPass()
{
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, 0);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, RenderTargetTextures[9]);
    // Each texture unit has its own texture matrix, so this load reaches unit 1, active here. The
    // mode returns to model-view at once for the code that follows.
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(WaterMirrorTextureMatrix(MirrorMatrices[0], MirrorMatrices[1]).m);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glUseProgramObjectARB(ShaderPrograms[ProgramWater].Program);
    SetShaderUniforms(13);
    glUseProgramObjectARB(0);

    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_2D);
    // Unit 1 has to be active again for the identity to replace the mirror matrix; left in place,
    // it would transform the coordinates of later fixed-function draws on that unit.
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

void BuildMenuTrees()
{
    std::fill(std::begin(MenuTreeInstances), std::end(MenuTreeInstances), nullptr);
    std::fill(std::begin(MenuTreeCounts), std::end(MenuTreeCounts), 0);
    if (!MenuTreesModel)
        return;
    CountInstances(*MenuTreesModel);
    for (int g = 0; g < kMenuTreeGroups; ++g) {
        if (MenuTreeCounts[g] > 0)
            MenuTreeInstances[g] = new MenuTreeInstance[MenuTreeCounts[g]];
        // Back to 0 once the array has its size, because FillInstances counts up again while it
        // writes.
        MenuTreeCounts[g] = 0;
    }
    FillInstances(*MenuTreesModel);
}
