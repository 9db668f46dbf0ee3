/*
 * Shows the career tasks as a scrolling list with a goal, a reward or completion text, and a badge
 * for each. Every frame first marks completed tasks as seen, then rebuilds the entries, publishes
 * the last index in ListCount, runs the keys and draws, so the keys work against the current
 * length. The wanted row is the whole number in ListPosition, while SlideOffsetC glides after it,
 * and the rows and scroll thumb are placed from the gliding value.
 */
#include "screens/achievements.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "audio/interface_sounds.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/car_info_card.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

namespace {

void LeaveAchievements(int entryRow, int sound)
{
    RequestScreenAt(ScreenMainMenu, entryRow, 2);
    EntryScroll = 0;
    PlayNavigationSound(sound);
}

// UP and DOWN scroll while held, faster the longer, as the list rows do.
void RunAchievementScroll()
{
    // UP wins when both keys are held.
    const bool up = KeyHeldSettled(kKeyUp, 0);
    const bool down = !up && KeyHeldSettled(kKeyDown, 0);
    if (!up && !down) {
        // With no key held the phase rests at the threshold, so the first frame of a new press
        // passes the test below and moves at once.
        UiPhase = 0.75f;
        UiPulse = 0.0f;
        return;
    }
    // The pulse grows by 0.015 per time unit of holding and stops at 4, reached after about 267
    // units.
    UiPulse = std::min(UiPulse + 0.015f * FrameTimeFloat(), 4.0f);
    if (UiPhase < 0.75f)
        return;
    // Emptied after each attempt, even a refused one, so the next step waits until the phase is
    // back at 0.75.
    UiPhase = 0.0f;
    const int32_t position = GetMaskedInt(&ListPosition);
    const int32_t next = up ? position - 1 : position + 1;
    // ListCount holds the last index, not the number of entries, so a position equal to it is
    // still allowed. For an empty list it is -1 and both directions are refused.
    if (next < 0 || next > GetMaskedInt(&ListCount)) {
        PlayNavigationSound(0);
        return;
    }
    SetMaskedInt(&ListPosition, next);
    PlayNavigationSound(1);
    if (SoundVolume > 0.0f)
        MenuSound7.Play();
}

// Turns the target of a certificate task into the class number the badge drawing takes. A target
// outside the five gives 0.
int BadgeClassOf(int32_t target)
{
    switch (target) {
    case 20: return 1;
    case 50: return 2;
    case 100: return 3;
    case 400: return 4;
    case 1000: return 5;
    default: return 0;
    }
}

void DrawEntryTexts(const AchievementEntry& entry, float y)
{
    // DrawEntry places the icon from the same -80, so the two values have to change together.
    const float x = -80.0f;
    const bool russian = Language == 0;
    const char* title = nullptr;
    switch (entry.Type) {
    case TaskDriftSpeed: title = russian ? Cp1251Text("СКОРОСТЬ") : "SPEED"; break;
    case TaskDriftScore: title = DriftScoreTitle(entry.Target); break;
    case TaskMarkerBonus: title = "BONUS X"; break;
    case TaskLongDrift: title = russian ? Cp1251Text("ДОЛГИЙ ДРИФТ") : "LONGEST DRIFT"; break;
    case TaskCertificate: title = russian ? Cp1251Text("ВОДИТЕЛЬСКОЕ") : "DRIVER"; break;
    default: break;
    }
    // A task type without a title, or a drift score target missing from the title table, leaves
    // the line out.
    if (title)
        PrintText(x + 40.0f, y + 18.0f, 3, FadeEase, 1, 2.0f, false, 0, "%s", title);
    // Raised just before the goal line is printed. The default branch prints none and lowers it
    // again, so the request does not pass to the reward line.
    TextBackgroundOnce = 1;
    switch (entry.Type) {
    case TaskDriftSpeed:
        // Targets are held in km/h; the cast drops the fraction, so 100 km/h is shown as 62 mph.
        if (Units == 1)
            PrintText(x + 50.0f, y - 1.0f, 0, FadeEase, 2, 1.4f, false, 0, "%1i MPH DRIFT",
                      static_cast<int>(static_cast<float>(entry.Target) / 1.61f));
        else
            PrintText(x + 50.0f, y - 1.0f, 0, FadeEase, 2, 1.4f, false, 0, "%1i KM/H DRIFT", entry.Target);
        break;
    case TaskDriftScore: PrintText(x + 50.0f, y - 1.0f, 0, FadeEase, 2, 1.4f, false, 0, "%1i PTS DRIFT", entry.Target); break;
    case TaskMarkerBonus:
        PrintText(x + 50.0f, y - 1.0f, 0, FadeEase, 2, 1.4f, false, 0, "GET X%1i MARKERS", entry.Target);
        break;
    case TaskLongDrift:
        PrintText(x + 50.0f, y - 1.0f, 0, FadeEase, 2, 1.4f, false, 0, "%1i SECONDS DRIFT", entry.Target);
        break;
    case TaskCertificate:
        PrintText(x + 50.0f, y - 1.0f, 0, FadeEase, 2, 1.4f, false, 0, "%s",
                  russian ? Cp1251Text("УДОСТОВЕРЕНИЕ") : "CERTIFICATE");
        break;
    default: TextBackgroundOnce = 0; break;
    }
    if (entry.State == TaskOpen) {
        // The formatted amount is left in the shared MoneyText, so it has to be printed before
        // another amount is formatted.
        FormatMoney(static_cast<uint32_t>(entry.Reward), 0);
        PrintText(x + 40.0f, y - 19.0f, 1, FadeEase, 1, 1.4f, false, 0, "%s", MoneyText);
    } else {
        PrintText(x + 40.0f, y - 19.0f, 1, FadeEase, 1, 1.4f, false, 0, "%s",
                  russian ? Cp1251Text("ВЫПОЛНЕНО") : "COMPLETED");
    }
}

void DrawEntry(const AchievementEntry& entry, float y)
{
    const float x = -80.0f;
    glEnable(GL_TEXTURE_2D);
    // Types 0 to 3 share one strip of four pictures side by side: type 2 takes u from 0.5 to 0.75.
    if (entry.Type >= 0 && entry.Type <= 3) {
        BindBaseTexture(22);
        glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
        const float u = static_cast<float>(entry.Type) / 4.0f;
        DrawTexturedQuad(x - 25.0f, y - 25.0f, x + 25.0f, y + 25.0f, u, u + 0.25f, 0.0f, 1.0f);
    } else if (entry.Type == TaskCertificate) {
        glPushMatrix();
        // The move comes before the turn, so the badge tilts by 7 degrees about its own centre and
        // not about the screen's origin.
        glTranslatef(x - 60.0f, y, 0.0f);
        glRotatef(7.0f, 0.0f, 0.0f, 1.0f);
        DrawCarClassBadge(BadgeClassOf(entry.Target), 1.0f, FadeEase, 0);
        glPopMatrix();
    }
    DrawEntryTexts(entry, y);
    // The white texture replaces the icon strip, which would otherwise colour the dividing line.
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(x - 25.0f, y + 35.0f, x + 325.0f, y + 36.0f, Shifted(ColorLightGrey, 0.0f), 0.5f * FadeEase);
}

} // namespace

