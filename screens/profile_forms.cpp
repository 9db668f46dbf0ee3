/*
 * These menu screens edit the player's name, avatar and account details, list the players in the
 * chat lobby and ask before quitting. Each drawing function runs its own key function first, so a
 * frame shows the result of its input. The forms share LoginName, the selected row and the list
 * position, and the profile form works on drafts that OpenProfileForm fills and ConfirmProfile
 * writes back. The registration and reminder forms also share WebRequestState: a failed check sets
 * it together with a message, and a timer clears both.
 */
#include "screens/profile_forms.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/clock_state.h"
#include "career/settings_file.h"
#include "online/web/web_client.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "platform/steam/steam_api.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_panels.h"
#include "ui/menu_rows.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

// Edited in place by the profile, registration and reminder forms, so a name typed in one shows up
// in the others. The saved nickname changes only when ConfirmProfile copies this over.
char LoginName[kNameSize] = {};
// The avatar draft: it follows the list, and the profile takes it over on confirmation.
int32_t FormAvatar = 0;

namespace {

float NameCursorPhase = 0.0f;

// Three rows in a single column: the avatar list, the name field and CONTINUE.
ItemMap ProfileFormMap()
{
    ItemMap map;
    map.SetLive(0, 0);
    map.SetLive(1, 0);
    map.SetLive(2, 0);
    return map;
}

// Nothing is stored until the name passes the length check. After that the profile is updated
// first, since the lobby messages read their values from it.
void ConfirmProfile()
{
    // strnlen stops at the end of the buffer even if no terminator is found. "ABC" is refused and
    // "ABCD" passes.
    if (strnlen(LoginName, sizeof LoginName) < 4) {
        StatusTextTimer = 0.0f;
        StatusText = Language == 0 ? Cp1251Text("ИМЯ ИГРОКА НЕ МОЖЕТ БЫТЬ КОРОЧЕ 4 СИМВОЛОВ")
                                   : "PLAYER NAME CAN NOT BE LESS THAN 4 CHARACTERS";
        PlayNavigationSound(3);
        return;
    }
    // The whole buffer is copied, not just the text, so a shorter name leaves no tail of the old
    // one. The next line guarantees the terminator.
    std::memcpy(PlayerProfile.PlayerNickname, LoginName, sizeof LoginName);
    PlayerProfile.PlayerNickname[kNameSize - 1] = 0;
    PlayerProfile.ProfileAvatar = FormAvatar;
    // Without Steam or a lobby the profile still changes locally; only the announcement is
    // skipped.
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking(); matchmaking && SteamLobby) {
        // Lobby member data is text, so the number is printed first. Twelve bytes hold the longest
        // 32-bit value, "-2147483648", with its terminator.
        char avatar[12];
        std::snprintf(avatar, sizeof avatar, "%d", PlayerProfile.ProfileAvatar);
        matchmaking->SetLobbyMemberData(SteamLobby->ChatLobbyId, "nickname", PlayerProfile.PlayerNickname);
        matchmaking->SetLobbyMemberData(SteamLobby->ChatLobbyId, "pic", avatar);
    }
    // Tested again because a lobby object can be there when the matchmaking interface is not.
    if (SteamLobby)
        SteamLobby->SendGlobalChatText("[has updated profile]");
    TargetScreen.store(ScreenMainMenu, std::memory_order_release);
    PlayNavigationSound(2);
}

} // namespace

// Prepares the drafts and has to run before the form is shown. On a first run the name starts
// blank; otherwise the saved one is offered for editing.
void OpenProfileForm(bool firstRun)
{
    // A saved avatar outside the range is pulled to the nearest valid one, because it also becomes
    // the list position.
    FormAvatar = std::clamp(PlayerProfile.ProfileAvatar, 0, kAvatarCount - 1);
    std::memset(LoginName, 0, sizeof LoginName);
    if (!firstRun)
        std::memcpy(LoginName, PlayerProfile.PlayerNickname, sizeof LoginName - 1);
    // The list must start on the draft avatar, or the highlighted card and FormAvatar would
    // disagree until the first arrow press.
    SetMaskedInt(&ListPosition, FormAvatar);
}

