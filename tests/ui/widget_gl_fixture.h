// Fixture for the widget suites that draw: a 1280 × 720 target with the interface projection,
// the fonts and the textures the widgets bind, and a stand-in for the blurred scene copy
// (RenderTargetTextures[3]). The GL state is the renderer's: vertex and fragment colours are
// not clamped, blending with source alpha, depth test off, 2D texturing on; the shown screen is
// settled and fully faded in.
#pragma once
#include <GL/glew.h>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/gl_test.h"

constexpr int kWidgetTargetWidth = 1280;
constexpr int kWidgetTargetHeight = 720;

using Rgb = std::array<float, 3>;

class WidgetGl : public GlTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The interface space from −halfWidth to halfWidth across the target, y by its aspect.
    static void SetInterfaceSpace(float halfWidth);
    // Fills the stand-in of the blurred scene from a colour per pixel.
    static void FillBlurredScene(const std::function<Rgb(int x, int y)>& colour);
    static void Clear(const Rgb& colour);
    // The target's pixel under an interface point, 0..255 per channel.
    static std::array<int, 3> PixelAt(float x, float y);
    static std::vector<uint8_t> ReadTarget();
    // How many points of an interface box, taken every step units, differ between two pictures
    // of the target (by more than 30 over the three channels).
    static int DifferingPoints(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float x0, float y0,
                               float x1, float y1, float step);
    // With KESTRAVIN_SCREENSHOT_DIR set, the target is saved there as name.ppm.
    static void SaveScreenshot(const char* name);
    // The darkest pixel of a box of interface space, as the sum of its channels.
    static int DarkestIn(float x0, float y0, float x1, float y1);
    // The current modelview matrix.
    static std::array<float, 16> ModelView();

    static GLuint BlurredScene;
    GLuint Image = 0;
    GLuint Depth = 0;
    GLuint Framebuffer = 0;
};
