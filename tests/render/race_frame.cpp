/*
 * Puts a complete race frame together for tests: the suite loads the track, sky and textures once,
 * and each test resets the racers, effects and settings. A test then fills the render copies from
 * a camera, draws, and reads layers or the window back as RGB images. The copies must be taken
 * before drawing and after any change of settings, because the shadow setting decides whether the
 * sun's matrices and leaves are gathered. Nearly all state is global, so the setup and teardown
 * here have to mirror each other.
 */
#include "tests/render/race_frame.h"

#include <GL/glew.h>
#include <cmath>
#include <cstdio>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "app/gl_work_service.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "content/track_loading.h"
#include "content/track_quadtree.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/physics_math.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/tire_marks.h"
#include "render/billboards.h"
#include "render/pass_views.h"
#include "render/post_passes.h"
#include "render/projection.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shadow_maps.h"
#include "render/sun_glare.h"
#include "render/tire_effects.h"
#include "screens/screen_driver.h"

namespace {

// The multisampling the renderer was last started with. -1 equals no real setting, so the next
// ApplySettings is bound to start the renderer.
int CurrentMsaa = -1;

// Allocates the leaves, model and tree that LoadTrack fills, then uploads each leaf's buffers. The
// suite runs it through LoadOnWorker; ReleaseTrack is its counterpart and frees all three.
void LoadTrackZero()
{
    QuadTreeDepth = kQuadTreeDepth;
    QuadTreeLeafCount = kQuadTreeLeafCount;
    TrackLeaves = new QuadTreeList[kQuadTreeLeafCount];
    TrackModel = new QuadTreeModel();
    TrackQuadTree = new QuadTree(0.0f, 0.0f, 0.0f, kTrackHalfSize);
    LoadTrack(TrackQuadTree, kQuadTreeDepth, TrackLeaves, TrackModel, 0);
    // The flag is up only while leaf buffers are created, and again while they are released; the
    // release ordering publishes the writes made before each store.
    GlNodeWorkActive.store(1, std::memory_order_release);
    for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf)
        TrackLeaves[leaf].UploadBuffers();
    GlNodeWorkActive.store(0, std::memory_order_release);
}

// The GL buffers go first, while the leaves that hold them still exist; deleting the array first
// would leave nothing to release them through.
void ReleaseTrack()
{
    GlNodeWorkActive.store(1, std::memory_order_release);
    for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf)
        TrackLeaves[leaf].ReleaseBuffers();
    GlNodeWorkActive.store(0, std::memory_order_release);
    delete[] TrackLeaves;
    // Cleared pointers keep later code from using the freed track, and the next suite allocates
    // afresh.
    TrackLeaves = nullptr;
    delete TrackModel;
    TrackModel = nullptr;
    delete TrackQuadTree;
    TrackQuadTree = nullptr;
}

void LoadFrameTextures()
{
    char path[64];
    // Base textures are loaded only where no GL name exists yet, because the suite's teardown
    // leaves them in place. The landscape and world textures are destroyed there, so they load
    // every time.
    for (int n = kFirstSceneTexture; n < kBaseTextureCount; ++n) {
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", n);
        if (BaseTextures[n].GlName == 0)
            BaseTextures[n].Load(path, 0, true);
    }
    for (int k = 0; k < kLandscapeTextureCount; ++k) {
        // The 0 is part of the name and the index follows it, so these names have two digits only
        // for indices below 10.
        std::snprintf(path, sizeof path, "base/tracks/0/landscape0%d.tga", k);
        LandscapeTextures[k].Load(path, kLandscapeTexturePreset, true);
    }
    for (int k = 0; k < kWorldTextureCount; ++k) {
        std::snprintf(path, sizeof path, "base/tracks/0/world0%d.tga", k);
        WorldTextures[k].Load(path, WorldTexturePreset(k), true);
    }
}

// Stores squared distances on the ground plane, height ignored: 3 across and 4 along give 25. The
// cap of 2.0e9 keeps the cast within int32_t, whose limit is about 2.147e9; it takes effect beyond
// roughly 44,700 units.
void FillLeafDistances(const Vector3& eye)
{
    for (int leaf = 0; leaf < kQuadTreeLeafCount; ++leaf) {
        const QuadTreeList& record = TrackLeaves[leaf];
        const float dx = record.CentreX - eye.x, dz = record.CentreZ - eye.z;
        RenderLeafDistances[leaf] = static_cast<int32_t>(std::min(dx * dx + dz * dz, 2.0e9f));
    }
}

} // namespace

void RaceFrameGl::SetUpTestSuite()
{
    // The base suite comes first, since everything after it builds on the car scene.
    CarSceneGl::SetUpTestSuite();
    SkyDomeModel = LoadModelFile("base/objects/sky.sbm");
    LoadOnWorker(LoadTrackZero);
    LoadFrameTextures();
    CurrentMsaa = -1;
}

