#include "ui/hud.h"

#include <GL/glew.h>

#include "career/settings_file.h"
#include "input/photo_camera.h"
#include "race/drift_judge.h"
#include "race/race_records.h"

int32_t TachometerStyle = 0;
int32_t CountdownStep = 0;

void DrawHud()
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
    if (!CurrentSession.RaceFinished.load(std::memory_order_acquire) && !PhotoMode)
        UpdateDriftScore();
    glDisable(GL_BLEND);
}
