// A whole race frame on the default track: the car scene's cars on track 0 with the track's
// quadtree, textures and sky loaded as the race loader leaves them, the snapshot's render copies
// filled from a chase camera behind car 0, then the snapshot's drawing and DrawRaceView.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/render/car_scene.h"

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

struct FrameSettings {
    int Msaa = 0;
    bool Shadows = true;
    bool TireEffects = true;
    bool Grass = true;
    bool NameTags = true;
    bool LowQuality = false;
};

class RaceFrameGl : public CarSceneGl {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Restarts the renderer when the multisampling changes, and applies the settings.
    static void ApplySettings(const FrameSettings& settings);
    // The render copies of a step with the camera at eye looking at centre.
    static void TakeStepCopies(const Vector3& eye, const Vector3& centre);
    // The snapshot's drawing of one frame: cube map when dirty, shadow map, race camera,
    // DrawRaceView.
    static void DrawFrame();
    // A layer by texture.
    static SceneImage ReadRectTexture(unsigned texture);
    // A target of any kind (a rectangle, a 2D texture, a cube face) at its size.
    static SceneImage ReadTexture(unsigned target, unsigned texture, int width, int height);
    // The finished image before the HUD: the race picture.
    static SceneImage FinalImage();
    // The lower left corner of the window's back buffer (the test window is smaller than the
    // race's screen).
    static SceneImage ReadBackBufferCorner(int width, int height);
    // Car 0 sliding: a curved trail of marks behind each wheel and smoke about its rear wheels,
    // in the step pools, brought over as the snapshot would.
    static void LaySlidingMarks();
};
