// Menus that look the same from frame to frame keep what they drew: the start-up screen its
// background under the drifting glow, the pause menu its frozen race picture under the cards,
// the showroom its cube map. Each frame drawn from what was kept must look as one drawn afresh
// (within 2/255 a channel), and what moves or changes must still show. Frames here are drawn with
// the clock stopped (FrameTime 0), so two frames in a row differ only by what a test changes.
#include <algorithm>
#include <cstdlib>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "race/sample_car.h"
#include "render/kept_pictures.h"
#include "render/render_targets.h"
#include "render/showroom_camera.h"
#include "render/sky_and_reflections.h"
#include "screens/startup_main_menu.h"
#include "tests/support/front_end_session.h"

namespace {

using Picture = std::vector<uint8_t>;

constexpr int kGlowTexture = 2;

class KeptMenuPicturesGl : public FrontEndSession {
protected:
    void TearDown() override
    {
        LowQualityEffects = SavedLowQuality;
        FrontEndSession::TearDown();
    }

    // One menu frame as the frame function draws it, with no time passing; the back buffer. The
    // showroom's physics is handed a step longer than it ever takes, so the car stands still.
    static Picture DrawStillFrame(const char* name = nullptr)
    {
        FrameTime = 0.0;
        FrameSeconds = 0.0;
        FrameSecondsClamped = 0.15;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        DrawMenuScreens();
        Picture rgb(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        if (const char* folder = std::getenv("KESTRAVIN_SCREENSHOT_DIR"); folder && name)
            SavePpm(std::string(folder) + "/" + name + ".ppm", rgb, ScreenWidth, ScreenHeight);
        return rgb;
    }

    static int LargestDifference(const Picture& a, const Picture& b)
    {
        int largest = a.size() == b.size() ? 0 : 255;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
        return largest;
    }

    static int DifferingPixels(const Picture& a, const Picture& b)
    {
        int differing = 0;
        for (size_t i = 0; i + 2 < std::min(a.size(), b.size()); i += 3)
            differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return differing;
    }

    // A race picture stands in the race target as the last race frame left it: two colours
    // split down a slanted line, so the kept and the fresh picture can only agree pixel for pixel.
    static void LeaveRaceFrame(float r, float g, float b)
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE,
                                  RenderTargetTextures[6], 0);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
        glViewport(0, 0, ScreenWidth, ScreenHeight);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glColor4f(b, r, g, 1.0f);
        glBegin(GL_TRIANGLES);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(0.3f, -1.0f);
        glVertex2f(-0.2f, 1.0f);
        glEnd();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        ++RaceFramesDrawn;
    }

    static void ShowPauseMenu()
    {
        CurrentScreen.store(ScreenPause);
        TargetScreen.store(ScreenPause);
        ScreenFade.store(0.0f);
    }

    int SavedLowQuality = LowQualityEffects;
};

TEST_F(KeptMenuPicturesGl, TheStartUpScreenOverItsKeptBackgroundLooksAsDrawnAfresh)
{
    Passes(3);
    ASSERT_EQ(CurrentScreen.load(), ScreenStartup);
    ReleaseKeptPicture(KeptStartupBackground);
    const Picture fresh = DrawStillFrame("startup_fresh");
    ASSERT_TRUE(KeptPictureHeld(KeptStartupBackground));
    const Picture kept = DrawStillFrame("startup_kept");
    EXPECT_LE(LargestDifference(fresh, kept), 2);

    // The glow drifts on over the kept background as it does over a fresh one.
    GlowClock += 1.5f;
    const Picture drifted = DrawStillFrame("startup_glow_drifted");
    EXPECT_GT(DifferingPixels(kept, drifted), 10000) << "the glow moved";
    ReleaseKeptPicture(KeptStartupBackground);
    EXPECT_LE(LargestDifference(DrawStillFrame(), drifted), 2);

    // The glow is drawn far larger than its picture, so its smaller copies, which the game does not
    // sample, would change nothing.
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kGlowTexture].GlName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(DifferingPixels(DrawStillFrame(), drifted), 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    LoadMenusAsTheWorkerWould();
    ASSERT_TRUE(WaitForScreen(ScreenProfile));
    EXPECT_FALSE(KeptPictureHeld(KeptStartupBackground)) << "the start-up screen never comes back";
}

