// The options pages without GL: what the keys change, which choices wait for an apply, the
// limits and couplings of the values, the binding texts and the settings that reach the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/music.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "input/binding_capture.h"
#include "input/control_codes.h"
#include "input/input_device.h"
#include "online/web/web_client.h"
#include "render/render_targets.h"
#include "screens/audio_settings.h"
#include "screens/controller_settings.h"
#include "screens/controls_settings.h"
#include "screens/gameplay_settings.h"
#include "screens/graphics_settings.h"
#include "screens/navigation.h"
#include "screens/options.h"
#include "screens/screen_driver.h"
#include "tests/screens/screen_keys.h"
#include "tests/support/test_home.h"
#include "ui/message_box.h"

namespace {

// Checks the options pages by calling their key handlers and row functions on the global settings,
// without drawing anything. Graphics choices go first into pending values, which reach the stored
// settings only once GraphicsApplied is set; other rows change their setting directly. The fixture
// starts from default settings with pending and stored values equal, so a difference seen later
// comes from the test's own steps. Tests reach a page through its hub card or by settling its
// screen, and some save the settings and read the file back as words. Language, music operations
// and the applied flag are put back afterwards.
class OptionsPages : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Both values must be kept before ApplyDefaultSettings, which can switch the language.
        KeptLanguage = Language;
        KeptLanguageSetting = LanguageSetting;
        ApplyDefaultSettings();
        PendingResolution = ResolutionChoice;
        PendingWidth = ScreenWidth;
        PendingHeight = ScreenHeight;
        PendingSamples = MsaaSamples;
        PendingOtherCarQuality = OtherCarQuality;
        SoundVolume = 0.0f;   // the interface sounds stay quiet
        GraphicsApplied = 0;
        GraphicsChanged = 0;
        // With a limit of 8 the ULTRA preset keeps its 8 samples; tests that need a lower limit
        // set their own.
        MaxSamples = 8;
        ResetMenuKeys();
        BindingCaptureState = CaptureIdle;
        ShowSettled(ScreenOptions);
    }
    void TearDown() override
    {
        GraphicsApplied = 0;
        // The volume test installs a table that records calls; it must not stay in place for later
        // tests.
        SetMusicTrackOps(nullptr);
        Language = KeptLanguage;   // the defaults and the language card switch it
        LanguageSetting = KeptLanguageSetting;
        TempHomeTest::TearDown();
    }
    int32_t KeptLanguage = 1, KeptLanguageSetting = 0;
    // ENTER on a page card only sets TargetScreen, so a test that goes on to use the page's keys
    // settles that screen itself. Row 0 holds graphics in column 0 and the language switch in
    // column 2; row 1, column 0 is the controls page.
    static void OpenHubCard(int row, int column)
    {
        ShowSettled(ScreenOptions);
        SelectedRow = row;
        SelectedColumn = column;
        PressKey(kKeyEnter, RunOptionsHubKeys);
    }
    // Reads the saved file as 32-bit words in file order, so a test checks what was written and
    // not the globals. If the file cannot be opened, the test is marked failed and the words stay
    // zero.
    std::vector<int32_t> SavedWords()
    {
        EXPECT_TRUE(SaveSettings());
        std::vector<int32_t> words(kSettingsCount);
        FILE* file = std::fopen((Documents + "/KESTRAVIN/menu24.inf").c_str(), "rb");
        EXPECT_NE(file, nullptr);
        if (file) {
            EXPECT_EQ(std::fread(words.data(), 4, kSettingsCount, file), static_cast<size_t>(kSettingsCount));
            std::fclose(file);
        }
        return words;
    }
};

// A display whose modes are the given sizes; its desktop is the first of them (none: no display).
DisplaySizes DisplayOf(std::initializer_list<ScreenSize> modes)
{
    DisplaySizes display;
    for (const ScreenSize& mode : modes)
        AddScreenSize(&display.Modes, mode);
    // The desktop is taken from the given list, not from Modes, so the order of the sizes matters
    // to the caller.
    if (modes.size() > 0)
        display.Desktop = *modes.begin();
    return display;
}

