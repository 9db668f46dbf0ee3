// Prints, under the GL in use at 1280 x 720, the time of the sun's depth pass over track 0 and
// its cars at shadow maps of 1024 and 2048, and of both car passes with 1 and 5 cars, each
// beside the same triangles drawn once plainly (no pass set-up, no program), in milliseconds
// and as a ratio. Run it from the folder that holds base/ (the build's run folder).
#include <GL/glew.h>
#include <GL/glu.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/frame_snapshot.h"
#include "app/gl_work_service.h"
#include "bench/bench_content.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/track_loading.h"
#include "content/track_points.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "race/physics_math.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/bitmap_fonts.h"
#include "render/car_drawing.h"
#include "render/car_wheels.h"
#include "render/noise_textures.h"
#include "render/pass_views.h"
#include "render/projection.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "render/scene_lighting.h"
#include "render/shadow_maps.h"
#include "screens/screen_driver.h"

namespace {

// The test window, the renderer's screen size and the camera's projection all take their size from
// here, so the three stay in step.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRepeats = 20;
// main fills these before LoadContent, because the worker hands each record to LoadCar and
// PlaceScene lines the cars up from them.
CarRecord Records[kMaxRacers];

void LoadContent()
{
    TrackLeaves = new QuadTreeList[kQuadTreeLeafCount];
    TrackModel = new QuadTreeModel;
    TrackQuadTree = new QuadTree(0, 0, 0, kTrackHalfSize);
    RunOnWorker([] {
        LoadTrack(TrackQuadTree, kQuadTreeDepth, TrackLeaves, TrackModel, 0);
        // The flag is up just for the leaf uploads, and drops again before the cars load.
        GlNodeWorkActive.store(1);
        for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf)
            TrackLeaves[leaf].UploadBuffers();
        GlNodeWorkActive.store(0);
        for (int i = 0; i < kMaxRacers; ++i)
            LoadCar(i, Records[i]);
    });
}

// The cars one behind another from track 0's first start slot, the camera chasing car 0.
void PlaceScene()
{
    const Vector3 forward = LineUpCarsAtTheFirstStart(Records);
    const TrackPoint& slot = SpawnPoints[0];
    for (CSampleCar& car : Cars)
        car.RenderLimiterLevel = 1.0f;
    // The eye sits 9 units behind the start slot and 4.5 above it, looking at a point 12 units
    // ahead. With the slot at the origin and forward (0, 0, 1), the eye is (0, 4.5, -9) and the
    // centre (0, 0, 12).
    CameraEye = slot.Position - forward * 9.0f + Vector3(0.0f, 4.5f, 0.0f);
    CameraCentre = slot.Position + forward * 12.0f;
    CameraUp = Vector3(0, 1, 0);
    RenderCameraEye = CameraEye;
    CurrentScreen = ScreenRace;
    CurrentSession.LightPreset = 0;
    SetSceneLighting();
    SetupPassView(SunPass);
    // DrawShadowTrianglesPlainly loads these two matrices. PlaceScene runs once, so both shadow
    // map sizes are timed with the same light view.
    LightProjection = StepLightProjection;
    LightView = StepLightView;
    // The list is emptied first so that the count printed by main and the plain draw cover this
    // collection alone.
    ShadowLeaves.Count = 0;
    TrackQuadTree->CollectShadowLeaves(FrustumPlanes, &ShadowLeaves);
}

void StartRenderer(int shadowMapSize)
{
    // A nonzero RaceFbo means an earlier call has set the renderer up, so its targets, font lists
    // and noise texture are released before InitRenderer makes new ones. main's first call skips
    // this.
    if (RaceFbo != 0) {
        DeleteRenderTargets();
        DeleteFont1Lists();
        DeleteFont2Lists();
        glDeleteTextures(1, &NoiseTexture3D);
        // glDeleteTextures does not change the variable, which would otherwise keep the name of a
        // deleted texture.
        NoiseTexture3D = 0;
    }
    // InitRenderer takes no arguments, so the sizes and the sample count must be in these globals
    // before it runs.
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    ShadowMapSize = shadowMapSize;
    MsaaSamples = 0;
    InitRenderer();
}

// One untimed call comes first, to keep first-use costs out of the figure, then the average of
// kRepeats calls is returned: 60 ms spent over 20 calls gives 3 ms.
double MillisecondsPerCall(const std::function<void()>& pass)
{
    pass();
    // GL queues its commands, so the clock starts once the warm-up has drained and stops after the
    // second glFinish. Without them, the time would be mostly that of issuing calls.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepeats; ++i)
        pass();
    glFinish();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRepeats;
}

