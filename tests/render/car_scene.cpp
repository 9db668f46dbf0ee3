/*
 * Builds a small race scene for tests, draws it with the renderer's own passes and reads it back
 * as pixels. Suite set-up fills the car records, loads models on a worker thread while the calling
 * thread serves its GL work, and then starts the renderer; each test's set-up puts the session
 * values and the cars back in place. DrawScene runs the shadow map, the opaque layer and the glass
 * layer in that order and blends the two read-backs on the CPU. It also keeps the matrices of its
 * camera, so a frame has to be drawn before a world point can be turned into a pixel.
 */
#include "tests/render/car_scene.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/frame_snapshot.h"
#include "app/gl_work_service.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/track_points.h"
#include "input/driving_controls.h"
#include "platform/clock.h"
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
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "render/shadow_maps.h"
#include "screens/screen_driver.h"

namespace {

// Filled once per suite before the loader thread reads them. PlaceCars then passes each record by
// address to its car's Setup for every test.
CarRecord SceneRecords[kMaxRacers];
const int kSceneModels[kMaxRacers] = {0, 3, 7, 11, 15};
const uint8_t kBodyColours[kMaxRacers][3] = {{200, 30, 40}, {30, 90, 200}, {230, 200, 40}, {40, 160, 70}, {220, 220, 220}};
GLuint GroundTexture = 0;
// Height of the flat ground, taken from the first spawn point in PlaceCars. The cars are stood on
// this height and the ground quad is drawn at it.
float SceneGround = 0.0f;
// Copied from GL by DrawScene once its camera is in place, because the matrix stacks are reset
// before it returns. ProjectToScreen works from these copies.
Matrix4 LastProjection, LastModelView;
// The origin stays at zero; ProjectToScreen refreshes the width and height, since StartRenderer
// can change the screen size.
int LastViewport[4] = {0, 0, kSceneWidth, kSceneHeight};

// Runs on the worker thread. LoadOnWorker takes a plain function pointer, so the job has no
// arguments and reaches its records through file scope.
void LoadSceneContent()
{
    for (int i = 0; i < kMaxRacers; ++i)
        LoadCar(i, SceneRecords[i]);
    CockpitModel = LoadModelFile("base/objects/cockpit.sbm");
    HandModelOver(CockpitModel, "base/objects/cockpit.sbm");
}

// Makes a 4 x 4 texture of one colour. The caller owns the name and must delete it; the texture is
// left bound on the active unit.
GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> pixels(16 * 4);
    for (int i = 0; i < 16; ++i) {
        pixels[4 * i] = r;
        pixels[4 * i + 1] = g;
        pixels[4 * i + 2] = b;
        pixels[4 * i + 3] = a;
    }
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps. Without a plain
    // filter here the texture would be incomplete and would not sample as its colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

// Stand-ins for the composed paint maps: a plain colour per car (alpha = a little
// reflectivity), the model's trans.tga as the transparency map, plain wheels.
void FillPaintMaps()
{
    for (int i = 0; i < kMaxRacers; ++i) {
        // GL ignores the name 0 here, so the same code serves a slot that is still empty and one
        // that holds a texture.
        glDeleteTextures(1, &CarPaintMaps[0][i]);
        CarPaintMaps[0][i] = SolidTexture(kBodyColours[i][0], kBodyColours[i][1], kBodyColours[i][2], 60);
        glDeleteTextures(1, &CarPaintMaps[1][i]);
        const Texture& trans = CarTransparency[i];
        if (trans.GlName != 0) {
            CarPaintMaps[1][i] = 0;
            glGenTextures(1, &CarPaintMaps[1][i]);
            glBindTexture(GL_TEXTURE_2D, CarPaintMaps[1][i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Copy the uploaded picture level 0 as it is, alpha included.
            GLint width = 0, height = 0;
            glBindTexture(GL_TEXTURE_2D, trans.GlName);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            // Four bytes a texel keeps each row a multiple of four bytes, so GL's default pack
            // alignment adds no padding and this size is exact.
            std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // Reading the picture left the source texture bound. Without this bind the upload
            // would go back into the source instead of into the copy.
            glBindTexture(GL_TEXTURE_2D, CarPaintMaps[1][i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            // With no transparency picture the car gets plain white at alpha 128, about half of
            // 255.
            CarPaintMaps[1][i] = SolidTexture(255, 255, 255, 128);
        }
        for (int kind = 2; kind < 4; ++kind) {
            glDeleteTextures(1, &CarPaintMaps[kind][i]);
            CarPaintMaps[kind][i] = SolidTexture(70, 70, 75, 40);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Also run by StartRenderer before a restart. GroundTexture is not touched here, so it lives on
// across restarts and is deleted only at the end of the suite.
void StopRenderer()
{
    DeleteRenderTargets();
    DeleteFont1Lists();
    DeleteFont2Lists();
    glDeleteTextures(1, &NoiseTexture3D);
    NoiseTexture3D = 0;
}

// The lowest point of the car's wheels below its body origin.
float LowestWheelPoint(int car)
{
    // Starting at zero means the result is never above the body origin, and a car with no wheel
    // models gives 0.
    float lowest = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const Model* wheel = CarPartModels[car][0][kWheelLayouts[k].Part];
        if (!wheel)
            continue;
        // The vertices go through the matrix without spin, so the answer doesn't depend on how far
        // a wheel has turned. The car's wheel drop must be set before this is called, as it moves
        // the hub.
        const Matrix4 fixed = ComputeWheelMatrices(Cars[car], k).Fixed;
        for (const ModelVertex& v : wheel->Vertices)
            lowest = std::min(lowest, fixed.TransformPoint(v.Position[0], v.Position[1], v.Position[2]).y);
    }
    return lowest;
}

// Sets up each car afresh and stands it on the ground. The wheel drops are filled in first,
// because the body height is worked out from where the wheels then lie.
void PlaceCars()
{
    LoadTrackPoints(0);
    SceneGround = SpawnPoints[0].Position.y;
    for (int i = 0; i < kMaxRacers; ++i) {
        CSampleCar& car = Cars[i];
        car.Setup(i, PxVec3(0, 0, 0), PxVec3(1, 0, 0), &SceneRecords[i]);
        for (int k = 0; k < 4; ++k) {
            // A drop equal to WheelWidth is the shortest suspension, so this one hangs 0.1 lower.
            car.RenderWheelDrop[k] = car.WheelWidth + 0.1f;
            car.RenderWheelRotation[k] = 37.0 * k;
        }
        // The grid behind start slot 0: the other start slots lie far apart round the track.
        const TrackPoint& slot = SpawnPoints[0];
        // Normalised so that the spacing below is in world units whatever the length of the stored
        // heading.
        Vector3 forward = slot.Heading;
        forward.Normalize();
        const Vector3 side(-forward.z, 0.0f, forward.x);
        // Car i goes 7 i along the heading, odd cars 3.5 to one side and even cars 0.5 to the
        // other. Car 3 is thus 21 along and 3.5 across, car 4 28 along and -0.5 across.
        const Vector3 place = slot.Position + forward * (7.0f * i) + side * (i % 2 ? 3.5f : -0.5f);
        car.RenderPose = PxTransform(ToPxVec3(place), HeadingRotation(ToPxVec3(slot.Heading)));
        // LowestWheelPoint is zero or negative, so subtracting it lifts the body. With the ground
        // at 10 and the lowest wheel point at -0.4, the origin goes to 10.4 and the tyres just
        // touch.
        car.RenderPose.p.y = SceneGround - LowestWheelPoint(i);
        car.Pose = car.RenderPose;
        car.RenderRunningLight = 1.0f;
        // Lamps, limiter and engine load start at zero, so a test sees only the effects it
        // switches on itself.
        car.RenderBrakeLight = car.RenderReverseLight = car.RenderLimiterLevel = car.RenderBlowOffLevel = 0.0f;
        car.RenderEngineLoad = car.RenderEngineSoundLoad = 0.0f;
        car.RenderSteerAngleLeft = car.RenderSteerAngleRight = 0.0f;
        CarLod[i] = 0;
    }
}

// Draws one square, 800 units a side, centred under car 0. The camera must already be placed, and
// the texture units it changes are put back at the end for the car pass that follows.
void DrawGround()
{
    glUseProgramObjectARB(ShaderPrograms[ProgramMap].Program);
    SetShaderUniforms(6);
    ModelViewProjection = ProjectionMatrix * ModelViewMatrix;
    glUniformMatrix4fvARB(ShaderPrograms[ProgramMap].Uniforms[UniformMatr], 1, GL_FALSE, ModelViewProjection.m);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, NoiseTexture3D);
    LoadShadowTextureMatrix(kTrackShadowUnit);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GroundTexture);
    const Vector3 c = ToVector3(Cars[0].RenderPose.p);
    const float half = 400.0f;
    // The corners run anticlockwise seen from above, so the front face looks up, the same way as
    // the normal.
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    glTexCoord2f(0, 0);
    glVertex3f(c.x - half, SceneGround, c.z - half);
    glTexCoord2f(0, 1);
    glVertex3f(c.x - half, SceneGround, c.z + half);
    glTexCoord2f(1, 1);
    glVertex3f(c.x + half, SceneGround, c.z + half);
    glTexCoord2f(1, 0);
    glVertex3f(c.x + half, SceneGround, c.z - half);
    glEnd();
    glUseProgramObjectARB(0);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    // Texture matrices belong to the active unit, which is unit 1 here. Leaving its shadow matrix
    // loaded, or leaving texture mode current, would upset later matrix calls.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

// Points colour attachment 0 at one layer and leaves the framebuffer bound. With multisampling
// that is a renderbuffer chosen by index, 0 for the scene and 1 for the glass; without it the pass
// draws straight into the given texture.
void BindLayer(GLuint singleSample, int msaaRenderbuffer)
{
    if (MsaaSamples > 0) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     RaceMsaaRenderbuffers[msaaRenderbuffer]);
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, singleSample, 0);
    }
}

void PlaceCamera(const Vector3& eye, const Vector3& centre)
{
    ViewDistance = 15000.0f;
    SetupProjection(ScreenWidth, ScreenHeight);
    // gluLookAt multiplies the current matrix, so it has to follow SetupProjection and needs the
    // modelview matrix to be current.
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, 0, 1, 0);
    SetSceneLighting();
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, CameraMatrixTransposed.m);
    // These nine entries are the 3 x 3 rotation. In the transposed layout entries 3, 7 and 11 hold
    // the translation, so they are skipped along with the last row.
    const int elements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        CameraRotation[i] = CameraMatrixTransposed.m[elements[i]];
    ComputeCameraBasis();
}

// Returns the layer as RGBA bytes, bottom row first, and leaves framebuffer 0 bound. A pass that
// follows must bind its own target again.
std::vector<uint8_t> ReadLayer(GLuint texture)
{
    // glReadPixels can't read a multisampled framebuffer, so the samples are first resolved into
    // the layer's texture by a blit. The source and target rectangles have to be the same size for
    // that.
    if (MsaaSamples > 0) {
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, RaceMsaaFbo);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, RaceFbo);
        glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glBlitFramebufferEXT(0, 0, ScreenWidth, ScreenHeight, 0, 0, ScreenWidth, ScreenHeight, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    std::vector<uint8_t> pixels(static_cast<size_t>(ScreenWidth) * ScreenHeight * 4);
    glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return pixels;
}

} // namespace

