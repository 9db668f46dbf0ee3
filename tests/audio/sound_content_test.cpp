/*
 * Measures the sound files on disk against limits on format, length, loudness and looping. One
 * function builds the list of paths from the game's tables and marks which files loop; another
 * decodes a path into samples, which the tests then measure. The last test opens no file and
 * compares engine speeds with recording speeds. Paths under base/sound are relative, so the tests
 * depend on the working directory.
 */
#include <AL/al.h>
#include <AL/alut.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/car_sounds.h"
#include "audio/engine_sound.h"
#include "audio/interface_sounds.h"
#include "career/car_catalogue.h"
#include <gtest/gtest.h>

namespace {

struct ContentFile {
    std::string Path;
    bool Loops;
};


// Built from the shared tables, so a new engine row brings its files into the checks without an
// edit here. Engine, exhaust and turbo files count as loops, and so do car sounds except the gear
// one; interface sounds do not.
std::vector<ContentFile> EverySoundTheGameLoads()
{
    std::vector<ContentFile> files;
    for (const InterfaceSoundFile& file : InterfaceSoundFiles)
        files.push_back({file.Path, false});
    for (int slot = 0; slot < kCarSoundCount; ++slot)
        files.push_back({CarSoundFiles[slot], slot != CarSoundGear});
    for (int row = 0; row < kEngineCount; ++row) {
        int rpms[kMaxEngineRecordings];
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns a vector.
        EXPECT_TRUE(ComputeEngineRecordingRpms(EngineSpecs[row].FirstSampleRpm, EngineSpecs[row].SampleCount, rpms));
        const std::string folder = "base/sound/" + std::to_string(row) + "/";
        for (int k = 0; k < EngineSpecs[row].SampleCount; ++k) {
            // Each speed has a plain recording and a _P one: 1000 rpm would give 1000.sbs and
            // 1000_P.sbs.
            files.push_back({folder + std::to_string(rpms[k]) + ".sbs", true});
            files.push_back({folder + std::to_string(rpms[k]) + "_P.sbs", true});
        }
        for (int variant = 0; variant < kLimiterRecordings; ++variant)
            files.push_back({folder + "limit" + std::to_string(variant) + ".sbs", true});
        files.push_back({"base/sound/exhaust/b" + std::to_string(row) + ".sbs", true});
    }
    for (int kit = 0; kit < 3; ++kit) {
        for (const char* name : {"blowoff", "turbo0", "turbo1"})
            files.push_back({"base/sound/turbo/" + std::to_string(kit) + "/" + name + ".sbs", true});
    }
    return files;
}

struct Recording {
    ALenum Format = 0;
    ALsizei Frequency = 0;
    std::vector<int16_t> Samples;
    bool Read = false;
};

// Read through the game's own WAVE reader.
Recording ReadRecording(const std::string& path)
{
    Recording recording;
    void* data = nullptr;
    ALsizei size = 0;
    ALboolean loop = AL_FALSE;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // ALUT takes a non-const name, hence the cast. Read turns true only if this call sets data.
    alutLoadWAVFile(const_cast<ALbyte*>(reinterpret_cast<const ALbyte*>(path.c_str())), &recording.Format, &data,
                    &size, &recording.Frequency, &loop);
    if (data) {
        const int16_t* samples = static_cast<const int16_t*>(data);
        // size counts bytes, two to a sample, so 4410 bytes give 2205 samples. They must be copied
        // out before alutUnloadWAV frees the block.
        recording.Samples.assign(samples, samples + size / 2);
        recording.Read = true;
        alutUnloadWAV(recording.Format, data, size, recording.Frequency);
    }
#pragma GCC diagnostic pop
    return recording;
}

// Sums in double, since two squares of -32768 already pass the range of int. An empty vector gives
// 0/0, a NaN, which fails the comparisons made with the result.
double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace

TEST(SoundContentTest, EveryFileTheGameLoadsIsAShortMonoRecording)
{
    const std::vector<ContentFile> files = EverySoundTheGameLoads();
    EXPECT_GT(files.size(), 690u);
    size_t totalBytes = 0;
    for (const ContentFile& file : files) {
        const Recording recording = ReadRecording(file.Path);
        ASSERT_TRUE(recording.Read) << file.Path;
        EXPECT_EQ(recording.Format, AL_FORMAT_MONO16) << file.Path;
        EXPECT_EQ(recording.Frequency, 22050) << file.Path;
        // At 22050 samples a second the two limits below mean 1103 to 22050 samples.
        const double seconds = static_cast<double>(recording.Samples.size()) / 22050.0;
        EXPECT_GE(seconds, 0.05) << file.Path;
        EXPECT_LE(seconds, 1.0) << file.Path;
        EXPECT_GT(Rms(recording.Samples), 300.0) << file.Path;
        totalBytes += recording.Samples.size() * 2 + 44;
    }
    EXPECT_LT(totalBytes, 40u * 1000 * 1000);
}

TEST(SoundContentTest, LoopsCloseWithoutAClick)
{
    for (const ContentFile& file : EverySoundTheGameLoads()) {
        if (!file.Loops)
            continue;
        const std::vector<int16_t> x = ReadRecording(file.Path).Samples;
        ASSERT_GT(x.size(), 2u) << file.Path;
        // If the largest step is 400, the wrap from the last sample to the first may be up to 500.
        int largestStep = 0;
        for (size_t i = 1; i < x.size(); ++i)
            largestStep = std::max(largestStep, std::abs(x[i] - x[i - 1]));
        // The wrap is one more step of the same sound; a cut through a tone would jump many
        // times further than the tone ever steps.
        EXPECT_LE(std::abs(x.front() - x.back()), 1.25 * largestStep) << file.Path;
    }
}

TEST(SoundContentTest, OnLoadRecordingsAreLouderThanOffLoad)
{
    for (int row = 0; row < kEngineCount; ++row) {
        int rpms[kMaxEngineRecordings];
        ASSERT_TRUE(ComputeEngineRecordingRpms(EngineSpecs[row].FirstSampleRpm, EngineSpecs[row].SampleCount, rpms));
        // Index 5 is the sixth recording, so this needs engines with at least six.
        const std::string name = "base/sound/" + std::to_string(row) + "/" + std::to_string(rpms[5]);
        EXPECT_GT(Rms(ReadRecording(name + "_P.sbs").Samples), 1.2 * Rms(ReadRecording(name + ".sbs").Samples))
            << name;
    }
}

TEST(SoundContentTest, EveryEngineTopsOutAtItsTopRecording)
{
    // The catalogue's engine speeds are rpm / 6: idle at the first recording, the maximum at
    // the last, so the tachometer and the engine sound agree.
    for (int row = 0; row < kEngineCount; ++row) {
        const EngineSpec& engine = EngineSpecs[row];
        int rpms[kMaxEngineRecordings];
        ASSERT_TRUE(ComputeEngineRecordingRpms(engine.FirstSampleRpm, engine.SampleCount, rpms));
        // A speed of 1162 stands for 6972 rpm; the tolerance takes up the rounding of speeds such
        // as 1082.6666.
        EXPECT_NEAR(6.0f * engine.MaxEngineSpeed, static_cast<float>(rpms[engine.SampleCount - 1]), 0.01f) << row;
        EXPECT_NEAR(6.0f * engine.IdleSpeed, static_cast<float>(engine.FirstSampleRpm), 0.01f) << row;
    }
}
