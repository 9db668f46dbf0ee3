// The default sound set: interface sounds, crashes, the car loops, the horn, the gear clunk
// and every engine's recordings, limiters, exhausts and turbos, synthesised here and written
// with the game's own sound file writer. Mono, 16-bit, 22,050 Hz.
//
// Loops are exactly periodic in their length (every tone has a whole number of cycles in the
// loop, and noise is filtered round the loop), so they repeat without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/engine_sound.h"
#include "audio/sound_source.h"
#include "career/car_catalogue.h"
#include "tools/content_builder.h"

namespace {

constexpr int kRate = 22050;
constexpr int kLoopLength = kRate / 2;   // loops without a pitch of their own: 2 Hz steps
constexpr double kTwoPi = 6.283185307179586;

constexpr int kExhaustSounds = 10;
constexpr int kTurboKits = 3;

using Samples = std::vector<float>;

// A small deterministic generator, so every build writes the same bytes.
struct NoiseGenerator {
    uint32_t State;
    // Neighbouring seeds must give unrelated sequences: the seed is mixed first.
    explicit NoiseGenerator(uint32_t seed) : State(Mix(seed))
    {
        if (State == 0)
            State = 0x9E3779B9u;
    }
    static uint32_t Mix(uint32_t x)
    {
        x += 0x9E3779B9u;
        x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
        x = (x ^ (x >> 13)) * 0xC2B2AE35u;
        return x ^ (x >> 16);
    }
    float Next()   // -1..1
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return static_cast<float>(State) / 2147483648.0f - 1.0f;
    }
};

// sin(2π i / N) for one loop length: a tone with a whole number of cycles per loop reads it
// at an exact phase, so the loop closes on itself.
struct LoopSine {
    std::vector<float> Table;
    explicit LoopSine(int length) : Table(static_cast<size_t>(length))
    {
        for (int i = 0; i < length; ++i)
            Table[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / length));
    }
};

// Adds a sine of `cycles` whole cycles per loop, starting at phase index `phase`.
void AddLoopTone(Samples& out, const LoopSine& sine, int cycles, int phase, float amplitude)
{
    const int length = static_cast<int>(out.size());
    cycles %= length;
    int index = phase % length;
    for (float& sample : out) {
        sample += amplitude * sine.Table[static_cast<size_t>(index)];
        index += cycles;
        if (index >= length)
            index -= length;
    }
}

// One-pole low-pass run twice round the loop, so the filter state at the end meets the start.
void LowPassAround(Samples& x, float cutoffHz)
{
    const float a = 1.0f - static_cast<float>(std::exp(-kTwoPi * cutoffHz / kRate));
    float state = 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        for (float& sample : x) {
            state += a * (sample - state);
            if (pass == 1)
                sample = state;
        }
    }
}

// Band-pass (constant peak gain) run twice round the loop.
void BandPassAround(Samples& x, float centreHz, float q)
{
    const double w = kTwoPi * centreHz / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const float b0 = static_cast<float>(alpha / a0), b2 = static_cast<float>(-alpha / a0);
    const float a1 = static_cast<float>(-2.0 * std::cos(w) / a0), a2 = static_cast<float>((1.0 - alpha) / a0);
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (float& sample : x) {
            const float y = b0 * sample + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = sample;
            y2 = y1;
            y1 = y;
            if (pass == 1)
                sample = y;
        }
    }
}

Samples WhiteNoise(size_t length, NoiseGenerator& noise)
{
    Samples out(length);
    for (float& sample : out)
        sample = noise.Next();
    return out;
}

