// Prints, under the GL in use, the cost of a whole race frame (the snapshot's drawing and
// DrawRaceView) on track 0 with five cars chased from behind car 0, at 1280 x 720 and
// 854 x 480, at the full and the default low-quality settings, with each costly setting taken
// off in turn, beside the frame's visible track and car triangles drawn once plainly. Each
// figure is the median of its frames, with glFinish between frames. First of all the real
// game's race frame: the whole binary's main loop on the light settings of the end-to-end tests.
// Last, one line per size for a script: "ratio <W>x<H> defaults <R>" and "ratio <W>x<H> full <R>",
// each frame timed in turn with a plain pass so that a busy machine slows both alike.
//
// "save FOLDER" writes the finished frames (back buffer with the HUD, one still and one with the
// camera swung between frames, per size and setting) as PPM files; "compare FOLDER" draws the
// same frames and prints, for each, the largest difference per channel from the saved one, so
// that a change to the renderer can be shown to leave the picture as it was. "steps", with
// KESTRAVIN_STEP_TIMES set, has the race view print the table of its steps at the default and
// the full settings.
// Run it from the folder that holds base/ (the build's run folder).
#include <GL/glew.h>
#include <GL/glu.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/clocks.h"
#include "bench/bench_content.h"
#include "app/frame_snapshot.h"
#include "app/gl_work_service.h"
#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "bench/game_in_private_home.h"
#include "career/profile_file.h"
#include "screens/competitions.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/track_loading.h"
#include "content/track_points.h"
#include "input/driving_controls.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "race/physics_math.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/billboards.h"
#include "render/bitmap_fonts.h"
#include "render/car_drawing.h"
#include "render/car_paint.h"
#include "render/noise_textures.h"
#include "render/pass_views.h"
#include "render/projection.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "render/scene_lighting.h"
#include "render/post_passes.h"
#include "render/shadow_maps.h"
#include "render/sun_glare.h"
#include "render/tire_effects.h"
#include "render/vegetation.h"
#include "ui/hud.h"
#include "screens/screen_driver.h"
#include "tests/support/ppm_picture.h"

