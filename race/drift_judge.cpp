/*
 * Turns the slide of car 0 into points, money and on-screen texts. UpdateDriftScore runs it each
 * frame: DriftValue rates slip and speed, JudgeDriftFrame gathers, banks or voids the points, and
 * the drawing follows the timers those steps set. A drift stays pending while DriftBankDelay runs;
 * then BankDrift adds it to the racer's total, unless a failure voids it first. The pending points
 * are also copied to the local racers' records, where the finish on another thread may take them;
 * a compare-and-replace decides who gets them.
 */
#include "race/drift_judge.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "foundation/geometry.h"
#include "foundation/number_text.h"
#include "input/driving_controls.h"
#include "race/clipping_points.h"
#include "race/physics_world.h"
#include "race/race_camera.h"
#include "race/physics_math.h"
#include "race/sample_car.h"
#include "render/text_printing.h"

MaskedInt MoneyMultiplier = {};
// Pending points in hundredths; PendingPoints gives whole ones.
MaskedInt DriftPoints = {kIntegerMask};
MaskedInt DriftClipCount = {kIntegerMask};
MaskedInt DriftMaxSpeed = {kIntegerMask};
// Scoring needs at least 1; a failed drift sets it back to -2.
float DriftReadyTimer = 0.0f;
// Set to 1 by each scoring frame; the drift is banked once it has run down to 0.
float DriftBankDelay = 0.0f;
// The highest threshold announced in the current drift, so each grade is announced once.
float DriftGradeLevel = 0.0f;
int32_t DriftCombo = 0;
int32_t DriftComboShown = 0;
float DriftComboFlash[kComboBoxes] = {};
float DriftGradeTimer = 0.0f;
int32_t DriftGradeMessage = 0;
float ClipBannerTimer = 0.0f;
float ClipBonus = 0.0f;
float ClipReactivateSeconds = 0.0f;
uint8_t DriftPanelShown = 0;
float DriftPanelSlide = 0.0f;
float DriftTextScale = 1.0f;
float DriftBankedTextTimer = 0.0f;
float DriftMoneyTextTimer = 0.0f;
char DriftPointsText[kDriftTextBytes] = {};
char DriftMoneyText[kDriftTextBytes] = {};

// Thresholds are in whole points and must rise: AnnounceGrades walks the rows in order, and the
// last one passed sets the message.
const DriftGrade DriftGrades[kDriftGradeCount] = {
    {500.0f, "INITIAL DRIFT!"},     {1000.0f, "IMPRESSIVE DRIFT!"}, {1500.0f, "EXCELLENT DRIFT!"},
    {2500.0f, "SHOCKING DRIFT!"},   {4000.0f, "IMPOSING DRIFT!"},   {6000.0f, "EXTREMELY DRIFT!"},
    {8000.0f, "INCREDIBLE DRIFT!"}, {10000.0f, "SUPER DRIFT!!!"},   {15000.0f, "MEGA DRIFT!!!"},
    {20000.0f, "DRIFT KING!!!"},    {25000.0f, "DRIFT LEGEND!!!"},
};

namespace {

// In radians, about 17 to 92 degrees.
constexpr double kMinSlip = 0.3, kMaxSlip = 1.6;
constexpr float kMinDriftSpeed = 20.0f;
constexpr float kClipReach = 8.0f;
constexpr double kClipRearmSeconds = 30.0;
constexpr double kClipNoticeSeconds = 5.0;
constexpr float kPi = 3.14159265358979f;

// The whole points last handed to the local racers' CurrentDriftPoints. The finish on the
// worker takes that word by exchange; the judge changes it only from this value, so a drift the
// finish has taken is never banked or handed over a second time.
int32_t DriftPointsHandedOver = 0;

float ClampUnit(float v) { return ClampFloat(v, 0.0f, 1.0f); }
float RunDown(float v, double rate) { return std::max(v - static_cast<float>(rate * RenderFrameTime), 0.0f); }

void PlayIfAudible(SoundSource& sound)
{
    if (SoundVolume > 0.0f)
        sound.Play();
}

// The drift's points in whole points, narrowed to single precision before the division.
float PendingPoints()
{
    return static_cast<float>(static_cast<double>(GetMaskedInt2(&DriftPoints))) / 100.0f;
}

void SetDriftPoints(uint32_t hundredths) { SetSharedMaskedInt(DriftPoints, static_cast<int32_t>(hundredths)); }

int RacersInRace() { return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers); }

