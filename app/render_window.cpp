/*
 * Opens the game window, sets up the projection for it, and takes both window and renderer objects
 * down again. A failed opening is torn down first and then reported in a message box, so the
 * caller only has to look at the returned bool. The display sizes are read separately and need no
 * window of this code.
 */
#include "app/render_window.h"

#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "render/bitmap_fonts.h"
#include "render/projection.h"
#include "render/billboards.h"
#include "render/render_targets.h"
#include "render/sun_glare.h"

namespace {

void ReportWindowFailure(WindowOpenResult result)
{
    switch (result) {
    case WindowOpenResult::Ok: return;
    case WindowOpenResult::DisplayModeFailed:
        // No fall-back to a window: the player asked for this mode.
        PlatformMessageBox("Program Will Now Close.", "ERROR", BoxIcon::Error);
        return;
    case WindowOpenResult::VideoUnavailable:
    case WindowOpenResult::WindowFailed:
        PlatformMessageBox("Window Creation Error.", "ERROR", BoxIcon::Exclamation);
        return;
    case WindowOpenResult::ContextFailed:
        PlatformMessageBox("Can't Create A GL Rendering Context.", "ERROR", BoxIcon::Exclamation);
        return;
    case WindowOpenResult::ActivateFailed:
    case WindowOpenResult::GlewFailed:
        PlatformMessageBox("Can't Activate The GL Rendering Context.", "ERROR", BoxIcon::Exclamation);
        return;
    }
}

} // namespace

bool CreateRenderWindow(const char* title, int width, int height, int colourBits, bool fullscreen)
{
    // Activate in app/window_procedure.cpp reads this flag to decide whether to enter full screen.
    Fullscreen = fullscreen ? 1 : 0;
    const WindowRequest request = {title, width, height, colourBits, fullscreen, false};
    const WindowOpenResult result = PlatformOpenWindow(request);
    if (result != WindowOpenResult::Ok) {
        // Closes whatever was opened before the failure, so the message box does not wait over a
        // half-made window. The result is already held in a local and survives the teardown.
        DestroyRenderWindow();
        ReportWindowFailure(result);
        return false;
    }
    SetupProjection(width, height);
    return true;
}

// Everything the renderer made lives in the window's context, so it goes first. On the
// failure paths of CreateRenderWindow nothing was made and no context may be current.
void DestroyRenderWindow()
{
    if (PlatformHasCurrentGlContext()) {
        DeleteRenderTargets();
        DeleteSunOcclusionQuery();
        DeleteMarkerQuadric();
        DeleteFont1Lists();
        DeleteFont2Lists();
        FreeMenuTextures();
    }
    PlatformCloseWindow();
}

DisplaySizes ReadDisplaySizes()
{
    DisplaySizes display;
    DisplayMode mode;
    // The platform ends the list by returning false for the first index past the last mode.
    for (int index = 0; PlatformGetDisplayMode(index, &mode); ++index)
        AddScreenSize(&display.Modes, {mode.Width, mode.Height});
    // Without a desktop mode the last listed mode stands in for it; with no modes either, Desktop
    // keeps its initial value.
    if (PlatformGetDesktopMode(&mode))
        display.Desktop = {mode.Width, mode.Height};
    else if (display.Modes.Count > 0)
        display.Desktop = display.Modes.Sizes[display.Modes.Count - 1];
    return display;
}
