#include "app/game_main.h"

#include <GL/glew.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "app/command_line.h"
#include "audio/interface_sounds.h"
#include "audio/music_tracks.h"
#include "audio/sound_device.h"
#include "content/car_loading.h"
#include "race/drift_judge.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "ui/hud.h"
#include "app/main_loop.h"
#include "app/packet_buffer.h"
#include "app/quit_page.h"
#include "app/render_window.h"
#include "app/service_settings.h"
#include "app/worker_thread.h"
#include "career/car_catalogue.h"
#include "career/car_record_files.h"
#include "career/career_events.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "career/save_files.h"
#include "career/settings_file.h"
#include "foundation/game_random.h"
#include "input/input_device.h"
#include "input/motion_telemetry.h"
#include "online/platform/platform_objects.h"
#include "online/web/credit_purchase.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/steam/shared_backend.h"
#include "screens/screen_driver.h"

int StartupExitCode = 0;

namespace {

constexpr const char* kWindowTitle = "KESTRAVIN Skid Vector Rally";
constexpr int kWindowColourBits = 32;

LifecycleObserver Observer = nullptr;
bool ShutdownNeeded = false;
int CommandWordCount = 0;
const char* const* CommandWords = nullptr;
// Lives for the whole run; the platform delivers purchase answers to it.
SteamCallbacks* PurchaseListener = nullptr;

enum class StepOutcome { Next, Stop };

struct LifecycleStep {
    const char* Name;
    StepOutcome (*Run)();
};

StepOutcome Fail(int exitCode)
{
    StartupExitCode = exitCode;
    return StepOutcome::Stop;
}

StepOutcome SeedRandom()
{
    SeedGameRandom(static_cast<uint32_t>(std::time(nullptr)));
    return StepOutcome::Next;
}

StepOutcome MakePacketBuffer()
{
    PacketBuffer = new ByteBuffer(kPacketBufferSize);
    PacketBuffer->Reset();
    FillTelemetryHeader();
    return StepOutcome::Next;
}

// A shared server that cannot be reached, or that does not take the player, is named to the
// player, and the game goes on on this computer alone.
void GoOnAlone(const std::string& problem)
{
    const std::string text = "The platform server " + PlatformServer + " " + problem +
                             ". The game goes on alone, on this computer.";
    PlatformMessageBox(text.c_str(), "Platform server", BoxIcon::Exclamation);
    SetSteamBackend(MakeLocalSteamBackend());
}

StepOutcome StartPlatformClient()
{
    // The platform comes up before the settings are read: its own settings are read here.
    LoadServiceSettings(ServiceSettingsPath().c_str());
    auto shared = MakeConfiguredSteamBackend(PlatformBackendName, PlatformServer, PlatformUser, PlatformPassword,
                                             PlatformTestLoss);
    SteamBackend* configured = shared.get();
    if (shared)
        SetSteamBackend(std::move(shared));
    if (SteamAPI_Init())
        return StepOutcome::Next;
    if (configured) {
        GoOnAlone(configured->OpenProblem());
        if (SteamAPI_Init())
            return StepOutcome::Next;
    }
    PlatformMessageBox("Please start the Steam client first! Or try to restart your PC!", "Need Steam Client",
                       BoxIcon::Error);
    return Fail(1);
}

StepOutcome MakePlatformObjects()
{
    const CommandLineChoices choices = ParseCommandLine(CommandWordCount, CommandWords);
    ApplyCommandLine(choices);
    // A listener left by an earlier start in this process would hear every purchase answer too.
    delete PurchaseListener;
    PurchaseListener = CreatePlatformObjects(CSteamID(choices.LobbyToJoin));
    return StepOutcome::Next;
}

StepOutcome ReadSettings()
{
    LoadSettings();
    LoadServiceSettings(ServiceSettingsPath().c_str());
    return StepOutcome::Next;
}

StepOutcome DeriveSettingValues()
{
    SmallTargetWidth = 320;
    SmallTargetHeight = 180;
    ShadowMapSize = ShadowMapSizeForQuality(ShadowQuality, ShadowMapSize);
    CubeMapFaces = 2;
    TachometerStyle = 1;
    return StepOutcome::Next;
}

StepOutcome BuildCareerTables()
{
    InitTaskTable();
    InitCarCatalogue();
    InitCareerEvents();
    return StepOutcome::Next;
}

StepOutcome ForgetVinylPictures()
{
    for (auto& car : VinylTextureIds)
        for (int32_t& id : car)
            id = -1;
    return StepOutcome::Next;
}

// The player's folder is held from here to the last save, so that no game started meanwhile
// takes this one's saves in progress for what a killed game left.
StepOutcome ReadProfile()
{
    HoldPlayerDataFolder({ProfilePath(), PlayerSettingsPath(), PendingPurchasePath()});
    ResetProfile();
    LoadProfile();
    return StepOutcome::Next;
}

StepOutcome SetMoneyMultiplier()
{
    SetMaskedInt2(&MoneyMultiplier, 2500);
    return StepOutcome::Next;
}

StepOutcome ReadCarRecordFiles()
{
    LoadPcCars();
    LoadOpcCars();
    return StepOutcome::Next;
}

// The device, its context and the EAX probe; without any device the game cannot run.
StepOutcome StartSound()
{
    return OpenSoundDevice() ? StepOutcome::Next : Fail(-1);
}

// The window code has told the player. The shutdown saves the content's screen values, so
// the next start opens whatever these settings held.
StepOutcome OpenGameWindow()
{
    if (CreateRenderWindow(kWindowTitle, ScreenWidth, ScreenHeight, kWindowColourBits, Fullscreen != 0))
        return StepOutcome::Next;
    ApplyContentScreenSettings();
    return Fail(1);
}

StepOutcome ShowStartupScreen()
{
    TargetScreen.store(ScreenStartup, std::memory_order_release);
    CurrentScreen.store(ScreenStartup, std::memory_order_release);
    glFinish();
    return StepOutcome::Next;
}

StepOutcome OpenInputDevices()
{
    CreateInputDevices();
    return StepOutcome::Next;
}

StepOutcome StartWorker()
{
    if (!StartWorkerThread())
        std::fprintf(stderr, "the loading thread could not be started\n");
    return StepOutcome::Next;
}

// Without its programs and targets the renderer cannot draw a frame, so the game ends here.
StepOutcome StartRenderer()
{
    if (InitRenderer()) {
        glFinish();
        return StepOutcome::Next;
    }
    PlatformMessageBox("Initialization Failed.", "ERROR", BoxIcon::Exclamation);
    ShutdownNeeded = true;
    return Fail(1);
}

const LifecycleStep StartupSteps[] = {
    {"seed random", SeedRandom},
    {"packet buffer", MakePacketBuffer},
    {"platform client", StartPlatformClient},
    {"platform objects", MakePlatformObjects},
    {"settings", ReadSettings},
    {"derived values", DeriveSettingValues},
    {"career tables", BuildCareerTables},
    {"vinyl pictures", ForgetVinylPictures},
    {"profile", ReadProfile},
    {"money multiplier", SetMoneyMultiplier},
    {"car record files", ReadCarRecordFiles},
    {"sound device", StartSound},
    {"render window", OpenGameWindow},
    {"start-up screen", ShowStartupScreen},
    {"input devices", OpenInputDevices},
    {"worker thread", StartWorker},
    {"renderer", StartRenderer},
};

// The worker may be in the middle of a load; it is stopped before anything it uses goes.
StepOutcome StopWorker()
{
    StopWorkerThread();
    return StepOutcome::Next;
}

StepOutcome UnloadSounds()
{
    UnloadInterfaceSounds();
    UnloadMusicTracks();
    return StepOutcome::Next;
}

StepOutcome StopSound()
{
    CloseSoundDevice();
    return StepOutcome::Next;
}

StepOutcome SaveCareer()
{
    // No frame is left to show a box in: a failed save says so on stderr only.
    SaveSettings();
    SaveProfile();
    ReleasePlayerDataFolder();
    return StepOutcome::Next;
}

StepOutcome CloseInputDevices()
{
    ReleaseInputDevices();
    return StepOutcome::Next;
}

StepOutcome CloseGameWindow()
{
    DestroyRenderWindow();
    return StepOutcome::Next;
}

StepOutcome TakeDownPlatformObjects()
{
    DestroyPlatformObjects();
    return StepOutcome::Next;
}

StepOutcome OpenRequestedPage()
{
    OpenQuitPage();
    return StepOutcome::Next;
}

// Only an answer that came and found nothing says the version is old: a run that ended before
// the first frame's callbacks never heard back.
StepOutcome TellAboutOldVersion()
{
    if (VersionLeaderboard && VersionLeaderboard->LookupAnswered && !VersionLeaderboard->BoardFound)
        PlatformMessageBox("The version of the game is not relevant! Please restart Steam client to receive the "
                           "update immediately! Or try to restart your PC!",
                           "Need to update game version", BoxIcon::Error);
    return StepOutcome::Next;
}

StepOutcome DropPacketBuffer()
{
    delete PacketBuffer;
    PacketBuffer = nullptr;
    return StepOutcome::Next;
}

// Each shutdown step takes down what one start-up step brought up, and runs only when that
// step was completed: a start-up that stopped early is taken down as far as it got.
struct ShutdownStep {
    LifecycleStep Step;
    const char* AfterStartupStep;
};

const ShutdownStep ShutdownSteps[] = {
    {{"stop worker", StopWorker}, "worker thread"},
    {{"unload sounds", UnloadSounds}, "sound device"},
    {{"close sound device", StopSound}, "sound device"},
    {{"save settings and profile", SaveCareer}, "car record files"},
    {{"release input devices", CloseInputDevices}, "input devices"},
    {{"destroy render window", CloseGameWindow}, "render window"},
    {{"platform shutdown", TakeDownPlatformObjects}, "platform objects"},
    {{"quit page", OpenRequestedPage}, "renderer"},
    {{"version notice", TellAboutOldVersion}, "platform objects"},
    {{"drop packet buffer", DropPacketBuffer}, "packet buffer"},
};

size_t StartupStepsDone = 0;   // how many start-up steps completed, in order

bool StartupStepDone(const char* name)
{
    for (size_t i = 0; i < StartupStepsDone && i < std::size(StartupSteps); ++i)
        if (std::strcmp(StartupSteps[i].Name, name) == 0)
            return true;
    return false;
}

StepOutcome RunStep(const LifecycleStep& step)
{
    if (Observer)
        Observer(step.Name);
    return step.Run();
}

} // namespace