template <class Action>
void ForEachLocalRacer(Action action)
{
    const int count = RacersInRace();
    for (int r = 0; r < count; ++r)
        if (CurrentSession.Racers[r].CarIndex == 0)
            action(CurrentSession.Racers[r]);
}

// Lets the next drift score a point again without waiting out the 30 seconds.
void RearmClippingPoints()
{
    for (ClippingPoint& point : ClippingPoints)
        point.LastHitTime = kNeverHit;
}

// Runs on each frame until the race starts, so the points, records and texts of an earlier race do
// not carry over.
void ResetBeforeStart()
{
    SetDriftPoints(0);
    SetSharedMaskedInt(DriftClipCount, 0);
    SetSharedMaskedInt(DriftMaxSpeed, 0);
    SetSharedMaskedInt(CurrentSession.BestClipCount, 0);
    SetSharedMaskedInt(CurrentSession.BestDriftPoints, 0);
    SetSharedMaskedInt(CurrentSession.BestDriftSpeed, 0);
    DriftGradeLevel = DriftReadyTimer = DriftBankedTextTimer = DriftPanelSlide = 0.0f;
    ClipBannerTimer = DriftGradeTimer = DriftMoneyTextTimer = 0.0f;
    DriftGradeMessage = 0;
    DriftTextScale = 1.0f;
    DriftPanelShown = 0;
    // No finish runs before the start, so the hand-over word starts the race at 0 here.
    ForEachLocalRacer([](RacerRecord& racer) { SetSharedMaskedInt(racer.CurrentDriftPoints, 0); });
    DriftPointsHandedOver = 0;
}

// Called only on a scoring frame, as e sizes the bonus. The nearer of the car's front and rear
// emitters counts, so either end may pass the point.
void ScoreClippingPoints(double e)
{
    const CSampleCar& car = Cars[0];
    const Vector3 front = ToVector3(car.RenderEmitterPoints[kFrontEmitter]);
    const Vector3 rear = ToVector3(car.RenderEmitterPoints[kRearEmitter]);
    const double now = RenderSessionElapsed;
    for (ClippingPoint& point : ClippingPoints) {
        if (point.Index < 0)
            continue;
        const float d = std::min((point.Position - front).Length(), (point.Position - rear).Length());
        // Written this way round, the test also skips a distance that is not a number.
        if (!(d < kClipReach))
            continue;
        if (now - point.LastHitTime >= kClipRearmSeconds) {
            point.LastHitTime = static_cast<float>(now);
            ClipBannerTimer = 1.0f;
            // In hundredths: e = 0.8 gives 16000, which is 160 points.
            ClipBonus = static_cast<float>(20000.0 * e);
            const float sum = static_cast<float>(static_cast<double>(GetMaskedInt2(&DriftPoints))) + ClipBonus;
            SetDriftPoints(TruncateToLowWord(sum));
            PlayIfAudible(ClippingPointSound);
            SetSharedMaskedInt(DriftClipCount, GetMaskedInt(&DriftClipCount) + 1);
        }
        // A point just scored gives 0 here, so no notice follows; a hit 12 seconds ago gives a
        // notice with 18 seconds left, unless another message is up.
        const double since = now - point.LastHitTime;
        if (since > kClipNoticeSeconds && since < kClipRearmSeconds && DriftGradeTimer == 0.0f) {
            DriftGradeTimer = 1.0f;
            DriftGradeMessage = DriftMessagePointNotActive;
            ClipReactivateSeconds = static_cast<float>(kClipRearmSeconds - since);
        }
    }
}

