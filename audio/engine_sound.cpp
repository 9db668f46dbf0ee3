/*
 * Turns a car's rpm, load and boost into pitches and gains on a set of looping recordings. Loading
 * works out the recording rpms, loads the files and fills RpmKeys; each update then finds the two
 * keys around the rpm, plans the mix and applies it to the sources. Full and reduced sets share
 * this path but differ in their limiter slots, so a set must be updated, stopped and released by
 * the variant that loaded it. Unless SampleCount is 1 to 46, mixing and stopping do nothing and
 * releasing only resets fields.
 */
#include "audio/engine_sound.h"

#include <AL/al.h>
#include <cmath>
#include <cstdio>

#include "foundation/game_random.h"
#include "foundation/geometry.h"

// Starting at 0 is harmless: a loaded set has at least two recordings, so segment 0 is not the top
// one and the first entry into the top segment still draws a limiter recording.
int32_t EngineMixLastSegment = 0;
int32_t EngineMixVariant = 0;

namespace {

constexpr float kRecordingRpmStep = 1.07f;
// Lifts the limiter key just above the highest rpm the mixer can reach. FindEngineSegment tests r
// < next key, so with a last recording of 1145 an rpm clamped to 1145 still falls below 1145.01;
// with equal keys it would match no segment.
constexpr float kLimiterKeyOffset = 0.01f;

struct SoundPoint {
    float X, Y, Z, Vx, Vy, Vz;
};

void PlaceSource(SoundSource& sound, const SoundPoint& point)
{
    sound.SetPositionVelocity(point.X, point.Y, point.Z, point.Vx, point.Vy, point.Vz);
}

// OpenAL raises an error for a name that is not a source, so a sound without one is skipped.
void SetSourcePitch(SoundSource& sound, float pitch)
{
    if (alIsSource(sound.Source))
        alSourcef(sound.Source, AL_PITCH, pitch);
}

void StartIfNotPlaying(SoundSource& sound)
{
    if (!sound.IsPlaying())
        sound.Play();
}

// Rewinding makes the slot begin at the start of its recording when it next enters the mix.
void StopAndRewindIfPlaying(SoundSource& sound)
{
    if (sound.IsPlaying()) {
        sound.Stop();
        sound.Rewind();
    }
}

// Engine 3 at 1070 rpm with suffix "_P" gives base/sound/3/1070_P.sbs. The rpm must be the
// computed one, not the key, which is 1 lower for the top recording.
void LoadRecording(SoundSource& sound, int engineSoundNumber, int rpm, const char* suffix)
{
    char path[96];
    std::snprintf(path, sizeof path, "base/sound/%d/%d%s.sbs", engineSoundNumber, rpm, suffix);
    sound.Load(path, 1);
}

// A limiter has no separate on-load file, so both banks get the same one and the load blend needs
// no special case for this slot.
void LoadLimiterRecording(EngineSoundSet& set, int slot, int variant)
{
    char path[96];
    std::snprintf(path, sizeof path, "base/sound/%d/limit%d.sbs", set.EngineSoundNumber, variant);
    set.OffLoadBank[slot].Load(path, 1);
    set.OnLoadBank[slot].Load(path, 1);
}

void LoadFixedSources(EngineSoundSet& set)
{
    char path[96];
    std::snprintf(path, sizeof path, "base/sound/exhaust/b%d.sbs", set.ExhaustNumber);
    set.ExhaustSource.Load(path, 1);
    std::snprintf(path, sizeof path, "base/sound/turbo/%d/blowoff.sbs", set.TurboNumber);
    set.BlowOffSource.Load(path, 1);
    std::snprintf(path, sizeof path, "base/sound/turbo/%d/turbo0.sbs", set.TurboNumber);
    set.TurboSource0.Load(path, 1);
    std::snprintf(path, sizeof path, "base/sound/turbo/%d/turbo1.sbs", set.TurboNumber);
    set.TurboSource1.Load(path, 1);
}

// Stores the numbers and clears the mixing state; the recording count comes from the car
// record, so a count or base rpm the banks cannot hold leaves the set without recordings.
bool BeginEngineLoad(EngineSoundSet& set, int engineSoundNumber, int exhaustNumber, int turboNumber,
                     int sampleCount, int baseRpm, int rpms[kMaxEngineRecordings])
{
    set.EngineSoundNumber = engineSoundNumber;
    set.ExhaustNumber = exhaustNumber;
    set.TurboNumber = turboNumber;
    set.SampleCount = sampleCount;
    set.BaseRpm = baseRpm;
    set.LowerSlot = -1;
    set.UpperSlot = -1;
    for (int slot = 0; slot < kEngineKeySlots; ++slot) {
        set.HoldTimes[slot] = 0.0f;
        set.RpmKeys[slot] = 0.0f;
    }
    set.ReducedLimiterVariant = 0;
    set.ReducedLastSegment = 0;
    // A single recording is refused here although ComputeEngineRecordingRpms accepts it. The test
    // also fills rpms for the caller.
    if (sampleCount < 2 || !ComputeEngineRecordingRpms(baseRpm, sampleCount, rpms)) {
        std::fprintf(stderr, "sound: engine %d has %d recordings from %d rpm; it stays silent\n", engineSoundNumber,
                     sampleCount, baseRpm);
        // A count of 0 makes HoldsRecordings false, so later updates and stops skip the set.
        set.SampleCount = 0;
        return false;
    }
    return true;
}

// Reads SampleCount unchecked, so callers test HoldsRecordings first. With at most 46 recordings
// and 4 limiter slots the loop ends within the 50 slots of each bank.
void ForEachSource(EngineSoundSet& set, int limiterSlots, void (*action)(SoundSource&))
{
    const int n = set.SampleCount;
    action(set.ExhaustSource);
    action(set.BlowOffSource);
    action(set.TurboSource0);
    action(set.TurboSource1);
    for (int slot = 0; slot < n + limiterSlots; ++slot) {
        action(set.OffLoadBank[slot]);
        action(set.OnLoadBank[slot]);
    }
}

bool HoldsRecordings(const EngineSoundSet& set)
{
    return set.SampleCount > 0 && set.SampleCount <= kMaxEngineRecordings;
}

void ReleaseSet(EngineSoundSet& set, int limiterSlots)
{
    for (int slot = 0; slot < kEngineKeySlots; ++slot) {
        set.HoldTimes[slot] = 0.0f;
        set.RpmKeys[slot] = 0.0f;
    }
    // Must run before SampleCount is overwritten below, because that count tells which slots to
    // unload.
    if (HoldsRecordings(set))
        ForEachSource(set, limiterSlots, [](SoundSource& sound) { sound.Unload(); });
    set.EngineSoundNumber = -1;
    set.SampleCount = -1;
    set.BaseRpm = -1;
    set.LowerSlot = -1;
    set.UpperSlot = -1;
}

void MixEngineSet(EngineSoundSet& set, bool reduced, const EngineMixInput& input, float frameTime,
                  const SoundPoint& engine, const SoundPoint& exhaust)
{
    float rpm = 0.0f;
    const int lower = FindEngineSegment(set, input.Rpm, &rpm);
    if (lower < 0)
        return;
    const int n = set.SampleCount;
    int upper = lower + 1;
    if (upper == n) {
        if (reduced) {
            upper = n;
        } else {
            // A new limiter recording on every entry into the top segment, kept while there.
            if (EngineMixLastSegment != lower)
                EngineMixVariant = GameRand() % kLimiterRecordings;
            set.LimiterVariant = EngineMixVariant;
            upper = n + EngineMixVariant;
        }
    }
    // Stored after the comparison above, so the variant is drawn once per entry. Reduced sets keep
    // their segment in their own field and so cannot make the full mixer draw again.
    if (reduced)
        set.ReducedLastSegment = lower;
    else
        EngineMixLastSegment = lower;
    set.LowerSlot = lower;
    set.UpperSlot = upper;

    // Slots that left the mix run on silently for a moment, so a quick return resumes them.
    const int lastSlot = reduced ? n : n + kLimiterRecordings - 1;
    for (int slot = 0; slot <= lastSlot; ++slot) {
        if (slot == lower || slot == upper)
            continue;
        if (set.HoldTimes[slot] <= 0.0f) {
            StopAndRewindIfPlaying(set.OffLoadBank[slot]);
            StopAndRewindIfPlaying(set.OnLoadBank[slot]);
        } else {
            // frameTime is in hundredths of a second, so the factor turns it into seconds: at a
            // frameTime of 1, the 0.05 s hold lasts about five steps.
            set.HoldTimes[slot] -= 0.01f * frameTime;
            set.OffLoadBank[slot].SetGain(0.0f);
            set.OnLoadBank[slot].SetGain(0.0f);
        }
    }
    set.HoldTimes[lower] = kEngineHoldSeconds;
    set.HoldTimes[upper] = kEngineHoldSeconds;

    // Pitch and gain go on before a source starts: one that starts first plays its first
    // moment at the gain it had before (1 when freshly loaded), a click on every crossfade.
    const EngineMixPlan plan = PlanEngineMix(set, lower, upper, rpm, input, reduced);
    SoundSource* pair[4] = {&set.OffLoadBank[lower], &set.OnLoadBank[lower], &set.OffLoadBank[upper],
                            &set.OnLoadBank[upper]};
    const float pitches[4] = {plan.LowerPitch, plan.LowerPitch, plan.UpperPitch, plan.UpperPitch};
    const float gains[4] = {plan.LowerOffLoadGain, plan.LowerOnLoadGain, plan.UpperOffLoadGain,
                            plan.UpperOnLoadGain};
    for (int i = 0; i < 4; ++i) {
        SetSourcePitch(*pair[i], pitches[i]);
        pair[i]->SetGain(gains[i]);
        PlaceSource(*pair[i], engine);
    }
    for (SoundSource* sound : pair)
        StartIfNotPlaying(*sound);

    // These four sources have no hold time. They keep running while the set is mixed, at gain 0
    // when there is nothing to hear, and only the exhaust is placed at its own point.
    set.ExhaustSource.SetGain(plan.ExhaustGain);
    PlaceSource(set.ExhaustSource, exhaust);
    StartIfNotPlaying(set.ExhaustSource);
    set.TurboSource0.SetGain(plan.Turbo0Gain);
    PlaceSource(set.TurboSource0, engine);
    StartIfNotPlaying(set.TurboSource0);
    set.TurboSource1.SetGain(plan.Turbo1Gain);
    SetSourcePitch(set.TurboSource1, plan.Turbo1Pitch);
    PlaceSource(set.TurboSource1, engine);
    StartIfNotPlaying(set.TurboSource1);
    set.BlowOffSource.SetGain(plan.BlowOffGain);
    PlaceSource(set.BlowOffSource, engine);
    StartIfNotPlaying(set.BlowOffSource);
}

}  // namespace