// GL calls belong to the thread that holds the context, so the worker queues them and this thread
// carries them out. Joining straight away instead of polling would hang a job that waits for its
// GL work.
void CarSceneGl::LoadOnWorker(void (*job)())
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        job();
        // The release store pairs with the acquire load in the loop: once the loop sees true, it
        // also sees all that the job wrote before.
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        ServeGlWork();
        PlatformYield();
    }
    worker.join();
    // The job may queue work after the loop's last serving pass and finish before the flag is
    // tested again. This call picks up that remainder.
    ServeGlWork();
}

// The mean of value(r, g, b) over the 5 x 5 block about (x, y), clipped to the image.
template <typename Value>
float BlockMean(const SceneImage& image, int x, int y, Value value)
{
    float sum = 0.0f;
    int count = 0;
    // Clipping shrinks the block at the edges: about (0, 0) it covers 3 x 3 pixels, so the mean is
    // over 9 and not 25.
    for (int py = std::max(y - 2, 0); py <= std::min(y + 2, image.Height - 1); ++py)
        for (int px = std::max(x - 2, 0); px <= std::min(x + 2, image.Width - 1); ++px) {
            const uint8_t* rgb = &image.Rgb[3 * (static_cast<size_t>(py) * image.Width + px)];
            sum += value(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]));
            ++count;
        }
    // A point more than two pixels outside the image leaves the block empty. That gives 0 instead
    // of a division by zero.
    return count ? sum / count : 0.0f;
}

