// base/music: the menu tracks m0..m15 and the race tracks s0..s9. Each is a short chord loop:
// every partial makes a whole number of cycles over the track, so a track played again joins
// its own start without a click.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/music.h"
#include "audio/sound_source.h"
#include "tools/content_builder.h"

namespace {

constexpr int kRate = 22050;
constexpr int kTrackSeconds = 4;
constexpr int kBarSeconds = 1;            // one chord a second
constexpr double kTwoPi = 6.283185307179586;

// Semitone steps of the chord roots, one progression per track.
const int kProgressions[][4] = {
    {0, 5, 7, 5}, {0, 9, 5, 7}, {0, 3, 8, 10}, {0, 7, 9, 5}, {0, 5, 3, 7}, {0, 8, 5, 10},
};

// A frequency near the equal-tempered one with a whole number of cycles in a second.
double WholeCycleFrequency(double base, int semitones)
{
    return std::round(base * std::pow(2.0, semitones / 12.0));
}

std::vector<int16_t> SynthesiseTrack(int number, bool race)
{
    const int* progression = kProgressions[number % 6];
    const double root = race ? 110.0 + 5.0 * (number % 4) : 130.0 + 7.0 * (number % 5);
    const double pulse = race ? 4.0 : 2.0;   // beats a second
    std::vector<int16_t> samples(static_cast<size_t>(kRate) * kTrackSeconds);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int bar = static_cast<int>(t / kBarSeconds) % 4;
        const double barTime = t - bar * kBarSeconds;
        // The chord swells in and out within its bar, so bar changes never click either.
        const double swell = std::sin(kTwoPi * 0.5 * barTime / kBarSeconds);
        const double beat = 0.6 + 0.4 * std::cos(kTwoPi * pulse * t);
        double value = 0.0;
        for (int interval : {0, 4, 7, 12}) {
            const double f = WholeCycleFrequency(root, progression[bar] + interval + (race && interval == 4 ? -1 : 0));
            value += std::sin(kTwoPi * f * t);
        }
        samples[i] = static_cast<int16_t>(std::lround(value / 4.0 * swell * swell * beat * 9000.0));
    }
    return samples;
}

bool WriteTrack(const std::string& musicDir, char kind, int number)
{
    const std::string path = musicDir + "/" + kind + std::to_string(number) + ".sbs";
    const std::vector<int16_t> samples = SynthesiseTrack(number, kind == 's');
    if (WriteMonoSoundFile(path, samples.data(), samples.size(), kRate))
        return true;
    std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

bool BuildMusicContent(const std::string& baseDir)
{
    const std::string musicDir = baseDir + "/music";
    for (int i = 0; i < kMenuTrackCount; ++i)
        if (!WriteTrack(musicDir, 'm', i))
            return false;
    for (int i = 0; i < kRaceTrackCount; ++i)
        if (!WriteTrack(musicDir, 's', i))
            return false;
    return true;
}
