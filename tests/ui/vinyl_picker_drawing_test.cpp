// The vinyl picker's strip of category cards drawn into the widget target: the zoomed card
// of the shown category lies in front of its neighbours, so their edges and the texts on them
// stay behind it. With KESTRAVIN_SCREENSHOT_DIR set the picture is saved there.
#include <gtest/gtest.h>

#include "career/car_record.h"
#include "career/settings_file.h"
#include "screens/paint_vinyls.h"
#include "screens/screen_driver.h"
#include "tests/ui/widget_gl_fixture.h"

namespace {

class VinylPickerGl : public WidgetGl {};

TEST_F(VinylPickerGl, TheZoomedTextCardHidesTheNextCardsLabel)
{
    CurrentScreen = TargetScreen = ScreenVinylPicker;
    SelectedVinylLayer = 0;
    ActiveCar.VinylLayers[0] = VinylLayer{};
    ActiveCar.VinylLayers[0].Text[0] = 'K';
    ActiveCar.VinylLayers[0].Text[1] = 'V';
    SetMaskedInt(&ListPosition, 9);   // THIN FONT, with BOLD FONT to its right
    SlideOffsetC = 9.0f;
    for (float& a : ListItemAnim)
        a = 0.0f;
    ListItemAnim[9] = 1.0f;
    SelectedRow = 1;
    SelectedColumn = 0;
    ItemHighlight[1][0] = 1.0f;
    glDepthFunc(GL_LEQUAL);   // as the screen driver draws the menus
    Clear({0.2f, 0.2f, 0.2f});
    DrawVinylPickerScreen();
    glDepthFunc(GL_LESS);
    SaveScreenshot("vinyl-picker-text-cards");
    // BOLD FONT's row label starts at x 186, under the zoomed card's right edge (to 198); past
    // the edge it shows.
    const int plate = DarkestIn(186.0f, 60.0f, 196.0f, 66.0f);
    EXPECT_GT(DarkestIn(186.0f, 83.0f, 196.0f, 90.0f), plate - 30) << "no label ink on the zoomed card";
    EXPECT_LT(DarkestIn(199.0f, 83.0f, 210.0f, 90.0f), plate - 100) << "the label beside it";
    ItemHighlight[1][0] = 0.0f;
    ListItemAnim[9] = 0.0f;
    SelectedRow = 0;
    ActiveCar.VinylLayers[0] = VinylLayer{};
    CurrentScreen = TargetScreen = 12;
}

}  // namespace
