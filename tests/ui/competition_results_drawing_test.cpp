// The competition results (35) drawn into the widget target: the leaderboard card beside the
// track, one line per racer by points (place, avatar, nickname, grouped points) and CONTINUE
// under the card. Every element must come out exactly as the widget or text drawn on its own at
// its place. With KESTRAVIN_SCREENSHOT_DIR set the picture is saved there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "race/race_records.h"
#include "render/text_printing.h"
#include "screens/competitions.h"
#include "screens/race_flow.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_feedback.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/menu_cards.h"
#include "ui/widget_quads.h"

namespace {

class CompetitionResultsGl : public WidgetGl {
protected:
    void SetUp() override
    {
        WidgetGl::SetUp();
        CurrentScreen = TargetScreen = ScreenCompetitionResults;
        RaceSession& session = CurrentSession;
        session.TrackIndex = 3;
        session.RacerCount = 4;
        for (int k = 0; k < 4; ++k) {
            RacerRecord& racer = session.Racers[k];
            std::snprintf(racer.Nickname, sizeof racer.Nickname, "%s", kRacers[k].Nickname);
            racer.AvatarIndex = kRacers[k].Avatar;
            SetSharedMaskedInt(racer.TotalPoints, kRacers[k].Points);
            SetSharedMaskedInt(racer.CurrentDriftPoints, 0);
        }
        ItemHighlight[0][0] = 1.0f;
    }
    void TearDown() override
    {
        ItemHighlight[0][0] = 0.0f;
        CurrentSession.RacerCount = 0;
        CurrentScreen = TargetScreen = 12;
        WidgetGl::TearDown();
    }

    struct Racer {
        const char* Nickname;
        int Avatar;
        int32_t Points;
    };
    // Slots in an order the points change: the board reads GRIP, DRIFTER, SLIDE, APEX.
    static constexpr Racer kRacers[4] = {
        {"DRIFTER", 5, 12345}, {"APEX", 9, 0}, {"GRIP", 30, 1234567}, {"SLIDE", 1, 700}};

    static bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
    static bool Same(const Quad& a, const Quad& b)
    {
        return Near(a.Left, b.Left) && Near(a.Right, b.Right) && Near(a.Bottom, b.Bottom) && Near(a.Top, b.Top) &&
               Near(a.S0, b.S0) && Near(a.S1, b.S1) && Near(a.T0, b.T0) && Near(a.T1, b.T1) &&
               Near(a.Colour[0], b.Colour[0]) && Near(a.Colour[3], b.Colour[3]);
    }
    // Whether what part draws appears, quad for quad and in its order, within all.
    static bool Holds(const std::vector<Quad>& all, const std::vector<Quad>& part)
    {
        if (part.empty())
            return false;
        for (size_t first = 0; first + part.size() <= all.size(); ++first) {
            size_t k = 0;
            while (k < part.size() && Same(all[first + k], part[k]))
                ++k;
            if (k == part.size())
                return true;
        }
        return false;
    }
    static std::vector<Quad> Text(float x, float y, int align, const char* text)
    {
        return CaptureQuads([&] { PrintText(x, y, 0, FadeEase, 2, 0.85f, false, align, "%s", text); });
    }
};

TEST_F(CompetitionResultsGl, TheBoardListsEveryRacerBesideTheTrackAboveContinue)
{
    glDepthFunc(GL_LEQUAL);   // as the screen driver draws the menus
    DrawCompetitionResults();
    glDepthFunc(GL_LESS);
    SaveScreenshot("competition-results-35");

    const std::vector<Quad> screen = CaptureQuads([] { DrawCompetitionResults(); });
    EXPECT_TRUE(Holds(screen, CaptureQuads([] {
        DrawPictureCard(200.0f, 16.666f, 200.0f, 166.666f, "", "", "", "LEADERBOARD", 0.0f, -1);
    }))) << "the leaderboard card";
    EXPECT_TRUE(Holds(screen, CaptureQuads([] {
        DrawPictureCard(200.0f, -83.333f, 200.0f, 33.333f, "", "", "", "CONTINUE", 1.0f, -1);
    }))) << "CONTINUE under it, highlighted";

    const struct {
        int Slot;
        const char* Points;
    } board[] = {{2, "1,234,567 PTS"}, {0, "12,345 PTS"}, {3, "700 PTS"}, {1, "0 PTS"}};
    for (int place = 0; place < 4; ++place) {
        const Racer& racer = kRacers[board[place].Slot];
        const float y = 90.0f - 12.0f * static_cast<float>(place);
        const std::string number = "#" + std::to_string(place + 1);
        EXPECT_TRUE(Holds(screen, Text(105.0f, y, 0, number.c_str()))) << number;
        const float u = static_cast<float>(racer.Avatar) / 32.0f;
        EXPECT_TRUE(Holds(screen, CaptureQuads([&] {
            glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
            DrawTexturedQuad(124.0f, y - 6.0f, 136.0f, y + 6.0f, u, u + 1.0f / 32.0f, 0.0f, 1.0f);
        }))) << racer.Nickname << "'s avatar";
        EXPECT_TRUE(Holds(screen, Text(140.0f, y, 0, racer.Nickname))) << racer.Nickname;
        EXPECT_TRUE(Holds(screen, Text(295.0f, y, 2, board[place].Points))) << board[place].Points;
    }
}

} // namespace
