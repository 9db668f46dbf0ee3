// The drift judge's frame on the HUD: the panel shows the drift's points, and a hidden panel
// scores the same.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/clock_state.h"
#include "career/settings_file.h"
#include "input/driving_controls.h"
#include "race/clipping_points.h"
#include "race/drift_judge.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/support/gl_test.h"
#include "ui/drift_panel.h"

namespace {

// The running drift's score in hundredths of a point, unmasked: 5000 means 50 points.
uint32_t Hundredths() { return GetMaskedInt2(&DriftPoints); }

class DriftPanelGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 1;
        CurrentSession.Racers[0].CarIndex = 0;
        SetMaskedInt(&MoneyMultiplier, 2500);
        SoundVolume = 0.0f;
        RenderFrameTime = 1.0;
        CameraCar = 0;
        DriftFailed.store(0);
        for (ClippingPoint& point : ClippingPoints) ResetClippingPoint(point);
        // Car 0 slides 0.701 rad off its heading at 20 units per second: e = 1.001, 50 hundredths a frame.
        Cars[0].RenderForwardAxis = PxVec3(1, 0, 0);
        // The two components keep the speed at exactly 20 whatever the angle, so angle and speed
        // can be changed separately.
        Cars[0].RenderLinearVelocity = PxVec3(std::cos(0.701f) * 20.0f, 0, -std::sin(0.701f) * 20.0f);
        Cars[0].RenderEmitterPoints[4] = Cars[0].RenderEmitterPoints[5] = PxVec3(1e6f, 0, 0);
    }
    // HudVisible is a global that the test leaves at 0, so it is switched back on for whatever
    // runs next.
    void TearDown() override
    {
        ResetRaceSession(CurrentSession);
        HudVisible = 1;
    }
    // Runs the judge until the drift has scored for the given number of frames. The frame that
    // first scores counts as the first, so frames without points after the start do not matter.
    // The car must be sliding enough to score, since the wait ends only on a nonzero score.
    static void Race(int frames)
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        UpdateDriftScore();   // before the start
        CurrentSession.RaceStarted.store(1);
        while (Hundredths() == 0)
            UpdateDriftScore();
        for (int i = 1; i < frames; ++i)
            UpdateDriftScore();
    }
};

TEST_F(DriftPanelGl, ThePanelShowsTheDriftsPointsAndTheHiddenPanelScoresTheSame)
{
    HudVisible = 1;
    Race(100);
    const uint32_t shown = Hundredths();
    // 100 scoring frames at 50 hundredths each.
    EXPECT_EQ(shown, 5000u);
    EXPECT_EQ(DriftCombo, 1);
    EXPECT_STREQ(DriftPointsText, "+50 PTS");
    // The current colour is GL state that outlasts the drawing, so its alpha tells that the panel
    // was left fully opaque.
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[3], 1.0f);

    // The second race needs a fresh session with the same racer entry as in SetUp; the car's slide
    // carries over unchanged. The text is emptied so that any rebuilding of it would show.
    ResetRaceSession(CurrentSession);
    CurrentSession.RacerCount = 1;
    CurrentSession.Racers[0].CarIndex = 0;
    HudVisible = 0;
    std::strcpy(DriftPointsText, "");
    Race(100);
    EXPECT_EQ(Hundredths(), shown);
    EXPECT_STREQ(DriftPointsText, "") << "nothing is drawn, so the text is not rebuilt";
}

} // namespace