float Rms(const Samples& x)
{
    double sum = 0.0;
    for (float sample : x)
        sum += static_cast<double>(sample) * sample;
    return x.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

void ScaleToRms(Samples& x, float rms)
{
    const float current = Rms(x);
    if (current <= 0.0f)
        return;
    for (float& sample : x)
        sample *= rms / current;
}

void ScaleToPeak(Samples& x, float peak)
{
    float current = 0.0f;
    for (float sample : x)
        current = std::max(current, std::fabs(sample));
    if (current <= 0.0f)
        return;
    for (float& sample : x)
        sample *= peak / current;
}

void Mix(Samples& into, const Samples& from, float gain)
{
    for (size_t i = 0; i < into.size() && i < from.size(); ++i)
        into[i] += gain * from[i];
}

// Whole cycles of a tone in a loop, at least one.
int CyclesIn(int length, float hz)
{
    return std::max(1, static_cast<int>(std::lround(hz * length / kRate)));
}

bool MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        std::fprintf(stderr, "build_content: cannot create %s: %s\n", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool WriteSamples(const std::string& path, const Samples& x)
{
    std::vector<int16_t> pcm(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(x[i], -0.98f, 0.98f) * 32767.0f));
    return WriteMonoSoundFile(path, pcm.data(), pcm.size(), kRate);
}

// A loop starts from silence whenever a source is started, so it begins where the sound is
// quietest: starting on a loud sample would click. Turning the loop round keeps it whole.
bool WriteLoop(const std::string& path, Samples x)
{
    size_t quietest = 0;
    float quietness = 1e9f;
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        const float score = std::fabs(x[i]) + std::fabs(x[i + 1] - x[i]);
        if (score < quietness) {
            quietness = score;
            quietest = i;
        }
    }
    std::rotate(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(quietest), x.end());
    return WriteSamples(path, x);
}

// ---- Engines --------------------------------------------------------------------------

// A four-cylinder four-stroke fires twice a revolution: the fundamental is rpm / 30 Hz.
// Half orders (rpm / 60 and its odd multiples) give the uneven burble of real cylinders.
struct EngineVoice {
    float FormantHz;   // where the intake and exhaust resonance sits
    float HalfOrderLevel;
};

EngineVoice MakeEngineVoice(int row)
{
    EngineVoice voice;
    voice.FormantHz = 380.0f + 70.0f * static_cast<float>(row % 5) + 25.0f * static_cast<float>(row / 5);
    voice.HalfOrderLevel = 0.06f + 0.015f * static_cast<float>(row % 3);
    return voice;
}

// Loop length for a tone of `hz` holding an even number of its cycles in about half a second,
// so the half orders close too. The pitch error of rounding the length is below 0.01 %.
int EngineLoopLength(float hz, int* cycles)
{
    *cycles = std::max(2, 2 * static_cast<int>(std::lround(hz / 4.0f)));
    return static_cast<int>(std::lround(*cycles * static_cast<double>(kRate) / hz));
}

// sin(2π t) from a table, for t in turns as a 32-bit fraction or as a number.
constexpr int kSineTableBits = 14;
const std::vector<float>& SineTable()
{
    static const std::vector<float> table = [] {
        std::vector<float> values(1u << kSineTableBits);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / static_cast<double>(values.size())));
        return values;
    }();
    return table;
}

float SineOfFixedTurns(uint32_t turns)
{
    return SineTable()[turns >> (32 - kSineTableBits)];
}

float SineOfTurns(double turns)
{
    const double fraction = turns - std::floor(turns);
    return SineOfFixedTurns(static_cast<uint32_t>(static_cast<uint64_t>(fraction * 4294967296.0)));
}

// The crank's progress in firings at each sample: steady, with the slight wander of a real
// engine held at one speed. The wander is a sum of whole cycles per loop and so comes back
// to where it started; it also keeps two recordings crossfaded at one rpm from locking
// into a fixed pattern of reinforcement and cancellation.
std::vector<double> FiringPhase(int length, int cycles, float hz, NoiseGenerator& noise)
{
    struct Wander {
        int CyclesPerLoop;
        double Depth;   // share of the speed
        double Phase;
    };
    const Wander wanders[3] = {{2, 0.005, noise.Next()}, {3, 0.004, noise.Next()}, {5, 0.003, noise.Next()}};
    std::vector<double> turns(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / length;   // share of the loop
        double u = cycles * t;
        for (const Wander& w : wanders) {
            // Integral of hz × depth × sin over the loop, in firings.
            u -= hz * w.Depth * (static_cast<double>(length) / kRate) / (kTwoPi * w.CyclesPerLoop) *
                 SineOfTurns(w.CyclesPerLoop * t + w.Phase + 0.25);
        }
        turns[static_cast<size_t>(n)] = u;
    }
    return turns;
}