// From 1000 rpm the results are 1000, 1070, 1145 (q is 1144.9) and 1225. The limits on both
// arguments keep the last q near 2.2 million, which fits an int.
bool ComputeEngineRecordingRpms(int baseRpm, int count, int rpms[kMaxEngineRecordings])
{
    if (count < 1 || count > kMaxEngineRecordings || baseRpm < 1 || baseRpm > kMaxEngineBaseRpm)
        return false;
    float q = static_cast<float>(baseRpm);
    int r = baseRpm;
    for (int k = 0; k < count; ++k) {
        rpms[k] = r;
        q = q * kRecordingRpmStep;
        r = static_cast<int>(q + 0.5f);
    }
    return true;
}

float Clamp(float x, float low, float high)
{
    return ClampFloat(x, low, high);
}

// The clamped fraction is how far r has moved from k towards the neighbour's key. Both recordings
// of a pair see complementary fractions, so their squared weights add up to 1. Between 1000 and
// 1070, an rpm of 1035 gives 0.5 on each side and a weight of about 0.707 each. The ratio m must
// not be 1, or the division is by zero.
float ComputeEngineCrossfadeGain(float k, float r, float m)
{
    if (r >= k)
        return std::sqrt(1.0f - Clamp((r - k) / (k * m - k), 0.0f, 1.0f));
    return std::sqrt(1.0f - Clamp((k - r) / (k - k * m), 0.0f, 1.0f));
}

