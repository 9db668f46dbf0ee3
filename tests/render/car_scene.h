// A race scene for the car and shadow passes: the renderer started at a small screen size, the
// five default cars loaded into their slots and standing on track 0's start slots over a plain
// ground drawn with the Map program and its shadow unit, seen from a chase place behind car 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/vector_math.h"
#include "tests/support/gl_test.h"

constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 360;

struct SceneImage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;   // bottom row first
    float Brightness(int x, int y) const;   // mean of the 5 x 5 block about (x, y), 0..255
    float Redness(int x, int y) const;      // red above the mean of green and blue there
};

struct SceneOptions {
    bool Shadows = true;
    bool Glass = true;
    bool Flames = true;
    Vector3 Eye, Centre;        // zero: the chase place behind car 0
};

// Every face of the cube map one colour.
void ClearCubeMap(float r, float g, float b);

// Live GL objects of each kind: names handed out so far that still name an object.
struct LiveGlObjects {
    int Textures = 0, Buffers = 0, VertexArrays = 0, Framebuffers = 0, Renderbuffers = 0, Queries = 0, Programs = 0;
    bool operator==(const LiveGlObjects&) const = default;
};
LiveGlObjects CountLiveGlObjects();

class CarSceneGl : public GlTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs job on a thread of its own while this one serves the GL work it hands over.
    static void LoadOnWorker(void (*job)());
    // Restarts the renderer with multisampling (0 or 4) at a screen size and fills the paint
    // maps again.
    static void StartRenderer(int msaaSamples, int width = kSceneWidth, int height = kSceneHeight);
    // One race frame of the scene; the composite of the opaque and glass layers.
    static SceneImage DrawScene(const SceneOptions& options);
    // The window pixel of a world point in the last frame drawn.
    static bool ProjectToScreen(const Vector3& world, int* x, int* y);
    // The highest point of car's body, in the world.
    static Vector3 RoofPoint(int car);
    static Vector3 GroundPoint(int car);     // below the car's centre, on the ground
    static Vector3 CarPoint(int car, float x, float y, float z);   // body space to world
    // A view from high above target, a little further out from car 0 so that no car hides it.
    static SceneOptions LookDownAt(const Vector3& target);
    // The brightness of the image at a world point (-1 when it is off screen).
    static float BrightnessAt(const SceneImage& image, const Vector3& world);
    static float GroundHeight();
    // Writes the image as a PPM into $KESTRAVIN_SCREENSHOT_DIR when that is set.
    static void SaveScreenshot(const SceneImage& image, const std::string& name);
    static void ChaseView(Vector3* eye, Vector3* centre);
    // The race scene target bound (colour and velocity), for passes drawn by a test itself.
    static void BindSceneTarget();
};