Samples SynthesiseEngineTone(const EngineVoice& voice, int rpm, bool onLoad, uint32_t seed)
{
    const float hz = static_cast<float>(rpm) / 30.0f;
    int cycles = 0;
    const int length = EngineLoopLength(hz, &cycles);
    Samples tone(static_cast<size_t>(length), 0.0f);
    NoiseGenerator noise(seed);
    const std::vector<double> firing = FiringPhase(length, cycles, hz, noise);

    // Every recording has phases of its own, as separate takes would.
    struct Component {
        double Order;   // multiple of the firing rate
        float Amplitude;
        double Phase;
    };
    std::vector<Component> components;
    const float tilt = onLoad ? 1.05f : 1.55f;
    for (int h = 1; h < 40 && h * hz < 5500.0f; ++h) {
        const float f = h * hz;
        const float formant = 1.0f + 1.6f * std::exp(-std::pow((f - voice.FormantHz) / 260.0f, 2.0f));
        const float presence = onLoad ? 1.0f + 0.8f * std::exp(-std::pow((f - 1500.0f) / 600.0f, 2.0f)) : 1.0f;
        components.push_back({static_cast<double>(h), formant * presence / std::pow(static_cast<float>(h), tilt),
                              0.5 * (noise.Next() + 1.0)});
    }
    for (int m = 1; m <= 5; m += 2) {
        const float level = voice.HalfOrderLevel * (onLoad ? 1.3f : 1.0f) / static_cast<float>(m);
        components.push_back({0.5 * m, level, 0.5 * (noise.Next() + 1.0)});
    }
    // Phases in 32-bit fixed-point turns, so each component costs a multiply and a lookup.
    // Eight whole firings are added first to keep the phase positive; whole turns (and the
    // half orders' half turns) change nothing.
    std::vector<uint64_t> fixedFiring(firing.size());
    for (size_t n = 0; n < firing.size(); ++n)
        fixedFiring[n] = static_cast<uint64_t>((firing[n] + 8.0) * 4294967296.0);
    const float* sine = SineTable().data();
    const uint64_t* crank = fixedFiring.data();
    float* out = tone.data();
    for (const Component& c : components) {
        const uint64_t twiceOrder = static_cast<uint64_t>(std::lround(2.0 * c.Order));
        const uint32_t phase = static_cast<uint32_t>(static_cast<uint64_t>(c.Phase * 4294967296.0));
        for (size_t n = 0; n < fixedFiring.size(); ++n) {
            const uint32_t turns = static_cast<uint32_t>((twiceOrder * crank[n]) >> 1) + phase;
            out[n] += c.Amplitude * sine[turns >> (32 - kSineTableBits)];
        }
    }
    const float toneRms = Rms(tone);

    // Combustion noise, loudest at each firing.
    Samples rough = WhiteNoise(tone.size(), noise);
    LowPassAround(rough, onLoad ? 3500.0f : 1800.0f);
    for (int n = 0; n < length; ++n) {
        const float pulse = std::max(0.0f, SineOfTurns(firing[static_cast<size_t>(n)] + 0.25));
        rough[static_cast<size_t>(n)] *= 0.35f + 0.65f * pulse * pulse;
    }
    ScaleToRms(rough, toneRms * (onLoad ? 0.22f : 0.12f));
    Mix(tone, rough, 1.0f);
    ScaleToRms(tone, onLoad ? 0.20f : 0.14f);
    return tone;
}

// The engine bouncing off the rev limiter: the top recording with the fuel cut in and out.
Samples SynthesiseLimiter(const EngineVoice& voice, int topRpm, int variant, uint32_t seed)
{
    Samples tone = SynthesiseEngineTone(voice, topRpm, true, seed);
    const int length = static_cast<int>(tone.size());
    const int cuts = CyclesIn(length, 11.0f + 2.5f * static_cast<float>(variant));
    const LoopSine sine(length);
    int index = 0;
    for (float& sample : tone) {
        const float wave = 0.5f * (1.0f + sine.Table[static_cast<size_t>(index)]);
        sample *= 1.0f - 0.45f * std::pow(wave, 3.0f);
        index = (index + cuts) % length;
    }
    ScaleToRms(tone, 0.20f);
    return tone;
}