// The shadow pass's triangles with no pass around them: the casters of the shadow leaves and
// the cars' shadow models, into the bound depth target.
void DrawShadowTrianglesPlainly()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ShadowFbo);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(LightProjection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(LightView.m);
    const size_t materials = TrackModel->Layers[TrackLayerShadows].Materials.size();
    for (size_t m = 0; m < materials; ++m)
        for (int i = 0; i < ShadowLeaves.Count; ++i) {
            const std::vector<TrackMesh>& meshes = TrackLeaves[ShadowLeaves.Leaves[i]].LayerMeshes[TrackLayerShadows];
            // A leaf may hold fewer meshes than the model has materials, and a mesh without a
            // vertex array has nothing to draw; both are passed over.
            if (m < meshes.size() && meshes[m].VertexArray != 0) {
                glBindVertexArray(meshes[m].VertexArray);
                // The null pointer is an offset of zero into the index buffer, which the bound
                // vertex array must therefore carry.
                glDrawElements(GL_TRIANGLES, meshes[m].IndexCount, GL_UNSIGNED_INT, nullptr);
            }
        }
    glBindVertexArray(0);
    for (int i = 0; i < CurrentSession.RacerCount; ++i) {
        // The pose multiplies the light's view, and the pop restores that view for the next car.
        glPushMatrix();
        glMultMatrixf(PoseMatrix(Cars[i].RenderPose).m);
        // Car 0, which the camera chases, takes entry 0 of the middle index; the other cars take
        // entry 1.
        CarModels[i][i == 0 ? 0 : 1][2]->DrawBuffers();
        glPopMatrix();
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void PlaceCamera()
{
    SetupProjection(kWidth, kHeight);
    // gluLookAt multiplies the current matrix instead of replacing it, so it relies on the matrix
    // state SetupProjection leaves behind.
    gluLookAt(CameraEye.x, CameraEye.y, CameraEye.z, CameraCentre.x, CameraCentre.y, CameraCentre.z, 0, 1, 0);
    ComputeCameraBasis();
}

void BindRaceScene()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              RaceSceneTexture, 0);
    glDrawBuffersARB(2, DrawBuffersColorVelocity);
    // Depth left by the previous repeat could reject the same triangles this time and make the
    // pass look cheaper. Colour is not cleared, since the timing does not depend on it.
    glClear(GL_DEPTH_BUFFER_BIT);
}

// The target binding, depth clear and camera set-up are repeated in DrawCarTrianglesPlainly, so
// their cost is in both times and the ratio compares the drawing.
void DrawCarPasses()
{
    BindRaceScene();
    PlaceCamera();
    DrawCars(0);
    DrawExhaustFlames();
    DrawCars(1);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The car passes' triangles with no pass around them: body, glass and wheels of every car.
void DrawCarTrianglesPlainly()
{
    BindRaceScene();
    PlaceCamera();
    for (int i = 0; i < CurrentSession.RacerCount; ++i) {
        glPushMatrix();
        glMultMatrixf(PoseMatrix(Cars[i].RenderPose).m);
        CarModels[i][0][0]->DrawBuffersWithTexture(static_cast<int32_t>(CarPaintMaps[0][i]));
        CarModels[i][0][1]->DrawBuffersWithTexture(static_cast<int32_t>(CarPaintMaps[0][i]));
        // The wheel matrix is applied on top of the car's pose, hence the inner push and pop. A
        // car takes 2 + 4 = 6 draws, so five cars take 30.
        for (int k = 0; k < 4; ++k) {
            const WheelMatrices wheel = ComputeWheelMatrices(Cars[i], k);
            glPushMatrix();
            glMultMatrixf(wheel.Spinning.m);
            CarPartModels[i][0][kWheelLayouts[k].Part]->DrawBuffersWithTexture(static_cast<int32_t>(CarPaintMaps[2][i]));
            glPopMatrix();
        }
        glPopMatrix();
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void PrintFigure(const char* what, double pass, double plain)
{
    // A pass of 3 ms against a plain 1.5 ms prints a ratio of 2.00; a plain time of zero prints 0
    // instead of dividing by it.
    std::printf("%-40s %8.2f ms   plain %8.2f ms   ratio %5.2f\n", what, pass, plain, plain > 0.0 ? pass / plain : 0.0);
}

} // namespace

int main()
{
    if (!PlatformStart() || !PlatformOpenTestGlWindow(kWidth, kHeight)) {
        std::fprintf(stderr, "scene_passes: no GL window (run under a display)\n");
        return 1;
    }
    InitCarCatalogue();
    const int models[kMaxRacers] = {0, 3, 7, 11, 15};
    for (int i = 0; i < kMaxRacers; ++i)
        SetupNewCar(models[i], Records[i]);
    // The order matters: the window gives the GL context, the renderer is set up in it, the
    // content is uploaded, and PlaceScene then reads the loaded start slots and tree.
    StartRenderer(1024);
    LoadContent();
    PlaceScene();
    std::printf("%s, %d x %d, %d shadow leaves\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kWidth,
                kHeight, ShadowLeaves.Count);
    for (int size : {1024, 2048}) {
        StartRenderer(size);
        CurrentSession.RacerCount = kMaxRacers;
        char what[64];
        std::snprintf(what, sizeof what, "RenderShadowMapWorld, map %d, 5 cars", size);
        PrintFigure(what, MillisecondsPerCall(RenderShadowMapWorld), MillisecondsPerCall(DrawShadowTrianglesPlainly));
    }
    // The car passes run on the renderer left by the last turn of the loop above, with its 2048
    // map.
    for (int cars : {1, 5}) {
        CurrentSession.RacerCount = cars;
        char what[64];
        std::snprintf(what, sizeof what, "DrawCars 0 and 1 with flames, %d car%s", cars, cars > 1 ? "s" : "");
        PrintFigure(what, MillisecondsPerCall(DrawCarPasses), MillisecondsPerCall(DrawCarTrianglesPlainly));
    }
    return 0;
}
