// The paint composer's cost: ComposeCarPaint of car slot 0 with no vinyl layers and with all 45
// (each mirrored, so every layer is drawn twice in each of its three passes), beside the same 45
// quads drawn once into the body map without copies, programs or passes; and the composition
// after one layer of a 10-layer design moved, as a held key on the placing screen moves it
// every frame ("one layer changed of 10: <T> ms", the median of its repeats). Body maps of 2048
// x 1024 (low-quality effects, the default) and 4096 x 2048; each size runs in a process of its
// own, since the maps are made at start-up. Run it under a display from the build's run folder.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "bench/game_in_private_home.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "render/car_paint.h"
#include "render/render_targets.h"
#include "screens/screen_driver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 5;
constexpr int kFrameCornerTexture = 44;

int RequestedLowQuality = 1;

bool SaveRequestedQuality()
{
    ApplyDefaultSettings();
    ScreenWidth = 854;
    ScreenHeight = 480;
    FullscreenSetting = 0;
    LowQualityEffects = RequestedLowQuality;
    return SaveSettings();
}

double MillisecondsOf(void (*run)(const CarRecord&), const CarRecord& record)
{
    run(record);
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRepeats; ++i) {
        run(record);
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRepeats;
}

// Every layer a mirrored picture spread over the body; their pictures are a loaded texture, so
// none is skipped as missing.
CarRecord FullyLayered(const CarRecord& plain)
{
    CarRecord record = plain;
    for (int i = 0; i < kVinylLayerCount; ++i) {
        VinylLayer& layer = record.VinylLayers[i];
        layer = {};
        layer.VinylCode = 1000 + i;
        layer.PositionX = -900.0f + 40.0f * static_cast<float>(i);
        layer.PositionY = 100.0f + 5.0f * static_cast<float>(i % 9);
        layer.Scale = 1.0f;
        layer.StretchX = layer.StretchY = 1.0f;
        layer.Rotation = 9.0f * static_cast<float>(i);
        layer.Hue = 1.0f;
        layer.Brightness = layer.Saturation = 1.0f;
        layer.ReflectMode = 1;
        VinylTextures[0][i].GlName = BaseTextures[kFrameCornerTexture].GlName;
    }
    return record;
}

// Ten layers over the body, every other one mirrored, overlapping as a design's layers do.
CarRecord TenLayerDesign(const CarRecord& plain)
{
    CarRecord record = FullyLayered(plain);
    for (int i = 0; i < kVinylLayerCount; ++i) {
        VinylLayer& layer = record.VinylLayers[i];
        if (i >= 10) {
            layer.VinylCode = 0;
            continue;
        }
        layer.PositionX = -800.0f + 170.0f * static_cast<float>(i);
        layer.PositionY = -150.0f + 70.0f * static_cast<float>(i % 5);
        layer.ReflectMode = static_cast<uint8_t>(i % 2);
    }
    return record;
}

