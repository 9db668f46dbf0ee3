/*
 * Runs the one message box at the bottom of the screen. Drawing it also updates it: each
 * DrawMessageBox call first moves the slide and the button highlights and reads the keys, then
 * draws the result. A box takes keys while MessageBoxRequest holds its number; MessageBoxShown
 * follows and keeps the old number until the box has slid away. ENTER on a choice goes through
 * PressButton, which acts on the profile, the active car or the requested screen, using price and
 * item globals set beforehand. A save failure not yet told raises its own box once no other is
 * requested.
 */
#include "ui/message_box.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "app/key_state.h"
#include "audio/interface_sounds.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/money.h"
#include "career/profile_file.h"
#include "career/save_files.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "foundation/number_text.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/test_lift.h"
#include "render/billboards.h"
#include "render/car_paint.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/menu_panels.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

int32_t MessageBoxRequest = 0;
int32_t MessageBoxShown = 0;
float MessageBoxSlide = 0.0f;
int32_t MessageBoxHover = 0;
float MessageBoxHighlight[10] = {};
MaskedInt PurchasePrice = {kIntegerMask};
MaskedInt PurchaseItem = {kIntegerMask};
MaskedInt PurchaseCreditPrice = {kIntegerMask};
MaskedInt ResearchPrice = {kIntegerMask};
int32_t CreditsReceived = 0;
int32_t SelectedCatalogItem = 0;

namespace {

constexpr float kButtonX[kBoxButtons] = {-350.0f, -260.0f, -170.0f};
// The longest file name the save failure box shows; a longer one keeps its end.
constexpr size_t kShownFileNameChars = 96;

std::string SaveFailedPath;       // the file the save-failure box names
std::string SaveFailedFileText;   // the same in the fonts' code page

void Play(SoundSource& sound)
{
    if (SoundVolume > 0.0f)
        sound.Play();
}

void Close()
{
    MessageBoxRequest = 0;
}

void CloseAndResetRow()
{
    Close();
    SelectedRow = 0;
}

void CommitActiveCar()
{
    // The garage slot is the destination. Changes to ActiveCar reach the profile by this copy, so
    // it has to come before SaveProfile.
    CopyCarRecord(PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)], ActiveCar);
}

// The engine row's top speed, or otherwise for a row outside the table.
float EngineBaseOf(const CarRecord& record, float otherwise)
{
    const int32_t engine = GetMaskedInt(&record.PartLevels[Engine]);
    return engine >= 0 && engine < kEngineCount ? EngineSpecs[engine].MaxEngineSpeed : otherwise;
}

// Expects the new engine in PartLevels while MaxEngineSpeed still holds the old one. The final
// drive is scaled by the ratio of the two, which keeps the road speed at top engine speed: going
// from 6000 to 7500, a final drive of 4 becomes 5. An old speed of 0 skips the scaling, as it
// would be the divisor.
void RecomputeSwappedEngine(CarRecord& record)
{
    const float before = record.MaxEngineSpeed;
    record.MaxEngineSpeed = EngineBaseOf(record, before);
    if (before != 0.0f)
        record.FinalDrive *= record.MaxEngineSpeed / before;
    DeriveEngineTorque(record);
}

// What was bought is told by the screen the box returns to, since one box serves all these
// purchases. A price of 0, or one above the money held, changes nothing in the profile, yet the
// box still closes and the return screen is requested.
void ConfirmPurchase()
{
    const uint32_t price = GetMaskedInt2(&PurchasePrice);
    const uint32_t money = GetMaskedInt2(&PlayerProfile.Money);
    // Copied first, because two of the branches below change ReturnScreen.
    const int32_t back = ReturnScreen;
    if (price > 0 && price <= money) {
        SetMaskedInt2(&PlayerProfile.Money, static_cast<int32_t>(money - price));
        if (back >= 63 && back <= 68) {
            MarkPartOwned(ActiveCar, SelectedCatalogItem, GetMaskedInt(&PurchaseItem));
            CommitActiveCar();
        } else if (back == ScreenGarage) {
            PlayerProfile.LastGarageSlot += 1;
        } else if (back == 75) {
            CommitActiveCar();
            EntryScroll = PlayerProfile.CurrentCar;
            RequestScreenAt(ScreenGarage, 0, 0);
            // The shared RequestScreen after the branches reads ReturnScreen, so it must name the
            // garage here or the player would be sent back to screen 75.
            ReturnScreen = ScreenGarage;
            Play(UiSoundMoney);
        } else if (back >= 51 && back <= 59) {
            CommitActiveCar();
            if (back == 51 || back == 53) {
                RequestScreenAt(ScreenModification, 0, back == 51 ? 0 : 1);
                ReturnScreen = ScreenModification;
            } else if (back == ScreenEngineSwap) {
                // The first commit stored the new part, but engine speed, final drive and torque
                // change after it, so the record is committed a second time before the menu
                // physics are set up again.
                RecomputeSwappedEngine(ActiveCar);
                CommitActiveCar();
                InitMenuPhysics();
            }
            PaintDirty.store(1, std::memory_order_release);
        }
        SaveProfile();
    }
    RequestScreen(ReturnScreen);
    Play(UiSoundClick);
    Play(UiSoundAccept);
    Close();
}