namespace {

constexpr int kFrames = 30;
CarRecord Records[kMaxRacers];

struct Settings {
    const char* Name;
    const char* Key;   // names the saved frames
    int Msaa, ShadowMap, TireEffects, Grass, NameTags, LowQuality;
};

constexpr int kFullSetting = 0;
constexpr int kDefaultSetting = 5;
const Settings kSettings[] = {
    {"full at msaa 0", "full", 0, 2048, 1, 1, 1, 0},
    {"  without shadows", "no_shadows", 0, 16, 1, 1, 1, 0},
    {"  without tyre marks and smoke", "no_tyre_effects", 0, 2048, 0, 1, 1, 0},
    {"  without grass", "no_grass", 0, 2048, 1, 0, 1, 0},
    {"  screen pass for motion blur", "screen_pass", 0, 2048, 1, 1, 1, 1},
    {"default (low quality, no shadows, msaa 0)", "defaults", 0, 16, 1, 1, 1, 1},
    {"first run (low quality, shadows low, msaa 0)", "first_run", 0, 1024, 1, 1, 1, 1},
    {"full at msaa 4", "msaa4", 4, 2048, 1, 1, 1, 0},
};
constexpr int kSizes[2][2] = {{1280, 720}, {854, 480}};

void LoadContent()
{
    TrackLeaves = new QuadTreeList[kQuadTreeLeafCount];
    TrackModel = new QuadTreeModel;
    TrackQuadTree = new QuadTree(0, 0, 0, kTrackHalfSize);
    RunOnWorker([] {
        LoadTrack(TrackQuadTree, kQuadTreeDepth, TrackLeaves, TrackModel, 0);
        GlNodeWorkActive.store(1);
        for (int leaf = 0; leaf < QuadTreeLeafCount; ++leaf)
            TrackLeaves[leaf].UploadBuffers();
        GlNodeWorkActive.store(0);
        for (int i = 0; i < kMaxRacers; ++i)
            LoadCar(i, Records[i]);
    });
    SkyDomeModel = LoadModelFile("base/objects/sky.sbm");
    char path[64];
    for (int n = kFirstSceneTexture; n < kBaseTextureCount; ++n) {
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", n);
        BaseTextures[n].Load(path, 0, true);
    }
    for (int k = 0; k < kLandscapeTextureCount; ++k) {
        std::snprintf(path, sizeof path, "base/tracks/0/landscape0%d.tga", k);
        LandscapeTextures[k].Load(path, kLandscapeTexturePreset, true);
    }
    for (int k = 0; k < kWorldTextureCount; ++k) {
        std::snprintf(path, sizeof path, "base/tracks/0/world0%d.tga", k);
        WorldTextures[k].Load(path, WorldTexturePreset(k), true);
    }
}

void PlaceScene()
{
    const Vector3 forward = LineUpCarsAtTheFirstStart(Records);
    const TrackPoint& slot = SpawnPoints[0];
    for (int i = 0; i < kMaxRacers; ++i)
        CurrentSession.Racers[i].CarIndex = i;
    CurrentSession.RacerCount = kMaxRacers;
    CameraEye = slot.Position - forward * 9.0f + Vector3(0.0f, 4.5f, 0.0f);
    CameraCentre = slot.Position + forward * 12.0f;
    CameraUp = Vector3(0, 1, 0);
    RenderCameraEye = CameraEye;
    RaceCameraCentre = CameraCentre;
    RaceCameraUp = RenderCameraUp = CameraUp;
    RenderCameraCentre = forward;
    CurrentScreen = ScreenRace;
    TargetScreen = ScreenRace;
    RenderFrameTime = 1.0;
    RenderRaceClock = 30.0;   // past the countdown: the racing HUD
    HudVisible = 1;
    SetSceneLighting();
    SetupPassView(CameraPass);
    VisibleLeaves.Count = 0;
    TrackQuadTree->CollectVisibleLeaves(FrustumPlanes, &VisibleLeaves);
    for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf) {
        const float dx = TrackLeaves[leaf].CentreX - CameraEye.x, dz = TrackLeaves[leaf].CentreZ - CameraEye.z;
        RenderLeafDistances[leaf] = static_cast<int32_t>(std::min(dx * dx + dz * dz, 2.0e9f));
    }
    SetupPassView(SunPass);
    LightProjection = StepLightProjection;
    LightView = StepLightView;
    ShadowLeaves.Count = 0;
    TrackQuadTree->CollectShadowLeaves(FrustumPlanes, &ShadowLeaves);
}

void StartRenderer(int width, int height, const Settings& s)
{
    if (RaceFbo != 0) {
        DeleteRenderTargets();
        DeleteFont1Lists();
        DeleteFont2Lists();
        glDeleteTextures(1, &NoiseTexture3D);
        NoiseTexture3D = 0;
    }
    ScreenWidth = width;
    ScreenHeight = ScreenHeightCopy = height;
    ComputeOrthoBounds(width, height);
    ShadowMapSize = s.ShadowMap;
    MsaaSamples = s.Msaa;
    CubeMapSize = 128;
    InitRenderer();
    TireEffectsEnabled = s.TireEffects;
    GrassEnabled = s.Grass;
    NameTagsVisible = static_cast<uint8_t>(s.NameTags);
    LowQualityEffects = s.LowQuality;
    CubeMapDirty = 1;
    if (ShadowMapSize == kShadowsOffMapSize)
        ClearShadowMap();   // as the showroom leaves it before every race
    for (int i = 0; i < kMaxRacers; ++i)
        ComposeCarPaint(i, Records[i]);
}

// The visible leaves of every drawn layer and the cars' bodies and wheels, no program, one pass.
void DrawVisibleTrianglesPlainly()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, RaceSceneTexture, 0);
    glDrawBuffersARB(2, DrawBuffersColorOnly);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ViewDistance = kRaceFarPlane;
    SetupProjection(ScreenWidth, ScreenHeight);
    gluLookAt(CameraEye.x, CameraEye.y, CameraEye.z, CameraCentre.x, CameraCentre.y, CameraCentre.z, 0, 1, 0);
    for (int layer : {TrackLayerMap, TrackLayerRoad, TrackLayerLand, TrackLayerTrans})
        for (int i = 0; i < VisibleLeaves.Count; ++i)
            for (const TrackMesh& mesh : TrackLeaves[VisibleLeaves.Leaves[i]].LayerMeshes[layer])
                if (mesh.VertexArray != 0) {
                    glBindVertexArray(mesh.VertexArray);
                    glDrawElements(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr);
                }
    glBindVertexArray(0);
    for (int i = 0; i < CurrentSession.RacerCount; ++i) {
        glPushMatrix();
        glMultMatrixf(PoseMatrix(Cars[i].RenderPose).m);
        CarModels[i][0][0]->DrawBuffers();
        CarModels[i][0][1]->DrawBuffers();
        glPopMatrix();
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void BindSceneAndCamera()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, RaceSceneTexture, 0);
    glDrawBuffersARB(2, DrawBuffersColorVelocity);
    ViewDistance = kRaceFarPlane;
    SetupProjection(ScreenWidth, ScreenHeight);
    UpdateRaceCamera(CameraCar, 1);
}