void RunProfileFormKeys()
{
    // ListCount holds the last valid index here, not the number of avatars.
    SetMaskedInt(&ListCount, kAvatarCount - 1);
    // Every card fades a little on each pass, and DrawAvatarList adds 0.225 to the chosen one. The
    // net gain is 0.15, so at a frame time of 1 a card lights up fully in about seven passes.
    for (int i = 0; i < 100; ++i)
        ListItemAnim[i] = std::max(ListItemAnim[i] - 0.075f * FrameTimeFloat(), 0.0f);
    const ItemMap map = ProfileFormMap();
    // On row 0 the left and right keys belong to the avatar list, so the row map must not take
    // them first.
    if (SelectedRow != 0) {
        if (KeyAccepted(kKeyLeft, kNeedNoBox))
            StepLeft(map);
        if (KeyAccepted(kKeyRight, kNeedNoBox))
            StepRight(map);
    }
    if (RunListRow(SelectedRow == 0, kNeedNoBox))
        FormAvatar = GetMaskedInt(&ListPosition);
    if (KeyAccepted(kKeyUp, kNeedNoBox))
        StepUp(map);
    if (KeyAccepted(kKeyDown, kNeedNoBox))
        Drop(map, true);
    // Enter walks down the form, from row 0 to 1 to 2, and confirms only from the last row.
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded)) {
        if (SelectedRow < 2) {
            SelectedRow += 1;
            PlayNavigationSound(2);
        } else {
            ConfirmProfile();
        }
    }
    KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded);   // consumed; the form is left only by CONTINUE
    // Typing reaches the name only while its row is selected. The test comes after the keys, so a
    // row change made in this pass already counts.
    if (SelectedRow == 1)
        RunTextField(LoginName, kNameSize, IsNameCharacter);
}