void SellCar()
{
    const int32_t slot = std::clamp(GetMaskedInt(&ListPosition), 0, kGarageSlots - 1);
    // A model id of −1 marks the slot empty. ActiveCar gets it too, so a later CommitActiveCar
    // cannot bring the sold car back.
    SetMaskedInt(&PlayerProfile.GarageCars[slot].ModelId, -1);
    SetMaskedInt(&ActiveCar.ModelId, -1);
    // PurchasePrice is here the sum paid to the player. At 0 the car goes without payment, the
    // case for which DrawTitle and DrawLines switch to the removal texts.
    AddMoney(&PlayerProfile.Money, GetMaskedInt2(&PurchasePrice));
    SaveProfile();
    RequestScreen(ScreenGarage);
    Close();
    SelectedColumn = SelectedRow = 0;
    Play(UiSoundClick);
    Play(UiSoundAccept);
}

void ResetTuning(CarRecord& record)
{
    record.MaxEngineSpeed = EngineBaseOf(record, record.MaxEngineSpeed);
    ApplyDefaultGearing(record);
    DeriveEngineTorque(record);
    ApplyDefaultTuning(record);
}

// Tuning changed from the pause screen goes into the running car of the local racer; the race
// step copies it in before its next sub-steps, as the worker may still be finishing one.
bool PushTuningIntoTheRace()
{
    if (ReturnScreen != ScreenPause)
        return false;
    RequestCarTuning(ActiveCar);
    return true;
}

void ChooseLanguage(int32_t language)
{
    Language = LanguageSetting = language;
}

// ENTER on button `button` of a box with a choice.
void PressButton(int box, int button)
{
    // Box and button fold into one number, box·10 + button, so 141 is the second button of box 14.
    // This holds while button numbers stay below 10; RunBoxKeys clamps them to the box's count.
    switch (box * 10 + button) {
    // The current target is stored as the return screen before screen 10 is requested; the other
    // order could store screen 10 itself.
    case 50: Close(); ReturnScreen = TargetScreen.load(); RequestScreen(10); break;
    case 80: case 350: Close(); RequestScreen(ScreenQuit); break;
    case 82: Close(); ReturnScreen = TargetScreen.load(); RequestScreen(10); break;
    case 90: Close(); RequestScreen(ScreenMainMenu); break;
    case 91: Close(); RequestScreen(9); break;
    case 140: case 170: case 320: case 321: Close(); break;
    case 141: SellCar(); break;
    case 160:
        // On any other return screen the button does nothing and the box stays open.
        if (ReturnScreen == 75 || ReturnScreen == 76) {
            Close();
            RequestScreen(ReturnScreen);
            EntryScroll = 0;
        }
        break;
    case 161: Close(); RequestScreen(ScreenGarage); EntryScroll = PlayerProfile.CurrentCar; break;
    case 171: Close(); RequestScreen(ScreenQuitOpenWebPageB); break;
    case 220: ConfirmPurchase(); break;
    case 280: Close(); RequestScreen(ScreenQuitBuyCredits); Play(UiSoundMoney); break;
    case 300: Close(); ChooseLanguage(1); RequestScreen(20); break;
    case 301: Close(); ChooseLanguage(0); RequestScreen(20); break;
    case 310:
        if (TargetScreen.load() == 75) {
            RequestScreen(ReturnScreen);
            Play(UiSoundClick);
            Play(DriftBankedSound);
            Close();
        }
        break;
    case 330:
        CommitActiveCar();
        if (!PushTuningIntoTheRace())
            InitMenuPhysics();
        SaveProfile();
        RequestScreenAt(ReturnScreen, EntryRow, EntryColumn);   // the entry set as the box opened
        Play(UiSoundClick);
        Close();
        break;
    case 331:
        ResetTuning(ActiveCar);
        CommitActiveCar();
        PushTuningIntoTheRace();
        SaveProfile();
        Play(UiSoundClick);
        Play(DriftBankedSound);
        Close();
        break;
    case 360:
        Close();
        // Copies the other way from CommitActiveCar: the stored car overwrites ActiveCar, dropping
        // changes that were not committed.
        CopyCarRecord(ActiveCar, PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)]);
        RequestScreenAt(ScreenModification, 0, 1);
        PaintDirty.store(1, std::memory_order_release);
        Play(UiSoundMoney);
        break;
    // Buttons without a case of their own, such as the second one of box 22, close the box and
    // reset the row.
    default: CloseAndResetRow(); break;
    }
}

