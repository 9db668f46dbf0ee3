/*
 * Handles entering and leaving the showroom's car view, and on the test track lays the car's paint
 * and reflection pictures over it. Leaving goes through one helper that requests the next screen
 * and plays its sound, while PaintMapView keeps the overlay's on or off state between frames.
 */
#include "screens/car_views.h"

#include <GL/glew.h>

#include "app/key_state.h"
#include "app/run_state.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "render/render_targets.h"
#include "render/showroom_camera.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_camera.h"
#include "ui/widget_quads.h"

uint8_t PaintMapView = 0;

namespace {

constexpr uint8_t kKeySpace = 32;

void LeaveCarView(int32_t screen, int entryRow, int sound)
{
    KeyLatch = 1;
    RequestScreenAt(screen, entryRow, 0);
    EntryScroll = 0;
    PlayNavigationSound(sound);
}

void DrawPicture(GLuint texture, float x0, float y0, float x1, float y1)
{
    if (!texture)
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawTexturedQuad(x0, y0, x1, y1, 0.0f, 1.0f, 0.0f, 1.0f);
}

} // namespace

void OpenCarView()
{
    // The camera is placed before the screen number is stored with release order, so a thread that
    // reads the number with acquire order also sees these writes.
    SetGarageOrbit(0.18f, -1.57f, 5.0f);
    TargetScreen.store(ScreenCarView, std::memory_order_release);
}

void RunCarViewKeys()
{
    if (KeyAccepted(kKeyEnter, kNeedLoaded))
        LeaveCarView(ScreenMainMenu, 2, 2);
    if (KeyAccepted(kKeyEscape, kNeedLoaded))
        LeaveCarView(ScreenMainMenu, 2, 4);
}

void RunCarViewBKeys()
{
    if (KeyAccepted(kKeyEnter, kNeedLoaded)) {
        LeaveCarView(501, 3, 2);
        // ENTER plays a second sound here, unlike in RunCarViewKeys.
        PlayNavigationSound(5);
    }
    if (KeyAccepted(kKeyEscape, kNeedLoaded))
        LeaveCarView(501, 3, 4);
}

void RunCarViewOverlayKeys()
{
    if (TestTrack && KeyAccepted(kKeySpace, kNeedLoaded | kNeedNoBox))
        PaintMapView = PaintMapView ? 0 : 1;
    // Set again each frame, so the notice stays up as long as this block runs.
    NoticeId = 13;
    NoticeTimer = 1.0f;
}

void DrawCarViewOverlay()
{
    RunCarViewOverlayKeys();
    // TestTrack is checked here too, because PaintMapView keeps its value when the test track is
    // left.
    if (!PaintMapView || !TestTrack)
        return;
    glEnable(GL_TEXTURE_2D);
    // Blending is off for the white backing, so it covers the scene fully; it is on again for the
    // pictures.
    glDisable(GL_BLEND);
    BindBaseTexture(kPlainWhiteTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(-400.0f, -200.0f, 400.0f, 200.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The three pictures fill three quarters of the backing; x from 0 to 400 with y from -200 to 0
    // stays white.
    DrawPicture(CarPaintMaps[0][0], -400.0f, 0.0f, 0.0f, 200.0f);
    DrawPicture(CarReflectionA[0].GlName, -400.0f, -200.0f, 0.0f, 0.0f);
    DrawPicture(CarReflectionB[0].GlName, 0.0f, 0.0f, 400.0f, 200.0f);
}