void UpdateCombo(double e)
{
    // e = 1.2 gives 0.675 * 3.25 = 2.19, so combo 2, with boxes 0 to 2 lit.
    DriftCombo = static_cast<int32_t>(std::clamp(std::trunc((e - 0.525) * 3.25), -1000.0, 1000.0));
    if (DriftComboShown < DriftCombo)
        for (int n = 0; n <= std::min(DriftCombo, kComboBoxes - 1); ++n)
            DriftComboFlash[n] = 1.0f;
    DriftComboShown = DriftCombo;
}

void AnnounceGrades()
{
    const float p = PendingPoints();
    for (int row = 0; row < kDriftGradeCount; ++row) {
        const float threshold = DriftGrades[row].Threshold;
        // A jump from 900 to 1600 in one frame passes both 1000 and 1500; the later row overwrites
        // the message.
        if (p > threshold && DriftGradeLevel < threshold) {
            DriftGradeLevel = threshold;
            DriftGradeTimer = 1.0f;
            DriftGradeMessage = DriftMessageFirstGrade + row;
            PlayIfAudible(DriftGradeSound);
        }
    }
}

void ScoreDriftingFrame(double e, float speed)
{
    const uint32_t kmh = TruncateToLowWord(speed / 2.448718 * 3.6);
    if (kmh > GetMaskedInt2(&DriftMaxSpeed))
        SetSharedMaskedInt(DriftMaxSpeed, static_cast<int32_t>(kmh));
    // The bonus goes in before AnnounceGrades, so it can bring a grade in the same frame.
    ScoreClippingPoints(e);
    // At e = 1.2 each unit of frame time adds 60 hundredths. The sum is cut to whole hundredths,
    // so a smaller remainder is lost each frame.
    SetDriftPoints(TruncateToLowWord(static_cast<double>(GetMaskedInt2(&DriftPoints)) + 50.0 * e * RenderFrameTime));
    DriftBankDelay = 1.0f;
    UpdateCombo(e);
    AnnounceGrades();
    DriftTextScale = ClampFloat(DriftTextScale + static_cast<float>(0.005 * RenderFrameTime), 1.0f, 1.25f);
    DriftPanelShown = 1;
}

// Takes the drift from the local racers' hand-over word; false when the finish took it first.
bool TakeDriftFromRacers()
{
    bool anyLocal = false, taken = false;
    ForEachLocalRacer([&](RacerRecord& racer) {
        anyLocal = true;
        // Succeeds only while the word still holds what was last handed over, so the finish and
        // the judge cannot both count the drift.
        if (ReplaceSharedMaskedInt(racer.CurrentDriftPoints, DriftPointsHandedOver, 0)) {
            AddSharedMaskedInt(racer.TotalPoints, static_cast<int32_t>(TruncateToLowWord(PendingPoints())));
            taken = true;
        }
    });
    DriftPointsHandedOver = 0;
    // With no local racer there is no word to lose, so the drift counts as taken.
    return taken || !anyLocal;
}

void PayDriftMoney(float p)
{
    if (CurrentSession.GameMode == GameModeOfflinePractice)
        return;
    // The multiplier is in thousandths: 1500 turns 200 points into 300.
    const float rate = static_cast<float>(GetMaskedInt(&MoneyMultiplier)) / 1000.0f;
    const uint32_t money = TruncateToLowWord(rate * p);
    FormatThousands(money);
    std::snprintf(DriftMoneyText, sizeof DriftMoneyText, "+$%s", NumberText);
    AddSharedMaskedInt(CurrentSession.SessionMoney, static_cast<int32_t>(money));
}

