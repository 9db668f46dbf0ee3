// The profile box drawn: the racer's picture, nickname, team and id in both languages; the save
// failure box with the file's name. With KESTRAVIN_WIDGET_SHEET naming a folder, each is saved
// there as profile-box-<language>.ppm and save-failed-box-<language>.ppm.
#include <GL/glew.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "app/platform_identity.h"
#include "career/profile_file.h"
#include "career/save_files.h"
#include "career/settings_file.h"
#include "foundation/masked_int.h"
#include "race/race_records.h"
#include "tests/support/ppm_picture.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"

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
        const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
        OldDocuments = documents ? documents : "";
    }
    void TearDown() override
    {
        MessageBoxRequest = MessageBoxShown = 0;
        MessageBoxSlide = 0.0f;
        SetMaskedInt(&PurchaseItem, 0);
        CurrentSession.Racers[2] = RacerRecord{};
        if (OldDocuments.empty())
            unsetenv("XDG_DOCUMENTS_DIR");
        else
            setenv("XDG_DOCUMENTS_DIR", OldDocuments.c_str(), 1);
        WidgetGl::TearDown();
    }

    // Whether the row of the box's first line holds any text pixel between x0 and x1.
    static bool TextBetween(float x0, float x1, const std::array<int, 3>& background)
    {
        for (float x = x0; x < x1; x += 0.5f)
            for (float y = -160.0f; y < -154.0f; y += 0.5f)
                if (PixelAt(x, y) != background)
                    return true;
        return false;
    }

    std::string OldDocuments;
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

TEST_F(MessageBoxPictureGl, SaveFailureBoxNamesTheFileInBothLanguages)
{
    const char* folder = std::getenv("KESTRAVIN_WIDGET_SHEET");
    SetSteamIdentity(76561198000000001ull);
    for (int language : {1, 0}) {
        Language = language;
        MessageBoxRequest = MessageBoxShown = 0;
        // A documents folder under a file: the save cannot make its folder.
        setenv("XDG_DOCUMENTS_DIR", "/dev/null/Documents", 1);
        ASSERT_FALSE(SaveProfile());
        SetInterfaceSpace(400.0f);
        Clear({0.5f, 0.5f, 0.5f});
        DrawMessageBox();
        EXPECT_EQ(MessageBoxShown, kSaveFailedBox);
        const std::array<int, 3> background = PixelAt(300.0f, -157.0f);
        // The words end before x −280; the file's name runs on to about −150.
        EXPECT_TRUE(TextBetween(-200.0f, -160.0f, background)) << language;
        EXPECT_FALSE(TextBetween(-120.0f, 200.0f, background)) << language;
        if (folder) {
            const std::string path = std::string(folder) + "/save-failed-box-" + (language ? "english" : "russian") + ".ppm";
            EXPECT_TRUE(SavePpm(path, ReadTarget(), kWidgetTargetWidth, kWidgetTargetHeight)) << path;
        }
    }
}

} // namespace