void AcknowledgeCompletedTasks(int32_t states[kTaskStateCount])
{
    // Both limits matter: TaskCount bounds the tasks in use and kTaskStateCount the array.
    for (int i = 0; i < std::min(TaskCount, kTaskStateCount); ++i)
        if (states[i] == TaskCompleted)
            states[i] = TaskAcknowledged;
}

int BuildAchievementList(const int32_t states[kTaskStateCount], AchievementEntry entries[kTaskTableSize])
{
    int count = 0;
    const int tasks = std::clamp(TaskCount, 0, kTaskTableSize);
    // Two passes keep table order within each half without a sort. A task matches at most one
    // pass, so the entries cannot outnumber the tasks. States of 0, 1, 0, 2 give tasks 1, 3, 0, 2.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < tasks; ++i) {
            const bool completed = states[i] > TaskOpen;
            // States below open are the hidden tasks and fail in both passes.
            if (states[i] < TaskOpen || completed != (pass == 0))
                continue;
            const CareerTask& task = TaskTable[i];
            // Target and reward are stored masked in the table; the entry holds the plain numbers,
            // ready to print.
            entries[count++] = {task.TaskType, GetMaskedInt(&task.TaskTarget), GetMaskedInt(&task.TaskReward), states[i]};
        }
    return count;
}

const char* DriftScoreTitle(int32_t target)
{
    struct Title {
        int32_t Target;
        const char* Text;
    };
    static const Title kTitles[] = {
        {5000, "GREAT DRIFT!"},       {10000, "IMPRESSIVE DRIFT!"}, {25000, "EXCELLENT DRIFT!"},
        {50000, "SHOCKING DRIFT!"},   {75000, "IMPOSING DRIFT!"},   {100000, "EXTREMELY DRIFT!"},
        {125000, "INCREDIBLE DRIFT!"}, {150000, "SUPER DRIFT!!!"},  {175000, "MEGA DRIFT!!!"},
        {200000, "DRIFT KING!!!"},    {250000, "DRIFT LEGEND!!!"},
    };
    // Only an exact target matches: 10000 has a title, 10001 has none.
    for (const Title& title : kTitles)
        if (title.Target == target)
            return title.Text;
    return nullptr;
}