struct NamedPass {
    const char* Name;
    void (*Draw)();
};

// The passes DrawRaceView calls, each alone into the bound scene with the race camera.
const NamedPass kPasses[] = {
    {"shadow map", [] { RenderShadowMapWorld(); }},
    {"sky dome", [] { BindSceneAndCamera(); DrawSkyDome(0, -100, 0); }},
    {"whole frame without its post pass", [] { LowQualityEffects = 1; DrawSnapshotFrame(); LowQualityEffects = 0; }},
    {"cars pass 0", [] { BindSceneAndCamera(); DrawCars(0); }},
    {"cars pass 1 (glass)", [] { BindSceneAndCamera(); DrawCars(1); }},
    {"tyre marks", [] { BindSceneAndCamera(); DrawTireTracks(); }},
    {"grass", [] { BindSceneAndCamera(); DrawGrass(); }},
    {"name tags", [] { BindSceneAndCamera(); DrawRacerNameTags(); }},
    {"sun glare", [] { BindSceneAndCamera(); DrawSunGlare(); }},
    {"smoke blur (both directions)", [] {
         RenderBlurSmokePass(RenderTargetTextures[4], RenderTargetTextures[7], 0);
         RenderBlurSmokePass(RenderTargetTextures[7], RenderTargetTextures[8], 1);
     }},
    {"motion blur", [] { RenderMotionBlurPass(RenderTargetTextures[6], RenderTargetTextures[5], 1.0f); }},
    {"screen post pass", [] { RenderScreenPostPass(RenderTargetTextures[5], RenderTargetTextures[6], 1.0f); }},
    {"HUD", [] { DrawHud(); }},
};

double MedianMilliseconds(const std::function<void()>& frame)
{
    frame();
    glFinish();
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        times.push_back(spent.count());
    }
    std::nth_element(times.begin(), times.begin() + kFrames / 2, times.end());
    return times[kFrames / 2];
}

// One plain pass and one frame in turn, so that the load of a busy machine weighs on both;
// the median frame over the median plain pass.
double FrameOverPlainPass(const Settings& s, int width, int height)
{
    StartRenderer(width, height, s);
    DrawSnapshotFrame();
    glFinish();
    std::vector<double> plain, frame;
    const auto time = [](void (*draw)()) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < kFrames; ++i) {
        plain.push_back(time(DrawVisibleTrianglesPlainly));
        frame.push_back(time(DrawSnapshotFrame));
    }
    std::nth_element(plain.begin(), plain.begin() + kFrames / 2, plain.end());
    std::nth_element(frame.begin(), frame.begin() + kFrames / 2, frame.end());
    return frame[kFrames / 2] / plain[kFrames / 2];
}

void PrintStepTimes()
{
    for (int setting : {kDefaultSetting, kFullSetting}) {
        std::printf("%d x %d, %s:\n", kSizes[0][0], kSizes[0][1], kSettings[setting].Name);
        StartRenderer(kSizes[0][0], kSizes[0][1], kSettings[setting]);
        for (int i = 0; i < 2 * kFrames; ++i)   // the table comes every 30 frames
            DrawSnapshotFrame();
    }
}

// --- the saved frames ------------------------------------------------------------------------

constexpr int kSettlingFrames = 8;   // the sun glare and the cube map reach their steady state
constexpr int kLargestDifference = 2;

struct FrameImage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;   // bottom row first, as GL reads it
};

FrameImage ReadBackBuffer()
{
    FrameImage image;
    image.Width = ScreenWidth;
    image.Height = ScreenHeight;
    image.Rgb.resize(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, image.Rgb.data());
    return image;
}