// The points are read first, since the steps below use them and then clear them. When the finish
// took the drift, records, sound and money are skipped but the drift is still cleared.
void BankDrift()
{
    const float p = PendingPoints();
    const bool taken = TakeDriftFromRacers();
    if (taken) {
        RaiseSharedMaskedInt(CurrentSession.BestClipCount, GetMaskedInt(&DriftClipCount));
        RaiseSharedMaskedInt(CurrentSession.BestDriftPoints, static_cast<int32_t>(TruncateToLowWord(p)));
        RaiseSharedMaskedInt(CurrentSession.BestDriftSpeed, GetMaskedInt(&DriftMaxSpeed));
    }
    SetSharedMaskedInt(DriftClipCount, 0);
    SetSharedMaskedInt(DriftMaxSpeed, 0);
    if (taken) {
        PlayIfAudible(DriftBankedSound);
        PayDriftMoney(p);
    }
    SetDriftPoints(0);
    DriftGradeLevel = 0.0f;
    RearmClippingPoints();
    DriftBankedTextTimer = 1.0f;
    DriftMoneyTextTimer = 1.0f;
    DriftPanelShown = 0;
}

// Drops the points without touching totals or money. From -2 the ready timer needs 300 units of
// frame time to reach 1 again. The racers' word follows through HandDriftPointsOver in the same
// frame.
void VoidDrift()
{
    SetDriftPoints(0);
    SetSharedMaskedInt(DriftClipCount, 0);
    SetSharedMaskedInt(DriftMaxSpeed, 0);
    DriftGradeLevel = 0.0f;
    RearmClippingPoints();
    DriftReadyTimer = -2.0f;
    DriftPanelShown = 0;
    DriftGradeTimer = 1.0f;
    DriftGradeMessage = DriftMessageFailed;
}

// Runs after banking and voiding, so the racers' word shows their result. After the finish the
// word must stay untouched, or points already taken would appear again.
void HandDriftPointsOver()
{
    if (CurrentSession.RaceFinished.load(std::memory_order_acquire))
        return;
    const int32_t whole = static_cast<int32_t>(TruncateToLowWord(PendingPoints()));
    ForEachLocalRacer([whole](RacerRecord& racer) {
        ReplaceSharedMaskedInt(racer.CurrentDriftPoints, DriftPointsHandedOver, whole);
    });
    DriftPointsHandedOver = whole;
}

void RunDownPanelTimers()
{
    const float slide = static_cast<float>((DriftPanelShown ? 0.04 : -0.02) * RenderFrameTime);
    DriftPanelSlide = ClampUnit(DriftPanelSlide + slide);
    ClipBannerTimer = RunDown(ClipBannerTimer, 0.0075);
    DriftGradeTimer = RunDown(DriftGradeTimer, 0.0075);
    for (float& flash : DriftComboFlash)
        flash = RunDown(flash, 0.025);
}

void SetPointsText(uint32_t points)
{
    FormatThousands(points);
    std::snprintf(DriftPointsText, sizeof DriftPointsText, "+%s PTS", NumberText);
}

// A text printed twice to pop: with its shadow at alpha t, then without, at t² and growing as
// t runs down.
void PrintPopping(float y, int style, float t, int font, float size, float growth, const char* text)
{
    const float t2 = t * t;
    PrintText(0.0f, y, style, t, font, size, true, 1, "%s", text);
    PrintText(0.0f, y, style, t2, font, size + growth * (1.0f - t2), false, 1, "%s", text);
}

void DrawComboQuad(float cx, float cy, float half, float u0, float u1, const float colour[3], float alpha)
{
    glColor4f(colour[0], colour[1], colour[2], alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, 0.0f), glVertex2f(cx - half, cy - half);
    glTexCoord2f(u1, 0.0f), glVertex2f(cx + half, cy - half);
    glTexCoord2f(u1, 1.0f), glVertex2f(cx + half, cy + half);
    glTexCoord2f(u0, 1.0f), glVertex2f(cx - half, cy + half);
    glEnd();
}

