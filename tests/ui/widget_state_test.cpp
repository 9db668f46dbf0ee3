// Every widget leaves the modelview matrix as it found it (widgets undo their own transforms
// instead of using the matrix stack) and hands back the resting texture state.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/car_info_card.h"
#include "ui/finish_banner.h"
#include "ui/menu_cards.h"
#include "ui/menu_panels.h"
#include "ui/menu_rows.h"
#include "ui/small_widgets.h"

namespace {

// Runs a table of widget draw calls one at a time under a deliberately skewed modelview matrix and
// compares the GL state before and after each. A row pairs a label with a parameterless closure,
// so widgets with different signatures pass through the same checks. The checks are non-fatal
// expectations tagged with the label, so one bad widget does not hide the rest. Since GL state
// outlives a draw call, the loop sets up the matrix, depth test and blending again between rows.
class WidgetStateGl : public WidgetGl {};

struct Widget {
    const char* Name;
    std::function<void()> Draw;
    // False only skips the colour check; it does not demand another colour.
    bool EndsWhite;   // the current colour is opaque white afterwards
};

} // namespace

TEST_F(WidgetStateGl, EveryWidgetRestoresTheMatrixAndTheTextureState)
{
    // Static, so the captureless lambda of the car card row can name it.
    static CarRecord car;
    SetupNewCar(5, car);
    SetMaskedInt(&car.CarKind, 2);
    // Some functions appear in several rows with different arguments: DrawPictureCard, for
    // example, is run with 2, 104 and -105 as its last one. A new widget needs only a row here.
    const Widget widgets[] = {
        {"menu card", [] { DrawMenuCard(-120, 40, 150, 110, "TITLE", "SUB", "NEW", 4, "2", 1, "BOTTOM", 0.7f); }, true},
        {"picture card", [] { DrawPictureCard(10, 20, 150, 110, "", "", "T", "C", 0.6f, 2); }, true},
        {"track card", [] { DrawPictureCard(10, 20, 90, 150, "", "", "T", "C", 1.0f, 104); }, true},
        {"icon picture", [] { DrawPictureCard(10, 20, 150, 110, "", "", "T", "C", 0.3f, -105); }, true},
        {"badge card", [] { DrawBadgeCard(0, 0, 120, 140, "T", "S", "A", 0, "B", 2, "L", 0.9f, 3, 5); }, true},
        {"icon card", [] { DrawIconCard(60, -30, 60, 60, 0.4f, 7); }, true},
        {"car card", [] { DrawCarInfoCard(-50, 0, 200, 100, car, 2, 0.8f); }, true},
        {"class badge", [] { DrawCarClassBadge(3, 1.3f, 1.0f, 0); }, true},
        {"lit class badge", [] { DrawCarClassBadge(3, 40.0f, 1.0f, 1); }, true},
        {"option row", [] { DrawOptionRow(0, 50, 300, 15, -30, "", "", "L", "V", 1.0f, 0.6f); }, false},
        {"text row", [] { DrawTextRow(0, 50, 300, 15, 15, "", "", "L", "V", 1.0f, 0.6f); }, false},
        {"slider row", [] { DrawSliderRow(0, 50, 300, 15, 0, "", "", "L", "V", 1.0f, 0.6f, 0.3f); }, false},
        {"loading bar", [] { DrawLoadingBar(0, -222, 0.7f); }, true},
        {"ring", [] { DrawRingProgress(0.4f, 30.0f); }, true},
        {"panel", [] { DrawPanel(3.0f, 0.9f, 0.0f, 0.62f, 3, 2, 0.95f, 0.0f, 0); }, true},
        {"panel frame", [] { DrawPanelFrame(2.0f, 0.5f, 0.0f, 1, 0.9f, 0.0f); }, false},
        {"styled box", [] { DrawStyledBox(2.0f, 0.5f, 0.0f, 2, 0.9f); }, false},
        {"button", [] { DrawButton(1.0f, 2.0f, 0.5f, "OK", 0.8f, 0.0f); }, true},
        {"caption", [] { DrawAnimatedCaption(30, 20, "", "", "L", "V", 0.7f, 6); }, true},
        {"menu bar", [] { DrawMenuBar(0, 30, "", "", "L", "V", 0.8f); }, false},
        {"menu bar alt", [] { DrawMenuBarAlt(0, 30, "", "", "L", "V", 0.2f); }, false},
        {"slider", [] { DrawSlider(0, 30, "", "", "L", "V", 0.8f, 0.4f); }, true},
        {"slider alt", [] { DrawSliderAlt(0, 30, "", "", "L", "V", 0.2f, 0.4f); }, true},
        {"box button", [] { DrawMessageBoxButton(-260, -190, "", "YES", 0.5f); }, true},
        {"finish banner", [] { DrawFinishBanner(); }, true},
        {"icon row", [] { DrawIconNumberRow(1.0f, 0.2f, 1.0f, 1, 2, 3, 1000, 20); }, true},
        {"pips", [] { DrawPipRow(4); }, true},
        {"meter", [] { DrawEasedMeterBar(0.8f, 1); }, true},
        {"progress", [] { DrawEasedProgressBar(0.6f); }, true},
    };
    for (const Widget& widget : widgets) {
        // Starting afresh keeps one widget's leftover transform out of the next row's result. The
        // skewed matrix built next also exposes a widget that merely resets to identity.
        glLoadIdentity();
        glTranslatef(13.0f, -7.0f, 0.25f);
        glRotatef(11.0f, 0.3f, 0.2f, 1.0f);
        glScalef(1.7f, 1.7f, 1.0f);
        const std::array<float, 16> before = ModelView();
        widget.Draw();
        const std::array<float, 16> after = ModelView();
        // Undoing transforms by their inverses leaves rounding errors, so the tolerance grows with
        // the element: about 0.0014 for the translation of 13, but 0.0001 where the element is 0.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(after[i], before[i], 1e-4f * (1.0f + std::fabs(before[i]))) << widget.Name << " [" << i << "]";
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << widget.Name;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_RECTANGLE_ARB)) << widget.Name;
        // Starts false so that a query that writes nothing fails the check.
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites) << widget.Name;
        if (widget.EndsWhite) {
            float colour[4];
            glGetFloatv(GL_CURRENT_COLOR, colour);
            // With components in 0..1, only four exact ones add up to 4; white at alpha 0.7 gives
            // 3.7.
            EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f) << widget.Name;
        }
        // Reading the error also clears it, so it is not blamed on the next widget.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << widget.Name;
        // Neither of these two states is checked, so they are set here for the next row whatever
        // this widget left.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
    }
    // The last pass leaves the skewed matrix loaded.
    glLoadIdentity();
}
