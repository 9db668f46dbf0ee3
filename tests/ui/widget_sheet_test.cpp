// A sheet of every widget in five pages, drawn over a stand-in showroom (soft colour fields
// crossed by a sharp grid) whose blurred copy is the same fields without the grid, so a frosted
// plate shows the colours behind it and hides the lines. With KESTRAVIN_WIDGET_SHEET naming a
// folder, each page is saved there as <page>-<english|russian>-<high|low>.ppm to look at.
#include <GL/glew.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "app/frame_snapshot.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "race/race_records.h"
#include "render/projection.h"
#include "screens/screen_driver.h"
#include "tests/support/ppm_picture.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/car_info_card.h"
#include "ui/finish_banner.h"
#include "ui/menu_camera.h"
#include "ui/menu_cards.h"
#include "ui/menu_panels.h"
#include "ui/menu_rows.h"
#include "ui/small_widgets.h"

namespace {

// Red stays within 0.05..0.65, green within 0.05..0.55 and blue within 0.15..0.75, so the fields
// convert to bytes without overflow and stay darker than the 0.95 grid.
Rgb SoftFields(int x, int y)
{
    const float u = x / 1280.0f, v = y / 720.0f;
    return {0.35f + 0.3f * std::sin(6.0f * u + 1.0f), 0.3f + 0.25f * std::sin(5.0f * v + 2.0f * u),
            0.45f + 0.3f * std::cos(4.0f * u - 3.0f * v)};
}

// The lines are two pixels wide every 64 pixels: columns 0, 1, 64, 65 and so on. The result
// depends only on the position, which lets InkAgainst recompute the background instead of keeping
// a copy.
Rgb Showroom(int x, int y)
{
    if (x % 64 < 2 || y % 64 < 2)
        return {0.95f, 0.95f, 0.95f};
    return SoftFields(x, y);
}

// Russian texts in Windows-1251.
const char* const kRuPlay = "\xc8\xc3\xd0\xc0\xd2\xdc";              // ИГРАТЬ
const char* const kRuGarage = "\xc3\xc0\xd0\xc0\xc6";                // ГАРАЖ
const char* const kRuSound = "\xc7\xc2\xd3\xca";                     // ЗВУК
const char* const kRuOn = "\xc2\xca\xcb";                            // ВКЛ
const char* const kRuYes = "\xc4\xc0";                               // ДА
const char* const kRuNo = "\xcd\xc5\xd2";                            // НЕТ

// Each page function is static so that the test can hold it as a plain function pointer. A page
// may change global state such as Units or the session, and the pages run four times in a row, so
// each one sets what it needs itself.
class WidgetSheetGl : public WidgetGl {
protected:
    void SetUp() override
    {
        WidgetGl::SetUp();
        // Must follow the base SetUp, which creates the texture and fills it with one flat colour.
        FillBlurredScene(SoftFields);
    }

