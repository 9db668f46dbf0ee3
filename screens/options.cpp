/*
 * Runs the options hub, a grid of two rows by three columns of cards, and supplies the movement,
 * value and return helpers its settings pages share. DrawOptionsHub handles the keys first, and
 * ENTER turns the selected row and column into a page request or a language switch. Before the
 * graphics and controls pages open, the current settings are copied into pending variables, so a
 * page edits a copy. ApplyGraphicsChoices only raises GraphicsApplied, and KeepRestartNotice reads
 * that flag to keep the notice up.
 */
#include "screens/options.h"

#include <GL/glew.h>

#include "app/key_state.h"
#include "career/settings_file.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/message_box_catalogue.h"

uint8_t GraphicsChanged = 0;

namespace {

ItemMap OptionsHubMap()
{
    ItemMap map;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            map.SetLive(row, column);
    return map;
}

void RequestPage(int32_t screen)
{
    TargetScreen.store(screen, std::memory_order_release);
}

void ToggleLanguage()
{
    // Anything other than 0 goes back to 0, so an unexpected stored value still ends on one of the
    // two languages.
    LanguageSetting = LanguageSetting == 0 ? 1 : 0;
    Language = LanguageSetting;
}

void OpenOptionsCard()
{
    // Row and column are packed as row * 10 + column: row 1, column 2 gives 12, the controller
    // card. The codes must follow the card layout in DrawOptionsHub.
    switch (SelectedRow * 10 + SelectedColumn) {
    case 0:
        GraphicsChanged = 0;
        // The entry and its size go back together: an apply must never save one entry with
        // another entry's size.
        PendingResolution = ResolutionChoice;
        PendingWidth = ScreenWidth;
        PendingHeight = ScreenHeight;
        RequestPage(ScreenGraphicsSettings);
        break;
    case 1: RequestPage(ScreenAudioSettings); break;
    case 2: ToggleLanguage(); break;
    case 10:
        // The controls page works on BindingsEdit, so the bindings in use stay as they are while
        // the player edits.
        for (int i = 0; i < kBindingSlots; ++i)
            BindingsEdit[i] = Bindings[i];
        RequestPage(ScreenControls);
        break;
    case 11: RequestPage(ScreenGameplaySettings); break;
    case 12: RequestPage(ScreenControllerOptions); break;
    // Returning here also skips the sound below, which belongs to a card that did something.
    default: return;
    }
    PlayNavigationSound(2);
}

} // namespace

void RunOptionsHubKeys()
{
    const ItemMap map = OptionsHubMap();
    // The arrows run before ENTER, so if both arrive in one frame the card just reached is the one
    // opened.
    RunHubArrows(map);
    const uint32_t actionTerms = kNeedLoaded | kNeedNoBox | kNeedNoWebRequest;
    if (KeyAccepted(kKeyEnter, actionTerms))
        OpenOptionsCard();
    if (KeyAccepted(kKeyEscape, actionTerms)) {
        RequestScreenAt(ScreenMainMenu, 3, 1);
        PlayNavigationSound(4);
    }
}

void DrawOptionsTitle(const char* russianTitle, const char* russianLine1, const char* russianLine2,
                      const char* englishTitle, const char* englishLine1, const char* englishLine2)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawScreenHeader(russianTitle, russianLine1, russianLine2, englishTitle, englishLine1, englishLine2);
}

void DrawOptionsHub()
{
    RunOptionsHubKeys();
    BeginBoxShrink();
    DrawOptionsTitle(Cp1251Text("НАСТРОЙКИ"), Cp1251Text("ИЗМЕНИТЬ"), Cp1251Text("НАСТРОЙКИ"), "OPTIONS", "CHANGE",
                     "SETTINGS");
    const auto& h = ItemHighlight;
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(-200.0f, 16.666f, 200.0f, 33.333f, nullptr, Cp1251Text("ГРАФИКА"), nullptr, "GRAPHICS", h[0][0], -1);
    DrawPictureCard(0.0f, 16.666f, 200.0f, 33.333f, nullptr, Cp1251Text("ЗВУК"), nullptr, "AUDIO", h[0][1], -1);
    DrawPictureCard(200.0f, 16.666f, 200.0f, 33.333f, Cp1251Text("РУССКИЙ"), Cp1251Text("LANGUAGE/ЯЗЫК"), "ENGLISH",
                    Cp1251Text("LANGUAGE/ЯЗЫК"), h[0][2], -1);
    DrawPictureCard(-200.0f, -16.666f, 200.0f, 33.333f, nullptr, Cp1251Text("УПРАВЛЕНИЕ"), nullptr, "CONTROLS", h[1][0],
                    -1);
    DrawPictureCard(0.0f, -16.666f, 200.0f, 33.333f, nullptr, Cp1251Text("ИГРА"), nullptr, "GAMEPLAY", h[1][1], -1);
    DrawPictureCard(200.0f, -16.666f, 200.0f, 33.333f, Cp1251Text("КОНТРОЛЛЕР"), Cp1251Text("И ОТДАЧА"), "CONTROLLER",
                    "OPTIONS", h[1][2], -1);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

void ReturnToOptionsHub(int entryRow, int entryColumn, int sound)
{
    RequestScreenAt(ScreenOptions, entryRow, entryColumn);
    PlayNavigationSound(sound);
}

void ApplyGraphicsChoices()
{
    // The flag is only raised here, never cleared, so an ENTER without changes leaves an earlier
    // apply standing.
    if (GraphicsChanged)
        GraphicsApplied = 1;
    PlayNavigationSound(2);
}

void KeepRestartNotice()
{
    if (GraphicsApplied)
        NoticeId = 12;
}

void RunOptionRowArrows(int lastRow, int lastColumn, uint32_t terms)
{
    // Moves by delta when the move is possible and plays sound 1; otherwise the value stays and
    // the refusal sound 0 plays.
    auto step = [](bool possible, int32_t& value, int delta) {
        if (possible) {
            value += delta;
            PlayNavigationSound(1);
        } else {
            PlayNavigationSound(0);
        }
    };
    if (KeyAccepted(kKeyUp, terms))
        step(SelectedRow > 0, SelectedRow, -1);
    if (KeyAccepted(kKeyDown, terms)) {
        // The loud drop tries this column and every one left of it, refusing once per column.
        if (SelectedRow < lastRow) {
            step(true, SelectedRow, 1);
        } else {
            // On the last row with column 2 selected this plays the refusal three times, for
            // columns 2, 1 and 0.
            for (int column = SelectedColumn; column >= 0; --column)
                PlayNavigationSound(0);
        }
    }
    // A page with one column leaves LEFT and RIGHT untested here, so they remain for
    // OptionValuePress or OptionValueHold.
    if (lastColumn == 0)
        return;
    if (KeyAccepted(kKeyLeft, terms))
        step(SelectedColumn > 0, SelectedColumn, -1);
    if (KeyAccepted(kKeyRight, terms))
        step(SelectedColumn < lastColumn, SelectedColumn, 1);
}

int OptionValuePress()
{
    int direction = 0;
    // LEFT is asked first, so it wins when both keys are pressed in the same frame.
    if (KeyAccepted(kKeyLeft, 0))
        direction = -1;
    else if (KeyAccepted(kKeyRight, 0))
        direction = 1;
    if (direction != 0)
        PlayNavigationSound(1);
    return direction;
}

int OptionValueHold()
{
    if (KeyHeldSettled(kKeyLeft, 0))
        return -1;
    if (KeyHeldSettled(kKeyRight, 0))
        return 1;
    return 0;
}