// Boxes whose YES path plays its own sounds.
bool ClicksBeforeEnter(int box)
{
    return box != 22 && box != 31;
}

// A press counts once the box is at least 95 % open and the menu is loaded. Returning true also
// sets KeyLatch, so one press acts once and the later key tests of the same frame fail.
bool BoxKey(uint8_t key)
{
    if (!Keys[key] || KeyLatch || MessageBoxSlide < 0.95f || LoadStage.load(std::memory_order_acquire) != LoadMenuReady)
        return false;
    KeyLatch = 1;
    return true;
}

void MoveSelection(const MessageBoxEntry& entry)
{
    const int last = entry.ButtonCount - 1;
    if (last < 1)
        return;
    if (BoxKey(kKeyRight) && MessageBoxHover < last) {
        MessageBoxHover += 1;
        // Box 30 previews the language as the selection moves: button 0 is language 1 and button 1
        // is language 0, as in PressButton.
        if (entry.Id == 30)
            ChooseLanguage(0);
        Play(UiSoundMove2);
    }
    if (BoxKey(kKeyLeft) && MessageBoxHover > 0) {
        MessageBoxHover -= 1;
        if (entry.Id == 30)
            ChooseLanguage(1);
        Play(UiSoundMove2);
    }
}

void RunBoxKeys()
{
    // Looks up the requested box, not the shown one, so a box sliding out takes no keys.
    const MessageBoxEntry* entry = FindMessageBox(MessageBoxRequest);
    if (!entry)
        return;
    MoveSelection(*entry);
    if (BoxKey(kKeyEnter)) {
        if (ClicksBeforeEnter(entry->Id))
            Play(UiSoundClick);
        // The clamp covers a hover beyond this box's buttons. A single button closes the box and,
        // for kind A, also resets the selected row.
        if (entry->ButtonCount > 1)
            PressButton(entry->Id, std::clamp(MessageBoxHover, 0, entry->ButtonCount - 1));
        else if (entry->Id == 11)
            Close(), RequestScreen(ScreenQuitOpenWebPage);
        else
            entry->OneButtonKind == 'A' ? CloseAndResetRow() : Close();
    }
    // ESCAPE never runs a choice's action: it closes the box and, except for kind B, resets the
    // row. Box 11 requests its screen on either key.
    if (BoxKey(kKeyEscape)) {
        Play(UiSoundClick);
        if (entry->Id == 11)
            Close(), RequestScreen(ScreenQuitOpenWebPage);
        else
            entry->OneButtonKind == 'B' ? Close() : CloseAndResetRow();
    }
}

void PrintBoxText(float x, float y, int font, float size, const char* text)
{
    if (text)
        PrintText(x, y, 0, 1.0f, font, size, false, 0, "%s", text);
}

const char* InLanguage(const char* russianUtf8, const char* english)
{
    return BoxTextInLanguage(BoxText{russianUtf8, english});
}

// Box 22 names what is bought; in Russian an upgrade takes the general title.
const char* PurchaseTitle()
{
    if (ReturnScreen == 75 || ReturnScreen == 76)
        return InLanguage("КУПИТЬ МАШИНУ?", "BUY CAR?");
    if (ReturnScreen == ScreenGarage)
        return InLanguage("КУПИТЬ МЕСТО В ГАРАЖЕ?", "BUY PARKING PLACE?");
    return ReturnScreen == 63 ? InLanguage("КУПИТЬ?", "BUY UPGRADE?") : InLanguage("КУПИТЬ?", "BUY?");
}