// The middle layer of the ten, framed as on the placing screen, moved 2.5 map units (a held
// POSITION key's fastest step) back and forth before each composition.
double MillisecondsPerOneLayerChange(const CarRecord& plain)
{
    constexpr int kChanges = 21;
    constexpr int kMoved = 5;
    CarRecord record = TenLayerDesign(plain);
    const int32_t savedTarget = TargetScreen.load();
    const int32_t savedSelection = SelectedVinylLayer;
    TargetScreen.store(ScreenVinylEdit);
    SelectedVinylLayer = kMoved;
    ComposeCarPaint(0, record);
    glFinish();
    std::vector<double> times;
    for (int i = 0; i < kChanges; ++i) {
        record.VinylLayers[kMoved].PositionY += i % 2 == 0 ? 2.5f : -2.5f;
        const Clock::time_point start = Clock::now();
        ComposeCarPaint(0, record);
        glFinish();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    TargetScreen.store(savedTarget);
    SelectedVinylLayer = savedSelection;
    std::nth_element(times.begin(), times.begin() + kChanges / 2, times.end());
    return times[kChanges / 2];
}

// A whole composition: the composer keeps what did not change, so the body and rim colours
// change every time.
void Compose(const CarRecord& record)
{
    static int runs = 0;
    CarRecord changed = record;
    changed.ZoneColor[0][0] = changed.ZoneColor[1][0] = ++runs % 2 == 0 ? 0.25f : 0.75f;
    ComposeCarPaint(0, changed);
}

// The same 45 quads straight into the body colour map: one framebuffer, no copies or programs.
void PlainQuads(const CarRecord& record)
{
    const TargetSize size = CarPaintMapSize(0, 0, ReflectionMapSize, OtherCarQuality);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, SceneFbos[0]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, CarPaintMaps[0][0], 0);
    glViewport(0, 0, size.Width, size.Height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 2048.0, 0.0, 1024.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kFrameCornerTexture].GlName);
    for (const VinylLayer& layer : record.VinylLayers) {
        glPushMatrix();
        glTranslatef(1024.0f + layer.PositionX, 512.0f + layer.PositionY, 0.0f);
        glRotatef(270.0f + layer.Rotation, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(-128.0f, -128.0f);
        glTexCoord2f(1, 0); glVertex2f(128.0f, -128.0f);
        glTexCoord2f(1, 1); glVertex2f(128.0f, 128.0f);
        glTexCoord2f(0, 1); glVertex2f(-128.0f, 128.0f);
        glEnd();
        glPopMatrix();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
}

bool WaitForMenus()
{
    const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
    while (LoadStage.load(std::memory_order_acquire) != LoadMenuReady || !CarPaintMaps[0][0]) {
        if (Clock::now() > end)
            return false;
        RunMainLoopPass();
    }
    return true;
}

int RunOneSize()
{
    const std::string home = StartGameInPrivateHome(SaveRequestedQuality);
    if (home.empty())
        return 1;
    if (!WaitForMenus()) {
        std::fprintf(stderr, "the menus did not load\n");
        StopGameInPrivateHome(home);
        return 1;
    }
    const TargetSize size = CarPaintMapSize(0, 0, ReflectionMapSize, OtherCarQuality);
    CarRecord plain = ActiveCar;
    for (VinylLayer& layer : plain.VinylLayers)
        layer.VinylCode = 0;
    const CarRecord layered = FullyLayered(plain);
    const double none = MillisecondsOf(Compose, plain);
    const double all = MillisecondsOf(Compose, layered);
    const double quads = MillisecondsOf(PlainQuads, layered);
    std::printf("body map %d x %d: ComposeCarPaint %.1f ms with no layers, %.1f ms with 45 mirrored layers "
                "(%.2f ms a layer); the 45 quads drawn once plainly %.2f ms\n",
                size.Width, size.Height, none, all, (all - none) / kVinylLayerCount, quads);
    const double oneOfTen = MillisecondsPerOneLayerChange(plain);
    if (RequestedLowQuality)
        std::printf("one layer changed of 10: %.1f ms\n", oneOfTen);
    else
        std::printf("one layer changed of 10 (body map %d x %d): %.1f ms\n", size.Width, size.Height, oneOfTen);
    std::fflush(stdout);
    for (Texture& picture : VinylTextures[0])
        picture.GlName = 0;
    StopGameInPrivateHome(home);
    return 0;
}

}  // namespace

// With an argument of 0 or 1 only that quality runs; without, both, each in a child process.
int main(int argc, char** argv)
{
    if (argc == 2) {
        RequestedLowQuality = std::atoi(argv[1]) != 0 ? 1 : 0;
        return RunOneSize();
    }
    int failures = 0;
    for (const char* quality : {"1", "0"}) {
        const std::string command = std::string("'") + argv[0] + "' " + quality;
        failures += std::system(command.c_str()) != 0;
    }
    return failures;
}
