// Prints the load time of a 60,000-triangle model (the .sbm format holds at most 65,535) with
// and without its vertex cache, beside the time to read the same bytes from the file, and the
// ratio of a cached load to reading its two files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/model.h"
#include "content/vertex_cache.h"
#include "platform/files.h"

namespace {

constexpr int kColumns = 150, kRows = 200;   // 60,000 triangles over 30,351 vertices

// A rolling terrain, its corners sharing positions, normals and coordinates, as a track
// layer or a car body shares them.
void MakeTerrain(MilkshapeModel* model)
{
    model->Vertices.resize((kColumns + 1) * (kRows + 1));
    // Row by row, 151 vertices to a row: index(0, 1) is 151 and the far corner index(150, 200) is
    // 30,350, the last vertex.
    auto index = [](int i, int j) { return j * (kColumns + 1) + i; };
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kColumns; ++i) {
            float* p = model->Vertices[index(i, j)].Position;
            p[0] = static_cast<float>(i);
            // Heights cycle through five steps from 0 to 0.4; for i = 1, j = 0 the remainder of 7
            // by 5 is 2, so 0.2.
            p[1] = static_cast<float>((i * 7 + j * 13) % 5) * 0.1f;
            p[2] = static_cast<float>(j);
        }
    model->Meshes.resize(1);
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            const int quad[4] = {index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j + 1)};
            for (int half = 0; half < 2; ++half) {
                // The first half takes corners 0, 1, 2 and the second 0, 2, 3: both share the
                // diagonal and run the same way round.
                const int pick[3] = {0, half ? 2 : 1, half ? 3 : 2};
                ModelTriangle triangle;
                for (int c = 0; c < 3; ++c) {
                    const int v = quad[pick[c]];
                    triangle.VertexIndices[c] = v;
                    triangle.Normals[c][1] = 1.0f;
                    // Position is a float, so the division keeps its fraction: column 75 of 150
                    // gives 0.5, and the far edge exactly 1.
                    triangle.Uv1[c][0] = model->Vertices[v].Position[0] / kColumns;
                    triangle.Uv1[c][1] = model->Vertices[v].Position[2] / kRows;
                }
                model->Triangles.push_back(triangle);
                // Must follow the push_back above, since the count less one is then the index of
                // the triangle just added.
                model->Meshes[0].TriangleList.push_back(model->TriangleCount() - 1);
            }
        }
}

// Keeps the shortest run, as other work on the machine can only lengthen one. What the work
// returns is not seen here, and with no runs the result stays 1e30.
double BestMilliseconds(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/kestravin-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string folder = pattern;
    const std::string path = folder + "/terrain.sbm";
    const std::string cache = VertexCachePath(path);
    MilkshapeModel terrain;
    MakeTerrain(&terrain);
    if (!WriteMilkshapeFile(path, terrain)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    const int runs = 15;
    std::vector<unsigned char> bytes;
    const double readModel = BestMilliseconds(runs, [&] { PlatformReadFile(path, &bytes, 64u << 20); });
    // Kept now because the later timing of both files fills the same buffer again.
    const size_t modelBytes = bytes.size();
    const double withoutCache = BestMilliseconds(runs, [&] {
        // Removed inside the timed work so that each of the 15 runs starts without the file; the
        // removal, which does not fail when there is no file yet, counts towards the time.
        std::filesystem::remove(cache);
        MilkshapeModel model;
        model.Load(path);
        LoadVertexCache(&model, path);
    });
    // Has to come after the runs above: nothing is removed here, so the cache file the last of
    // them left is the one loaded. A fresh model per run carries nothing over, and its destruction
    // is timed too.
    const double withCache = BestMilliseconds(runs, [&] {
        MilkshapeModel model;
        model.Load(path);
        LoadVertexCache(&model, path);
    });
    std::vector<unsigned char> cacheBytes;
    const double readBoth = BestMilliseconds(runs, [&] {
        PlatformReadFile(path, &bytes, 64u << 20);
        PlatformReadFile(cache, &cacheBytes, 64u << 20);
    });
    std::printf("model: %d triangles, %d vertices; .sbm %zu bytes, .sbv %zu bytes\n", terrain.TriangleCount(),
                terrain.VertexCount(), modelBytes, cacheBytes.size());
    std::printf("read the .sbm bytes:               %8.2f ms\n", readModel);
    std::printf("load without its cache (builds it): %8.2f ms\n", withoutCache);
    std::printf("read the .sbm and .sbv bytes:      %8.2f ms\n", readBoth);
    std::printf("load with its cache:               %8.2f ms\n", withCache);
    // A cached load of 10 ms against 4 ms for reading both files prints 2.50 x.
    std::printf("load with its cache / read both:   %8.2f x (aim: at most 5)\n", withCache / readBoth);
    std::filesystem::remove_all(folder);
    return 0;
}
