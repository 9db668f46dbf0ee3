/*
 * Renders the scene's depth as seen from the light into one square texture and sets up the texture
 * matrix that looks points up in it. Both render functions run between BeginShadowPass, which
 * binds the target and loads the light's matrices, and EndShadowPass, which restores the GL state
 * and the screen's projection. The race pass draws track, flags and cars; the garage pass draws
 * only car 0 with its separate parts. LoadShadowTextureMatrix must use the same LightProjection
 * and LightView as the pass that filled the map, or shadows slide off their casters.
 */
#include "render/shadow_maps.h"

#include <GL/glew.h>
#include <algorithm>

#include "app/frame_snapshot.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/track_quadtree.h"
#include "input/driving_controls.h"
#include "race/clipping_points.h"
#include "race/physics_math.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/car_wheels.h"
#include "render/garage_scene.h"
#include "render/projection.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"

// Maps clip coordinates from -1..1 to the 0..1 range of a texture and its depths: 0.5 * -1 + 0.5 =
// 0 and 0.5 * 1 + 0.5 = 1.
const Matrix4 ShadowBiasMatrix(0.5f, 0.0f, 0.0f, 0.5f,
                               0.0f, 0.5f, 0.0f, 0.5f,
                               0.0f, 0.0f, 0.5f, 0.5f,
                               0.0f, 0.0f, 0.0f, 1.0f);

namespace {

constexpr int kShadowModelPiece = 2;
// Lies inside the body-part range 4..9, so the garage loop has to skip it by hand.
constexpr int kExhaustPart = 5;
constexpr int kFirstBodyPart = 4;
constexpr int kLastBodyPart = 9;

void BindShadowTarget()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ShadowFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, ShadowDepthTextures, 0);
    // The target has depth but no colour attachment; without these two calls the framebuffer would
    // count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

