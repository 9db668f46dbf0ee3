#include "screens/profile_forms.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/clocks.h"
#include "career/settings_file.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "platform/steam/steam_api.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

char LoginName[kNameSize] = {};
char LoginPassword[kNameSize] = {};
int32_t FormAvatar = 0;

namespace {

float NameCursorPhase = 0.0f;

float Dt()
{
    return static_cast<float>(FrameTime);
}

ItemMap ProfileFormMap()
{
    ItemMap map;
    map.SetLive(0, 0);
    map.SetLive(1, 0);
    map.SetLive(2, 0);
    return map;
}

void ConfirmProfile()
{
    if (strnlen(LoginName, sizeof LoginName) < 4) {
        StatusTextTimer = 0.0f;
        StatusText = Language == 0 ? Cp1251Text("ИМЯ ИГРОКА НЕ МОЖЕТ БЫТЬ КОРОЧЕ 4 СИМВОЛОВ")
                                   : "PLAYER NAME CAN NOT BE LESS THAN 4 CHARACTERS";
        PlayNavigationSound(3);
        return;
    }
    std::memcpy(PlayerProfile.PlayerNickname, LoginName, sizeof LoginName);
    PlayerProfile.PlayerNickname[kNameSize - 1] = 0;
    PlayerProfile.ProfileAvatar = FormAvatar;
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking(); matchmaking && SteamLobby) {
        char avatar[12];
        std::snprintf(avatar, sizeof avatar, "%d", PlayerProfile.ProfileAvatar);
        matchmaking->SetLobbyMemberData(SteamLobby->ChatLobbyId, "nickname", PlayerProfile.PlayerNickname);
        matchmaking->SetLobbyMemberData(SteamLobby->ChatLobbyId, "pic", avatar);
    }
    if (SteamLobby)
        SteamLobby->SendGlobalChatText("[has updated profile]");
    TargetScreen.store(ScreenMainMenu, std::memory_order_release);
    PlayNavigationSound(2);
}

} // namespace

void OpenProfileForm(bool firstRun)
{
    FormAvatar = std::clamp(PlayerProfile.ProfileAvatar, 0, kAvatarCount - 1);
    std::memset(LoginName, 0, sizeof LoginName);
    if (!firstRun)
        std::memcpy(LoginName, PlayerProfile.PlayerNickname, sizeof LoginName - 1);
    SetMaskedInt(&ListPosition, FormAvatar);
}

void RunProfileFormKeys()
{
    SetMaskedInt(&ListCount, kAvatarCount - 1);
    for (int i = 0; i < 100; ++i)
        ListItemAnim[i] = std::max(ListItemAnim[i] - 0.075f * Dt(), 0.0f);
    const ItemMap map = ProfileFormMap();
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
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded)) {
        if (SelectedRow < 2) {
            SelectedRow += 1;
            PlayNavigationSound(2);
        } else {
            ConfirmProfile();
        }
    }
    KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded);   // consumed; the form is left only by CONTINUE
    if (SelectedRow == 1)
        RunTextField(LoginName, kNameSize, IsNameCharacter);
}

namespace {

void DrawAvatarList()
{
    const float count = static_cast<float>(std::max(GetMaskedInt(&ListCount), 1));
    const float position = static_cast<float>(GetMaskedInt(&ListPosition));
    SlideOffsetC += (position - SlideOffsetC) * 0.055f * Dt();
    DrawPictureCard(0.0f, -10.0f, 300.0f, 6.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    const float x = -120.0f + 240.0f * SlideOffsetC / count;
    BindBaseTexture(kPlainWhiteTexture);
    DrawGradientQuad(x - 30.0f, -12.0f, x + 30.0f, -8.0f, Shifted(ColorBlack, -0.02f), FadeEase,
                     Shifted(ColorBlack, 0.02f), FadeEase);
    const float accent = ItemHighlight[0][0] * FadeEase;
    DrawGradientQuad(x - 30.0f, -12.0f, x + 30.0f, -8.0f, Shifted(ColorAccent, -0.02f), accent,
                     Shifted(ColorAccent, 0.02f), accent);
    const int last = GetMaskedInt(&ListCount);
    for (int i = static_cast<int>(SlideOffsetC) + 15; i >= static_cast<int>(SlideOffsetC - 15.0f); --i) {
        if (i < 0 || i > last)
            continue;
        if (i == GetMaskedInt(&ListPosition))
            ListItemAnim[i] = std::min(ListItemAnim[i] + 0.225f * Dt(), 1.0f);
        DrawIconCard(60.0f * (static_cast<float>(i) - SlideOffsetC), 30.0f, 60.0f, 60.0f, ListItemAnim[i], i);
    }
}

void DrawNamePanel()
{
    const float h = std::min(ItemHighlight[1][0] + ItemHighlight[2][0], 1.0f);
    DrawPictureCard(0.0f, -50.0f, 300.0f, 60.0f, nullptr, nullptr, nullptr, nullptr, h, -1);
    DrawOptionRow(0.0f, -50.0f, 300.0f, 15.0f, 22.5f, Cp1251Text("ИМЯ ИГРОКА (4-12 СИМВОЛОВ)"), LoginName,
                  "PLAYER NAME (4-12 CHARACTERS)", LoginName, ItemHighlight[1][0], h);
    DrawOptionRow(0.0f, -50.0f, 300.0f, 15.0f, 7.5f, nullptr, Cp1251Text("ПРОДОЛЖИТЬ"), nullptr, "CONTINUE",
                  ItemHighlight[2][0], h);
    if (strnlen(LoginName, sizeof LoginName) >= 12)
        return;
    NameCursorPhase += 0.1f * Dt();
    if (SelectedRow != 1)
        return;
    BeginCardLift(0.0f, -50.0f, h);
    PrintText(145.0f, 20.5f, 0, (0.5f + 0.75f * std::sin(NameCursorPhase)) * FadeEase, 2, 0.75f, false, 2,
                "_");
    EndCardLift();
}

} // namespace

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
