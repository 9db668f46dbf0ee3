/*
 * Prepares an offscreen target and the renderer's global state for tests that draw widgets, and
 * reads the result back for checks. The suite setup loads fonts and textures once, while each test
 * gets its own colour texture, depth buffer and framebuffer, which TearDown deletes. Drawing and
 * reading back share the Ortho bounds set by SetInterfaceSpace, so a point in interface units maps
 * to the same pixel in both directions. Pictures are tightly packed RGB with the bottom row first.
 */
#include "tests/ui/widget_gl_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/clocks.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "render/bitmap_fonts.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/screen_driver.h"
#include "tests/support/ppm_picture.h"
#include "ui/message_box.h"

// Created by the first test that runs and shared by the suites after it. TearDown leaves it alone,
// so the name stored in RenderTargetTextures[3] stays valid between tests.
GLuint WidgetGl::BlurredScene = 0;

namespace {
// Every texture a widget binds; the premium mark is clamped as the game loads it.
constexpr int kWidgetTextures[] = {0, 1, 2, 3, 8, 11, 13, 17, 19, 23, 34, 41, 43, 51, 56, 60};
}

void WidgetGl::SetUpTestSuite()
{
    GlTest::SetUpTestSuite();
    LoadFontWidths("base/font1.ini", 1);
    LoadFontWidths("base/font2.ini", 2);
    for (int texture : kWidgetTextures) {
        char path[40];
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
        // The textures are global, so a second suite derived from this fixture finds them loaded
        // and skips them.
        if (BaseTextures[texture].GlName == 0)
            BaseTextures[texture].Load(path, texture == 1 ? 3 : 0, true);
    }
    InitCarCatalogue();
}

void WidgetGl::SetUp()
{
    GlTest::SetUp();
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs. The object
    // names start at 0, which the delete calls ignore.
    for (int texture : kWidgetTextures)
        ASSERT_NE(BaseTextures[texture].GlName, 0u) << "tex" << texture;
    glGenTextures(1, &Image);
    glBindTexture(GL_TEXTURE_2D, Image);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidgetTargetWidth, kWidgetTargetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenRenderbuffersEXT(1, &Depth);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, Depth);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kWidgetTargetWidth, kWidgetTargetHeight);
    glGenFramebuffersEXT(1, &Framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, Image, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, Depth);
    ASSERT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glViewport(0, 0, kWidgetTargetWidth, kWidgetTargetHeight);
    glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_FALSE);
    glClampColorARB(GL_CLAMP_FRAGMENT_COLOR_ARB, GL_FALSE);
    ScreenWidth = kWidgetTargetWidth;
    ScreenHeight = kWidgetTargetHeight;
    SetInterfaceSpace(400.0f);
    if (BlurredScene == 0) {
        glGenTextures(1, &BlurredScene);
        // A rectangle texture is addressed in texels and has no mipmaps; nearest filtering returns
        // the stored colours unmixed.
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, BlurredScene);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    RenderTargetTextures[3] = BlurredScene;
    FillBlurredScene([](int, int) { return Rgb{0.4f, 0.2f, 0.6f}; });
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Depth writes must be on before the Clear below, because glClear leaves the depth buffer
    // untouched while the mask is off.
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Clear({0.0f, 0.0f, 0.0f});
    // Equal values mean no switch is running; widgets such as the eased progress bar stand still
    // while the two differ.
    CurrentScreen = TargetScreen = 12;   // a settled, fully shown screen
    ScreenFade = 1.0f;
    FadeEase = 1.0f;
    FrameTime = 1.0;
    Language = 1;
    Units = 0;
    LowQualityEffects = 0;
    MessageBoxSlide = 0.0f;
    TextBackgroundOnce = 0;
    HighlightGlyphIndex = -1;
}

void WidgetGl::TearDown()
{
    // Unbinding first sends later drawing back to the default framebuffer before the target's
    // objects go away.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &Framebuffer);
    glDeleteRenderbuffersEXT(1, &Depth);
    glDeleteTextures(1, &Image);
    // These two are OpenGL's initial clamping modes.
    glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_TRUE);
    glClampColorARB(GL_CLAMP_FRAGMENT_COLOR_ARB, GL_FIXED_ONLY_ARB);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// For 400 the top is 400 * 720 / 1280 = 225, so one unit is 1.6 pixels both ways. The product runs