void RunAchievementsKeys()
{
    RunAchievementScroll();
    if (KeyAccepted(kKeyUp, 0) || KeyAccepted(kKeyDown, 0))
        PlayNavigationSound(0);   // the one-cell map refuses the move itself
    if (KeyAccepted(kKeyEnter, kNeedLoaded))
        LeaveAchievements(1, 2);
    if (KeyAccepted(kKeyEscape, kNeedLoaded)) {
        const Profile& profile = PlayerProfile;
        // Leaving with ESC also copies the garage's current car back into ActiveCar, which ENTER
        // does not do. The clamp keeps a stored car number within the garage.
        CopyCarRecord(ActiveCar, profile.GarageCars[std::clamp(profile.CurrentCar, 0, kGarageSlots - 1)]);
        LeaveAchievements(2, 4);
    }
}

void DrawAchievements()
{
    AcknowledgeCompletedTasks(PlayerProfile.TaskStates);
    AchievementEntry entries[kTaskTableSize];
    const int count = BuildAchievementList(PlayerProfile.TaskStates, entries);
    // Stored as the last valid index, which is what the scroll limit and the thumb below expect.
    SetMaskedInt(&ListCount, count - 1);
    RunAchievementsKeys();
    DrawBlurredSceneCopy(FadeEase);
    // Eases the message box slide from 0 to 1 along a quarter sine; it sets the strength of the
    // blurred copy laid over the finished list.
    const float slide = std::sin(1.57079633f * MessageBoxSlide);
    BeginBoxShrink();
    int completed = 0;
    for (int i = 0; i < count; ++i)
        completed += entries[i].State > TaskOpen ? 1 : 0;
    const bool russian = Language == 0;
    PrintText(-260.0f, 189.0f, 2, FadeEase, 1, 1.4f, false, 2, "%s", russian ? Cp1251Text("ДОСТИЖЕНИЯ") : "ACHIEVEMENTS");
    PrintText(-260.0f, 176.0f, 4, FadeEase, 2, 0.75f, false, 2, "%s",
              russian ? Cp1251Text("ВАШИ ДОСТИЖЕНИЯ") : "YOUR ACHIEVEMENTS");
    PrintText(-260.0f, 167.0f, 4, FadeEase, 2, 0.75f, false, 2, "%1i/%1i", completed, TaskCount);
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(-251.0f, -195.0f, -250.0f, 195.0f, Shifted(ColorAccent, 0.0f), FadeEase);
    DrawFlatQuad(390.0f, -195.0f, 395.0f, 195.0f, Shifted(ColorDarkGrey, 0.0f), FadeEase);
    const int32_t position = GetMaskedInt(&ListPosition);
    // Covers 5.5% of the remaining distance per time unit, so the list starts fast and settles
    // slowly on the chosen row.
    SlideOffsetC += (static_cast<float>(position) - SlideOffsetC) * 0.055f * FrameTimeFloat();
    const int32_t last = GetMaskedInt(&ListCount);
    // At least 1, so a list of one entry or none does not divide by zero.
    const float n = last > 1 ? static_cast<float>(last) : 1.0f;
    // The thumb runs from 165 at the first entry to -165 at the last: with a last index of 10 and
    // an offset of 5 it sits at 0.
    const float thumb = 165.0f - 330.0f * SlideOffsetC / n;
    DrawFlatQuad(390.0f, thumb - 30.0f, 395.0f, thumb + 30.0f, Shifted(ColorBlack, 0.0f), FadeEase);
    DrawFlatQuad(390.0f, thumb - 30.0f, 395.0f, thumb + 30.0f, Shifted(ColorWhite, 0.0f), FadeEase * ItemHighlight[0][0]);
    // Covers the rows around the gliding offset: at 5.0 these are entries 9 down to 2, drawn 70
    // units apart with entry 5 at y = 165. Near the ends of the list the range runs over, hence
    // the index test.
    for (int i = static_cast<int>(SlideOffsetC) + 4; i >= static_cast<int>(SlideOffsetC - 3.0f); --i) {
        if (i < 0 || i > last)
            continue;
        DrawEntry(entries[i], 165.0f - 70.0f * (static_cast<float>(i) - SlideOffsetC));
    }
    EndBoxShrink();
    DrawBlurredSceneCopy(0.65f * slide * FadeEase);
}