const DisplaySizes kFullHdDisplay = DisplayOf({{1920, 1080}});

TEST_F(OptionsPages, PendingGraphicsReachTheFileOnlyAfterAnApply)
{
    // The stored entry and width are noted first, because the browsing below must leave both
    // unchanged in the file.
    const int32_t storedEntry = ResolutionChoice;
    const int32_t storedWidth = ScreenWidth;
    OpenHubCard(0, 0);
    EXPECT_EQ(TargetScreen.load(), ScreenGraphicsSettings);
    ShowSettled(ScreenGraphicsSettings);
    FullscreenSetting = 1;   // full screen: the display's one mode is all the row offers
    ChangeGraphicsRow(1, 1, &kFullHdDisplay);
    EXPECT_EQ(PendingResolution, 11);
    EXPECT_EQ(PendingWidth, 1920);
    PressKey(kKeyEscape, RunGraphicsSettingsKeys);   // browsed, never applied
    // GraphicsApplied is still 0 here, so the save must write the stored values although 1920 was
    // pending when the page was left.
    std::vector<int32_t> words = SavedWords();
    EXPECT_EQ(words[0], storedEntry);
    EXPECT_EQ(words[1], storedWidth);

    // Reopened, the page shows the stored entry with its own size again.
    OpenHubCard(0, 0);
    EXPECT_EQ(PendingResolution, storedEntry);
    EXPECT_EQ(PendingWidth, storedWidth);
    EXPECT_EQ(PendingHeight, ScreenHeight);

    ShowSettled(ScreenGraphicsSettings);
    // The same step as before is now followed by ENTER, which sets GraphicsApplied and lets the
    // pending values into the file.
    ChangeGraphicsRow(1, 1, &kFullHdDisplay);
    PressKey(kKeyEnter, RunGraphicsSettingsKeys);
    EXPECT_EQ(GraphicsApplied, 1);
    ChangeGraphicsRow(7, 1);   // a later change, left with ESC, is saved as well
    PressKey(kKeyEscape, RunGraphicsSettingsKeys);
    words = SavedWords();
    EXPECT_EQ(words[0], 11);
    EXPECT_EQ(words[1], 1920);
    EXPECT_EQ(words[2], 1080);
    EXPECT_EQ(words[57], 1) << "other-car quality";

    // After the apply, reopening saves the stored trio, never one entry with another's size.
    ResolutionChoice = 0;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    // Opening the page copies the stored trio into the pending values. Without that, this save
    // would write the earlier 11, 1920 and 1080, since the applied flag is still set.
    OpenHubCard(0, 0);
    words = SavedWords();
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 1024);
    EXPECT_EQ(words[2], 768);
}