void RaceFrameGl::TearDownTestSuite()
{
    // Everything that owns GL objects is released before the base suite is torn down.
    ReleaseTrack();
    delete SkyDomeModel;
    SkyDomeModel = nullptr;
    for (Texture& texture : LandscapeTextures)
        texture.Destroy();
    for (Texture& texture : WorldTextures)
        texture.Destroy();
    DeleteSunOcclusionQuery();
    CarSceneGl::TearDownTestSuite();
    // Forgets the renderer's state, so a following suite starts it again.
    CurrentMsaa = -1;
}

void RaceFrameGl::SetUp()
{
    CarSceneGl::SetUp();
    TargetScreen = ScreenRace;
    // Three racers take part, yet all kMaxRacers records are filled below, so a test may raise the
    // count without meeting stale names or cars.
    CurrentSession.RacerCount = 3;
    for (int k = 0; k < kMaxRacers; ++k) {
        RacerRecord& racer = CurrentSession.Racers[k];
        std::snprintf(racer.Nickname, sizeof racer.Nickname, "Racer%d", k);
        racer.CarIndex = k;
        racer.AvatarIndex = 3 * k;
    }
    RenderFrameTime = 1.0;
    FrameTime = 1.0;
    FadeEase = 1.0f;
    PhotoMode = 0;
    // Marks, smoke and their render copies would otherwise carry over from the test before, as
    // would the per-wheel heads reset below.
    ClearRenderTireEffects();
    ClearTireTracks();
    ClearSmokeParticles();
    for (int c = 0; c < kMaxRacers; ++c)
        for (int w = 0; w < 4; ++w)
            Cars[c].TrackHeadRender[w] = 0;
    // Makes the first frame draw the cube map and start motion blur without a previous view.
    CubeMapDirty = 1;
    MotionBlurPreviousViewValid = 0;
    ApplySettings(FrameSettings());
}

// Restarting the renderer is done only when the multisampling differs, as the other settings are
// plain globals. A restart also needs new ortho bounds and a fresh cube map.
void RaceFrameGl::ApplySettings(const FrameSettings& settings)
{
    if (settings.Msaa != CurrentMsaa) {
        StartRenderer(settings.Msaa, kFrameWidth, kFrameHeight);
        ComputeOrthoBounds(ScreenWidth, ScreenHeight);
        CurrentMsaa = settings.Msaa;
        CubeMapDirty = 1;
    }
    // There is no separate shadow switch: a map size above kShadowsOffMapSize is what turns
    // shadows on, and TakeStepCopies tests exactly that.
    ShadowMapSize = settings.Shadows ? 1024 : kShadowsOffMapSize;
    TireEffectsEnabled = settings.TireEffects;
    GrassEnabled = settings.Grass;
    NameTagsVisible = settings.NameTags;
    LowQualityEffects = settings.LowQuality;
}

void RaceFrameGl::TakeStepCopies(const Vector3& eye, const Vector3& centre)
{
    CameraEye = eye;
    CameraCentre = centre;
    CameraUp = Vector3(0, 1, 0);
    RenderCameraEye = eye;
    RaceCameraCentre = centre;
    RaceCameraUp = Vector3(0, 1, 0);
    RenderCameraUp = Vector3(0, 1, 0);
    Vector3 direction = centre - eye;
    direction.Normalize();
    // Despite its name this holds a unit direction and not a point, unlike RaceCameraCentre above.
    RenderCameraCentre = direction;
    // The pass reads the camera globals set above and leaves the planes that the leaf collection
    // uses, so the order of these steps matters.
    SetupPassView(CameraPass);
    // Resetting the count drops the leaves of an earlier camera.
    VisibleLeaves.Count = 0;
    TrackQuadTree->CollectVisibleLeaves(FrustumPlanes, &VisibleLeaves);
    FillLeafDistances(eye);
    SetSceneLighting();
    // The sun pass puts its own planes in FrustumPlanes, so the visible leaves must be collected
    // before this. With shadows off, the light matrices and ShadowLeaves keep their earlier
    // contents.
    if (ShadowMapSize > kShadowsOffMapSize) {
        SetupPassView(SunPass);
        // The pass fills only the step's matrices; the drawing reads these copies.
        LightProjection = StepLightProjection;
        LightView = StepLightView;
        ShadowLeaves.Count = 0;
        TrackQuadTree->CollectShadowLeaves(FrustumPlanes, &ShadowLeaves);
    }
}

