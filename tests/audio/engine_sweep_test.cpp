// The engine as a player hears it: engine 0's full set rendered through OpenAL Soft's
// loopback device (deterministic and faster than real time) while the mixer runs at 60
// steps a second.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/engine_sound.h"
#include "tests/support/al_test.h"
#include <gtest/gtest.h>

namespace {

constexpr int kRenderRate = 44100;
constexpr int kStepsPerSecond = 60;
constexpr int kFramesPerStep = kRenderRate / kStepsPerSecond;
constexpr float kStepHundredths = 100.0f / kStepsPerSecond;
constexpr int kPitchWindow = 4096;      // about 93 ms

class EngineSweepAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        GameContext = alcGetCurrentContext();
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        Render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        ASSERT_TRUE(openLoopback && Render) << "OpenAL Soft without its loopback device";
        Device = openLoopback(nullptr);
        ASSERT_NE(Device, nullptr);
        const ALCint attributes[] = {ALC_FREQUENCY,     kRenderRate,    ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
        Context = alcCreateContext(Device, attributes);
        ASSERT_NE(Context, nullptr);
        ASSERT_TRUE(alcMakeContextCurrent(Context));
        Set->LoadEngineSound(0, 0, 0, 29, 977);
        ASSERT_EQ(Set->SampleCount, 29);
    }

    void TearDown() override
    {
        Set->ReleaseEngineSound();
        alcMakeContextCurrent(GameContext);
        if (Context)
            alcDestroyContext(Context);
        if (Device)
            alcCloseDevice(Device);
        EngineMixLastSegment = 0;
    }

    // One world step at full load: mix, then render the step's share of sound.
    void Step(float rpm, std::vector<float>& out)
    {
        Set->UpdateEngineSound(0, rpm, 1.0f, 0.0f, 0.0f, 0.0f, kStepHundredths, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0);
        const size_t start = out.size();
        out.resize(start + kFramesPerStep);
        Render(Device, out.data() + start, kFramesPerStep);
    }

    std::vector<float> SteadyTone(float rpm, float seconds)
    {
        std::vector<float> out;
        for (int step = 0; step < static_cast<int>(seconds * kStepsPerSecond); ++step)
            Step(rpm, out);
        return out;
    }

    ALCcontext* GameContext = nullptr;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    LPALCRENDERSAMPLESSOFT Render = nullptr;
    std::unique_ptr<EngineSoundSet> Set = std::make_unique<EngineSoundSet>();
};

// The largest sample-to-sample change in [first, last): a click shows as a step far larger
// than the sound itself ever takes.
float LargestSampleStep(const std::vector<float>& x, size_t first, size_t last)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t>(first, 1); i < last && i < x.size(); ++i)
        largest = std::max(largest, std::fabs(x[i] - x[i - 1]));
    return largest;
}

// The fundamental of a window by autocorrelation: the shortest lag that correlates nearly
// as well as the best one, so a whole number of periods is never taken for one.
double Fundamental(const std::vector<float>& x, size_t start)
{
    const int shortest = kRenderRate / 320, longest = kRenderRate / 28;
    const int span = kPitchWindow - longest;
    std::vector<double> correlation(static_cast<size_t>(longest + 1), 0.0);
    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag) {
        double sum = 0.0, energyA = 1e-12, energyB = 1e-12;
        for (int i = 0; i < span; ++i) {
            const double a = x[start + static_cast<size_t>(i)], b = x[start + static_cast<size_t>(i + lag)];
            sum += a * b;
            energyA += a * a;
            energyB += b * b;
        }
        correlation[static_cast<size_t>(lag)] = sum / std::sqrt(energyA * energyB);
        best = std::max(best, correlation[static_cast<size_t>(lag)]);
    }
    for (int lag = shortest + 1; lag < longest; ++lag) {
        const double c = correlation[static_cast<size_t>(lag)];
        if (c >= 0.9 * best && c >= correlation[static_cast<size_t>(lag - 1)] &&
            c >= correlation[static_cast<size_t>(lag + 1)])
            return static_cast<double>(kRenderRate) / lag;
    }
    return 0.0;
}

}  // namespace

TEST_F(EngineSweepAl, RevvingRaisesThePitchWithoutStepsAtTheCrossfades)
{
    // Sweep 1000 -> 7000 rpm at 1000 rpm a second. Just before and just after each change of
    // the mixed pair the engine is held steady for a quarter of a second, so every crossing
    // can be set beside the same recordings held steady on either side of it.
    constexpr float kRpmPerStep = 1000.0f / kStepsPerSecond;
    constexpr int kHoldSteps = kStepsPerSecond / 4;
    std::vector<float> sweep = SteadyTone(1000.0f, 0.3f);
    std::vector<float> rpmAtFrame(sweep.size(), 1000.0f);
    struct Crossing {
        size_t Frame;    // first frame of the step that changed the pair
        float Rpm;
    };
    std::vector<Crossing> crossings;
    auto stepAt = [&](float rpm) {
        Step(rpm, sweep);
        rpmAtFrame.resize(sweep.size(), std::min(rpm, 6496.0f));
    };
    float unused = 0.0f;
    for (float rpm = 1000.0f; rpm < 7000.0f; rpm += kRpmPerStep) {
        const float next = rpm + kRpmPerStep;
        if (FindEngineSegment(*Set, next, &unused) == FindEngineSegment(*Set, rpm, &unused)) {
            stepAt(next);
            continue;
        }
        for (int hold = 0; hold < kHoldSteps; ++hold)
            stepAt(rpm);
        crossings.push_back({sweep.size(), std::min(next, 6496.0f)});
        for (int hold = 0; hold <= kHoldSteps; ++hold)
            stepAt(next);
    }
    ASSERT_EQ(crossings.size(), 28u);   // at every key from 1045 up to 6495

    // A click (a source starting on a loud sample, a gain that jumps) steps about as far as
    // the sound's own amplitude, half as far again as the steady sound or more. While the
    // pair changes, the recording leaving the mix fades out over OpenAL's gain ramp as the
    // next one comes in, and the three can line up a little higher than two: a quarter is
    // allowed for that.
    constexpr float kOverlapAllowance = 1.25f;
    const size_t holdFrames = static_cast<size_t>(kHoldSteps) * kFramesPerStep;
    for (const Crossing& crossing : crossings) {
        const float before = LargestSampleStep(sweep, crossing.Frame - holdFrames, crossing.Frame - 1);
        const float after = LargestSampleStep(sweep, crossing.Frame + 2 * kFramesPerStep, crossing.Frame + holdFrames);
        const float across = LargestSampleStep(sweep, crossing.Frame - 1, crossing.Frame + 2 * kFramesPerStep);
        EXPECT_LE(across, kOverlapAllowance * std::max(before, after)) << "crossfade at " << crossing.Rpm << " rpm";
    }

    // The fundamental follows rpm / 30 all the way up.
    double previous = 0.0;
    for (size_t start = kRenderRate / 2; start + kPitchWindow <= sweep.size(); start += kPitchWindow) {
        const double expected = rpmAtFrame[start + kPitchWindow / 2] / 30.0;
        const double found = Fundamental(sweep, start);
        EXPECT_NEAR(found, expected, 0.06 * expected) << "at " << rpmAtFrame[start] << " rpm";
        EXPECT_GE(found, previous * 0.97);
        previous = found;
    }
}