TEST_F(OptionsPages, HubKeysWaitForLoadsBoxesAndRequestsAndLanguageToggles)
{
    // Two presses of the language card go from 1 to 0 and back, and the setting has to follow the
    // language in use.
    LanguageSetting = Language = 1;
    OpenHubCard(0, 2);
    EXPECT_EQ(Language, 0);
    EXPECT_EQ(LanguageSetting, 0);
    OpenHubCard(0, 2);
    EXPECT_EQ(Language, 1);
    EXPECT_EQ(TargetScreen.load(), ScreenOptions);

    struct Blocker {
        const char* What;
        void (*Set)();
        void (*Clear)();
    };
    // Each entry raises one condition by itself, so a failure names the one that let a key
    // through. Both ENTER on a card and ESC have to be ignored while it lasts.
    const Blocker blockers[] = {
        {"load", [] { LoadStage.store(LoadRaceRequested); }, [] { LoadStage.store(LoadMenuReady); }},
        {"box", [] { MessageBoxRequest = 10; }, [] { MessageBoxRequest = 0; }},
        {"web request", [] { WebRequestState.store(1); }, [] { WebRequestState.store(0); }},
    };
    for (const Blocker& blocker : blockers) {
        blocker.Set();
        OpenHubCard(0, 1);
        EXPECT_EQ(TargetScreen.load(), ScreenOptions) << blocker.What;
        PressKey(kKeyEscape, RunOptionsHubKeys);
        EXPECT_EQ(TargetScreen.load(), ScreenOptions) << blocker.What;
        blocker.Clear();
    }
    // The same ESC works once all the conditions are cleared, and it records row 3, column 1 as
    // the place to enter the main menu.
    PressKey(kKeyEscape, RunOptionsHubKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
    EXPECT_EQ(EntryRow, 3);
    EXPECT_EQ(EntryColumn, 1);

    // 77 stands for a leftover edit. Opening the controls page must replace the edit copy with the
    // stored bindings.
    BindingsEdit[4] = 77;
    Bindings[4] = 200030;
    OpenHubCard(1, 0);
    EXPECT_EQ(TargetScreen.load(), ScreenControls);
    EXPECT_EQ(BindingsEdit[4], 200030);
}

TEST_F(OptionsPages, PresetsFollowTheirTableAndTurnCustom)
{
    struct Case {
        int32_t From;
        int Direction;
        int32_t MaxSamples;
        int32_t Preset;        // after the check of that frame
        int32_t Samples;
        int32_t LowQualityAfter;
    };
    // In the seventh case RIGHT leads from MEDIUM to HIGH, whose 4 samples are cut to the limit of
    // 2. The check then finds that the values no longer match HIGH and turns the preset to CUSTOM.
    // With a limit of 0, MEDIUM's 2 samples become 0 and end the same way.
    const Case cases[] = {
        {PresetMedium, -1, 8, PresetLow, 0, 1},     // LOW only by LEFT; LEFT keeps the shaders
        {PresetLow, -1, 8, PresetLow, 0, 1},        // at the limit: LOW again
        {PresetLow, 1, 8, PresetMedium, 2, 0},      // RIGHT chooses the high-quality shaders
        {PresetCustom, -1, 8, PresetMedium, 2, 1},  // CUSTOM leads to MEDIUM both ways
        {PresetCustom, 1, 8, PresetMedium, 2, 0},
        {PresetUltra, 1, 8, PresetUltra, 8, 0},
        {PresetMedium, 1, 2, PresetCustom, 2, 0},   // HIGH's 4 samples cut to 2: CUSTOM that frame
        {PresetLow, 1, 0, PresetCustom, 0, 0},      // without multisampling only LOW stays
    };
    for (const Case& c : cases) {
        GraphicsPreset = c.From;
        // Set to 1 for every case, so a 0 afterwards shows that RIGHT cleared it and a 1 that LEFT
        // kept it.
        LowQualityEffects = 1;
        MaxSamples = c.MaxSamples;
        ChangeGraphicsRow(0, c.Direction);
        CheckGraphicsPreset();
        EXPECT_EQ(GraphicsPreset, c.Preset) << c.From << " " << c.Direction;
        EXPECT_EQ(PendingSamples, c.Samples) << c.From << " " << c.Direction;
        EXPECT_EQ(LowQualityEffects, c.LowQualityAfter) << c.From << " " << c.Direction;
        EXPECT_EQ(GraphicsChanged, 1);
    }
    MaxSamples = 8;
    GraphicsPreset = PresetLow;
    // LEFT at LOW changes no preset but writes LOW's values again, including entry 0 and its
    // width.
    ChangeGraphicsRow(0, -1);
    EXPECT_EQ(PendingResolution, 0);
    EXPECT_EQ(PendingWidth, 1024);
    ChangeGraphicsRow(5, 1);   // GRASS leaves the preset for good
    CheckGraphicsPreset();
    // The second change to the row must not bring a named preset back.
    ChangeGraphicsRow(5, 1);
    CheckGraphicsPreset();
    EXPECT_EQ(GraphicsPreset, PresetCustom);
}

TEST_F(OptionsPages, TheResolutionRowWalksWhatTheDisplayCanShow)
{
    const DisplaySizes hd = DisplayOf({{1280, 720}});
    const DisplaySizes crowded = DisplayOf({{1920, 1080}, {1024, 768}, {1024, 768}, {800, 600}, {640, 480}, {320, 200}});
    const DisplaySizes none = DisplayOf({});
    struct Case {
        const char* What;
        const DisplaySizes* Display;
        bool Fullscreen;
        ScreenSize From;
        int Direction;
        ScreenSize To;
    };
    // On the 1280 × 720 display RIGHT wraps round to 854 × 480 and LEFT steps down to 1024 × 576.
    // In a full HD window, RIGHT from 1600 × 1000 passes over 1600 × 1200, as 1200 lines do not
    // fit in 1080. Without a display there is nothing to walk, and the size stays.
    const Case cases[] = {
        // A 1280 × 720 display has no entry of the list, but a window takes the smaller 16:9 sizes.
        {"720p window, right", &hd, false, {1280, 720}, 1, {854, 480}},
        {"720p window, left", &hd, false, {1280, 720}, -1, {1024, 576}},
        {"720p full screen", &hd, true, {1280, 720}, 1, {1280, 720}},
        // On a display that lists only 1920 × 1080 of the table, full screen keeps to that mode.
        {"full HD full screen, right", &kFullHdDisplay, true, {1280, 720}, 1, {1920, 1080}},
        {"full HD full screen, left", &kFullHdDisplay, true, {1280, 720}, -1, {1920, 1080}},
        {"full HD full screen, kept", &kFullHdDisplay, true, {1920, 1080}, 1, {1920, 1080}},
        // A window takes every entry that fits; 1600 × 1200 does not.
        {"full HD window, past 1600x1000", &kFullHdDisplay, false, {1600, 1000}, 1, {1680, 1050}},
        {"full HD window, wraps right", &kFullHdDisplay, false, {1920, 1080}, 1, {854, 480}},
        {"full HD window, wraps left", &kFullHdDisplay, false, {854, 480}, -1, {1920, 1080}},
        {"full HD window, from 1600x1200", &kFullHdDisplay, false, {1600, 1200}, -1, {1600, 1000}},
        // Each mode once, none below 640 × 480.
        {"modes, right of 640x480", &crowded, true, {640, 480}, 1, {800, 600}},
        {"modes, left of 640x480", &crowded, true, {640, 480}, -1, {1920, 1080}},
        {"modes, right of 800x600", &crowded, true, {800, 600}, 1, {1024, 768}},
        {"no display, window", &none, false, {1280, 1024}, 1, {1280, 1024}},
        {"no display, full screen", &none, true, {1280, 1024}, -1, {1280, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ScreenWidth = 1280;
        ScreenHeight = 720;
        FullscreenSetting = c.Fullscreen ? 1 : 0;
        PendingWidth = c.From.Width;
        PendingHeight = c.From.Height;
        // The entry is derived from the starting size so that the pair agrees before the step; the
        // check below asks the same of the pair after it.
        PendingResolution = NearestResolutionEntry(c.From);
        ChangeGraphicsRow(1, c.Direction, c.Display);
        EXPECT_EQ(PendingWidth, c.To.Width);
        EXPECT_EQ(PendingHeight, c.To.Height);
        EXPECT_EQ(PendingResolution, NearestResolutionEntry(c.To));
        // The row is marked as changed even in the cases where the size stays the same.
        EXPECT_EQ(GraphicsChanged, 1);
    }
}

TEST_F(OptionsPages, TheResolutionRowShowsTheSizeTheGameRunsAt)
{
    // The built-in settings run a 1280 × 720 window, which no entry of the list matches.
    OpenHubCard(0, 0);
    char text[32];
    // The label is made from the pending size and not from the entry, which would show the size of
    // entry 1 instead.
    PendingResolutionLabel(text, sizeof text);
    EXPECT_STREQ(text, "< > 1280x720");
    EXPECT_EQ(PendingResolution, 1) << "the nearest entry is stored beside it";
    ResolutionLabel(ResolutionTable[0], text, sizeof text);
    EXPECT_STREQ(text, "< > 1024x768");
    ResolutionLabel(ResolutionTable[13], text, sizeof text);
    // The literal is split because a hex escape takes in all the hex digits that follow it, and
    // 1080 would become part of the escape.
    EXPECT_STREQ(text, "< > 2560\xF5" "1080");

    // A window near entry 0 is not the LOW preset's 1024 × 768.
    GraphicsPreset = PresetLow;
    ChangeGraphicsRow(0, -1);
    CheckGraphicsPreset();
    EXPECT_EQ(GraphicsPreset, PresetLow);
    const DisplaySizes hd = DisplayOf({{1280, 720}});
    // LEFT from 1024 × 576 gives 854 × 480, whose nearest entry is 0, the one LOW uses. The entry
    // alone would still match, so the preset check has to compare the size as well.
    PendingWidth = 1024;
    PendingHeight = 576;
    ChangeGraphicsRow(1, -1, &hd);
    EXPECT_EQ(PendingWidth, 854);
    EXPECT_EQ(PendingResolution, 0);
    CheckGraphicsPreset();
    EXPECT_EQ(GraphicsPreset, PresetCustom);
}

TEST_F(OptionsPages, GraphicsRowLimitsAndWhatTheyMark)
{
    struct Case {
        int32_t Samples;
        int Direction;
        int32_t Max;
        int32_t After;
    };
    // From 4 upward with a maximum of 6 the result is 6, the maximum itself. From 32 downward with
    // a maximum of 8 it is 8, not 16. A count between the usual steps, such as 6, stays where it
    // is on RIGHT even when the maximum is 32.
    const Case samples[] = {{0, 1, 8, 2}, {8, 1, 8, 8}, {4, 1, 6, 6}, {32, -1, 8, 8},
                            {2, -1, 8, 0}, {0, -1, 8, 0}, {6, 1, 32, 6}, {32, 1, 32, 32}};
    for (const Case& c : samples)
        EXPECT_EQ(NextSampleCount(c.Samples, c.Direction, c.Max), c.After) << c.Samples << " " << c.Direction;

    ChangeGraphicsRow(2, 1);
    EXPECT_EQ(GraphicsApplied, 1) << "multisampling applies at once";
    GraphicsApplied = 0;

    ShadowQuality = 0;
    ChangeGraphicsRow(4, -1);
    EXPECT_EQ(ShadowQuality, 0);
    EXPECT_EQ(GraphicsChanged, 1) << "a press at the limit still counts";

    GraphicsChanged = 0;
    // The value 2 can be stored but not chosen: LEFT leads from 2 to 1, and two presses of RIGHT
    // then stay at 1.
    PendingOtherCarQuality = 2;   // OGOGO, stored
    ChangeGraphicsRow(7, -1);
    EXPECT_EQ(PendingOtherCarQuality, 1);
    ChangeGraphicsRow(7, 1);
    ChangeGraphicsRow(7, 1);
    EXPECT_EQ(PendingOtherCarQuality, 1) << "the keys never choose OGOGO";
    // Unlike the shadow row above, this row does not count a press at its limit as a change.
    GraphicsChanged = 0;
    ChangeGraphicsRow(7, 1);
    EXPECT_EQ(GraphicsChanged, 0) << "no move, no change";
}

TEST_F(OptionsPages, VolumesHoldAndTheMenuTrackFollows)
{
    ShowSettled(ScreenAudioSettings);
    SoundVolume = 1.0f;
    // A step of one time unit moves the volume by 0.005, so 200 of them take it from 1 to about 0.
    for (int frame = 0; frame < 200; ++frame)
        StepVolumeRow(0, -1, 1.0f);
    EXPECT_NEAR(SoundVolume, 0.0f, 1e-5f);
    StepVolumeRow(0, -1, 1.0f);   // the rounding of 200 steps leaves a trace; the limit takes it
    EXPECT_EQ(SoundVolume, 0.0f);
    SoundVolume = 0.0f;

    EngineVolume = 0.5f;
    StepVolumeRow(1, 1, 0.0f);
    EXPECT_EQ(EngineVolume, 0.5f) << "a frame of no time moves nothing";
    EngineVolume = 1.0f;
    StepVolumeRow(1, 1, 1.0f);
    EXPECT_EQ(EngineVolume, 1.0f);

    // The table below holds plain function pointers, so its lambdas can capture nothing and need
    // static variables. Statics outlive a run of the test, which is why both are reset before use.
    static bool playing;
    static std::vector<std::string> calls;
    playing = true;
    calls.clear();
    static const MusicTrackOps tracks = {
        [](MusicTrack) { return playing; },
        [](MusicTrack, const char*) { return true; },
        [](MusicTrack) { playing = true; calls.push_back("play"); },
        [](MusicTrack) { playing = false; calls.push_back("stop"); },
        [](MusicTrack) {},
        [](MusicTrack, float) { calls.push_back("gain"); },
    };
    SetMusicTrackOps(&tracks);
    // 0.004 is less than one step, so the volume is held at 0 instead of going negative. Reaching
    // 0 stops the track and sets no gain.
    MusicVolume = 0.004f;
    StepVolumeRow(2, -1, 1.0f);
    EXPECT_EQ(MusicVolume, 0.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"stop"});
    calls.clear();
    // Leaving 0 starts the track before its gain is set, and the comparison checks that order too.
    StepVolumeRow(2, 1, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "gain"}));

    SelectedRow = 3;
    // RIGHT and LEFT each switch the setting, so the pair restores it while the applied flag
    // raised on the way stays set.
    const uint8_t eax = EaxEnabled;
    PressKey(kKeyRight, RunAudioSettingsKeys);
    PressKey(kKeyLeft, RunAudioSettingsKeys);
    EXPECT_EQ(EaxEnabled, eax);
    EXPECT_EQ(GraphicsApplied, 1) << "the restart notice stays on";
}