bool BuildEngineBanks(const std::string& soundDir)
{
    for (int row = 0; row < kEngineCount; ++row) {
        const EngineSpec& engine = EngineSpecs[row];
        int rpms[kMaxEngineRecordings];
        if (!ComputeEngineRecordingRpms(engine.FirstSampleRpm, engine.SampleCount, rpms))
            return false;
        const std::string folder = soundDir + "/" + std::to_string(row) + "/";
        if (!MakeFolder(folder))
            return false;
        const EngineVoice voice = MakeEngineVoice(row);
        for (int k = 0; k < engine.SampleCount; ++k) {
            const uint32_t seed = static_cast<uint32_t>(row * 1000 + k * 2);
            const std::string name = folder + std::to_string(rpms[k]);
            if (!WriteLoop(name + ".sbs", SynthesiseEngineTone(voice, rpms[k], false, seed)) ||
                !WriteLoop(name + "_P.sbs", SynthesiseEngineTone(voice, rpms[k], true, seed + 1)))
                return false;
        }
        for (int variant = 0; variant < kLimiterRecordings; ++variant) {
            const Samples limiter =
                SynthesiseLimiter(voice, rpms[engine.SampleCount - 1], variant, static_cast<uint32_t>(row * 77 + variant));
            if (!WriteLoop(folder + "limit" + std::to_string(variant) + ".sbs", limiter))
                return false;
        }
    }
    return true;
}

// Exhaust crackle: a low rumble with pops and bangs scattered round the loop.
Samples SynthesiseExhaust(int number)
{
    NoiseGenerator noise(5000u + static_cast<uint32_t>(number));
    Samples out = WhiteNoise(kLoopLength, noise);
    LowPassAround(out, 160.0f + 20.0f * static_cast<float>(number));
    ScaleToRms(out, 0.05f);
    const int pops = 7 + 2 * (number % 5);
    for (int p = 0; p < pops; ++p) {
        const int start = static_cast<int>((noise.Next() + 1.0f) * 0.5f * kLoopLength);
        const float decay = 0.004f + 0.01f * (noise.Next() + 1.0f);
        const float thumpHz = 60.0f + 12.0f * static_cast<float>(number) + 20.0f * noise.Next();
        const float level = 0.5f + 0.25f * noise.Next();
        for (int i = 0; i < kRate / 20; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float envelope = level * std::exp(-t / decay);
            const float value = envelope * (0.7f * noise.Next() + std::sin(static_cast<float>(kTwoPi) * thumpHz * t));
            out[static_cast<size_t>((start + i) % kLoopLength)] += value;
        }
    }
    BandPassAround(out, 900.0f, 0.4f);
    ScaleToRms(out, 0.15f);
    return out;
}

bool BuildExhaustSounds(const std::string& soundDir)
{
    const std::string folder = soundDir + "/exhaust/";
    if (!MakeFolder(folder))
        return false;
    for (int number = 0; number < kExhaustSounds; ++number) {
        if (!WriteLoop(folder + "b" + std::to_string(number) + ".sbs", SynthesiseExhaust(number)))
            return false;
    }
    return true;
}