int FindEngineSegment(const EngineSoundSet& set, float rpm, float* clampedRpm)
{
    if (!HoldsRecordings(set))
        return -1;
    const int n = set.SampleCount;
    // Slot n holds the first limiter key; cutting off its 0.01 leaves the rpm of the last
    // recording, 1145 from 1145.01.
    const int top = static_cast<int>(set.RpmKeys[n]);
    if (top <= set.BaseRpm)
        return -1;
    const float r = Clamp(rpm, static_cast<float>(set.BaseRpm), static_cast<float>(top));
    for (int k = 0; k < n; ++k) {
        // With keys 1000, 1070, 1144 and 1145.01, an rpm of 1100 gives segment 1 and anything from
        // 1144 up gives segment 2, whose upper key is the limiter.
        if (set.RpmKeys[k] <= r && r < set.RpmKeys[k + 1]) {
            *clampedRpm = r;
            return k;
        }
    }
    return -1;
}

// Needs a slot pair and rpm from a successful FindEngineSegment, which has ruled out a top equal
// to BaseRpm and so a division by zero in the loudness.
EngineMixPlan PlanEngineMix(const EngineSoundSet& set, int lowerSlot, int upperSlot, float clampedRpm,
                            const EngineMixInput& input, bool reduced)
{
    EngineMixPlan plan;
    plan.LowerSlot = lowerSlot;
    plan.UpperSlot = upperSlot;
    const float r = clampedRpm;
    const int top = static_cast<int>(set.RpmKeys[set.SampleCount]);
    // Rises in a straight line from 0.5 at the base rpm to 1 at the top.
    const float loudness = (r - set.BaseRpm) / static_cast<float>(top - set.BaseRpm) * 0.5f + 0.5f;
    const float upRatio = set.RpmKeys[upperSlot] / set.RpmKeys[lowerSlot];
    const float downRatio = 1.0f / upRatio;
    // Load must lie in 0..1 for both roots to exist. Their squares add up to 1, so the blend keeps
    // its power at any load.
    const float offLoad = std::sqrt(1.0f - input.Load);
    const float onLoad = std::sqrt(input.Load);

    const float lowerKey = set.RpmKeys[lowerSlot];
    // Playback speed relative to the recording: at 1035 rpm the one made at 1000 plays at 1.035
    // and the one made at 1070 at about 0.967, so both sound the same rpm.
    plan.LowerPitch = (r - lowerKey) / lowerKey + 1.0f;
    const float lowerGain = ComputeEngineCrossfadeGain(lowerKey, r, upRatio) * loudness;
    plan.LowerOffLoadGain = input.Volume * lowerGain * offLoad;
    plan.LowerOnLoadGain = input.Volume * lowerGain * onLoad;

    const float upperKey = set.RpmKeys[upperSlot];
    plan.UpperPitch = (r - upperKey) / upperKey + 1.0f;
    const float upperGain = ComputeEngineCrossfadeGain(upperKey, r, downRatio) * loudness;
    plan.UpperOffLoadGain = input.Volume * upperGain * offLoad;
    plan.UpperOnLoadGain = input.Volume * upperGain * onLoad;

    plan.ExhaustGain = input.Volume * input.ExhaustLevel;
    // At load 0.75 the reduced share is 0.5 and the full one 0.75; at load 0.25 they are 0 and
    // 0.5, so the full set keeps at least half its whine.
    const float whineShare = reduced ? Clamp(2.0f * input.Load - 1.0f, 0.0f, 1.0f) : Clamp(input.Load, 0.5f, 1.0f);
    plan.Turbo0Gain = input.Volume * input.Boost * whineShare;
    plan.Turbo1Gain = input.Volume * input.Boost;
    // Runs from 0.65 without boost to 1.35 at full boost.
    plan.Turbo1Pitch = 0.7f * input.Boost + 0.65f;
    // Squaring makes the valve fade faster than its level: 0.5 gives a quarter of the gain.
    plan.BlowOffGain = input.Volume * input.Boost * input.BlowOffLevel * input.BlowOffLevel;
    return plan;
}

