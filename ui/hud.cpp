#include "ui/hud.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/drift_judge.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/text_printing.h"
#include "ui/finish_banner.h"
#include "ui/start_countdown.h"

int32_t TachometerStyle = 0;
int32_t CountdownStep = 0;

namespace {

void BeginHudProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawSpeedAndGear()
{
    const CSampleCar& car = Cars[0];
    const char* unit = Units == 0 ? "kmh" : "mph";
    PrintText(OrthoRight - 60.0f, -160.0f, 0, 1.0f, 2, 2.5f, true, 1, "%s", GearText(car.RenderGear));
    PrintText(OrthoRight - 60.0f, -185.0f, 0, 1.0f, 2, 1.5f, true, 1, "%03i", ShownSpeed(car.RenderSpeed, Units));
    PrintText(OrthoRight - 60.0f, -197.0f, 0, 1.0f, 2, 0.8f, true, 1, "%s", unit);
}

void DrawSessionTime()
{
    const double left = std::max(static_cast<double>(CurrentSession.SessionTime) - RenderSessionElapsed, 0.0);
    const int seconds = static_cast<int>(left);
    PrintText(0.0f, 205.0f, 0, 1.0f, 2, 0.8f, true, 1, "%s", "TIME");
    PrintText(0.0f, 190.0f, 0, 1.0f, 2, 1.5f, true, 1, "%1i:%02i", seconds / 60, seconds % 60);
}

} // namespace

int ShownSpeed(float unitsPerSecond, int32_t units)
{
    const double kmh = std::fabs(static_cast<double>(unitsPerSecond)) / 2.448718 * 3.6;
    return static_cast<int>(units == 0 ? kmh : kmh / 1.61);
}

const char* GearText(int32_t gear)
{
    static const char* const kGears[] = {"R", "N", "1", "2", "3", "4", "5", "6"};
    return kGears[std::clamp(gear, -1, 6) + 1];
}

void DrawHud()
{
    BeginHudProjection();
    const bool finished = CurrentSession.RaceFinished.load(std::memory_order_acquire) != 0;
    if (!finished && !PhotoMode) {
        if (HudVisible) {
            if (CameraCar.load(std::memory_order_acquire) == 0)
                DrawSpeedAndGear();
            DrawSessionTime();
        }
        UpdateDriftScore();
    }
    if (RenderRaceClock <= 10.0)
        DrawStartCountdown();
    if (finished)
        DrawFinishBanner();
    glDisable(GL_BLEND);
}
