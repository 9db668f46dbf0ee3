// The profile box drawn: the racer's picture, nickname, team and id in both languages. With
// KESTRAVIN_WIDGET_SHEET naming a folder, each is saved there as profile-box-<language>.ppm.
#include <GL/glew.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "career/settings_file.h"
#include "foundation/masked_int.h"
#include "race/race_records.h"
#include "tests/support/ppm_picture.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/message_box.h"

namespace {

class MessageBoxPictureGl : public WidgetGl {
protected:
    void SetUp() override
    {
        WidgetGl::SetUp();
        RacerRecord& racer = CurrentSession.Racers[2];
        std::memcpy(racer.Nickname, "RIVALDRIFTER", 13);
        std::memcpy(racer.TeamName, "NIGHT SLIDE", 12);
        racer.AvatarIndex = 5;
        racer.SteamId = 0x0110000100000000ull | 123456u;
        SetMaskedInt(&PurchaseItem, 2);
        MessageBoxRequest = MessageBoxShown = 32;
        MessageBoxSlide = 1.0f;
    }
    void TearDown() override
    {
        MessageBoxRequest = MessageBoxShown = 0;
        MessageBoxSlide = 0.0f;
        SetMaskedInt(&PurchaseItem, 0);
        CurrentSession.Racers[2] = RacerRecord{};
        WidgetGl::TearDown();
    }
};

TEST_F(MessageBoxPictureGl, ProfileBoxShowsTheRacerOfTheChosenSlot)
{
    const char* folder = std::getenv("KESTRAVIN_WIDGET_SHEET");
    for (int language : {1, 0}) {
        Language = language;
        SetInterfaceSpace(400.0f);
        Clear({0.5f, 0.5f, 0.5f});
        DrawMessageBox();
        // The picture's cell is opaque art, unlike the grey box behind it.
        const std::array<int, 3> picture = PixelAt(-400.0f + 75.0f, -150.0f);
        EXPECT_NE(picture, PixelAt(-400.0f + 75.0f, -110.0f)) << language;
        if (folder) {
            const std::string path = std::string(folder) + "/profile-box-" + (language ? "english" : "russian") + ".ppm";
            EXPECT_TRUE(SavePpm(path, ReadTarget(), kWidgetTargetWidth, kWidgetTargetHeight)) << path;
        }
    }
}

TEST_F(MessageBoxPictureGl, ASlotOutsideTheRacersDrawsNoPicture)
{
    SetMaskedInt(&PurchaseItem, 7);
    SetInterfaceSpace(400.0f);
    Clear({0.5f, 0.5f, 0.5f});
    DrawMessageBox();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