int ShadowMapSizeForQuality(int32_t quality, int current)
{
    static const int kSizes[] = {16, 1024, 2048, 4096, 8192};
    return quality >= 0 && quality <= 4 ? kSizes[quality] : current;
}

void SetLifecycleObserver(LifecycleObserver observer)
{
    Observer = observer;
}

StartupResult RunStartup(int wordCount, const char* const* words)
{
    CommandWordCount = wordCount;
    CommandWords = words;
    StartupExitCode = 0;
    ShutdownNeeded = false;
    StartupStepsDone = 0;
    for (const LifecycleStep& step : StartupSteps) {
        if (RunStep(step) == StepOutcome::Stop)
            return ShutdownNeeded ? StartupResult::CannotRun : StartupResult::Failed;
        ++StartupStepsDone;
    }
    return StartupResult::Running;
}

void RunShutdown()
{
    // A renderer that cannot start still leaves everything else up.
    if (ShutdownNeeded)
        StartupStepsDone = std::size(StartupSteps);
    for (const ShutdownStep& step : ShutdownSteps)
        if (StartupStepDone(step.AfterStartupStep))
            RunStep(step.Step);
    StartupStepsDone = 0;
}

int GameMain(int argc, char** argv)
{
    if (!PlatformStart(true))
        return 1;
    const StartupResult startup = RunStartup(argc - 1, argv + 1);
    int exitCode = StartupExitCode;
    if (startup == StartupResult::Running)
        exitCode = RunMainLoop();
    RunShutdown();
    PlatformStop();
    return exitCode;
}