namespace {

void DrawAvatarList()
{
    // At least 1, because the marker position below divides by it.
    const float count = static_cast<float>(std::max(GetMaskedInt(&ListCount), 1));
    const float position = static_cast<float>(GetMaskedInt(&ListPosition));
    // Eases towards the chosen card by 5.5% of the remaining distance per unit of frame time: 10
    // cards away, the first step is 0.55.
    SlideOffsetC += (position - SlideOffsetC) * 0.055f * FrameTimeFloat();
    DrawPictureCard(0.0f, -10.0f, 300.0f, 6.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    // Maps the slide offset from 0..count onto -120..120, so halfway through the list the marker
    // stands at 0.
    const float x = -120.0f + 240.0f * SlideOffsetC / count;
    BindBaseTexture(kPlainWhiteTexture);
    DrawGradientQuad(x - 30.0f, -12.0f, x + 30.0f, -8.0f, Shifted(ColorBlack, -0.02f), FadeEase,
                     Shifted(ColorBlack, 0.02f), FadeEase);
    const float accent = ItemHighlight[0][0] * FadeEase;
    DrawGradientQuad(x - 30.0f, -12.0f, x + 30.0f, -8.0f, Shifted(ColorAccent, -0.02f), accent,
                     Shifted(ColorAccent, 0.02f), accent);
    const int last = GetMaskedInt(&ListCount);
    // Covers about 15 cards on either side of the offset: at 20 it runs from 35 down to 5. Near
    // the ends the range leaves the list, and the check inside skips those indices.
    for (int i = static_cast<int>(SlideOffsetC) + 15; i >= static_cast<int>(SlideOffsetC - 15.0f); --i) {
        if (i < 0 || i > last)
            continue;
        // Only the raising is done here; the fade in RunProfileFormKeys takes the light away again
        // once another card is chosen.
        if (i == GetMaskedInt(&ListPosition))
            ListItemAnim[i] = std::min(ListItemAnim[i] + 0.225f * FrameTimeFloat(), 1.0f);
        DrawIconCard(60.0f * (static_cast<float>(i) - SlideOffsetC), 30.0f, 60.0f, 60.0f, ListItemAnim[i], i);
    }
}

void DrawNamePanel()
{
    // The panel is lit for both of its rows. While the selection moves between them both
    // highlights are partly on, so their sum is capped at 1.
    const float h = std::min(ItemHighlight[1][0] + ItemHighlight[2][0], 1.0f);
    DrawPictureCard(0.0f, -50.0f, 300.0f, 60.0f, nullptr, nullptr, nullptr, nullptr, h, -1);
    DrawOptionRow(0.0f, -50.0f, 300.0f, 15.0f, 22.5f, Cp1251Text("ИМЯ ИГРОКА (4-12 СИМВОЛОВ)"), LoginName,
                  "PLAYER NAME (4-12 CHARACTERS)", LoginName, ItemHighlight[1][0], h);
    DrawOptionRow(0.0f, -50.0f, 300.0f, 15.0f, 7.5f, nullptr, Cp1251Text("ПРОДОЛЖИТЬ"), nullptr, "CONTINUE",
                  ItemHighlight[2][0], h);
    // A name of 12 characters has no room for another, so the cursor is not shown.
    if (strnlen(LoginName, sizeof LoginName) >= 12)
        return;
    // Advances before the row test, so the blink keeps running while another row is selected.
    NameCursorPhase += 0.1f * FrameTimeFloat();
    if (SelectedRow != 1)
        return;
    BeginCardLift(0.0f, -50.0f, h);
    // The blink factor swings between -0.25 and 1.25 before it is multiplied by FadeEase.
    PrintText(145.0f, 20.5f, 0, (0.5f + 0.75f * std::sin(NameCursorPhase)) * FadeEase, 2, 0.75f, false, 2,
                "_");
    EndCardLift();
}

} // namespace

// The keys have to run first because they set ListCount, which the avatar list divides by and
// loops up to.
void DrawProfileForm()
{
    RunProfileFormKeys();
    DrawScreenHeader(Cp1251Text("ВАШ ПРОФИЛЬ"), Cp1251Text("ВЫБЕРИТЕ ИМЯ"), Cp1251Text("И АВАТАР"), "YOUR PROFILE",
                     "SELECT NAME", "& AVATAR");
    glEnable(GL_DEPTH_TEST);
    DrawAvatarList();
    DrawNamePanel();
    glDisable(GL_DEPTH_TEST);
}

// Filled by the registration form, which shows it only as asterisks. It has the same length limit
// as the name.
char LoginPassword[kNameSize] = {};
char LoginEmail[kEmailSize] = {};

namespace {

// Zero without a lobby. The clamp keeps the count within the member table, so callers may use it
// as an index limit.
int ChatMemberCount()
{
    return SteamLobby ? std::clamp(SteamLobby->ChatLobbyMemberCount, 0, kChatLobbyMemberLimit) : 0;
}

// The measuring function handed to ShortPersonaName. The name goes through "%s", so a percent sign
// in it is not read as a format.
float PersonaWidth(const char* text)
{
    return MeasureTextWidth(2, 0.85f, "%s", text);
}

// The accent strip covers the black one exactly, so alphaSecond decides how much black shows
// through: at 0 the marker is plain black.
void DrawListMarker(float centreX, float y, float alphaSecond)
{
    BindBaseTexture(kPlainWhiteTexture);
    DrawGradientQuad(centreX - 30.0f, y - 2.0f, centreX + 30.0f, y + 2.0f, Shifted(ColorBlack, -0.02f), FadeEase,
                     Shifted(ColorBlack, 0.02f), FadeEase);
    DrawGradientQuad(centreX - 30.0f, y - 2.0f, centreX + 30.0f, y + 2.0f, Shifted(ColorAccent, -0.02f), alphaSecond,
                     Shifted(ColorAccent, 0.02f), alphaSecond);
}

// The entry number selects the highlight in ListItemAnim, so it must be unique across all pages
// and not just within one.
void DrawPlayerCard(const ChatMemberEntry& member, int entry, float x, float y, bool selected)
{
    if (selected)
        ListItemAnim[entry] = std::min(ListItemAnim[entry] + 0.225f * FrameTimeFloat(), 1.0f);
    const float h = ListItemAnim[entry];
    DrawPictureCard(x, y, 200.0f, 33.333f, nullptr, nullptr, nullptr, nullptr, h, -1);
    BeginCardLift(x, y, h);
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(19);
    glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
    // The avatars lie side by side in a strip of 32 cells: picture 5 takes the texture from 5/32
    // to 6/32. Clamping keeps an odd number from a member inside the avatar range.
    const float avatar = static_cast<float>(std::clamp(member.Pic, 0, kAvatarCount - 1));
    DrawTexturedQuad(-96.0f, -13.0f, -69.0f, 14.0f, avatar / 32.0f, (avatar + 1.0f) / 32.0f, 0.0f, 1.0f);
    PrintText(-65.0f, 5.5f, 0, FadeEase, 2, 0.85f, false, 0, "%.12s", member.Nickname);
    char persona[160];
    // Without the Steam interface, or when it returns null, the name is empty and the line reads
    // just " on Steam".
    const char* name = SteamFriends() ? SteamFriends()->GetFriendPersonaName(member.SteamId) : "";
    ShortPersonaName(name ? name : "", persona, sizeof persona, PersonaWidth);
    PrintText(-65.0f, -5.5f, 0, FadeEase, 1, 0.85f, false, 0, "%s", persona);
    EndCardLift();
}

} // namespace

// If a page held 10, then 23 players would give 10, 10 and 3, and any page after that 0.
int PlayersOnPage(int count, int page)
{
    return std::clamp(count - kPlayersPerPage * page, 0, kPlayersPerPage);
}

// Adds one character at a time and measures the result. The character that takes it past 105
// stays, followed by an ellipsis (code 133 in Windows-1251), and then the suffix is added.
void ShortPersonaName(const char* name, char* text, int size, float (*widthOf)(const char* text))
{
    const char* suffix = " on Steam";
    // Leaves room for the suffix, the ellipsis and the terminator. With 160 bytes the name gets at
    // most 160 - 9 - 2 = 149, and the full text then fills the buffer exactly.
    const int room = size - static_cast<int>(std::strlen(suffix)) - 2;
    int length = 0;
    text[0] = 0;
    for (const char* c = name; *c && length < room; ++c) {
        text[length++] = *c;
        // Terminated after each character because widthOf and the final strcat both need a
        // complete string.
        text[length] = 0;
        if (widthOf(text) > 105.0f) {
            text[length++] = static_cast<char>(133);
            text[length] = 0;
            break;
        }
    }
    std::strcat(text, suffix);
}

// The list position is the page and SelectedRow the player on it. The member count is read anew on
// each pass, so page and row are brought back into range before they are used.
void RunOnlinePlayersKeys()
{
    const int count = ChatMemberCount();
    // Subtracting 1 first keeps an exactly full page from adding an empty one: with 10 to a page,
    // 10 players end on page 0 and 11 on page 1.
    const int lastPage = count > 0 ? (count - 1) / kPlayersPerPage : 0;
    SetMaskedInt(&ListCount, lastPage);
    // When players leave, the current page may no longer exist; the view then moves to the last
    // page and starts at its top.
    if (GetMaskedInt(&ListPosition) > lastPage) {
        SetMaskedInt(&ListPosition, lastPage);
        SelectedRow = 0;
    }
    for (float& anim : ListItemAnim)
        anim = std::max(anim - 0.075f * FrameTimeFloat(), 0.0f);
    RunListRow(true, kNeedNoBox);
    // Read after RunListRow, so the row limits below belong to the page just turned to.
    const int page = GetMaskedInt(&ListPosition);
    const int shown = PlayersOnPage(count, page);
    if (KeyAccepted(kKeyUp, kNeedNoBox)) {
        if (SelectedRow > 0) {
            SelectedRow -= 1;
            PlayNavigationSound(1);
        } else {
            PlayNavigationSound(0);
        }
    }
    if (KeyAccepted(kKeyDown, kNeedNoBox)) {
        if (SelectedRow < shown - 1) {
            SelectedRow += 1;
            PlayNavigationSound(1);
        } else {
            PlayNavigationSound(0);
        }
    }
    // An empty page keeps row 0 and opens nobody.
    SelectedRow = std::clamp(SelectedRow, 0, std::max(shown - 1, 0));
    // shown > 0 also guarantees that SteamLobby is set, since the count is 0 without a lobby.
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded) && shown > 0) {
        const ChatMemberEntry& member = SteamLobby->ChatMembers[page * kPlayersPerPage + SelectedRow];
        if (SteamFriends())
            SteamFriends()->ActivateGameOverlayToUser("steamid", member.SteamId);
        PlayNavigationSound(2);
    }
    if (KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded)) {
        RequestScreenAt(ScreenMainMenu, 1, 2);
        PlayNavigationSound(4);
    }
    // Set on every pass, which keeps the notice from running out while this screen is open.
    NoticeId = 16;
    NoticeTimer = 1.0f;
}