    // Covers the whole target, wiping the previous page. Channels are truncated to bytes, 0.95
    // becoming 242, and InkAgainst must convert the same way or untouched pixels would seem
    // changed.
    void DrawShowroom()
    {
        std::vector<uint8_t> rgb(kWidgetTargetWidth * kWidgetTargetHeight * 3);
        for (int y = 0; y < kWidgetTargetHeight; ++y)
            for (int x = 0; x < kWidgetTargetWidth; ++x) {
                const Rgb c = Showroom(x, y);
                for (int i = 0; i < 3; ++i)
                    rgb[(y * kWidgetTargetWidth + x) * 3 + i] = static_cast<uint8_t>(c[i] * 255);
            }
        // With blending off the copy is opaque whatever blend function the last page left; the
        // usual function is set again afterwards for the widgets.
        glDisable(GL_BLEND);
        // Window coordinates bypass both matrices, so the picture starts at the lower left pixel
        // under any projection.
        glWindowPos2i(0, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDrawPixels(kWidgetTargetWidth, kWidgetTargetHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    static void DrawPictureCards()
    {
        const int pictures[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 100, 101, -100, -101, -102, -103, -104, -105, -106, -2, -1};
        // Five columns by four rows in cells of 160 by 112 units, leaving gaps of 4 between cards.
        // Entry 6 lands at (-160, 56) with k at 1 and entry 12 at (0, -56) with k at 0.5. The
        // bound must match the length of the array. Each card prints its own picture number, so a
        // wrong picture can be traced from the sheet.
        for (int i = 0; i < 20; ++i) {
            const float x = -320.0f + 160.0f * (i % 5), y = 168.0f - 112.0f * (i / 5);
            const float k = i == 6 ? 1.0f : i == 12 ? 0.5f : 0.0f;
            const std::string number = std::to_string(pictures[i]);
            DrawPictureCard(x, y, 156, 108, kRuPlay, number.c_str(), "PLAY", number.c_str(), k, pictures[i]);
        }
    }

    static void DrawBadgeAndIconCards()
    {
        // Tiers 0 to 4 fill the upper row and 5 to 8 are centred below, from x -240 to 240. The
        // remainder keeps that argument within 0..7, so tier 8 passes 0 there.
        for (int tier = 0; tier <= 8; ++tier) {
            const float x = tier < 5 ? -320.0f + 160.0f * tier : -240.0f + 160.0f * (tier - 5);
            const float y = tier < 5 ? 165.0f : 50.0f;
            const std::string name = "TIER " + std::to_string(tier);
            DrawBadgeCard(x, y, 150, 110, name.c_str(), "UPGRADE", "OWNED", 4, tier == 3 ? "INSTALLED" : "", 1,
                          "$12,500", tier == 2 ? 1.0f : 0.0f, tier % 8, tier);
        }
        for (int icon = 0; icon < 12; ++icon)
            DrawIconCard(-330.0f + 60.0f * icon, -80.0f, 58, 58, icon == 4 ? 1.0f : 0.0f, icon * 3);
        DrawMenuCard(-200, -170, 300, 70, "MENU CARD", "subtitle", "NOTE A", 4, "NOTE B", 7, "bottom line", 0.0f);
        // The same card with every text empty and the last argument at 1 shows how it looks
        // without content.
        DrawMenuCard(150, -170, 300, 70, "", "", "", 0, "", 0, "", 1.0f);
    }

    static void DrawCarCards()
    {
        static CarRecord garage, premium;
        SetupNewCar(4, garage);
        SetupNewCar(11, premium);
        // Masked fields go through SetMaskedInt rather than plain assignment. They are set after
        // SetupNewCar so that these values are the ones drawn.
        SetMaskedInt(&premium.CarKind, 2);
        SetMaskedInt(&premium.PartLevels[Tires], 3);
        Units = 0;
        DrawCarInfoCard(-280, 140, 200, 100, garage, 0, 0.0f);
        DrawCarInfoCard(-80, 140, 150, 110, garage, 1, 1.0f);
        // Units is global: one card is drawn with the other setting, then it goes back to 0 for
        // the rest of the page.
        Units = 1;
        DrawCarInfoCard(100, 140, 150, 110, premium, 2, 0.0f);
        Units = 0;
        for (int carClass = 0; carClass <= 6; ++carClass) {
            // The second translation undoes this one; for class 2 that is +125 and then -125.
            // Whole numbers this small cancel exactly in float, so the rows below start from an
            // unmoved matrix.
            glTranslatef(195.0f, 185.0f - 30.0f * carClass, 0.0f);
            DrawCarClassBadge(carClass, 0.9f, 1.0f, 0);
            glTranslatef(-195.0f, -185.0f + 30.0f * carClass, 0.0f);
        }
        // The left column passes 0 and the right column 1 for the same rows, putting both states
        // side by side.
        for (int level = 0; level < 2; ++level) {
            const float x = level == 0 ? -200.0f : 190.0f;
            DrawOptionRow(x, -60, 370, 15, 0, kRuSound, kRuOn, "SOUND", "ON", static_cast<float>(level), 0.0f);
            DrawSliderRow(x, -60, 370, 15, -17, kRuSound, "75", "VOLUME", "75", static_cast<float>(level), 0.0f, 0.75f);
            DrawTextRow(x, -60, 370, 15, -34, kRuGarage, "4.10", "FINAL DRIVE", "4.10", static_cast<float>(level), 0.0f);
            DrawOptionRow(x, -150, 210, 15, 0, kRuGarage, "2", "GROUP", "ZOOMED", 1.0f, static_cast<float>(level));
            DrawOptionRow(x, -150, 210, 15, -17, kRuGarage, "3", "GROUP", "ZOOMED", 0.0f, static_cast<float>(level));
        }
    }

    static void DrawBarsAndIndicators()
    {
        DrawMenuBar(-200, 190, kRuGarage, kRuOn, "LOGIN", "player_one", 0.0f);
        DrawMenuBar(-200, 175, kRuGarage, kRuOn, "PASSWORD", "", 1.0f);
        DrawSlider(-200, 150, kRuSound, "0.3", "SLIDER", "0.3", 0.0f, 0.3f);
        DrawSlider(-200, 135, kRuSound, "0.8", "SLIDER", "0.8", 1.0f, 0.8f);
        DrawMenuBarAlt(200, 190, kRuGarage, kRuOn, "NARROW", "BAR", 1.0f);
        DrawSliderAlt(200, 175, kRuSound, "0.5", "NARROW", "SLIDER", 0.0f, 0.5f);
        DrawAnimatedCaption(250, 110, kRuPlay, kRuOn, "CAPTION", "VALUE", 1.0f, 4);
        DrawMessageBoxButton(-350, -190, "OK", "OK", 0.0f);
        DrawMessageBoxButton(-260, -190, kRuYes, "YES", 1.0f);
        DrawMessageBoxButton(-170, -190, kRuNo, "NO", 0.5f);
        LoadingProgress = 0.6f;
        DrawLoadingBar(0, -222, 1.0f);
        glTranslatef(-300.0f, 40.0f, 0.0f);
        DrawRingProgress(0.65f, 40.0f);
        glTranslatef(300.0f, -40.0f, 0.0f);
        // From here the moves add up: the pips at y 60, the meter at 30, the progress bar at 0,
        // and the final 220 to the right returns to the origin.
        glTranslatef(-220.0f, 60.0f, 0.0f);
        DrawPipRow(4);
        glTranslatef(0.0f, -30.0f, 0.0f);
        // The meter and the progress bar ease from values kept in globals, so the saved sheets
        // need not show exactly 0.8 and 0.6.
        DrawEasedMeterBar(0.8f, 0);
        glTranslatef(0.0f, -30.0f, 0.0f);
        DrawEasedProgressBar(0.6f);
        glTranslatef(220.0f, -0.0f, 0.0f);
        glEnable(GL_BLEND);   // the pips and the meter switch blending off as they end
        // One unit of the counter row becomes 60 interface units, or 96 pixels.
        glScalef(60.0f, 60.0f, 1.0f);
        DrawIconNumberRow(2.0f, -0.5f, 1.0f, 3, 2, 5, 125000, 40);
        glScalef(1.0f / 60.0f, 1.0f / 60.0f, 1.0f);
        // 1/60 has no exact float value, so loading the identity removes what the inverse scale
        // may leave behind.
        glLoadIdentity();
        // The banner takes no arguments, so it is fed through the global session with a single
        // racer; the count returns to 0 below so that no racer is left behind.
        CurrentSession.RacerCount = 1;
        CurrentSession.Racers[0].CarIndex = 0;
        SetMaskedInt(&CurrentSession.Racers[0].TotalPoints, 48250);
        RenderFinishBannerTimer = 1.5;
        glTranslatef(60.0f, -110.0f, 0.0f);
        DrawFinishBanner();
        glLoadIdentity();
        CurrentSession.RacerCount = 0;
    }

    // The quit confirmation's plate and two buttons in the menu scene, the camera at rest.
    static void DrawMenuScene()
    {
        // Replaces the flat interface projection, so interface points and PixelAt do not apply
        // until SetInterfaceSpace runs at the end.
        SetupProjection(kWidgetTargetWidth, kWidgetTargetHeight);
        glLoadIdentity();
        ApplyMenuCameraTransform(true);
        glTranslatef(0.0f, 1.2f, 0.0f);
        DrawPanel(3.0f, 0.9f, 0.0f, 0.62f, 4, 3, 0.95f, 0.0f, 0);
        glTranslatef(0.0f, -0.95f, 0.0f);
        DrawPanel(3.0f, 0.56f, 0.0f, 0.0f, 0, 5, 0.95f, 0.0f, 0);
        glTranslatef(0.0f, -0.25f, 0.0f);
        DrawButton(-1.0f, -1.0f, 0.0f, "YES", 1.0f, 0.0f);
        DrawButton(1.0f, -1.0f, 0.0f, "NO", 0.0f, 0.0f);
        glTranslatef(-2.0f, -1.6f, 0.0f);
        DrawCarClassBadge(2, 1.0f, 1.0f, 1);
        glTranslatef(2.0f, 1.6f, 0.0f);
        glTranslatef(0.0f, 1.2f, 0.0f);
        ApplyMenuCameraTransform(false);
        // The flat pages overlay quads at the same depth, which a strict depth comparison would
        // reject, so the test must be off for the page that follows.
        glDisable(GL_DEPTH_TEST);
        SetInterfaceSpace(400.0f);
    }

    // Looks at every third pixel both ways, 427 by 240 samples, and compares red alone. A widget
    // that changes only green or blue adds nothing, and differences up to 24 are ignored.
    static long InkAgainst(const std::vector<uint8_t>& page)
    {
        long changed = 0;
        for (int y = 0; y < kWidgetTargetHeight; y += 3)
            for (int x = 0; x < kWidgetTargetWidth; x += 3) {
                const Rgb c = Showroom(x, y);
                const uint8_t* p = &page[(y * kWidgetTargetWidth + x) * 3];
                if (std::abs(p[0] - static_cast<int>(c[0] * 255)) > 24)
                    ++changed;
            }
        return changed;
    }
};

} // namespace

TEST_F(WidgetSheetGl, EveryWidgetOnFivePages)
{
    InitCarCatalogue();
    const char* folder = std::getenv("KESTRAVIN_WIDGET_SHEET");
    // The order of this table is the drawing order within each of the four language and quality
    // combinations, 20 pictures in all.
    const struct {
        const char* Name;
        void (*Draw)();
    } pages[] = {
        {"picture-cards", DrawPictureCards},
        {"badge-icon-menu-cards", DrawBadgeAndIconCards},
        {"car-cards-badges-rows", DrawCarCards},
        {"bars-buttons-indicators", DrawBarsAndIndicators},
        {"menu-scene", DrawMenuScene},
    };
    for (int language : {1, 0}) {
        for (int low : {0, 1}) {
            Language = language;
            LowQualityEffects = low;
            for (const auto& page : pages) {
                // Also resets the modelview matrix, so a translation left by one page cannot shift
                // the next.
                SetInterfaceSpace(400.0f);
                DrawShowroom();
                page.Draw();
                const std::vector<uint8_t> rgb = ReadTarget();
                // 500 samples stand for roughly 4500 pixels, about half a percent of the target:
                // enough to catch a blank page, not a single missing widget. The check is not
                // fatal, so the remaining pages are still drawn and saved.
                EXPECT_GT(InkAgainst(rgb), 500) << page.Name;
                if (folder) {
                    const std::string path = std::string(folder) + "/" + page.Name + (language ? "-english" : "-russian") +
                                             (low ? "-low" : "-high") + ".ppm";
                    EXPECT_TRUE(SavePpm(path, rgb, kWidgetTargetWidth, kWidgetTargetHeight)) << path;
                }
            }
        }
    }
}