bool BuildTurboSounds(const std::string& soundDir)
{
    const LoopSine sine(kLoopLength);
    for (int kit = 0; kit < kTurboKits; ++kit) {
        const std::string folder = soundDir + "/turbo/" + std::to_string(kit) + "/";
        if (!MakeFolder(folder))
            return false;
        NoiseGenerator noise(7000u + static_cast<uint32_t>(kit));

        // The compressor's whine.
        Samples whine(kLoopLength, 0.0f);
        const float whineHz = 2300.0f + 550.0f * static_cast<float>(kit);
        AddLoopTone(whine, sine, CyclesIn(kLoopLength, whineHz), 0, 1.0f);
        AddLoopTone(whine, sine, CyclesIn(kLoopLength, 2.0f * whineHz), 100, 0.25f);
        Samples air = WhiteNoise(kLoopLength, noise);
        BandPassAround(air, whineHz, 6.0f);
        ScaleToRms(air, 0.25f);
        Mix(whine, air, 1.0f);
        ScaleToRms(whine, 0.12f);

        // Spooling air, pitched by the boost.
        Samples spool = WhiteNoise(kLoopLength, noise);
        BandPassAround(spool, 900.0f + 300.0f * static_cast<float>(kit), 2.0f);
        ScaleToRms(spool, 1.0f);
        AddLoopTone(spool, sine, CyclesIn(kLoopLength, 1200.0f + 300.0f * static_cast<float>(kit)), 0, 0.3f);
        ScaleToRms(spool, 0.12f);

        // The blow-off valve's hiss, with a flutter.
        Samples hiss = WhiteNoise(kLoopLength, noise);
        Samples body = hiss;
        LowPassAround(body, 1500.0f);
        for (size_t i = 0; i < hiss.size(); ++i)
            hiss[i] -= body[i];
        const int flutter = CyclesIn(kLoopLength, 6.0f + 2.0f * static_cast<float>(kit));
        int index = 0;
        for (float& sample : hiss) {
            sample *= 0.75f + 0.25f * sine.Table[static_cast<size_t>(index)];
            index = (index + flutter) % kLoopLength;
        }
        ScaleToRms(hiss, 0.14f);

        if (!WriteLoop(folder + "turbo0.sbs", whine) || !WriteLoop(folder + "turbo1.sbs", spool) ||
            !WriteLoop(folder + "blowoff.sbs", hiss))
            return false;
    }
    return true;
}

// ---- Part previews --------------------------------------------------------------------

constexpr float kPreviewSeconds = 2.0f;

// A two-second one-shot of the pickers: the loop repeated, rising in over 50 ms and dying away
// over the last 0.6 s, so it starts and ends without a click.
Samples PreviewFromLoop(const Samples& loop)
{
    const size_t length = static_cast<size_t>(kPreviewSeconds * kRate);
    Samples out(length, 0.0f);
    if (loop.empty())
        return out;
    const float attack = 0.05f * kRate;
    const float release = 0.6f * kRate;
    for (size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i);
        const float left = static_cast<float>(length - i);
        out[i] = loop[i % loop.size()] * std::min({1.0f, t / attack, left / release});
    }
    return out;
}

// The engine picked in the showroom: its tone on load at the middle of its recordings.
bool BuildEnginePreviews(const std::string& soundDir)
{
    for (int row = 0; row < kEngineCount; ++row) {
        const EngineSpec& engine = EngineSpecs[row];
        int rpms[kMaxEngineRecordings];
        if (!ComputeEngineRecordingRpms(engine.FirstSampleRpm, engine.SampleCount, rpms))
            return false;
        const Samples tone = SynthesiseEngineTone(MakeEngineVoice(row), rpms[engine.SampleCount / 2], true,
                                                  static_cast<uint32_t>(row * 31 + 5));
        if (!WriteSamples(soundDir + "/" + std::to_string(row) + "/p.sbs", PreviewFromLoop(tone)))
            return false;
    }
    return true;
}

bool BuildExhaustPreviews(const std::string& soundDir)
{
    for (int number = 0; number < kExhaustSounds; ++number) {
        const std::string path = soundDir + "/exhaust/pb" + std::to_string(number) + ".sbs";
        if (!WriteSamples(path, PreviewFromLoop(SynthesiseExhaust(number))))
            return false;
    }
    return true;
}

// The kit's whine, ending in its blow-off valve.
bool BuildTurboPreviews(const std::string& soundDir)
{
    const LoopSine sine(kLoopLength);
    for (int kit = 0; kit < kTurboKits; ++kit) {
        NoiseGenerator noise(7100u + static_cast<uint32_t>(kit));
        Samples whine(kLoopLength, 0.0f);
        const float whineHz = 2300.0f + 550.0f * static_cast<float>(kit);
        AddLoopTone(whine, sine, CyclesIn(kLoopLength, whineHz), 0, 1.0f);
        Samples air = WhiteNoise(kLoopLength, noise);
        BandPassAround(air, whineHz, 6.0f);
        ScaleToRms(air, 0.25f);
        Mix(whine, air, 1.0f);
        ScaleToRms(whine, 0.12f);
        Samples preview = PreviewFromLoop(whine);
        Samples hiss = WhiteNoise(kLoopLength, noise);
        ScaleToRms(hiss, 0.1f);
        const size_t from = preview.size() - hiss.size();
        for (size_t i = 0; i < hiss.size(); ++i)
            preview[from + i] += hiss[i] * (1.0f - static_cast<float>(i) / static_cast<float>(hiss.size()));
        if (!WriteSamples(soundDir + "/turbo/" + std::to_string(kit) + "/p.sbs", preview))
            return false;
    }
    return true;
}

