// The loading steps as the game runs them: the start-up load, a race load on the largest default
// track and the menu reload after that race. For each it prints one line, for scripts to read:
//
//   load race frames <N> ms <T> files_ms <F>
//   load menu frames <N> ms <T> files_ms <F>
//   load startup frames <N> ms <T> files_ms <F>
//
// frames: main-loop passes while the load ran (each draws a frame unless it handled a window
// message); ms: the load's wall time, from the request to the worker's answer; files_ms: the
// time to read and parse the files the load reads (pictures decoded, models parsed with their
// vertex caches, the track's layers and leaf file), without any GL work. The 2 s the start-up
// screen is shown before its load and the music's fades are the game's own waits, not the
// load's: the start-up timer starts past its 2 s and the music is off.
//
// Run it under a display (xvfb-run on a machine without one); it starts the game in a private
// documents folder, so no player's saves are touched.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/gl_work_service.h"
#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "bench/game_in_private_home.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/model.h"
#include "content/texture.h"
#include "content/track_loading.h"
#include "content/track_quadtree_file.h"
#include "content/vertex_cache.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/screen_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Measured {
    int Frames = 0;
    double Milliseconds = 0.0;
    uint64_t HandOvers = 0;   // objects the main thread served
};

// Main-loop passes until the worker has answered the request: LoadStage leaves the requested
// value (the screen that asked may move it on again within the same pass).
Measured RunWhileStage(int32_t requested)
{
    Measured m;
    const uint64_t served = GlObjectsServed();
    const Clock::time_point start = Clock::now();
    while (LoadStage.load() == requested && !QuitRequested.load()) {
        RunMainLoopPass();
        ++m.Frames;
    }
    m.Milliseconds = MillisecondsSince(start);
    m.HandOvers = GlObjectsServed() - served;
    return m;
}

// The files a load reads, by how they are parsed.
struct LoadFiles {
    std::vector<std::string> Pictures;
    std::vector<std::string> HandedOverModels;   // with their vertex caches
    std::vector<std::string> Models;
    std::vector<std::string> Raw;                // sounds and the like, only read
};

void ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void ParseFiles(const LoadFiles& files)
{
    for (const std::string& path : files.Pictures) {
        TgaImage image;
        ReadTextureFile(path, &image);
    }
    for (const std::string& path : files.HandedOverModels) {
        MilkshapeModel model;
        model.Load(path);
        LoadVertexCache(&model, path);
    }
    for (const std::string& path : files.Models) {
        MilkshapeModel model;
        model.Load(path);
    }
    for (const std::string& path : files.Raw)
        ReadWhole(path);
}

// The pictures the materials of a model name, as Model::LoadTextures finds them.
void AddMaterialPictures(const std::string& folder, const std::string& file, LoadFiles* files)
{
    MilkshapeModel model;
    model.Load(folder + file);
    for (const ModelMaterial& material : model.Materials)
        for (const std::string* name : {&material.ColourMapName, &material.AlphaMapName})
            if (!name->empty())
                files->Pictures.push_back(folder + *name);
}

std::string Numbered(const std::string& folder, const char* stem, int k)
{
    return folder + stem + std::to_string(k) + ".tga";
}

void AddLandscapeAndWorld(const std::string& folder, LoadFiles* files)
{
    for (int k = 0; k < 5; ++k)
        files->Pictures.push_back(Numbered(folder, "landscape0", k));
    for (int k = 0; k < 10; ++k)
        files->Pictures.push_back(Numbered(folder, "world0", k));
}

// What loading a car into an empty slot reads: the body, both wheel sets and every vinyl picture.
void AddCar(const CarRecord& record, LoadFiles* files)
{
    const std::string body = "base/cars/" + std::to_string(GetMaskedInt(&record.ModelId)) + "/";
    for (int level = 0; level < 4; ++level)
        for (int piece = 0; piece < 4; ++piece)
            files->HandedOverModels.push_back(body + std::to_string(level) + "_" + std::to_string(piece) + ".sbm");
    files->Models.push_back(body + "points.sbm");
    for (const char* picture : {"diff_a.tga", "diff_b.tga", "refl_a.tga", "refl_b.tga", "trans.tga"})
        files->Pictures.push_back(body + picture);
    for (int set = 0; set < 2; ++set) {
        const std::string wheel = std::to_string(GetMaskedInt(&record.PartLevels[set]));
        for (const char* suffix : {"_diff.tga", "_refl_a.tga", "_refl_b.tga"})
            files->Pictures.push_back("base/cars/wheels/wheel_" + wheel + suffix);
        for (int level = 0; level < 4; ++level)
            for (const char* side : {"_l.sbm", "_r.sbm"})
                files->HandedOverModels.push_back("base/cars/wheels/" + std::to_string(level) + "_" + wheel + side);
    }
    for (const VinylLayer& layer : record.VinylLayers) {
        const int kind = layer.VinylCode / 1000, number = layer.VinylCode % 1000;
        files->Pictures.push_back(kind == 10 || kind == 11 ? std::string("base/cars/vinyls/0_0.tga")
                                                           : "base/cars/vinyls/" + std::to_string(kind) + "_" +
                                                                 std::to_string(number) + ".tga");
    }
}