// The title, with the amounts and choices some boxes format at draw time.
void DrawTitle(const MessageBoxEntry& entry)
{
    char title[160];
    const char* base = BoxTextInLanguage(entry.Title);
    const uint32_t price = GetMaskedInt2(&PurchasePrice);
    if (entry.Id == 14 && price > 0) {
        // FormatMoney leaves its result in the shared MoneyText, so it is copied into the title
        // before another call can overwrite it.
        FormatMoney(price, 0);
        std::snprintf(title, sizeof title, "%s%s?", base, MoneyText);
        base = title;
    } else if (entry.Id == 14) {
        base = InLanguage("ЭТУ ПРЕМИУМ-МАШИНУ МОЖНО УБРАТЬ ИЗ ГАРАЖА", "YOU CAN REMOVE THIS PREMIUM CAR FROM GARAGE");
    } else if (entry.Id == 22) {
        base = PurchaseTitle();
    } else if (entry.Id == 13) {
        FormatMoney(static_cast<uint32_t>(CreditsReceived), 0);
        std::snprintf(title, sizeof title, "%s%s", base, MoneyText);
        base = title;
    } else if (entry.Id == 5) {
        // What is missing: dollars and credits, credits alone, or both titles over each other.
        if (GetMaskedInt2(&PurchaseCreditPrice) != 0)
            PrintBoxText(-390.0f, -145.0f, 3, 1.15f, InLanguage("НЕДОСТАТОЧНО КРЕДИТОВ ~", "NOT ENOUGH CREDITS ~"));
        if (price == 0)
            return;
    }
    PrintBoxText(-390.0f, -145.0f, 3, 1.15f, base);
}

void DrawLines(const MessageBoxEntry& entry)
{
    const float ys[kBoxLines] = {-158.0f, -166.0f, -174.0f};
    char line[160];
    for (int i = 0; i < kBoxLines; ++i) {
        const char* text = BoxTextInLanguage(entry.Lines[i]);
        if (entry.Id == 22 && i == 0) {
            const uint32_t price = GetMaskedInt2(&PurchasePrice);
            text = nullptr;
            // The same test as in ConfirmPurchase: the cost is shown just when the purchase would
            // go through.
            if (price > 0 && price <= GetMaskedInt2(&PlayerProfile.Money)) {
                FormatMoney(price, 0);
                std::snprintf(line, sizeof line, "%s%s", InLanguage("ЭТО ОБОЙДЁТСЯ В ", "THIS WILL SPEND "), MoneyText);
                text = line;
            }
        } else if (entry.Id == 14 && i == 0 && GetMaskedInt2(&PurchasePrice) == 0) {
            text = InLanguage("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ МАШИНУ?", "DO YOU REALLY WANT TO DELETE THE CAR?");
        } else if (entry.Id == 31 && i == 0) {
            std::snprintf(line, sizeof line, "%s\xa4%1i", InLanguage("ЭТО ОБОЙДЁТСЯ В ", "THIS WILL SPEND "),
                          GetMaskedInt(&ResearchPrice));
            text = line;
        } else if (entry.Id == kSaveFailedBox && i == 0) {
            std::snprintf(line, sizeof line, "%s%s", text, SaveFailedFileText.c_str());
            text = line;
        } else if (entry.Id == 28 && i == 1) {
            std::snprintf(line, sizeof line, "%s%1i", InLanguage("При оплате укажите номер счёта: ", "When paying enter your account ID: "),
                          static_cast<int>(static_cast<uint32_t>(PlayerProfile.ProfileSteamId)));
            text = line;
        }
        PrintBoxText(-390.0f, ys[i], 2, 0.6f, text);
    }
}

// Box 32: the racer of slot PurchaseItem, picture, nickname, team and id.
void DrawRacerPicture()
{
    const int slot = GetMaskedInt(&PurchaseItem);
    if (slot < 0 || slot >= kMaxRacers)
        return;
    const RacerRecord& racer = CurrentSession.Racers[slot];
    // The avatar strip is one row of kAvatarIcons equal cells; this is the left edge of the
    // racer's cell as a fraction of the strip.
    const float cell = static_cast<float>(NameTagAvatarIcon(racer.AvatarIndex)) / kAvatarIcons;
    const float x = OrthoLeft + 75.0f;
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kAvatarStripTexture].GlName);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(x - 25.0f, -175.0f, x + 25.0f, -125.0f, cell, cell + 1.0f / kAvatarIcons, 0.0f, 1.0f);
    PrintText(OrthoLeft + 104.0f, -139.0f, 1, 1.0f, 1, 1.1f, false, 0, "%.13s", racer.Nickname);
    TextBackgroundOnce = 1;
    PrintText(OrthoLeft + 112.0f, -155.4f, 0, 1.0f, 1, 0.55f, false, 0, "%.13s", racer.TeamName);
    PrintText(OrthoLeft + 105.0f, -167.0f, 1, 1.0f, 2, 1.0f, false, 0, "ID:%1i",
              static_cast<int>(static_cast<uint32_t>(racer.SteamId)));
}

