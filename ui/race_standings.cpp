/*
 * Ranks the session's racers by point total and draws a row for each, then the place of the racer
 * in car slot 0 over the count. DrawRaceStandings advances the score cycle, has RankRacers fill a
 * local list of slots, and gives that one list to the rows and to the place lookup, so both follow
 * the same ranking. Points are read through SharedPoints, because the worker may be adding to them
 * meanwhile.
 */
#include "ui/race_standings.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "input/photo_camera.h"
#include "render/text_printing.h"
#include "ui/widget_quads.h"

float StandingsCycle = 0.0f;

namespace {

constexpr int32_t kLobbyStateReady = 3;
constexpr int32_t kLobbyStateDisconnected = 100;
constexpr int kAvatarCells = 32;
constexpr int kAvatarTexture = 19;

// Takes the masked word in one atomic load and unmasks the private copy, so decoding works on a
// single value even if a new one is stored meanwhile. The const_cast only satisfies atomic_ref;
// nothing is written.
uint32_t SharedPoints(const MaskedInt& points)
{
    const uint32_t stored =
        std::atomic_ref<uint32_t>(const_cast<uint32_t&>(points.Stored)).load(std::memory_order_relaxed);
    const MaskedInt word = {stored};
    return GetMaskedInt2(&word);
}

void SetScore(StandingsScore& score, int style, const char* text)
{
    std::snprintf(score.Text, sizeof score.Text, "%s", text);
    score.Style = style;
}

void DrawRowStripe(int row, float y0, float y1)
{
    glDisable(GL_TEXTURE_2D);
    const float grey = row % 2 == 0 ? 1.0f : 0.0f;
    glBegin(GL_QUADS);
    glColor4f(grey, grey, grey, 0.0f);
    glVertex2f(185.0f, y0);
    glColor4f(grey, grey, grey, 0.1f);
    glVertex2f(363.0f, y0);
    glVertex2f(363.0f, y1);
    glColor4f(grey, grey, grey, 0.0f);
    glVertex2f(185.0f, y1);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

void DrawAvatar(int32_t avatar, float y)
{
    // An index outside the strip falls to its nearest end: 40 becomes 31, so u runs from 31/32 to
    // 1.
    const int a = std::clamp(avatar, 0, kAvatarCells - 1);
    BindBaseTexture(kAvatarTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(283.0f, y - 7.0f, 297.0f, y + 7.0f, static_cast<float>(a) / kAvatarCells,
                     static_cast<float>(a + 1) / kAvatarCells, 0.0f, 1.0f);
}

void DrawRow(const RaceSession& session, int row, int racer)
{
    const RacerRecord& r = session.Racers[racer];
    // Rows step by 14 units and a stripe is 14 high, so stripes meet without a gap: row 3 has y
    // 138 and covers 132 to 146.
    const float y = 180.0f - 14.0f * static_cast<float>(row);
    DrawRowStripe(row, y - 6.0f, y + 8.0f);
    PrintText(281.0f, y, 1, 1.0f, 2, 1.0f, true, 2, "%.12s", r.Nickname);
    DrawAvatar(r.AvatarIndex, y);
    const StandingsScore score = StandingsScoreText(session, row, racer, RenderRaceClock, StandingsCycle);
    PrintText(359.0f, y, score.Style, 1.0f, 2, 1.0f, true, 2, "%s", score.Text);
}

} // namespace

uint32_t RacerPointsNow(const RacerRecord& racer)
{
    return SharedPoints(racer.TotalPoints);
}

uint32_t RacerDriftPointsNow(const RacerRecord& racer)
{
    return SharedPoints(racer.CurrentDriftPoints);
}

int RankRacers(const RaceSession& session, int order[kMaxRacers])
{
    const int count = std::clamp(session.RacerCount, 0, kMaxRacers);
    for (int k = 0; k < count; ++k)
        order[k] = k;
    // Only swaps touch the list, so it holds each slot once even if totals change during the pass.
    // Totals 5, 5, 9 give slots 2, 1, 0, with the equal pair reversed.
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (RacerPointsNow(session.Racers[order[i]]) < RacerPointsNow(session.Racers[order[j]]))
                std::swap(order[i], order[j]);
    return count;
}

int LocalRacerPlace(const RaceSession& session, const int order[kMaxRacers], int count)
{
    for (int k = 0; k < count; ++k)
        if (session.Racers[order[k]].CarIndex == 0)
            return k + 1;
    return 0;
}

StandingsScore StandingsScoreText(const RaceSession& session, int row, int racer, double raceClock, float cycle)
{
    StandingsScore score = {};
    if (raceClock < 5.0) {
        const int32_t state = session.Racers[row].MemberState;
        if (state == kLobbyStateReady)
            SetScore(score, 1, "READY");
        else if (state == kLobbyStateDisconnected)
            SetScore(score, 3, "DISCONNECTED");
        else
            SetScore(score, 1, "LOADING");
        return score;
    }
    const RacerRecord& r = session.Racers[racer];
    const uint32_t drift = RacerDriftPointsNow(r);
    // The total shows for 3 s of the cycle, then the drift for 2 s; with no drift, or for car 0,
    // the total stays.
    if (r.CarIndex != 0 && cycle >= 3.0f && drift > 0) {
        FormatThousands(drift);
        std::snprintf(score.Text, sizeof score.Text, "+%s", NumberText);
        score.Style = 3;
        return score;
    }
    FormatThousands(RacerPointsNow(r));
    SetScore(score, 1, NumberText);
    return score;
}

void DrawRaceStandings()
{
    // Frame time counts hundredths of a second. Advancing before the visibility test keeps the
    // cycle running while the column is hidden.
    StandingsCycle += 0.01f * static_cast<float>(RenderFrameTime);
    if (StandingsCycle >= 5.0f)
        StandingsCycle = 0.0f;
    if (!HudVisible || PhotoMode.load(std::memory_order_relaxed))
        return;
    const RaceSession& session = CurrentSession;
    int order[kMaxRacers];
    const int count = RankRacers(session, order);
    glPushMatrix();
    // Ties the column to the right edge: x 359 lands 41 units inside it.
    glTranslatef(OrthoRight - 400.0f, 0.0f, 0.0f);
    for (int row = 0; row < count; ++row)
        DrawRow(session, row, order[row]);
    PrintText(345.0f, 202.0f, 1, 1.0f, 2, 2.25f, true, 2, "%1i", LocalRacerPlace(session, order, count));
    PrintText(345.0f, 200.0f, 3, 1.0f, 1, 1.5f, true, 0, "/%1i", count);
    glPopMatrix();
}