LoadFiles StartupFiles(const CarRecord& car)
{
    LoadFiles files;
    char path[32];
    for (int n = 9; n <= 70; ++n) {
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", n);
        files.Pictures.push_back(path);
    }
    files.HandedOverModels = {"base/objects/object0.sbm", "base/objects/cockpit.sbm"};
    files.Models = {"base/objects/sky.sbm", "base/objects/sky2.sbm"};
    AddLandscapeAndWorld("base/menu/", &files);
    for (const char* model : {"map.sbm", "trans.sbm", "shadows.sbm", "road_0.sbm"}) {
        files.Models.push_back(std::string("base/menu/") + model);
        AddMaterialPictures("base/menu/", model, &files);
    }
    for (const char* model : {"road_1.sbm", "road_2.sbm", "trees.sbm"})
        files.Models.push_back(std::string("base/menu/") + model);
    const char* sounds[] = {"car_crash_0", "car_crash_1", "flag"};
    for (const char* sound : sounds)
        files.Raw.push_back(std::string("base/sound/") + sound + ".sbs");
    for (int k = 1; k <= 14; ++k)
        files.Raw.push_back("base/sound/menu" + std::to_string(k) + ".sbs");
    AddCar(car, &files);
    return files;
}

LoadFiles MenuFiles(const CarRecord& car)
{
    LoadFiles files;
    AddLandscapeAndWorld("base/menu/", &files);
    AddCar(car, &files);
    return files;
}

// The track's layers, its leaf file and every picture they name, then its landscape and world.
double TrackFilesMilliseconds(int track)
{
    const Clock::time_point start = Clock::now();
    const std::string folder = TrackFolder(track);
    auto model = std::make_unique<QuadTreeModel>();
    LoadTrackModelsFrom(model.get(), folder, false);
    std::unique_ptr<QuadTreeList[]> leaves(new QuadTreeList[kQuadTreeLeafCount]);
    std::string error;
    ReadTrackQuadTreeFile(TrackQuadTreePath(track), leaves.get(), *model, &error);
    LoadFiles files;
    for (const TrackModelLayer& layer : model->Layers)
        for (const TrackMaterial& material : layer.Materials)
            for (const std::string* path : {&material.DiffusePath, &material.SecondPath})
                if (!path->empty())
                    files.Pictures.push_back(*path);
    AddLandscapeAndWorld(folder, &files);
    files.Raw = {folder + "points.pnt"};
    ParseFiles(files);
    return MillisecondsSince(start);
}

double FilesMilliseconds(const LoadFiles& files)
{
    const Clock::time_point start = Clock::now();
    ParseFiles(files);
    return MillisecondsSince(start);
}

// The track folder holding the most bytes.
int LargestTrack()
{
    int best = 0;
    uintmax_t bestBytes = 0;
    for (int track = 0; std::filesystem::is_directory("base/tracks/" + std::to_string(track)); ++track) {
        uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("base/tracks/" + std::to_string(track)))
            if (entry.is_regular_file())
                bytes += entry.file_size();
        if (bytes > bestBytes) {
            bestBytes = bytes;
            best = track;
        }
    }
    return best;
}

void Print(const char* name, const Measured& m, double filesMilliseconds)
{
    std::printf("load %s frames %d ms %.1f files_ms %.1f\n", name, m.Frames, m.Milliseconds, filesMilliseconds);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %llu objects handed over\n", name, static_cast<unsigned long long>(m.HandOvers));
}

void ShowScreen(int32_t screen)
{
    TargetScreen.store(screen);
    CurrentScreen.store(screen);
    ScreenFade.store(1.0f);   // fully faded in: the worker starts a race or menu load only then
}

} // namespace

int main()
{
    const std::string home = StartGameInPrivateHome();
    if (home.empty())
        return 1;
    MusicVolume = 0.0f;

    MenuLoadTimer.store(2.5f);   // past the start-up screen's two seconds
    const Measured startup = RunWhileStage(LoadNothing);

    const int track = LargestTrack();
    std::fprintf(stderr, "race on track %d\n", track);
    CurrentSession.TrackIndex = track;
    CurrentSession.RacerCount = 1;
    CurrentSession.Racers[0].Car = ActiveCar;
    Cars[0].RacerSlot = 0;
    ShowScreen(ScreenRaceLoading);
    LoadStage.store(LoadRaceRequested);
    WakeWaiters();
    const Measured race = RunWhileStage(LoadRaceRequested);

    // The finish: both screen ids go to the finishing screen, which asks for the menu.
    ShowScreen(ScreenRaceFinishing);
    LoadStage.store(LoadMenuRequested);
    WakeWaiters();
    const Measured menu = RunWhileStage(LoadMenuRequested);

    const CarRecord car = ActiveCar;
    const double raceFiles = TrackFilesMilliseconds(track);
    const double menuFiles = FilesMilliseconds(MenuFiles(car));
    const double startupFiles = FilesMilliseconds(StartupFiles(car));
    Print("race", race, raceFiles);
    Print("menu", menu, menuFiles);
    Print("startup", startup, startupFiles);

    StopGameInPrivateHome(home);
    return 0;
}