// left to right in float; dividing the two integer sizes first would give 0. Both matrices are
// reset, so any earlier translation is lost, and modelview stays the current one.
void WidgetGl::SetInterfaceSpace(float halfWidth)
{
    OrthoRight = halfWidth;
    OrthoLeft = -halfWidth;
    OrthoTop = halfWidth * kWidgetTargetHeight / kWidgetTargetWidth;
    OrthoBottom = -OrthoTop;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Calls colour once per pixel, with y counted from the bottom as OpenGL stores rows. Channels must
// lie in 0..1, since they are rounded into a byte without clamping: 0.4 becomes 102. The texture
// must already exist.
void WidgetGl::FillBlurredScene(const std::function<Rgb(int x, int y)>& colour)
{
    std::vector<uint8_t> rgb(kWidgetTargetWidth * kWidgetTargetHeight * 3);
    for (int y = 0; y < kWidgetTargetHeight; ++y)
        for (int x = 0; x < kWidgetTargetWidth; ++x) {
            const Rgb c = colour(x, y);
            for (int i = 0; i < 3; ++i)
                rgb[(y * kWidgetTargetWidth + x) * 3 + i] = static_cast<uint8_t>(c[i] * 255.0f + 0.5f);
        }
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, BlurredScene);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, kWidgetTargetWidth, kWidgetTargetHeight, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, rgb.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
}

void WidgetGl::Clear(const Rgb& colour)
{
    glClearColor(colour[0], colour[1], colour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// With a half width of 400, the point (0, 60) is pixel (640, 456). The point must lie inside the
// bounds: x equal to OrthoRight gives column 1280, one past the target.
std::array<int, 3> WidgetGl::PixelAt(float x, float y)
{
    const int px = static_cast<int>((x - OrthoLeft) / (OrthoRight - OrthoLeft) * kWidgetTargetWidth);
    const int py = static_cast<int>((y - OrthoBottom) / (OrthoTop - OrthoBottom) * kWidgetTargetHeight);
    uint8_t rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

std::vector<uint8_t> WidgetGl::ReadTarget()
{
    std::vector<uint8_t> rgb(kWidgetTargetWidth * kWidgetTargetHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidgetTargetWidth, kWidgetTargetHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Steps of half a unit are 0.8 pixel at a half width of 400, so no pixel in the box is skipped.
// Both edges are included, and an empty box returns 765, the sum for white. Each sample is its own
// glReadPixels, so small boxes suit it best.
int WidgetGl::DarkestIn(float x0, float y0, float x1, float y1)
{
    int darkest = 3 * 255;
    for (float y = y0; y <= y1; y += 0.5f)
        for (float x = x0; x <= x1; x += 0.5f) {
            const auto p = PixelAt(x, y);
            darkest = std::min(darkest, p[0] + p[1] + p[2]);
        }
    return darkest;
}

std::array<float, 16> WidgetGl::ModelView()
{
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// Uses PixelAt's mapping on pictures taken with ReadTarget, so the bounds must still be those the
// pictures were drawn with and the box must lie inside them; indices are not checked. Both edges
// count: a 10 by 10 box with step 5 has nine points. The step must be positive or the loops do not
// end. A total difference of exactly 30 is not counted.
int WidgetGl::DifferingPoints(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float x0, float y0,
                              float x1, float y1, float step)
{
    int count = 0;
    for (float y = y0; y <= y1; y += step)
        for (float x = x0; x <= x1; x += step) {
            const int px = static_cast<int>((x - OrthoLeft) / (OrthoRight - OrthoLeft) * kWidgetTargetWidth);
            const int py = static_cast<int>((y - OrthoBottom) / (OrthoTop - OrthoBottom) * kWidgetTargetHeight);
            const size_t at = (static_cast<size_t>(py) * kWidgetTargetWidth + px) * 3;
            int difference = 0;
            for (int i = 0; i < 3; ++i)
                difference += std::abs(static_cast<int>(a[at + i]) - static_cast<int>(b[at + i]));
            count += difference > 30;
        }
    return count;
}

void WidgetGl::SaveScreenshot(const char* name)
{
    const char* folder = std::getenv("KESTRAVIN_SCREENSHOT_DIR");
    if (!folder)
        return;
    const std::string path = std::string(folder) + "/" + name + ".ppm";
    EXPECT_TRUE(SavePpm(path, ReadTarget(), kWidgetTargetWidth, kWidgetTargetHeight)) << path;
}