float SceneImage::Brightness(int x, int y) const
{
    return BlockMean(*this, x, y, [](float r, float g, float b) { return (r + g + b) / 3.0f; });
}

float SceneImage::Redness(int x, int y) const
{
    // Greys give 0 and other hues go negative. Car 0's paint (200, 30, 40) gives 200 - 35 = 165,
    // car 1's (30, 90, 200) gives 30 - 145 = -115.
    return BlockMean(*this, x, y, [](float r, float g, float b) { return r - (g + b) / 2.0f; });
}

void CarSceneGl::SetUpTestSuite()
{
    GlTest::SetUpTestSuite();
    setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
    InitCarCatalogue();
    for (int i = 0; i < kMaxRacers; ++i) {
        LoadedCarModelIds[i] = -1;
        std::fill(std::begin(LoadedPartValues[i]), std::end(LoadedPartValues[i]), -1);
        std::fill(std::begin(VinylTextureIds[i]), std::end(VinylTextureIds[i]), -1);
        SetupNewCar(kSceneModels[i], SceneRecords[i]);
    }
    // Changed after SetupNewCar has filled the record and before the loader reads it, so that
    // loading and Setup both see this layout.
    SceneRecords[2].ExhaustLayout = 2;
    LoadOnWorker(LoadSceneContent);
    for (int n : {11, 15, 51, 64}) {
        char path[32];
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", n);
        BaseTextures[n].Load(path, 0, true);
    }
    // Comes after the content is loaded, because filling the paint maps copies the cars'
    // transparency textures.
    StartRenderer(0);
}