void DrawOnlinePlayers()
{
    RunOnlinePlayersKeys();
    const int count = ChatMemberCount();
    BeginBoxShrink();
    char english[32];
    std::snprintf(english, sizeof english, "%1i PLAYERS", count);
    char russian[32];
    std::snprintf(russian, sizeof russian, "%1i %s", count, Cp1251Text("ИГРОКОВ"));
    DrawScreenHeader(Cp1251Text("ИГРОКИ В СЕТИ"), russian, Cp1251Text("СЕЙЧАС В СЕТИ"), "ONLINE PLAYERS", english,
                     "ONLINE NOW");
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(0.0f, 120.0f, 600.0f, 6.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    const int lastPage = GetMaskedInt(&ListCount);
    SlideOffsetC += (static_cast<float>(GetMaskedInt(&ListPosition)) - SlideOffsetC) * 0.055f * FrameTimeFloat();
    // The marker's track runs from -270 to 270: on page 1 with a last page of 3 it stands at -270
    // + 180 = -90. With a single page the divisor is held at 1.
    DrawListMarker(-270.0f + 540.0f * SlideOffsetC / static_cast<float>(std::max(lastPage, 1)), 120.0f, FadeEase);
    // Must be set before the cards are drawn, as it is half of the test for the selected player.
    SelectedColumn = GetMaskedInt(&ListPosition);
    // Goes from right to left over the pages near the slide offset, spaced 240 apart. Numbers
    // outside the list, and all pages when the lobby is gone, are skipped.
    for (int p = static_cast<int>(SlideOffsetC) + 8; p >= static_cast<int>(SlideOffsetC - 7.0f); --p) {
        if (p < 0 || p > lastPage || !SteamLobby)
            continue;
        const float x = 240.0f * (static_cast<float>(p) - SlideOffsetC);
        for (int k = 0; k < PlayersOnPage(count, p); ++k) {
            // The same number indexes the member table and ListItemAnim, so the animation array
            // must be at least as long as the member limit.
            const int entry = p * kPlayersPerPage + k;
            const ChatMemberEntry& member = SteamLobby->ChatMembers[entry];
            if (!member.SteamId.IsValid() || !member.Nickname[0])
                continue;   // a gap that keeps the rows below in place
            DrawPlayerCard(member, entry, x, 80.0f - 33.333f * static_cast<float>(k),
                           p == SelectedColumn && k == SelectedRow);
        }
    }
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

namespace {

// The cursors and the state timer of the account forms.
float AccountCursorPhase[3] = {};
// Shared by registration and the reminder, and set back to zero each time it runs out.
float AccountStateTimer = 0.0f;

// The last byte is kept for the terminator, so a field of 13 bytes is full at 12 characters.
bool IsFull(const char* field, int size)
{
    return static_cast<int>(strnlen(field, static_cast<size_t>(size))) >= size - 1;
}

// terms goes unchanged to KeyAccepted, so each form decides whether an open message box blocks its
// arrows.
void RunFormArrows(const ItemMap& map, bool stepsLeftRight, uint32_t terms)
{
    if (stepsLeftRight) {
        if (KeyAccepted(kKeyLeft, terms))
            StepLeft(map);
        if (KeyAccepted(kKeyRight, terms))
            StepRight(map);
    }
    if (KeyAccepted(kKeyUp, terms))
        StepUp(map);
    if (KeyAccepted(kKeyDown, terms))
        Drop(map, true);
}

ItemMap RowsMap(int rows)
{
    ItemMap map;
    for (int row = 0; row < rows; ++row)
        map.SetLive(row, 0);
    return map;
}

// Uses the same state as a failed web request, so RunFormStateTimer clears both kinds of failure.
// A second call replaces the first message.
void FailField(const char* russian, const char* english)
{
    WebRequestState.store(400, std::memory_order_release);
    StatusText = Language == 0 ? Cp1251Text(russian) : english;
}

// A failed check's message goes after a while, and a finished request leaves the form.
bool RunFormStateTimer(float failedSeconds)
{
    // In any other state, such as 0 for idle, the timer stands still and the form stays.
    const int32_t state = WebRequestState.load(std::memory_order_acquire);
    if (state != 400 && state != 200 && state != 777)
        return false;
    // Counts 0.01 per unit of frame time, so a limit of 3.0 takes about 300 units, while state 777
    // waits only about 100.
    AccountStateTimer += 0.01f * FrameTimeFloat();
    if (AccountStateTimer <= (state == 777 ? 1.0f : failedSeconds))
        return false;
    // Timer, message and state are cleared together; a state left set would bring the countdown
    // straight back.
    AccountStateTimer = 0.0f;
    StatusText = nullptr;
    WebRequestState.store(0, std::memory_order_release);
    // Only 777 tells the caller to leave the form. After 400 or 200 the message just disappears.
    return state == 777;
}

// Unused hint lines are null. The accent line always starts at 37.5, and AccentBottom sets how far
// down it reaches to match the height of the form.
struct FormTexts {
    const char* RussianTitle;
    const char* EnglishTitle;
    const char* Russian[3];
    const char* English[3];
    float AccentBottom;
};

// Opens the box shrink that EndAccountForm closes, so the two must be called as a pair with the
// form's rows between them.
void BeginAccountForm(const FormTexts& texts)
{
    DrawBlurredSceneCopy(FadeEase);
    BeginBoxShrink();
    const bool russian = Language == 0;
    PrintText(-170.0f, 31.5f, 2, FadeEase, 1, 1.4f, false, 2, "%s",
              russian ? Cp1251Text(texts.RussianTitle) : texts.EnglishTitle);
    for (int i = 0; i < 3; ++i) {
        const char* line = russian ? Cp1251Text(texts.Russian[i]) : texts.English[i];
        if (line)
            PrintText(-170.0f, 18.5f - 9.0f * static_cast<float>(i), 4, FadeEase, 2, 0.75f, false, 2, "%s", line);
    }
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(-161.0f, texts.AccentBottom, -160.0f, 37.5f, Shifted(ColorAccent, 0.0f), FadeEase);
}

// The second blurred copy dims the form while a message box slides in: nothing at slide 0, about
// 0.46 at one half and 0.65 when fully open, each times FadeEase.
void EndAccountForm()
{
    EndBoxShrink();
    DrawBlurredSceneCopy(0.65f * std::sin(1.57079633f * MessageBoxSlide) * FadeEase);
}

// Every field has its own phase, which also advances while the field is not selected. A full field
// returns early and its blink stops.
void DrawFieldCursor(int field, const char* text, int size, float y, bool selected)
{
    if (IsFull(text, size))
        return;
    AccountCursorPhase[field] += 0.1f * FrameTimeFloat();
    if (selected)
        PrintText(140.0f, y, 0, (0.5f + 0.75f * std::sin(AccountCursorPhase[field])) * FadeEase, 2, 0.75f, false, 2, "_");
}

} // namespace

// Both refusing and Escape lead to screen 23 and differ only in their sound; accepting leads to
// registration.
void RunUserAgreementKeys()
{
    const ItemMap map = RowsMap(2);
    RunFormArrows(map, true, 0);
    if (KeyAccepted(kKeyEnter, kNeedLoaded)) {
        if (SelectedRow == 0) {
            // The remainder gives a random avatar from 0 to kAvatarCount - 1.
            const int32_t avatar = std::rand() % kAvatarCount;
            TargetScreen.store(ScreenRegistration, std::memory_order_release);
            SetMaskedInt(&ListPosition, avatar);
            // Set equal to the list position, so the list starts on the random avatar without
            // sliding to it.
            SlideOffsetC = static_cast<float>(avatar);
        } else {
            RequestScreenAt(23, 1, 0);
        }
        PlayNavigationSound(2);
    }
    if (KeyAccepted(kKeyEscape, kNeedLoaded)) {
        RequestScreenAt(23, 1, 0);
        PlayNavigationSound(4);
    }
}

void DrawUserAgreement()
{
    RunUserAgreementKeys();
    BeginAccountForm({"ПОЛЬЗОВАТЕЛЬСКОЕ СОГЛАШЕНИЕ", "USER AGREEMENT",
                      {"ИСПОЛЬЗУЙТЕ ПРОГРАММУ ТОЛЬКО", "ПОСЛЕ ПРИНЯТИЯ", "ПОЛЬЗОВАТЕЛЬСКОГО СОГЛАШЕНИЯ"},
                      {"USE THE PROGRAM ONLY", "AFTER ACCEPTANCE OF", "THE USER AGREEMENT"},
                      -57.5f});
    // Printed without conversion, so the quotation marks are given as code page bytes. The literal
    // is split after \xAB because the A and C of ACCEPT are hex digits and would be read as part
    // of the escape.
    static const char* const kEnglish[7] = {
        "Loading and using this software means that you have read",
        "and accepted the user agreement published on the makers'",
        "web site, kestravin.example/agreement, and that you agree",
        "to be bound by its terms.",
        "You answer for any violation of the agreement.",
        "",
        "Press \xAB" "ACCEPT\xBB to confirm that you accept it.",
    };
    // Passes through Cp1251Text line by line, so the quotation marks can be written directly. Both
    // tables need the same seven lines, as one loop prints either.
    static const char* const kRussian[7] = {
        "Загружая и используя программу, вы подтверждаете, что",
        "прочитали и приняли пользовательское соглашение,",
        "опубликованное на сайте kestravin.example/agreement,",
        "и соглашаетесь соблюдать его условия.",
        "Вы несёте ответственность за нарушение соглашения.",
        "",
        "Нажмите «ПРИНЯТЬ», чтобы подтвердить согласие.",
    };
    // Lines are 9 units apart, from 34 down to -20, which ends above the first bar at -35. The
    // empty sixth string leaves a gap before the instruction.
    for (int i = 0; i < 7; ++i)
        PrintText(-150.0f, 34.0f - 9.0f * static_cast<float>(i), 1, FadeEase, 2, 0.75f, false, 0, "%s",
                  Language == 0 ? Cp1251Text(kRussian[i]) : kEnglish[i]);
    DrawMenuBar(0.0f, -35.0f, nullptr, Cp1251Text("ПРИНЯТЬ"), nullptr, "ACCEPT", ItemHighlight[0][0]);
    DrawMenuBar(0.0f, -50.0f, nullptr, Cp1251Text("НЕ ПРИНИМАТЬ"), nullptr, "NOT ACCEPT", ItemHighlight[1][0]);
    EndAccountForm();
}

// Enter moves through the three fields and runs the checks only from row 3. The state timer runs
// on every pass, whether or not a key was pressed.
void RunRegistrationKeys()
{
    const ItemMap map = RowsMap(4);
    RunFormArrows(map, SelectedRow != 0, kNeedNoBox);
    if (KeyAccepted(kKeyEnter, kNeedLoaded | kNeedNoBox)) {
        if (SelectedRow < 3) {
            SelectedRow += 1;
            PlayNavigationSound(2);
        } else {
            // The fields are checked from bottom to top, and each failure replaces the message
            // before it. If all three are too short, the player is told about the name, the first
            // field.
            if (strnlen(LoginEmail, sizeof LoginEmail) < 6)
                FailField("АДРЕС ПОЧТЫ НЕ МОЖЕТ БЫТЬ КОРОЧЕ 6 СИМВОЛОВ", "EMAIL CAN NOT BE LESS THAN 6 CHARACTERS");
            if (strnlen(LoginPassword, sizeof LoginPassword) < 4)
                FailField("ПАРОЛЬ НЕ МОЖЕТ БЫТЬ КОРОЧЕ 4 СИМВОЛОВ", "PASSWORD CAN NOT BE LESS THAN 4 CHARACTERS");
            if (strnlen(LoginName, sizeof LoginName) < 4)
                FailField("ИМЯ ИГРОКА НЕ МОЖЕТ БЫТЬ КОРОЧЕ 4 СИМВОЛОВ", "PLAYER NAME CAN NOT BE LESS THAN 4 CHARACTERS");
            // The sound follows the state and not the checks themselves, so a failure still on
            // display from an earlier press also gives the refusal sound.
            PlayNavigationSound(WebRequestState.load(std::memory_order_acquire) != 0 ? 3 : 2);
        }
    }
    if (KeyAccepted(kKeyEscape, kNeedLoaded | kNeedNoBox)) {
        TargetScreen.store(ScreenUserAgreement, std::memory_order_release);
        PlayNavigationSound(4);
    }
    if (RunFormStateTimer(3.0f)) {
        TargetScreen.store(22, std::memory_order_release);
        PlayNavigationSound(4);
    }
    if (SelectedRow == 0)
        RunTextField(LoginName, kNameSize, IsNameCharacter);
    if (SelectedRow == 1)
        RunTextField(LoginPassword, kNameSize, IsPasswordCharacter);
    // The notice belongs to the email row alone and is renewed only while that row is selected.
    if (SelectedRow == 2) {
        RunTextField(LoginEmail, kEmailSize, IsEmailCharacter);
        NoticeId = 14;
        NoticeTimer = 1.0f;
    }
}

void DrawRegistration()
{
    RunRegistrationKeys();
    BeginAccountForm({"РЕГИСТРАЦИЯ", "REGISTRATION", {"ЗАПОЛНИТЕ", "РЕГИСТРАЦИОННЫЕ ДАННЫЕ", nullptr},
                      {"FILL IN THE", "REGISTRATION INFORMATION", nullptr}, -22.5f});
    // As large as the password and zeroed, so the asterisks stay terminated: five characters give
    // "*****".
    char masked[kNameSize] = {};
    std::memset(masked, '*', strnlen(LoginPassword, sizeof LoginPassword));
    DrawMenuBar(0.0f, 30.0f, Cp1251Text("ИМЯ ИГРОКА (4 - 12 СИМВОЛОВ)"), LoginName, "PLAYER NAME (4 - 12 CHARACTERS)",
                LoginName, ItemHighlight[0][0]);
    DrawMenuBar(0.0f, 15.0f, Cp1251Text("ПАРОЛЬ (4 - 12 СИМВОЛОВ)"), masked, "PASSWORD (4 - 12 CHARACTERS)", masked,
                ItemHighlight[1][0]);
    DrawMenuBar(0.0f, 0.0f, Cp1251Text("ВАШ АДРЕС ПОЧТЫ ДЛЯ ПОДТВЕРЖДЕНИЯ"), LoginEmail, "YOUR EMAIL TO CONFIRM",
                LoginEmail, ItemHighlight[2][0]);
    DrawMenuBar(0.0f, -15.0f, nullptr, Cp1251Text("ПРОДОЛЖИТЬ"), nullptr, "CONTINUE", ItemHighlight[3][0]);
    EndAccountForm();
    // Each cursor sits 2 units below the y of its bar: 30 and 28, 15 and 13, 0 and -2.
    DrawFieldCursor(0, LoginName, kNameSize, 28.0f, SelectedRow == 0);
    DrawFieldCursor(1, LoginPassword, kNameSize, 13.0f, SelectedRow == 1);
    DrawFieldCursor(2, LoginEmail, kEmailSize, -2.0f, SelectedRow == 2);
}

// Works like registration with one field: Enter goes from the name to SEND, where the length is
// checked.
void RunProfileReminderKeys()
{
    const ItemMap map = RowsMap(2);
    RunFormArrows(map, true, kNeedNoBox);
    if (KeyAccepted(kKeyEnter, kNeedLoaded | kNeedNoBox)) {
        if (SelectedRow == 0) {
            SelectedRow = 1;
            PlayNavigationSound(2);
        } else {
            if (strnlen(LoginName, sizeof LoginName) < 4)
                FailField("ИМЯ ИГРОКА НЕ МОЖЕТ БЫТЬ КОРОЧЕ 4 СИМВОЛОВ", "PLAYER NAME CAN NOT BE LESS THAN 4 CHARACTERS");
            PlayNavigationSound(WebRequestState.load(std::memory_order_acquire) != 0 ? 3 : 2);
        }
    }
    if (KeyAccepted(kKeyEscape, kNeedLoaded | kNeedNoBox)) {
        RequestScreenAt(23, 2, 0);
        PlayNavigationSound(4);
    }
    // With state 777 and a message box open, the countdown is held so that the form does not leave
    // underneath the box. It starts once the box has gone.
    const bool waitsForBox = WebRequestState.load(std::memory_order_acquire) == 777 && MessageBoxRequest != 0;
    // The order of the test matters: RunFormStateTimer advances the timer when called, so it must
    // not be reached while waiting.
    if (!waitsForBox && RunFormStateTimer(2.0f)) {
        RequestScreenAt(23, 2, 0);
        PlayNavigationSound(4);
    }
    if (SelectedRow == 0)
        RunTextField(LoginName, kNameSize, IsNameCharacter);
}

void DrawProfileReminder()
{
    RunProfileReminderKeys();
    BeginAccountForm({"ДАННЫЕ ПРОФИЛЯ", "PROFILE DETAILS", {"НАПОМИНАНИЕ РЕГИСТРАЦИОННЫХ ДАННЫХ", nullptr, nullptr},
                      {"PROFILE REGISTRATION DETAILS REMINDER", nullptr, nullptr}, -7.5f});
    PrintText(-150.0f, 30.0f, 1, FadeEase, 2, 0.75f, false, 0, "%s",
              Language == 0 ? Cp1251Text("ДАННЫЕ ПРОФИЛЯ БУДУТ ОТПРАВЛЕНЫ НА АДРЕС, УКАЗАННЫЙ ПРИ РЕГИСТРАЦИИ")
                            : "PLAYER PROFILE DETAILS WILL BE SENT TO EMAIL SPECIFIED AT REGISTRATION");
    DrawMenuBar(0.0f, 15.0f, Cp1251Text("ВВЕДИТЕ ИМЯ ИГРОКА"), LoginName, "ENTER PLAYER NAME", LoginName,
                ItemHighlight[0][0]);
    DrawMenuBar(0.0f, 0.0f, nullptr, Cp1251Text("ОТПРАВИТЬ"), nullptr, "SEND", ItemHighlight[1][0]);
    EndAccountForm();
    DrawFieldCursor(0, LoginName, kNameSize, 13.0f, SelectedRow == 0);
}

// Row 0 quits; row 1 and Escape both go to screen 23. The arrows need no conditions, and the other
// keys ask only for kNeedLoaded.
void RunQuitPanelKeys()
{
    const ItemMap map = RowsMap(2);
    RunFormArrows(map, true, 0);
    if (KeyAccepted(kKeyEnter, kNeedLoaded)) {
        TargetScreen.store(SelectedRow == 0 ? ScreenQuit : 23, std::memory_order_release);
        PlayNavigationSound(2);
    }
    if (KeyAccepted(kKeyEscape, kNeedLoaded)) {
        TargetScreen.store(23, std::memory_order_release);
        PlayNavigationSound(4);
    }
}

void DrawQuitPanel()
{
    RunQuitPanelKeys();
    // The menu scene's program lights pictures by a light map the panel does not have: the
    // panel and its texts are drawn by the fixed pipeline, and the program comes back after.
    GLhandleARB program = glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
    glUseProgramObjectARB(0);
    // The outer matrix raises the whole panel by 0.75. The inner one moves just the lower part and
    // is popped before the texts, so their coordinates count from the outer one.
    glPushMatrix();
    glTranslatef(0.0f, 0.75f, 0.0f);
    DrawPanel(3.0f, 0.9f, 0.0f, 0.62f, 4, 3, 0.95f, 0.0f, 0);
    glPushMatrix();
    glTranslatef(0.0f, -0.9f, 0.0f);
    DrawPanel(3.0f, 0.56f, 0.0f, 0.0f, 0, 5, 0.95f, 0.0f, 0);
    glPopMatrix();
    const bool russian = Language == 0;
    PrintText3D(2.9f, -0.35f, 0.0f, 0, FadeEase, 1, 1.9f, false, 2, "%s", russian ? Cp1251Text("ВЫХОД") : "QUIT");
    PrintText3D(2.9f, -0.78f, 0.0f, 2, FadeEase, 2, 0.7f, false, 2, "%s",
                russian ? Cp1251Text("Вы действительно хотите выйти?") : "Do you really want to quit?");
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(kPlainWhiteTexture);
    for (int i = 0; i < 2; ++i) {
        // The two answer strips start at -0.9 and -1.18, each 0.28 high, and their texts lie 0.15
        // below those tops, at -1.05 and -1.33.
        const float top = -0.9f - 0.28f * static_cast<float>(i);
        const float alpha = ItemHighlight[i][0];
        DrawGradientQuad(-3.0f, top - 0.28f, 3.0f, top, Shifted(ColorWhite, 0.25f), alpha, Shifted(ColorWhite, 0.0f),
                         alpha);
    }
    const char* yes = russian ? Cp1251Text("ДА") : "YES";
    const char* no = russian ? Cp1251Text("НЕТ") : "NO";
    // The selected answer is printed in colour 0 and the other in colour 2, in addition to the
    // highlight strip behind it.
    PrintText3D(-2.9f, -1.05f, 0.0f, SelectedRow == 0 ? 0 : 2, FadeEase, 1, 0.7f, false, 0, "%s", yes);
    PrintText3D(-2.9f, -1.33f, 0.0f, SelectedRow == 1 ? 0 : 2, FadeEase, 1, 0.7f, false, 0, "%s", no);
    glPopMatrix();
    // Must be reached on every path through the function, or what is drawn next would stay on the
    // fixed pipeline.
    glUseProgramObjectARB(program);
}