// The frozen race picture, in low and in high quality (with the frosted copy behind the cards):
// kept, it looks as drawn afresh; the cards over it still move; a new race frame shows at once.
TEST_F(KeptMenuPicturesGl, ThePauseMenuOverItsKeptBackdropLooksAsDrawnAfresh)
{
    ASSERT_TRUE(ReachMainMenuAs("DRIFTER"));
    for (int lowQuality : {1, 0}) {
        SCOPED_TRACE(lowQuality);
        LowQualityEffects = lowQuality;
        LeaveRaceFrame(0.2f, 0.5f, 0.8f);
        ShowPauseMenu();
        ASSERT_TRUE(WaitForScreen(ScreenPause));
        Passes(30);   // the cards' highlight settles
        ReleaseKeptPicture(KeptPauseBackdrop);
        const Picture fresh = DrawStillFrame(lowQuality ? "pause_fresh" : "pause_fresh_frosted");
        ASSERT_TRUE(KeptPictureHeld(KeptPauseBackdrop));
        const Picture kept = DrawStillFrame(lowQuality ? "pause_kept" : "pause_kept_frosted");
        EXPECT_LE(LargestDifference(fresh, kept), 2);

        // A card lifting over the kept backdrop, as over a fresh one.
        ItemHighlight[1][1] = 0.6f;
        const Picture lifted = DrawStillFrame();
        EXPECT_GT(DifferingPixels(kept, lifted), 500) << "the card lifted";
        ReleaseKeptPicture(KeptPauseBackdrop);
        EXPECT_LE(LargestDifference(DrawStillFrame(), lifted), 2);

        // The race ran on a frame (photo mode, or a pause after more racing): its picture shows.
        DrawStillFrame();
        LeaveRaceFrame(0.7f, 0.3f, 0.1f);
        const Picture changed = DrawStillFrame();
        EXPECT_GT(DifferingPixels(lifted, changed), ScreenWidth * ScreenHeight / 2) << "the new race picture shows";
        ReleaseKeptPicture(KeptPauseBackdrop);
        EXPECT_LE(LargestDifference(DrawStillFrame(), changed), 2);
    }
}

// The main menu over the showroom the worker loaded (sky, ground, the player's car) while the
// camera turns and the car moves once: with the cube map kept between frames, each frame looks
// as with the faces rendered every frame.
TEST_F(KeptMenuPicturesGl, TheMainMenuWithAKeptCubeMapLooksAsWithOneRenderedEveryFrame)
{
    LoadsShownCar = true;
    for (int i = 0; i < 3000 && CurrentScreen.load() != ScreenProfile; ++i)
        Pass();
    ASSERT_EQ(CurrentScreen.load(), ScreenProfile) << "the worker loaded the menus";
    MenusLoaded = true;
    ASSERT_TRUE(NameThePlayerAs("DRIFTER"));
    Passes(30);
    Picture last[2];
    const PxVec3 start = Cars[0].StepPose.p;
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "rendered every frame");
        GarageShotIndex = 4;
        GarageSwayTime = 0.0f;
        ForgetCubeMapScene();
        for (int frame = 0; frame < 5; ++frame) {
            GarageShotTimer = 1.0f + 0.7f * static_cast<float>(frame);
            if (frame == 2)
                Cars[0].StepPose.p.x = start.x + 40.0f;
            if (!kept)
                ForgetCubeMapScene();
            last[kept] = DrawStillFrame(frame == 4 ? (kept ? "main_menu_kept_cube_map" : "main_menu_cube_map") : nullptr);
        }
        Cars[0].StepPose.p = start;
    }
    EXPECT_LE(LargestDifference(last[0], last[1]), 2);
}

} // namespace