// The chase view turned aside, so that the next frame's velocities are a turning camera's.
void SwingCamera(float amount)
{
    const Vector3 side(CameraCentre.z - CameraEye.z, 0.0f, CameraEye.x - CameraCentre.x);
    RaceCameraCentre = CameraCentre + side * amount;
    Vector3 direction = RaceCameraCentre - CameraEye;
    direction.Normalize();
    RenderCameraCentre = direction;
}

// Every size and setting, a still frame and then a swung one; false when a frame could not
// be saved or read, or differs from the saved one by more than the allowance.
bool SaveOrCompareFrames(const std::string& folder, bool save)
{
    int differing = 0, missing = 0;
    const auto handle = [&](const std::string& name) {
        const FrameImage image = ReadBackBuffer();
        const std::string path = folder + "/" + name + ".ppm";
        if (save) {
            missing += !SavePpm(path, image.Rgb, image.Width, image.Height);
            return;
        }
        FrameImage saved;
        if (!LoadPpm(path, &saved.Rgb, &saved.Width, &saved.Height) || saved.Width != image.Width ||
            saved.Height != image.Height) {
            std::printf("frame %-28s no saved frame of this size at %s\n", name.c_str(), path.c_str());
            ++missing;
            return;
        }
        const PictureDifference d = ComparePictures(saved.Rgb, image.Rgb, kLargestDifference);
        differing += d.Largest > kLargestDifference;
        std::printf("frame %-28s largest difference %3d/255, %7d pixels over %d\n", name.c_str(), d.Largest,
                    d.PixelsOver, kLargestDifference);
    };
    for (const auto& size : kSizes)
        for (const Settings& s : kSettings) {
            StartRenderer(size[0], size[1], s);
            PlaceScene();
            for (int i = 0; i < kSettlingFrames; ++i)
                DrawSnapshotFrame();
            const std::string stem = std::to_string(size[0]) + "x" + std::to_string(size[1]) + "_" + s.Key;
            handle(stem + "_still");
            SwingCamera(0.15f);
            DrawSnapshotFrame();
            handle(stem + "_swung");
            PlaceScene();
        }
    if (save)
        std::printf("frames saved in %s%s\n", folder.c_str(), missing ? " (some could not be written)" : "");
    else
        std::printf("frames: %d differ by more than %d/255, %d missing\n", differing, kLargestDifference, missing);
    return differing == 0 && missing == 0;
}

// --- the real game ---------------------------------------------------------------------------

constexpr int kGameWarmUpFrames = 20;
constexpr int kGameFrames = 100;

// Main-loop passes until the condition holds; false after the seconds given.
template <typename Condition>
bool PassUntil(Condition condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end || QuitRequested.load())
            return false;
        RunMainLoopPass();
    }
    return true;
}

// From the main menu into a practice on track 0, as the practice screen starts it, then the
// game's own frame clock over its race frames (each a whole main-loop pass with the swap).
int PrintGameRaceFrame()
{
    const std::string home = StartGameInPrivateHome(SaveLightSettings);
    if (home.empty())
        return 1;
    const auto inMenu = [] {
        const int screen = CurrentScreen.load();
        return (screen == ScreenMainMenu || screen == ScreenProfile) && LoadStage.load() == LoadMenuReady;
    };
    if (!PassUntil(inMenu, 120)) {
        std::printf("real game: the main menu never came (screen %d, load stage %d)\n", CurrentScreen.load(),
                    static_cast<int>(LoadStage.load()));
        StopGameInPrivateHome(home);
        return 1;
    }
    std::strcpy(PlayerProfile.PlayerNickname, "BENCH");   // past the first run's profile form
    SetUpOfflinePractice(0);
    CurrentSession.SessionTime = 1800;
    TargetScreen.store(ScreenRaceLoading);
    CurrentScreen.store(ScreenRaceLoading);
    LoadStage.store(LoadRaceRequested);
    WakeWaiters();
    const auto loadStart = std::chrono::steady_clock::now();
    if (!PassUntil([] { return CurrentScreen.load() == ScreenRace; }, 300)) {
        std::printf("real game: the race never came\n");
        StopGameInPrivateHome(home);
        return 1;
    }
    const std::chrono::duration<double> loading = std::chrono::steady_clock::now() - loadStart;
    std::vector<double> times;
    int slow = 0;
    for (int frame = 0; frame < kGameWarmUpFrames + kGameFrames && CurrentScreen.load() == ScreenRace; ++frame) {
        RunMainLoopPass();
        if (frame < kGameWarmUpFrames)
            continue;
        times.push_back(FrameSeconds * 1000.0);
        slow += FrameSeconds > 0.2;
    }
    StopGameInPrivateHome(home);
    if (times.empty())
        return 1;
    std::sort(times.begin(), times.end());
    std::printf("real game, 854 x 480 light settings, practice on track 0 (loaded in %.1f s): race frame median "
                "%.2f ms, slowest %.2f ms, %d of %zu over 0.2 s\n",
                loading.count(), times[times.size() / 2], times.back(), slow, times.size());
    return 0;
}