void CarSceneGl::TearDownTestSuite()
{
    StopRenderer();
    glDeleteTextures(1, &GroundTexture);
    GroundTexture = 0;
}

void ClearCubeMap(float r, float g, float b)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    glClearColor(r, g, b, 1.0f);
    for (GLenum face : CubeMapFaceTargets) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, face, EnvironmentCubeMap, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Attaching texture 0 detaches the last face, so the cube map is no longer a render target
    // when a later pass samples it.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, CubeMapFaceTargets[0], 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Can be called again within a test. The sizes and the sample count are globals, set before
// InitRenderer runs, and the paint maps and the cube map are filled again each time.
void CarSceneGl::StartRenderer(int msaaSamples, int width, int height)
{
    // A race framebuffer that isn't zero means an earlier start, whose objects must be released
    // before new ones take their names' places.
    if (RaceFbo != 0)
        StopRenderer();
    ScreenWidth = width;
    ScreenHeight = height;
    ScreenHeightCopy = height;
    ShadowMapSize = 1024;
    ReflectionMapSize = 1024;
    CubeMapSize = 128;
    OtherCarQuality = 0;
    MsaaSamples = msaaSamples;
    // A failed ASSERT returns from this function only: the paint maps stay unfilled and the caller
    // carries on.
    ASSERT_EQ(InitRenderer(), 1);
    FillPaintMaps();
    ClearCubeMap(0.55f, 0.58f, 0.62f);   // a plain grey until the reflection pass fills it
    if (GroundTexture == 0)
        GroundTexture = SolidTexture(150, 150, 145, 255);
}

void CarSceneGl::SetUp()
{
    GlTest::SetUp();
    CurrentScreen = ScreenRace;
    CurrentSession.RacerCount = kMaxRacers;
    CurrentSession.LightPreset = 0;
    CurrentSession.RaceStarted = 0;
    CurrentSession.RaceFinished = 0;
    CameraCar = 0;
    CameraView = 0;
    LowQualityEffects = 0;
    ProjectionMatrix = Matrix4();
    ModelViewMatrix = Matrix4();
    // Drops the body matrices kept from earlier tests, so that no car starts with another test's
    // movement.
    for (Matrix4& m : BodyPrevModelView)
        m.SetIdentity();
    PlaceCars();
}

void CarSceneGl::TearDown()
{
    CurrentScreen = ScreenStartup;
    CurrentSession.RacerCount = 0;
    LowQualityEffects = 0;
}