// The left half of the texture is the dim box, the right half the lit one. The flash copy starts
// at half-width 10 and grows to 17.5 as it fades.
void DrawComboBoxes()
{
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kComboBoxTexture].GlName);
    for (int n = 0; n < kComboBoxes; ++n) {
        const float cx = 20.0f * n - 40.0f, cy = 220.0f;
        DrawComboQuad(cx, cy, 10.0f, 0.0f, 0.5f, ColorWhite, 0.5f);
        if (DriftCombo < n)
            continue;
        const float f2 = DriftComboFlash[n] * DriftComboFlash[n];
        DrawComboQuad(cx, cy, 10.0f, 0.5f, 1.0f, ColorAccent, 1.0f);
        DrawComboQuad(cx, cy, 10.0f + 7.5f * (1.0f - f2), 0.5f, 1.0f, ColorAccent, f2);
    }
}

void DrawMoneyLines()
{
    FormatMoney(static_cast<uint32_t>(GetSharedMaskedInt(CurrentSession.SessionMoney)), 0);
    PrintText(OrthoLeft + 41.0f, OrthoTop - 125.0f, 1, 1.0f, 1, 1.0f, false, 0, "%s", MoneyText);
    const float m = DriftMoneyTextTimer;
    const float t = ClampUnit(1.25f * m);
    float x = OrthoLeft + 90.0f, alpha = std::min(8.0f * m, 1.0f);
    if (t >= 0.5f) {
        // 3.14 is just below pi, so the sine stays above zero and the root has a value. As t falls
        // from 1 to 0.5 the text moves left, from about 282 to 90 off the edge.
        const float s = std::sqrt(std::sin(3.14f * t));
        x = OrthoLeft + 290.0f - 200.0f * s;
        alpha = s;
    }
    PrintText(x, OrthoTop - 125.0f, 1, alpha, 1, 1.0f, false, 0, "%s", DriftMoneyText);
}

void DrawGradeMessage(float g)
{
    switch (DriftGradeMessage) {
    case DriftMessagePointNotActive: {
        char line[64];
        std::snprintf(line, sizeof line, "WILL BE ACTIVATED IN %1i SEC!", DriftReactivationSeconds());
        PrintPopping(80.0f, 1, g, 2, 1.0f, 0.25f, "POINT NOT ACTIVE!");
        PrintPopping(65.0f, 1, g, 2, 1.0f, 0.25f, line);
        break;
    }
    case DriftMessageFailed: PrintPopping(70.0f, 4, g, 1, 2.0f, 0.65f, "DRIFT FAILED!"); break;
    default:
        // A number outside the table prints nothing instead of reading past it.
        if (DriftGradeMessage >= DriftMessageFirstGrade && DriftGradeMessage < DriftMessageFirstGrade + kDriftGradeCount)
            PrintPopping(70.0f, 1, g, 1, 2.0f, 0.65f, DriftGrades[DriftGradeMessage - DriftMessageFirstGrade].Text);
        break;
    }
}

} // namespace

// Slip 0.5 at speed 30 gives 0.5 + 0.45 = 0.95. Either one out of range gives 0, so a value above
// 0 means the car is drifting.
double DriftValue(double slip, float speed)
{
    const double a = std::fabs(slip) >= kMinSlip && std::fabs(slip) <= kMaxSlip ? std::fabs(slip) : 0.0;
    const double v = speed >= kMinDriftSpeed ? speed : 0.0;
    return a == 0.0 || v == 0.0 ? 0.0 : a + 0.015 * v;
}

// Rounds up for the text: 18.4 becomes 19. The clamp keeps the conversion to int in range.
int DriftReactivationSeconds()
{
    return static_cast<int>(std::clamp(std::trunc(ClipReactivateSeconds + 1.0f), -1e6f, 1e6f));
}