// In a child process, before this program opens its own window and threads.
void PrintGameRaceFrameApart()
{
    const pid_t child = fork();
    if (child == 0) {
        std::fflush(stdout);
        _exit(PrintGameRaceFrame());
    }
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
}

} // namespace

// "game" as the one argument prints the real game's figure alone; "save FOLDER" and
// "compare FOLDER" only save or compare the finished frames; "steps", with KESTRAVIN_STEP_TIMES
// set, only the race view's own table of its steps at the default and the full settings.
int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool frames = argc == 3 && (std::strcmp(argv[1], "save") == 0 || std::strcmp(argv[1], "compare") == 0);
    const bool steps = argc == 2 && std::strcmp(argv[1], "steps") == 0;
    if (!frames && !steps) {
        PrintGameRaceFrameApart();
        if (argc == 2 && std::strcmp(argv[1], "game") == 0)
            return 0;
    }
    if (!PlatformStart() || !PlatformOpenTestGlWindow(kSizes[0][0], kSizes[0][1])) {
        std::fprintf(stderr, "race_view: no GL window (run under a display)\n");
        return 1;
    }
    InitCarCatalogue();
    const int models[kMaxRacers] = {0, 3, 7, 11, 15};
    for (int i = 0; i < kMaxRacers; ++i)
        SetupNewCar(models[i], Records[i]);
    StartRenderer(kSizes[0][0], kSizes[0][1], kSettings[kDefaultSetting]);
    LoadContent();
    PlaceScene();
    if (frames)
        return SaveOrCompareFrames(argv[2], std::strcmp(argv[1], "save") == 0) ? 0 : 1;
    if (steps) {
        PrintStepTimes();
        return 0;
    }
    std::printf("%s, track 0, %d cars, %d visible leaves, median of %d frames\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kMaxRacers, VisibleLeaves.Count, kFrames);
    for (const auto& size : kSizes) {
        StartRenderer(size[0], size[1], kSettings[kDefaultSetting]);
        const double plain = MedianMilliseconds(DrawVisibleTrianglesPlainly);
        std::printf("%d x %d: visible triangles in one plain pass %8.2f ms\n", size[0], size[1], plain);
        for (const Settings& s : kSettings) {
            const auto start = std::chrono::steady_clock::now();
            StartRenderer(size[0], size[1], s);
            DrawSnapshotFrame();
            glFinish();
            const std::chrono::duration<double> warm = std::chrono::steady_clock::now() - start;
            std::printf("  %-44s start and first frame %.1f s\n", s.Name, warm.count());
            const double frame = MedianMilliseconds(DrawSnapshotFrame);
            std::printf("  %-44s %8.2f ms   %5.2f x plain\n", s.Name, frame, frame / plain);
        }
        StartRenderer(size[0], size[1], kSettings[kDefaultSetting]);
        DrawSnapshotFrame();
        for (const NamedPass& pass : kPasses)
            std::printf("    pass %-39s %8.2f ms\n", pass.Name, MedianMilliseconds(pass.Draw));
    }
    for (const auto& size : kSizes) {
        const double defaults = FrameOverPlainPass(kSettings[kDefaultSetting], size[0], size[1]);
        const double full = FrameOverPlainPass(kSettings[kFullSetting], size[0], size[1]);
        std::printf("ratio %dx%d defaults %.2f\n", size[0], size[1], defaults);
        std::printf("ratio %dx%d full %.2f\n", size[0], size[1], full);
    }
    return 0;
}
