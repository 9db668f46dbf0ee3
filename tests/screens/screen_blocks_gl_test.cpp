// The screen blocks of one menu frame, read back through GL feedback: a block that switches
// straight to another screen hands over within the frame only to a block drawn after it.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_test.h"

namespace {

class ScreenBlocksGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // One window pixel per interface unit, the origin in the middle.
        glViewport(0, 0, 800, 450);
        OrthoLeft = -400.0f;
        OrthoRight = 400.0f;
        OrthoBottom = -225.0f;
        OrthoTop = 225.0f;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1000.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        LowQualityEffects = 1;
        FadeEase = 1.0f;
        CurrentSession.TrackIndex = 2;
    }
    void TearDown() override
    {
        LowQualityEffects = 0;
        LoadStage.store(LoadMenuReady);
        CurrentScreen.store(ScreenMainMenu);
        TargetScreen.store(ScreenMainMenu);
    }
    // Whether the frame drew a screen header: the 600-unit band centred at height 150.
    static bool DrewAHeader(const std::vector<Quad>& quads)
    {
        for (const Quad& quad : quads)
            if (std::fabs(quad.Width() - 598.0f) < 1.0f && std::fabs(quad.CentreY() - (150.0f + 225.0f)) < 1.0f)
                return true;
        return false;
    }
};

TEST_F(ScreenBlocksGl, TheRacesFirstFrameShowsNoPauseMenu)
{
    CurrentScreen.store(ScreenRaceLoading);
    TargetScreen.store(ScreenRaceLoading);
    LoadStage.store(LoadRaceDone);   // the loader is done: this frame starts the race
    const std::vector<Quad> quads = CaptureQuads([] { DrawScreenBlocksStep(); });
    EXPECT_EQ(CurrentScreen.load(), ScreenRace);
    EXPECT_FALSE(DrewAHeader(quads)) << "the pause menu's header over the loading screen";

    // The pause block itself draws that header, also on the frame it fades back to the race.
    EXPECT_TRUE(DrewAHeader(CaptureQuads([] { DrawScreenBlocksStep(); })));
}

} // namespace