void DrawBackdrop(float open)
{
    // The plate is 25 units high when the box is closed and 95 when it is fully open.
    const float top = OrthoBottom + 25.0f + 70.0f * open;
    if (LowQualityEffects) {
        glDisable(GL_TEXTURE_RECTANGLE);
        BindBaseTexture(kPlainWhiteTexture);
        DrawFlatQuad(OrthoLeft, OrthoBottom, OrthoRight, top, Shade{0.5f, 0.5f, 0.5f}, 0.45f * FadeEase);
        return;
    }
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, RenderTargetTextures[3]);
    glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
    // Rectangle textures are addressed in pixels. The plate's share of the 2·OrthoTop units on
    // screen becomes the same share of the pixel rows, so the picture stays in place as the plate
    // rises. If OrthoTop is 225 and the screen has 1080 rows, 95 units take 228.
    const float height = (70.0f * open + 25.0f) / (2.0f * OrthoTop) * static_cast<float>(ScreenHeight);
    DrawTexturedQuad(OrthoLeft, OrthoBottom, OrthoRight, top, 0.0f, static_cast<float>(ScreenWidth), 0.0f, height);
    glDisable(GL_TEXTURE_RECTANGLE);
}

// The failed save's file as the box names it: a long path loses its start, not the file's name.
std::string ShownFileName(const std::string& path)
{
    // Converted before cutting, so one byte is one character and no letter is split. A text of 100
    // characters keeps its last 93 behind three dots, 96 in all.
    const std::string text = Cp1251OfUtf8(path.c_str());
    return text.size() <= kShownFileNameChars ? text : "..." + text.substr(text.size() - kShownFileNameChars + 3);
}

void AskForUntoldSaveFailure()
{
    // The same file failing again while its box is still up (the screen the purchase returns
    // to saves once more) is told by that box: no second box after it.
    if (MessageBoxRequest == kSaveFailedBox)
        ForgetUntoldFailureOf(SaveFailedPath);
    std::string path;
    // The order matters: the failure is taken only when no box is requested, since one taken while
    // another box is up would be lost.
    if (MessageBoxRequest != 0 || !TakeUntoldSaveFailure(&path))
        return;
    SaveFailedPath = path;
    SaveFailedFileText = ShownFileName(path);
    MessageBoxHover = 0;
    MessageBoxRequest = kSaveFailedBox;
}

} // namespace

void UpdateMessageBox()
{
    AskForUntoldSaveFailure();
    if (MessageBoxRequest > 0) {
        MessageBoxShown = MessageBoxRequest;
        MessageBoxSlide = std::min(MessageBoxSlide + 0.05f * FrameTimeFloat(), 1.0f);
    } else {
        MessageBoxSlide -= 0.05f * FrameTimeFloat();
        if (MessageBoxSlide < 0.0f) {
            MessageBoxSlide = 0.0f;
            MessageBoxShown = 0;
        }
    }
    for (int k = 0; k < 10; ++k) {
        // The selected button lights and the others fade, a full change taking 25 units of frame
        // time.
        const float step = (k == MessageBoxHover ? 0.04f : -0.04f) * FrameTimeFloat();
        MessageBoxHighlight[k] = std::clamp(MessageBoxHighlight[k] + step, 0.0f, 1.0f);
    }
    RunBoxKeys();
}

void DrawMessageBox()
{
    UpdateMessageBox();
    // A quarter sine slows the motion towards the end: halfway through the slide the box has
    // already made 0.71 of its rise.
    const float open = std::sin(MessageBoxSlide * 1.57079633f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawBackdrop(open);
    glPushMatrix();
    // The contents start 70 units lower and rise in step with the backdrop, which allows for the
    // opening itself and so is drawn outside this matrix.
    glTranslatef(0.0f, 70.0f * open - 70.0f, 0.0f);
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(OrthoLeft, -133.0f, OrthoRight, -130.0f, Shifted(ColorAccent, 0.0f), FadeEase);
    if (const MessageBoxEntry* entry = FindMessageBox(MessageBoxShown)) {
        DrawTitle(*entry);
        DrawLines(*entry);
        if (entry->Id == 32)
            DrawRacerPicture();
        for (int k = 0; k < entry->ButtonCount; ++k)
        {
            // A label with no Russian text shows the English one in both languages. ButtonCount
            // must stay within kBoxButtons, the length of kButtonX.
            const BoxText& label = entry->Buttons[k];
            DrawMessageBoxButton(kButtonX[k], -190.0f, Cp1251Text(label.Russian ? label.Russian : label.English),
                                 Cp1251Text(label.English), MessageBoxHighlight[k]);
        }
    }
    glPopMatrix();
    glDisable(GL_BLEND);
}