void BeginShadowPass()
{
    BindShadowTarget();
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(LightProjection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(LightView.m);
    glShadeModel(GL_FLAT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Pushes stored depths away from the light, more on steep slopes, so that a lit surface does
    // not shadow itself.
    glPolygonOffset(4.0f, 1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
}

void LoadIdentityMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The flag settles which matrices remain: with true, those SetupProjection loads stay in force;
// with false, identity matrices replace them at the end.
void EndShadowPass(bool identitiesBeforeProjection)
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (identitiesBeforeProjection)
        LoadIdentityMatrices();
    ViewDistance = 15000.0f;
    SetupProjection(ScreenWidth, ScreenHeight);
    if (!identitiesBeforeProjection)
        LoadIdentityMatrices();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glFlush();
}

int ShadowLevelOf(int level)
{
    return std::clamp(level, 0, kCarDetailLevels - 1);
}

bool IsShadowLeaf(int leaf)
{
    return leaf >= 0 && leaf < kQuadTreeLeafCount;
}

// Goes material by material so that each texture is bound once for all leaves. The index m serves
// both the material list and a leaf's mesh list, so the two must keep the same order; a leaf with
// a shorter list is passed over.
void DrawTrackShadowCasters()
{
    if (!TrackQuadTree || !TrackModel || !TrackLeaves)
        return;
    const std::vector<TrackMaterial>& materials = TrackModel->Layers[TrackLayerShadows].Materials;
    const int leafCount = std::clamp(ShadowLeaves.Count, 0, kQuadTreeLeafCount);
    for (size_t m = 0; m < materials.size(); ++m) {
        if (materials[m].Diffuse.GlName != 0)
            glBindTexture(GL_TEXTURE_2D, materials[m].Diffuse.GlName);
        for (int i = 0; i < leafCount; ++i) {
            if (!IsShadowLeaf(ShadowLeaves.Leaves[i]))
                continue;
            const std::vector<TrackMesh>& meshes = TrackLeaves[ShadowLeaves.Leaves[i]].LayerMeshes[TrackLayerShadows];
            if (m >= meshes.size() || meshes[m].VertexArray == 0)
                continue;
            glBindVertexArray(meshes[m].VertexArray);
            glDrawElements(GL_TRIANGLES, meshes[m].IndexCount, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
    }
}

float DistanceToEye(const PxVec3& p)
{
    return (ToVector3(p) - RenderCameraEye).Length();
}

void DrawExhaustMesh(Model& exhaust, int mesh, const Matrix4& placement)
{
    glPushMatrix();
    glMultMatrixf(placement.m);
    exhaust.DrawMeshBuffer(mesh);
    glPopMatrix();
}

// The outlets share one model: each picks its own mesh group and gets a placement worked out from
// that of the exhaust part.
void DrawGarageExhaustShadow(const CSampleCar& car, Model* exhaust)
{
    if (!exhaust || !car.Record)
        return;
    const ExhaustOutlets outlets = ExhaustLayoutOutlets(car.Record->ExhaustLayout);
    for (int i = 0; i < outlets.Count; ++i)
        DrawExhaustMesh(*exhaust, outlets.Outlets[i].Group,
                        ExhaustOutletPlacement(car.PartPlacements[kExhaustPart], outlets.Outlets[i]));
}

} // namespace

// Cars other than car 0 cast from one level coarser than they are drawn at, and from the coarsest
// beyond kCarShadowCoarseRange. Before the cap, detail 1 becomes level 2 and keeps its wheels,
// while detail 2 becomes level 3 and loses them. Level -1 means no shadow.
CarShadowChoice ChooseCarShadow(int car, int carLod, float distance)
{
    // Written as a negated comparison so that a NaN distance is rejected too.
    if (!(distance < kCarShadowRange) || carLod < 0)
        return {-1, false};
    int level = carLod;
    if (car != 0)
        level += 1;
    if (car != 0 && distance > kCarShadowCoarseRange)
        level = kCarDetailLevels - 1;
    level = std::min(level, kCarDetailLevels - 1);
    return {level, level <= 2};
}

void DrawCarsToShadowMap()
{
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int i = 0; i < racers; ++i) {
        const CSampleCar& car = Cars[i];
        const CarShadowChoice choice = ChooseCarShadow(i, CarLod[i], DistanceToEye(car.RenderPose.p));
        if (choice.Level < 0)
            continue;
        // This global keeps the last chosen level after the loop, and RenderShadowMapGarageCar
        // reads the same one.
        CarModelLod = choice.Level;
        Model* shadow = CarModels[i][choice.Level][kShadowModelPiece];
        if (!shadow || IsCockpitViewCar(i))
            continue;
        glPushMatrix();
        glMultMatrixf(PoseMatrix(car.RenderPose).m);
        shadow->DrawBuffers();
        // Drawn before the pop, so the wheels inherit the car's pose.
        if (choice.Wheels)
            DrawCarWheels(i, true);
        glPopMatrix();
    }
}

void RenderShadowMapWorld()
{
    BeginShadowPass();
    glDisable(GL_CULL_FACE);
    glUseProgramObjectARB(ShaderPrograms[ProgramShadows].Program);
    SetShaderUniforms(11);
    glActiveTexture(GL_TEXTURE0);
    DrawTrackShadowCasters();
    // Only the track casters use the shadow program and go without culling; flags and cars start
    // with no program bound and culling on.
    glUseProgramObjectARB(0);
    glEnable(GL_CULL_FACE);
    DrawClippingPointFlags();
    DrawCarsToShadowMap();
    EndShadowPass(true);
}

void RenderShadowMapGarageCar()
{
    BeginShadowPass();
    glEnable(GL_CULL_FACE);
    const CSampleCar& car = Cars[0];
    // Needs no push: BeginShadowPass leaves the modelview matrix current, and EndShadowPass(false)
    // finishes with identity matrices.
    glMultMatrixf(PoseMatrix(car.Pose).m);
    if (!IsEmptyCarSlot(ActiveCar)) {
        const int level = ShadowLevelOf(CarModelLod);
        if (Model* shadow = CarModels[0][level][kShadowModelPiece])
            shadow->DrawBuffers();
        for (int part = kFirstBodyPart; part <= kLastBodyPart; ++part) {
            Model* model = CarPartModels[0][level][part];
            if (part == kExhaustPart || !model)
                continue;
            glPushMatrix();
            glMultMatrixf(car.PartPlacements[part].m);
            model->DrawBuffers();
            glPopMatrix();
        }
        DrawGarageExhaustShadow(car, CarPartModels[0][level][kExhaustPart]);
        DrawCarWheels(0, true);
    }
    EndShadowPass(false);
}

// Fills the map with the farthest depth, 1.0, so a lookup finds nothing nearer to the light and no
// point is in shadow.
void ClearShadowMap()
{
    BindShadowTarget();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The matrix multiplied last acts first: a coordinate passes through CameraInverseRotation, the
// light's view and projection, then the bias to 0..1. Unit 0 and the modelview matrix are current
// again on return.
void LoadShadowTextureMatrix(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, ShadowDepthTextures);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(ShadowBiasMatrix.m);
    glMultMatrixf(LightProjection.m);
    glMultMatrixf(LightView.m);
    glMultMatrixf(CameraInverseRotation.m);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}