void EngineSoundSet::LoadEngineSound(int engineSoundNumber, int exhaustNumber, int turboNumber, int sampleCount,
                                     int baseRpm)
{
    int rpms[kMaxEngineRecordings];
    if (!BeginEngineLoad(*this, engineSoundNumber, exhaustNumber, turboNumber, sampleCount, baseRpm, rpms))
        return;
    LoadFixedSources(*this);
    const int n = sampleCount;
    for (int k = 0; k < n; ++k) {
        // The top recording's key sits 1 rpm below its file name, so the top segment is
        // the one that fades into the limiter.
        RpmKeys[k] = static_cast<float>(k == n - 1 ? rpms[k] - 1 : rpms[k]);
        LoadRecording(OffLoadBank[k], engineSoundNumber, rpms[k], "");
        LoadRecording(OnLoadBank[k], engineSoundNumber, rpms[k], "_P");
    }
    for (int variant = 0; variant < kLimiterRecordings; ++variant) {
        // All four limiters share one key, so whichever the mixer picks, pitch and crossfade come
        // out the same.
        RpmKeys[n + variant] = static_cast<float>(rpms[n - 1]) + kLimiterKeyOffset;
        LoadLimiterRecording(*this, n + variant, variant);
    }
}

void EngineSoundSet::LoadEngineSoundReduced(int engineSoundNumber, int exhaustNumber, int turboNumber,
                                            int sampleCount, int baseRpm)
{
    int rpms[kMaxEngineRecordings];
    if (!BeginEngineLoad(*this, engineSoundNumber, exhaustNumber, turboNumber, sampleCount, baseRpm, rpms))
        return;
    // Replaces the full count stored by BeginEngineLoad, since mixing, stopping and releasing take
    // SampleCount as the number of filled slots.
    SampleCount = kReducedRecordings;
    LoadFixedSources(*this);
    // With ten recordings these are numbers 0, 5 and 9. The full sampleCount is needed here, not
    // the reduced count.
    const int chosen[kReducedRecordings] = {rpms[0], rpms[sampleCount / 2], rpms[sampleCount - 1]};
    for (int slot = 0; slot < kReducedRecordings; ++slot) {
        const bool top = slot == kReducedRecordings - 1;
        RpmKeys[slot] = static_cast<float>(top ? chosen[slot] - 1 : chosen[slot]);
        LoadRecording(OffLoadBank[slot], engineSoundNumber, chosen[slot], "");
        LoadRecording(OnLoadBank[slot], engineSoundNumber, chosen[slot], "_P");
    }
    RpmKeys[kReducedRecordings] = static_cast<float>(chosen[kReducedRecordings - 1]) + kLimiterKeyOffset;
    LoadLimiterRecording(*this, kReducedRecordings, kReducedLimiterRecording);
}