// One step of the judging: score, or else bank once the delay is out; then void on a failure; then
// hand the result to the racers.
void JudgeDriftFrame(double e, float speed)
{
    if (!CurrentSession.RaceStarted.load(std::memory_order_acquire)) {
        e = 0.0;
        ResetBeforeStart();
    }
    DriftReadyTimer += static_cast<float>(0.01 * RenderFrameTime);
    DriftBankDelay = RunDown(DriftBankDelay, 0.005);
    const bool finished = CurrentSession.RaceFinished.load(std::memory_order_acquire) != 0;
    if (e > 0.0 && DriftReadyTimer >= 1.0f && !finished) {
        ScoreDriftingFrame(e, speed);
    } else {
        DriftTextScale = ClampFloat(DriftTextScale - static_cast<float>(0.01 * RenderFrameTime), 1.0f, 1.25f);
        if (DriftBankDelay <= 0.0f && PendingPoints() > 0.0f)
            BankDrift();
    }
    // The exchange comes first in the test so the flag is cleared even with nothing pending;
    // otherwise an old failure would void the next drift.
    if (DriftFailed.exchange(0, std::memory_order_acq_rel) && PendingPoints() > 0.0f)
        VoidDrift();
    HandDriftPointsOver();
    RunDownPanelTimers();
}

void DrawDriftPanel()
{
    glPushMatrix();
    glTranslatef(0.0f, 120.0f - 140.0f * DriftPanelSlide, 0.0f);
    const float k = ClipBannerTimer;
    if (k > 0.0f) {
        PrintPopping(150.0f, 1, k, 1, 1.5f, 0.5f, "CLIPPING POINT!");
        SetPointsText(TruncateToLowWord(ClipBonus / 100.0f));
        PrintPopping(130.0f, 1, k, 3, 1.5f, 0.5f, DriftPointsText);
    }
    const uint32_t points = TruncateToLowWord(PendingPoints());
    if (points > 0) {
        // Overwrites the bonus text, so the buffer keeps the drift's points for DrawDriftMessages
        // after banking.
        SetPointsText(points);
        const float b = DriftBankDelay;
        const float shake = 3.0f * (1.0f - b);
        const float root = std::sqrt(b);
        TextBackgroundOnce = 1;
        PrintText(shake * std::sin(root * 40.0f * kPi), 190.0f + shake * std::sin(root * 30.0f * kPi), 0,
                  DriftPanelSlide, 3, 1.5f * DriftTextScale, false, 1, "%s", DriftPointsText);
    }
    DrawComboBoxes();
    glPopMatrix();
}

// Called whether or not the panel is shown, so a text does not wait for the HUD to return.
void FadeDriftTexts()
{
    DriftBankedTextTimer = RunDown(DriftBankedTextTimer, 0.025);
    DriftMoneyTextTimer = RunDown(DriftMoneyTextTimer, 0.01);
}

void DrawDriftMessages()
{
    const float k = DriftBankedTextTimer;
    const float s = DriftTextScale;
    TextBackgroundOnce = 1;
    // As k falls from 1 to 0 the text moves 400 to the right, fades and shrinks to a quarter.
    PrintText(400.0f - 400.0f * k, 190.0f, 0, k * k, 3, 0.7f * s * (0.75f * k + 0.25f), false, 1, "%s",
              DriftPointsText);
    if (CurrentSession.GameMode != GameModeOfflinePractice)
        DrawMoneyLines();
    const float g = DriftGradeTimer;
    if (DriftGradeMessage == DriftMessageFailed) {
        TextBackgroundOnce = 1;
        PrintText(0.0f, 190.0f + 100.0f * (1.0f - g), 1, ClampUnit(g * g), 2, s, false, 1, "%s", DriftPointsText);
    }
    if (g > 0.0f)
        DrawGradeMessage(g);
}

// Judging runs with the HUD hidden too; only the drawing depends on it and on the camera car.
void UpdateDriftScore()
{
    const CSampleCar& car = Cars[0];
    const double slip = ComputeSignedAngle(ToVector3(car.RenderForwardAxis), ToVector3(car.RenderLinearVelocity));
    const float speed = car.RenderLinearVelocity.magnitude();
    JudgeDriftFrame(DriftValue(slip, speed), speed);
    const bool shown = HudVisible && CameraCar == 0;
    if (shown)
        DrawDriftPanel();
    FadeDriftTexts();
    if (shown)
        DrawDriftMessages();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