// ---- Car loops and one-shots ----------------------------------------------------------

// A tyre squeal: a wavering tone over a band of noise.
Samples SynthesiseSqueal(float hz, float waverHz, float noiseShare, uint32_t seed)
{
    const int cycles = CyclesIn(kLoopLength, hz);
    const int waver = CyclesIn(kLoopLength, waverHz);
    Samples out(kLoopLength);
    for (int i = 0; i < kLoopLength; ++i) {
        const double t = static_cast<double>(i) / kLoopLength;
        const double phase = kTwoPi * cycles * t + 2.5 * std::sin(kTwoPi * waver * t);
        out[static_cast<size_t>(i)] = static_cast<float>(std::sin(phase) + 0.3 * std::sin(2.0 * phase));
    }
    NoiseGenerator noise(seed);
    Samples band = WhiteNoise(kLoopLength, noise);
    BandPassAround(band, hz, 3.0f);
    ScaleToRms(band, Rms(out) * noiseShare);
    Mix(out, band, 1.0f);
    ScaleToRms(out, 0.18f);
    return out;
}

// Rumble or rustle: filtered noise with a slow flutter.
Samples SynthesiseRoll(float lowPassHz, float flutterHz, float crackles, uint32_t seed)
{
    NoiseGenerator noise(seed);
    Samples out = WhiteNoise(kLoopLength, noise);
    LowPassAround(out, lowPassHz);
    LowPassAround(out, lowPassHz * 1.5f);
    ScaleToRms(out, 1.0f);
    const LoopSine sine(kLoopLength);
    const int flutter = CyclesIn(kLoopLength, flutterHz);
    int index = 0;
    for (float& sample : out) {
        sample *= 0.8f + 0.2f * sine.Table[static_cast<size_t>(index)];
        if (noise.Next() > 1.0f - crackles)
            sample += 3.0f * noise.Next();
        index = (index + flutter) % kLoopLength;
    }
    ScaleToRms(out, 0.13f);
    return out;
}

// The horn: two reedy tones a third apart.
Samples SynthesiseHorn()
{
    const LoopSine sine(kLoopLength);
    Samples out(kLoopLength, 0.0f);
    for (float hz : {420.0f, 524.0f}) {
        for (int h = 1; h <= 11; h += 2)
            AddLoopTone(out, sine, CyclesIn(kLoopLength, hz * h), 37 * h, 1.0f / static_cast<float>(h));
    }
    for (float& sample : out)
        sample = std::tanh(0.8f * sample);
    ScaleToRms(out, 0.2f);
    return out;
}

// One-shots are built from decaying partials and noise bursts laid at given times.
struct Partial {
    float StartSeconds, Hz, Level, DecaySeconds;
};

void AddPartial(Samples& out, const Partial& p)
{
    const int start = static_cast<int>(p.StartSeconds * kRate);
    for (int i = start; i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i - start) / kRate;
        const float attack = std::min(1.0f, t / 0.002f);
        out[static_cast<size_t>(i)] +=
            p.Level * attack * std::exp(-t / p.DecaySeconds) * std::sin(static_cast<float>(kTwoPi) * p.Hz * t);
    }
}

struct Burst {
    float StartSeconds, Level, DecaySeconds, LowPassHz;
};