void RaceFrameGl::DrawFrame()
{
    // The current colour is GL state and would tint the frame if a test left another one set.
    glColor4f(1, 1, 1, 1);
    DrawSnapshotFrame();
}

// Suits only layers of the full screen size; smaller targets go through ReadTexture with their own
// size.
SceneImage RaceFrameGl::ReadRectTexture(unsigned texture)
{
    return ReadTexture(GL_TEXTURE_RECTANGLE_ARB, texture, ScreenWidth, ScreenHeight);
}

namespace {

SceneImage ReadBoundPixels(int width, int height)
{
    SceneImage image;
    image.Width = width;
    image.Height = height;
    // Widening before the multiplication keeps the byte count from being worked out in int.
    image.Rgb.resize(static_cast<size_t>(width) * height * 3);
    // Rows are tightly packed in Rgb. With the default alignment of 4, a row of 5 pixels would
    // take 16 bytes instead of 15 and overrun the buffer. The bottom row comes first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.Rgb.data());
    return image;
}

} // namespace

SceneImage RaceFrameGl::ReadTexture(unsigned target, unsigned texture, int width, int height)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, target, texture, 0);
    // A depth buffer left attached from another use could differ in size from the texture and make
    // the framebuffer incomplete.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    const SceneImage image = ReadBoundPixels(width, height);
    // GL_BACK is valid only for the window's framebuffer, so the binding goes back before the read
    // buffer does.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glReadBuffer(GL_BACK);
    return image;
}

SceneImage RaceFrameGl::ReadBackBufferCorner(int width, int height)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glReadBuffer(GL_BACK);
    return ReadBoundPixels(width, height);
}

SceneImage RaceFrameGl::FinalImage()
{
    return ReadRectTexture(RacePicture());
}

// Writes straight into the step pools from car 0's render pose, so that pose must be in place
// before the call.
void RaceFrameGl::LaySlidingMarks()
{
    const CSampleCar& car = Cars[0];
    const Vector3 at = ToVector3(car.RenderPose.p);
    const Vector3 forward = ToVector3(car.RenderPose.q.rotate(PxVec3(1, 0, 0)));
    // The forward direction turned a quarter in the ground plane: (1, 0, 0) gives (0, 0, 1).
    const Vector3 side(-forward.z, 0.0f, forward.x);
    // A small lift keeps the marks from lying in the same plane as the road.
    const float ground = GroundHeight() + 0.03f;
    for (int w = 0; w < 4; ++w) {
        // Odd wheels sit at +0.8 and even ones at -0.8; wheels 0 and 1 are in front, 2 and 3 at
        // the rear.
        const float lateral = (w % 2 ? 0.8f : -0.8f);
        const float along = (w < 2 ? 1.3f : -1.3f);
        // 120 segments of 0.25 units bending away behind the wheel, newest at the head.
        const int head = 120;
        for (int j = 0; j < head; ++j) {
            // Point k lies 0.25 * (120 - k) units behind the wheel. The newest, k = 120, is at the
            // wheel without bend; the oldest, k = 0, is 30 units back and 0.002 * 900 = 1.8 aside.
            auto point = [&](int k, float offset) {
                const float back = 0.25f * (head - k);
                const float bend = 0.002f * back * back;
                Vector3 p = at + forward * (along - back) + side * (lateral + bend + offset);
                return PxVec3(p.x, ground, p.z);
            };
            TireTrackSegment& s = TireTrackRing[w * kTireTrackEntries + j];
            // The new edge of segment j is the old edge of segment j + 1, so the strip has no
            // gaps.
            s.NewLeft = point(j + 1, -0.12f);
            s.NewRight = point(j + 1, 0.12f);
            s.OldRight = point(j, 0.12f);
            s.OldLeft = point(j, -0.12f);
            s.NewAlpha = s.OldAlpha = 0.9f;
        }
        Cars[0].TrackHeadRender[w] = head;
    }
    for (int i = 0; i < 60; ++i) {
        // Particles alternate between the rear wheels' blocks and i / 2 counts the slot, 30 for
        // each: i = 5 goes to wheel 3, slot 2.
        SmokeParticle& p = SmokeParticles[(i % 2 ? 3 : 2) * kSmokeEntries + i / 2];
        const float back = 0.1f * i;
        const Vector3 q = at - forward * (1.3f + back) + side * ((i % 2 ? 0.8f : -0.8f) + 0.01f * i);
        p.Position = PxVec3(q.x, ground + 0.3f, q.z);
        p.Velocity = PxVec3(0.0f, 1.5f, 0.0f);
        p.Opacity = 0.25f;
        p.Age = 0.01f * i;
        p.Alive = 1;
    }
    // Has to come last, since the drawing sees the copies and not the step pools filled above.
    CopyTireEffectsFromStep();
}