void EngineSoundSet::UpdateEngineSound(int, float rpm, float load, float boost, float exhaustLevel,
                                       float blowOffLevel, float frameTime, float volume, float engineX,
                                       float engineY, float engineZ, float engineVx, float engineVy, float engineVz,
                                       float exhaustX, float exhaustY, float exhaustZ, float exhaustVx,
                                       float exhaustVy, float exhaustVz)
{
    // The values follow the field order of EngineMixInput. All are floats, so a swapped pair would
    // still compile.
    const EngineMixInput input{rpm, load, boost, exhaustLevel, blowOffLevel, volume};
    MixEngineSet(*this, false, input, frameTime, {engineX, engineY, engineZ, engineVx, engineVy, engineVz},
                 {exhaustX, exhaustY, exhaustZ, exhaustVx, exhaustVy, exhaustVz});
}

void EngineSoundSet::UpdateEngineSoundReduced(int, float rpm, float load, float boost, float exhaustLevel,
                                              float blowOffLevel, float frameTime, float volume, float engineX,
                                              float engineY, float engineZ, float engineVx, float engineVy,
                                              float engineVz, float exhaustX, float exhaustY, float exhaustZ,
                                              float exhaustVx, float exhaustVy, float exhaustVz)
{
    const EngineMixInput input{rpm, load, boost, exhaustLevel, blowOffLevel, volume};
    MixEngineSet(*this, true, input, frameTime, {engineX, engineY, engineZ, engineVx, engineVy, engineVz},
                 {exhaustX, exhaustY, exhaustZ, exhaustVx, exhaustVy, exhaustVz});
}

void EngineSoundSet::StopEngineSound()
{
    if (HoldsRecordings(*this))
        ForEachSource(*this, kLimiterRecordings, [](SoundSource& sound) { sound.Stop(); });
}

void EngineSoundSet::StopEngineSoundReduced()
{
    if (HoldsRecordings(*this))
        ForEachSource(*this, 1, [](SoundSource& sound) { sound.Stop(); });
}

void EngineSoundSet::ReleaseEngineSound()
{
    ReleaseSet(*this, kLimiterRecordings);
}

void EngineSoundSet::ReleaseEngineSoundReduced()
{
    ReleaseSet(*this, 1);
}
