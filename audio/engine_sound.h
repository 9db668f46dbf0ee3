// The engine sound of one car: looping recordings of the engine at fixed rpm, each made off
// load and under load, four rev-limiter recordings, an exhaust, a blow-off valve and two
// turbo sounds. Each world step the mixer takes the two recordings around the car's rpm,
// pitches both to it, crossfades them with equal power and blends off load and on load by
// the engine load. The player's car has the full set; the other cars a reduced one of three
// recordings and one limiter recording.
//
// Files, by the set's numbers: base/sound/<engine>/<rpm>.sbs (off load), <rpm>_P.sbs (on
// load), limit0.sbs .. limit3.sbs; base/sound/exhaust/b<exhaust>.sbs;
// base/sound/turbo/<turbo>/blowoff.sbs, turbo0.sbs, turbo1.sbs. All loop.
#pragma once
#include <cstdint>

#include "audio/sound_source.h"

constexpr int kEngineSoundSlots = 50;      // per bank
constexpr int kEngineKeySlots = 60;
constexpr int kLimiterRecordings = 4;
constexpr int kMaxEngineRecordings = kEngineSoundSlots - kLimiterRecordings;   // 46
constexpr int kReducedRecordings = 3;
constexpr int kReducedLimiterRecording = 2;
constexpr int kMaxEngineBaseRpm = 100000;
constexpr float kEngineHoldSeconds = 0.05f;

// The rpm of each recording of an engine: q and r start at the base rpm; each next
// recording is q = q × 1.07 in single precision, carried from step to step, and r = q
// rounded. The loader and the content builder both name the files from this, so the two
// can never disagree (a closed formula base × 1.07^k drifts: it gives 4631 where the
// recording is 4632). False, with nothing written, for a count outside 1..46 or a base
// rpm outside 1..100000.
bool ComputeEngineRecordingRpms(int baseRpm, int count, int rpms[kMaxEngineRecordings]);

float Clamp(float x, float low, float high);

// Equal-power crossfade weight of the recording made at rpm k when the engine runs at r,
// m being the key ratio to the neighbouring recording (above 1 towards the upper one).
float ComputeEngineCrossfadeGain(float k, float r, float m);

// What one mixing step sets on the sources, worked out from the set's keys and the car.
struct EngineMixPlan {
    int LowerSlot = -1;
    int UpperSlot = -1;
    float LowerPitch = 1.0f, UpperPitch = 1.0f;
    float LowerOffLoadGain = 0.0f, LowerOnLoadGain = 0.0f;
    float UpperOffLoadGain = 0.0f, UpperOnLoadGain = 0.0f;
    float ExhaustGain = 0.0f;
    float Turbo0Gain = 0.0f;
    float Turbo1Gain = 0.0f, Turbo1Pitch = 1.0f;
    float BlowOffGain = 0.0f;
};

struct EngineMixInput {
    float Rpm = 0.0f;
    float Load = 0.0f;           // 0 full engine braking .. 1 full throttle
    float Boost = 0.0f;          // turbo spool 0..1
    float ExhaustLevel = 0.0f;   // the larger of the rev-limiter and blow-off levels
    float BlowOffLevel = 0.0f;
    float Volume = 0.0f;
};

struct EngineSoundSet {
    int32_t EngineSoundNumber = -1;   // recording folder 0..19, -1 when empty
    int32_t ExhaustNumber = 0;        // 0..19
    int32_t TurboNumber = 0;          // 0..2
    int32_t SampleCount = 0;          // rpm recordings n; 0 before the first load, -1 after a release
    int32_t BaseRpm = 0;
    int32_t LowerSlot = 0;            // the two slots being mixed
    int32_t UpperSlot = 0;
    float HoldTimes[kEngineKeySlots] = {};   // seconds a slot that left the mix runs on silently
    float RpmKeys[kEngineKeySlots] = {};     // the rpm each slot's recording was made at
    int32_t ReducedLimiterVariant = 0;
    int32_t ReducedLastSegment = 0;
    int32_t LimiterVariant = 0;              // the limiter recording the full mixer chose, 0..3
    SoundSource OffLoadBank[kEngineSoundSlots];   // slot k: recording k; slots n..n+3 the limiters
    SoundSource OnLoadBank[kEngineSoundSlots];
    SoundSource ExhaustSource;
    SoundSource BlowOffSource;
    SoundSource TurboSource0;
    SoundSource TurboSource1;

    void LoadEngineSound(int engineSoundNumber, int exhaustNumber, int turboNumber, int sampleCount, int baseRpm);
    // The reduced set's three recordings are the base, middle and top ones of the full count.
    void LoadEngineSoundReduced(int engineSoundNumber, int exhaustNumber, int turboNumber, int sampleCount,
                                int baseRpm);

    // Called each world step while the engine volume is above 0. Rpm is 1.05 × the
    // tachometer, load 0.5 × engine load + 0.5, frame time in hundredths of a second.
    void UpdateEngineSound(int carIndex, float rpm, float load, float boost, float exhaustLevel, float blowOffLevel,
                           float frameTime, float volume, float engineX, float engineY, float engineZ,
                           float engineVx, float engineVy, float engineVz, float exhaustX, float exhaustY,
                           float exhaustZ, float exhaustVx, float exhaustVy, float exhaustVz);
    void UpdateEngineSoundReduced(int carIndex, float rpm, float load, float boost, float exhaustLevel,
                                  float blowOffLevel, float frameTime, float volume, float engineX, float engineY,
                                  float engineZ, float engineVx, float engineVy, float engineVz, float exhaustX,
                                  float exhaustY, float exhaustZ, float exhaustVx, float exhaustVy, float exhaustVz);

    void StopEngineSound();          // stops without rewinding; the next mix starts what it needs
    void StopEngineSoundReduced();
    void ReleaseEngineSound();       // unloads everything and marks the set empty
    void ReleaseEngineSoundReduced();
};

// The full mixer's limiter bookkeeping; only the player's car uses the full mixer.
extern int32_t EngineMixLastSegment;
extern int32_t EngineMixVariant;

// The segment whose keys enclose the rpm once clamped to [BaseRpm, top recording rpm]:
// the lower slot, or -1 when the set holds no recordings or no segment encloses it.
int FindEngineSegment(const EngineSoundSet& set, float rpm, float* clampedRpm);

// The pitches and gains of one mixing step for the pair (lower, upper) at the clamped rpm.
// The reduced mixer fades its turbo whine in only above half load.
EngineMixPlan PlanEngineMix(const EngineSoundSet& set, int lowerSlot, int upperSlot, float clampedRpm,
                            const EngineMixInput& input, bool reduced);
