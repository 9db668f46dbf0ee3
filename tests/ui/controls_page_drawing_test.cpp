// The controls page (6) drawn into the widget target. The column holding the selection grows
// toward the player and reaches over the middle of the page; the other column's labels and
// values there must still show, in the selected row too. With KESTRAVIN_SCREENSHOT_DIR set the
// pictures are saved there.
#include <gtest/gtest.h>

#include <algorithm>

#include "career/settings_file.h"
#include "input/binding_capture.h"
#include "screens/controls_settings.h"
#include "screens/screen_driver.h"
#include "tests/ui/widget_gl_fixture.h"

namespace {

class ControlsPageGl : public WidgetGl {
protected:
    void SetUp() override
    {
        WidgetGl::SetUp();
        CurrentScreen = TargetScreen = ScreenControls;
        BindingCaptureState = CaptureIdle;
        Transmission = 0;
        std::fill(std::begin(BindingsEdit), std::end(BindingsEdit), 200000 + 30);   // KEYBOARD - A
    }
    void TearDown() override
    {
        ItemHighlight[1][0] = ItemHighlight[1][1] = 0.0f;
        SelectedRow = SelectedColumn = 0;
        NoticeId = 0;
        CurrentScreen = TargetScreen = 12;
        WidgetGl::TearDown();
    }
    // The page with row 1 of column selected and fully highlighted.
    static void DrawWithSelection(int column, const char* name)
    {
        SelectedRow = 1;
        SelectedColumn = column;
        ItemHighlight[1][0] = column == 0 ? 1.0f : 0.0f;
        ItemHighlight[1][1] = column == 1 ? 1.0f : 0.0f;
        glDepthFunc(GL_LEQUAL);   // as the screen driver draws the menus
        Clear({0.0f, 0.0f, 0.0f});
        DrawControlsSettings();
        glDepthFunc(GL_LESS);
        SaveScreenshot(name);
    }
    // Ink of a text: well darker than the bare panel beside it.
    static void ExpectInk(float x0, float y, float x1, float plateX, const char* what)
    {
        const int plate = DarkestIn(plateX, y - 3.0f, plateX + 10.0f, y + 3.0f);
        EXPECT_LT(DarkestIn(x0, y - 3.0f, x1, y + 3.0f), plate - 100) << what;
    }
};

TEST_F(ControlsPageGl, TheOtherColumnShowsWholeBesideTheSelectedOne)
{
    // The selected column grows to 14 units past the middle, its values to 8.4 units past it.
    // The other column's labels start 6 units right of the middle, its values end 6 units left
    // of it; each box below holds ink of the other column only.
    DrawWithSelection(0, "controls-left-selected");
    ExpectInk(9.2f, 82.5f, 13.5f, 120.0f, "the TR of TRANSMISSION");
    ExpectInk(9.2f, 67.5f, 13.5f, 120.0f, "the GE of GEAR UP, beside the selected row");
    DrawWithSelection(1, "controls-right-selected");
    ExpectInk(-11.0f, 52.5f, -8.8f, -200.0f, "the last letter of ACCELERATOR's value");
    ExpectInk(-11.0f, 67.5f, -8.8f, -200.0f, "the last letter of STEER RIGHT's value, beside the selected row");
}

} // namespace