void AddBurst(Samples& out, NoiseGenerator& noise, const Burst& b)
{
    Samples burst(out.size(), 0.0f);
    const int start = static_cast<int>(b.StartSeconds * kRate);
    for (int i = start; i < static_cast<int>(burst.size()); ++i) {
        const float t = static_cast<float>(i - start) / kRate;
        burst[static_cast<size_t>(i)] = b.Level * std::exp(-t / b.DecaySeconds) * noise.Next();
    }
    LowPassAround(burst, b.LowPassHz);
    Mix(out, burst, 1.0f);
}

// Ends every one-shot at silence, so a cut-off tail never clicks.
void FadeOutTail(Samples& out)
{
    const size_t fade = std::min<size_t>(out.size(), kRate / 100);
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

Samples OneShot(float seconds, const std::vector<Partial>& partials, float peak, const std::vector<Burst>& bursts = {},
                uint32_t seed = 0)
{
    Samples out(static_cast<size_t>(seconds * kRate), 0.0f);
    NoiseGenerator noise(seed);
    for (const Burst& b : bursts)
        AddBurst(out, noise, b);
    for (const Partial& p : partials)
        AddPartial(out, p);
    ScaleToPeak(out, peak);
    FadeOutTail(out);
    return out;
}

// An error buzz: a square-ish low tone in two pulses.
Samples SynthesiseBuzz()
{
    Samples out(static_cast<size_t>(0.35f * kRate), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const bool on = t < 0.14f || (t > 0.18f && t < 0.33f);
        float value = 0.0f;
        for (int h = 1; h <= 15; h += 2)
            value += std::sin(static_cast<float>(kTwoPi) * 140.0f * h * t) / static_cast<float>(h);
        out[i] = on ? value : 0.0f;
    }
    LowPassAround(out, 2500.0f);
    ScaleToPeak(out, 0.6f);
    FadeOutTail(out);
    return out;
}

// A soft rising whoosh.
Samples SynthesiseWhoosh()
{
    NoiseGenerator noise(94u);
    Samples out = WhiteNoise(static_cast<size_t>(0.3f * kRate), noise);
    BandPassAround(out, 1400.0f, 1.5f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(out.size());
        out[i] *= std::sin(static_cast<float>(kTwoPi) * 0.5f * t);
    }
    ScaleToPeak(out, 0.5f);
    FadeOutTail(out);
    return out;
}

struct NamedSound {
    const char* Name;
    Samples Sound;
    bool Loops = false;
};

std::vector<NamedSound> InterfaceAndCarSounds()
{
    return {
        // A soft thud; a hard crash with metal ringing and debris.
        {"car_crash_0", OneShot(0.5f, {{0.0f, 72.0f, 0.5f, 0.1f}, {0.0f, 310.0f, 0.12f, 0.06f}}, 0.9f,
                                {{0.0f, 1.0f, 0.08f, 900.0f}}, 90u)},
        {"car_crash_1", OneShot(0.9f, {{0.0f, 523.0f, 0.3f, 0.3f}, {0.0f, 1187.0f, 0.25f, 0.25f},
                                       {0.0f, 1843.0f, 0.2f, 0.2f}, {0.0f, 2711.0f, 0.15f, 0.15f},
                                       {0.0f, 65.0f, 0.6f, 0.12f}}, 0.9f,
                                {{0.0f, 1.0f, 0.15f, 6000.0f}, {0.12f, 0.4f, 0.05f, 4000.0f},
                                 {0.31f, 0.25f, 0.04f, 5000.0f}}, 91u)},
        // A plastic knock and a flap.
        {"flag", OneShot(0.35f, {{0.0f, 180.0f, 0.5f, 0.06f}}, 0.8f,
                         {{0.0f, 1.0f, 0.03f, 1200.0f}, {0.08f, 0.25f, 0.08f, 2500.0f}}, 92u)},
        {"menu1", OneShot(0.08f, {{0.0f, 1800.0f, 1.0f, 0.015f}, {0.0f, 3600.0f, 0.3f, 0.006f}}, 0.6f)},
        {"menu2", OneShot(0.06f, {{0.0f, 1100.0f, 1.0f, 0.012f}}, 0.45f)},
        {"menu3", OneShot(0.06f, {{0.0f, 1400.0f, 1.0f, 0.012f}}, 0.45f)},
        {"menu4", OneShot(0.45f, {{0.0f, 880.0f, 1.0f, 0.15f}, {0.0f, 1760.0f, 0.3f, 0.08f},
                                  {0.09f, 1318.5f, 1.0f, 0.18f}, {0.09f, 2637.0f, 0.3f, 0.09f}}, 0.6f)},
        {"menu5", SynthesiseBuzz()},
        // The till: a coin rattle, then bells.
        {"menu6", OneShot(0.5f, {{0.07f, 2637.0f, 0.5f, 0.2f}, {0.07f, 3520.0f, 0.4f, 0.16f},
                                 {0.07f, 4186.0f, 0.3f, 0.12f}, {0.11f, 2093.0f, 0.35f, 0.25f}}, 0.7f,
                          {{0.0f, 0.6f, 0.015f, 7000.0f}}, 95u)},
        {"menu7", OneShot(0.15f, {{0.0f, 660.0f, 1.0f, 0.04f}}, 0.5f)},
        {"menu8", OneShot(0.3f, {{0.0f, 1760.0f, 1.0f, 0.09f}, {0.0f, 2640.0f, 0.4f, 0.06f}}, 0.6f)},
        {"menu9", OneShot(0.5f, {{0.0f, 784.0f, 1.0f, 0.1f}, {0.08f, 988.0f, 1.0f, 0.1f},
                                 {0.16f, 1175.0f, 1.0f, 0.2f}}, 0.6f)},
        {"menu10", OneShot(0.3f, {{0.0f, 880.0f, 1.0f, 0.25f}, {0.0f, 2640.0f, 0.2f, 0.2f}}, 0.6f)},
        {"menu11", OneShot(0.4f, {{0.0f, 1046.5f, 1.0f, 0.08f}, {0.1f, 1568.0f, 1.0f, 0.15f}}, 0.6f)},
        {"menu12", OneShot(0.2f, {{0.0f, 1000.0f, 1.0f, 0.03f}, {0.06f, 700.0f, 1.0f, 0.05f}}, 0.5f)},
        {"menu13", OneShot(0.35f, {{0.0f, 1568.0f, 1.0f, 0.1f}, {0.0f, 2093.0f, 0.5f, 0.07f}}, 0.5f)},
        {"menu14", SynthesiseWhoosh()},
        {"s_b", SynthesiseSqueal(950.0f, 6.0f, 0.6f, 101u), true},
        {"s_c", SynthesiseSqueal(1250.0f, 8.0f, 0.4f, 102u), true},
        {"s_s", SynthesiseRoll(2500.0f, 14.0f, 0.02f, 103u), true},
        {"skid_asphalt", SynthesiseSqueal(1100.0f, 5.0f, 0.8f, 104u), true},
        {"skid_grass", SynthesiseRoll(420.0f, 9.0f, 0.01f, 105u), true},
        {"roll_asphalt", SynthesiseRoll(230.0f, 3.0f, 0.0f, 106u), true},
        {"roll_grass", SynthesiseRoll(700.0f, 5.0f, 0.004f, 107u), true},
        // The lever's click and the gears' double clunk.
        {"gear", OneShot(0.2f, {{0.0f, 95.0f, 0.8f, 0.04f}, {0.06f, 140.0f, 0.4f, 0.03f}}, 0.8f,
                         {{0.0f, 0.8f, 0.008f, 3000.0f}, {0.06f, 0.4f, 0.01f, 2000.0f}}, 93u)},
        {"signal", SynthesiseHorn(), true},
    };
}

}  // namespace

bool BuildAudioContent(const std::string& baseDir)
{
    const std::string soundDir = baseDir + "/sound";
    if (!MakeFolder(soundDir))
        return false;
    for (const NamedSound& sound : InterfaceAndCarSounds()) {
        const std::string path = soundDir + "/" + sound.Name + ".sbs";
        if (!(sound.Loops ? WriteLoop(path, sound.Sound) : WriteSamples(path, sound.Sound)))
            return false;
    }
    return BuildEngineBanks(soundDir) && BuildExhaustSounds(soundDir) && BuildTurboSounds(soundDir) &&
           BuildEnginePreviews(soundDir) && BuildExhaustPreviews(soundDir) && BuildTurboPreviews(soundDir);
}