// Places the eye 9 behind car 0, 4.5 up and 4 to the side, looking at a point 12 ahead. A car at
// the origin facing +x gives eye (-9, 4.5, 4) and centre (12, 0, 0).
void CarSceneGl::ChaseView(Vector3* eye, Vector3* centre)
{
    const CSampleCar& car = Cars[0];
    const Vector3 forward = ToVector3(car.RenderPose.q.rotate(PxVec3(1, 0, 0)));
    const Vector3 at = ToVector3(car.RenderPose.p);
    *eye = at - forward * 9.0f + Vector3(0.0f, 4.5f, 0.0f) + Vector3(-forward.z, 0.0f, forward.x) * 4.0f;
    *centre = at + forward * 12.0f;
}

SceneImage CarSceneGl::DrawScene(const SceneOptions& options)
{
    Vector3 eye = options.Eye, centre = options.Centre;
    // A zero eye stands for the default view and replaces the given centre too, so the world
    // origin itself can't be asked for as an eye.
    if (eye.Length() == 0.0f)
        ChaseView(&eye, &centre);
    // What the world step and the snapshot would leave.
    CameraEye = eye;
    CameraCentre = centre;
    CameraUp = Vector3(0, 1, 0);
    RenderCameraEye = eye;
    SetSceneLighting();   // the sun of the preset, before the sun's view is built
    ShadowLeaves.Count = 0;
    if (options.Shadows) {
        SetupPassView(SunPass);
        LightProjection = StepLightProjection;
        LightView = StepLightView;
        RenderShadowMapWorld();
    } else {
        ClearShadowMap();
    }

    BindLayer(RaceSceneTexture, 0);
    glDrawBuffersARB(2, DrawBuffersColorOnly);
    glClearColor(0.45f, 0.6f, 0.8f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    PlaceCamera(eye, centre);
    glGetFloatv(GL_PROJECTION_MATRIX, LastProjection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, LastModelView.m);
    glDrawBuffersARB(2, DrawBuffersColorVelocity);
    glFogf(GL_FOG_DENSITY, SceneLightValues.FogDensity);
    glFogfv(GL_FOG_COLOR, SceneLightValues.FogColor);
    DrawGround();
    DrawCars(0);
    if (options.Flames) {
        glDrawBuffersARB(2, DrawBuffersColorOnly);
        DrawExhaustFlames();
    }
    const std::vector<uint8_t> scene = ReadLayer(RaceSceneTexture);

    // All zero means alpha 0 everywhere, so with glass switched off the blend below returns the
    // scene unchanged.
    std::vector<uint8_t> glass(scene.size(), 0);
    if (options.Glass) {
        BindLayer(RaceGlassTexture, 1);
        // Only colour is cleared. The depth left by the opaque pass stays, so glass behind a car
        // body remains hidden.
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawBuffersARB(2, DrawBuffersColorVelocity);
        PlaceCamera(eye, centre);
        DrawCars(1);
        glDrawBuffersARB(2, DrawBuffersColorOnly);
        glGetFloatv(GL_MODELVIEW_MATRIX, ModelViewMatrix.m);
        glGetFloatv(GL_PROJECTION_MATRIX, ProjectionMatrix.m);
        glass = ReadLayer(RaceGlassTexture);
    }
    // The glass pass left renderbuffer 1 attached. Putting 0 back means later code that binds this
    // framebuffer by itself draws into the scene layer.
    if (MsaaSamples > 0) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     RaceMsaaRenderbuffers[0]);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    SceneImage image;
    image.Width = ScreenWidth;
    image.Height = ScreenHeight;
    image.Rgb.resize(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
    for (size_t p = 0; p < static_cast<size_t>(ScreenWidth) * ScreenHeight; ++p) {
        // Glass alpha is the weight of the glass. Scene 100 under glass 200 with alpha 51 gives
        // 100 * 0.8 + 200 * 0.2 + 0.5 = 120.5, stored as 120; the half rounds to nearest and can't
        // push 255 over the byte range.
        const float a = glass[4 * p + 3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            image.Rgb[3 * p + c] = static_cast<uint8_t>(scene[4 * p + c] * (1.0f - a) + glass[4 * p + c] * a + 0.5f);
    }
    return image;
}

// The framebuffer stays bound on return, so the caller has to unbind it when its passes are done.
void CarSceneGl::BindSceneTarget()
{
    BindLayer(RaceSceneTexture, 0);
    glDrawBuffersARB(2, DrawBuffersColorVelocity);
}

// Works from the camera of the last DrawScene and the present screen size. Pixels count from the
// bottom left, as the rows of SceneImage do, so a result can index an image directly.
bool CarSceneGl::ProjectToScreen(const Vector3& world, int* x, int* y)
{
    double wx, wy, wz;
    double model[16], projection[16];
    for (int i = 0; i < 16; ++i) {
        model[i] = LastModelView.m[i];
        projection[i] = LastProjection.m[i];
    }
    LastViewport[2] = ScreenWidth;
    LastViewport[3] = ScreenHeight;
    if (!gluProject(world.x, world.y, world.z, model, projection, LastViewport, &wx, &wy, &wz))
        return false;
    *x = static_cast<int>(wx);
    *y = static_cast<int>(wy);
    // x and y are already written when this is false for a point off screen or outside the depth
    // range; a failed gluProject leaves them alone.
    return wz > 0.0 && wz < 1.0 && *x >= 0 && *y >= 0 && *x < ScreenWidth && *y < ScreenHeight;
}

Vector3 CarSceneGl::RoofPoint(int car)
{
    const Model* body = CarModels[car][0][0];
    const Matrix4 pose = PoseMatrix(Cars[car].RenderPose);
    // Starts far below any body, so that a vertex is picked even if the whole model lies under its
    // origin. Heights are compared in body space and the pose is applied to the winner.
    Vector3 best(0, -1e9f, 0);
    for (const ModelVertex& v : body->Vertices)
        if (v.Position[1] > best.y)
            best = Vector3(v.Position[0], v.Position[1], v.Position[2]);
    return pose.TransformPoint(best.x, best.y, best.z);
}

Vector3 CarSceneGl::GroundPoint(int car)
{
    const PxVec3& p = Cars[car].RenderPose.p;
    return Vector3(p.x, SceneGround, p.z);
}

Vector3 CarSceneGl::CarPoint(int car, float x, float y, float z)
{
    return ToVector3(Cars[car].RenderPose.transform(PxVec3(x, y, z)));
}

// The target must not lie straight above or below car 0's centre, as there would be no direction
// to move out in. Glass and flames are off, so neither covers the ground being measured.
SceneOptions CarSceneGl::LookDownAt(const Vector3& target)
{
    Vector3 away = target - GroundPoint(0);
    away.y = 0.0f;
    away.Normalize();
    SceneOptions options;
    // The 6 units sideways also keep the line of sight off the vertical, where gluLookAt with y as
    // up would have no defined sideways axis.
    options.Eye = target + away * 6.0f + Vector3(0.0f, 22.0f, 0.0f);
    options.Centre = target;
    options.Glass = false;
    options.Flames = false;
    return options;
}

// Real means lie in 0..255, so -1 can't be mistaken for a dark pixel.
float CarSceneGl::BrightnessAt(const SceneImage& image, const Vector3& world)
{
    int x = 0, y = 0;
    if (!ProjectToScreen(world, &x, &y))
        return -1.0f;
    return image.Brightness(x, y);
}

float CarSceneGl::GroundHeight()
{
    return SceneGround;
}

void CarSceneGl::SaveScreenshot(const SceneImage& image, const std::string& name)
{
    const char* folder = std::getenv("KESTRAVIN_SCREENSHOT_DIR");
    if (!folder)
        return;
    const std::string path = std::string(folder) + "/" + name + ".ppm";
    // A folder that doesn't exist makes the open fail, and the image is then skipped without
    // failing the test.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", image.Width, image.Height);
    // PPM stores the top row first while the image holds the bottom row first, so the rows are
    // written in reverse.
    for (int y = image.Height - 1; y >= 0; --y)
        std::fwrite(&image.Rgb[3 * static_cast<size_t>(y) * image.Width], 1, 3 * static_cast<size_t>(image.Width), file);
    std::fclose(file);
}

// Asks GL about each name from 1 to 19999 and adds up the answers, each 0 or 1. Names above that
// go uncounted, as do names generated but never bound, so the result is for comparing two moments.
LiveGlObjects CountLiveGlObjects()
{
    constexpr GLuint kNamesScanned = 20000;
    LiveGlObjects live;
    for (GLuint name = 1; name < kNamesScanned; ++name) {
        live.Textures += glIsTexture(name);
        live.Buffers += glIsBuffer(name);
        live.VertexArrays += glIsVertexArray(name);
        live.Framebuffers += glIsFramebufferEXT(name);
        live.Renderbuffers += glIsRenderbufferEXT(name);
        live.Queries += glIsQuery(name);
        live.Programs += glIsProgram(name);
    }
    return live;
}