TEST_F(OptionsPages, BindingCellTexts)
{
    InputDevice pad;
    std::snprintf(pad.ProductName, sizeof pad.ProductName, "%s", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");   // 30 characters
    // The pad lives on this function's stack, so the real pointer and count have to be put back
    // before the test ends.
    InputDevice* saved = InputDevices[0];
    const int32_t savedCount = JoystickCount;
    InputDevices[0] = &pad;
    JoystickCount = 1;
    struct Case {
        int Slot;
        int32_t Code;
        bool Waiting;
        const char* Text;
    };
    // Keyboard codes start at 200000 and mouse codes at 400000. A device code is the device number
    // times 10000 plus a control from 1000 up, so 31000 is the X-axis of device 3, which is not
    // present. The 30-character name is cut to its first 21, A to U. A code without a name leaves
    // only the arrows, and waiting for a press hides the stored code.
    const Case cases[] = {
        {2, kNoControl, false, "< > EMPTY"},
        {2, 200030, true, "< > PRESS"},
        {2, 200030, false, "< > KEYBOARD - A"},
        {2, 200001, false, "< > "},
        {2, 200028, false, "< > "},
        {2, 200179, false, "< > NUMPADCOMMA"},
        {0, 400003, false, "< > MOUSE - X-axis"},
        {2, 400004, false, "< > MOUSE - BUTTON 3"},
        {2, 400009, false, "< > "},
        {2, 0 * 10000 + 1000, false, "< > ABCDEFGHIJKLMNOPQRSTU - X-axis"},
        {2, 3 * 10000 + 1000, false, "< > NO DEVICE - X-axis"},
        {13, 0 * 10000 + 1019, false, "< > ABCDEFGHIJKLMNOPQRSTU - Button7"},
        {2, 900000, false, "< > "},
    };
    char text[128];
    for (const Case& c : cases) {
        BindingCellText(c.Slot, c.Code, c.Waiting, text, sizeof text);
        EXPECT_STREQ(text, c.Text) << c.Code;
    }
    // A name shorter than the limit is shown whole, without padding.
    std::snprintf(pad.ProductName, sizeof pad.ProductName, "%s", "SHORT WHEEL");
    BindingCellText(2, 1000, false, text, sizeof text);
    EXPECT_STREQ(text, "< > SHORT WHEEL - X-axis");
    InputDevices[0] = saved;
    JoystickCount = savedCount;
}

TEST_F(OptionsPages, ControlsPageWaitsWhileCapturingAndEscCancels)
{
    ShowSettled(ScreenControls);
    for (int i = 0; i < 12; ++i)
        PressKey(kKeyDown, RunControlsSettingsKeys);
    EXPECT_EQ(SelectedRow, 12) << "DOWN reaches the last row";
    PressKey(kKeyUp, RunControlsSettingsKeys);
    PressKey(kKeyRight, RunControlsSettingsKeys);
    EXPECT_EQ(SelectedColumn, 1);
    SelectedRow = 0;   // TRANSMISSION
    const int32_t transmission = Transmission;
    // ENTER steps through three choices, so the third press returns to the first.
    for (int i = 0; i < 3; ++i)
        PressKey(kKeyEnter, RunControlsSettingsKeys);
    EXPECT_EQ(Transmission, transmission) << "three presses go round";
    SelectedRow = 3;
    // ENTER on a binding row starts the capture, and the page then leaves arrows and ENTER alone
    // because they may be the keys being bound.
    PressKey(kKeyEnter, RunControlsSettingsKeys);
    EXPECT_EQ(BindingCaptureState, CaptureWaiting);
    PressKey(kKeyDown, RunControlsSettingsKeys);
    PressKey(kKeyEnter, RunControlsSettingsKeys);
    EXPECT_EQ(SelectedRow, 3) << "arrows and ENTER wait for the capture";
    EXPECT_EQ(NoticeId, 0);
    // One ESC both ends the capture and leaves the page. The entry position 1, 0 is the hub card
    // that opened it.
    PressKey(kKeyEscape, RunControlsSettingsKeys);
    EXPECT_EQ(BindingCaptureState, CaptureIdle);
    EXPECT_EQ(TargetScreen.load(), ScreenOptions);
    EXPECT_EQ(EntryRow, 1);
    EXPECT_EQ(EntryColumn, 0);
}

TEST_F(OptionsPages, GameplaySwitchesWrapAndTheTelemetryNotice)
{
    struct Case {
        int32_t From;
        int Direction;
        int32_t After;
    };
    // Going up, anything past 2 becomes 0, so 7 gives 0. Going down, anything below 0 becomes 2,
    // so -3 gives 2. The upper limit is not checked on the way down, and 7 becomes 6.
    const Case cameras[] = {{0, -1, 2}, {2, 1, 0}, {1, 1, 2}, {7, 1, 0}, {-3, -1, 2}, {7, -1, 6}};
    for (const Case& c : cameras) {
        CameraStyle = c.From;
        ChangeGameplayRow(1, c.Direction);
        EXPECT_EQ(CameraStyle, c.After) << c.From << " " << c.Direction;
    }
    Units = 0;
    ChangeGameplayRow(0, 1);
    EXPECT_EQ(Units, 1);
    HudVisible = 1;
    ChangeGameplayRow(2, -1);
    EXPECT_EQ(HudVisible, 0);
}

TEST_F(OptionsPages, ControllerSwitchesDevicesAndCoupledValues)
{
    SteeringAssist = 0;
    SteeringAnimation = 0;
    // Switch 1 is the animation and switch 0 the assist. The animation cannot be turned on while
    // the assist is off, and switching the assist takes the animation along both ways.
    ChangeControllerSwitch(1);
    EXPECT_EQ(SteeringAnimation, 0) << "no smooth animation without the assist";
    ChangeControllerSwitch(0);
    EXPECT_EQ(SteeringAnimation, 1);
    ChangeControllerSwitch(0);
    EXPECT_EQ(SteeringAnimation, 0);

    // The three named slots are usable and the other seven are false by initialization. The array
    // is static so that the lambda can read it without a capture.
    static const bool kUsable[10] = {true, true, true};
    auto threeUsable = [](int slot) { return slot >= 0 && slot < 10 && kUsable[slot]; };
    int32_t device = 0;
    std::vector<int32_t> seen;
    // From 2 the search passes the unusable slots 3 to 9 and wraps to 0.
    for (int i = 0; i < 4; ++i)
        seen.push_back(device = NextFeedbackDevice(device, threeUsable));
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
    // With no usable device the search has to end and return the slot it was given.
    EXPECT_EQ(NextFeedbackDevice(4, [](int) { return false; }), 4);

    ControllerTuning[TuneSteerDeadzone] = 0.5f;
    ControllerTuning[TuneSteerSaturation] = 0.65f;
    // The deadzone stops 0.1 below the saturation: 0.65 less 0.1 is 0.55. The saturation keeps the
    // same distance from its side, so the loop after this one cannot lower it from 0.65.
    for (int frame = 0; frame < 200; ++frame)
        StepTuningRow(8, 1, 1.0f);
    EXPECT_NEAR(ControllerTuning[TuneSteerDeadzone], 0.55f, 1e-5f);
    for (int frame = 0; frame < 500; ++frame)
        StepTuningRow(9, -1, 1.0f);
    EXPECT_NEAR(ControllerTuning[TuneSteerSaturation], 0.65f, 1e-5f);
    const float before = ControllerTuning[TuneAccelDeadzone];
    StepTuningRow(10, 1, 0.0f);
    EXPECT_EQ(ControllerTuning[TuneAccelDeadzone], before);

    struct Text {
        int Row;
        float Value;
        const char* Shown;
        float Slider;
    };
    // Row 5 shows the value times 200, and row 6 shows 50 plus 100 times the value. Row 7 shows 1
    // plus the value, and its slider is already full at 0.25. Row 18 shows the value itself, with
    // the slider running from 0.2 to 3.0.
    const Text texts[] = {
        {5, 0.0f, "< > 0^", 0.0f},     {5, 1.0f, "< > 200^", 1.0f},   {6, 0.0f, "< > 50^", 0.0f},
        {6, 1.0f, "< > 150^", 1.0f},   {7, 0.0f, "< > 1.00", 0.0f},   {7, 0.25f, "< > 1.25", 1.0f},
        {18, 0.2f, "< > 0.20", 0.0f},  {18, 3.0f, "< > 3.00", 1.0f},
    };
    for (const Text& t : texts) {
        ControllerTuning[t.Row - kFirstTuningRow] = t.Value;
        EXPECT_EQ(TuningValueText(t.Row), t.Shown) << t.Row;
        EXPECT_NEAR(TuningSliderPosition(t.Row), t.Slider, 1e-5f) << t.Row;
    }

    ShowSettled(ScreenControllerOptions);
    // A change is marked on purpose: ENTER applies it on the graphics page, but must not do so
    // here.
    GraphicsChanged = 1;
    PressKey(kKeyEnter, RunControllerSettingsKeys);
    EXPECT_EQ(GraphicsApplied, 0) << "ENTER only leaves";
    EXPECT_EQ(TargetScreen.load(), ScreenOptions);
    EXPECT_EQ(EntryColumn, 2);

    // A slot number that names no device must still give a text.
    FeedbackDevice = 12;
    char text[32];
    FeedbackDeviceText(text, sizeof text);
    EXPECT_STREQ(text, "< > NO DEVICE");
}

TEST_F(OptionsPages, ChoicesReachTheFile)
{
    ShowSettled(ScreenGameplaySettings);
    Units = 0;
    PressKey(kKeyRight, RunGameplaySettingsKeys);
    Bindings[0] = 200030;
    Bindings[13] = kNoControl;
    LanguageSetting = 1;
    OpenHubCard(0, 2);
    const std::vector<int32_t> words = SavedWords();
    EXPECT_EQ(words[9], 1) << "units";
    EXPECT_EQ(words[10], 0) << "language";
    // Bindings start at word 19, so binding 13 is word 32. An unbound control is written as
    // kNoControl and not left out.
    EXPECT_EQ(words[19], 200030);
    EXPECT_EQ(words[32], kNoControl);
}

} // namespace
