/*
 * Loads real recordings into full and reduced engine sets, mixes them at chosen speeds and reads
 * back what the OpenAL sources do. Loading fills the keys and banks but leaves the set without a
 * current pair; each mix picks the pair, starts its sources in both banks and sets their gains and
 * pitch. Slots that drop out of the pair run on silently until their hold time is spent. The last
 * segment mixed by the full mixer is a global, not part of the set, so it carries over between
 * sets unless reset.
 */
#include <AL/al.h>
#include <memory>
#include <set>

#include "audio/engine_sound.h"
#include "foundation/game_random.h"
#include "tests/audio/al_readback.h"
#include "tests/support/al_test.h"
#include <gtest/gtest.h>

namespace {

class EngineSoundAl : public AlTest {
protected:
    void TearDown() override
    {
        Set->ReleaseEngineSound();
        // A 28 left here would make the next test's first mix at the top look like staying in the
        // segment, and no limiter variant would be drawn.
        EngineMixLastSegment = 0;
        EngineMixVariant = 0;
    }

    // At full throttle, no turbo, volume 1, frame time 1 (hundredths), standing at the listener.
    void Mix(float rpm, float frameTime = 1.0f)
    {
        Set->UpdateEngineSound(0, rpm, 1.0f, 0.0f, 0.0f, 0.0f, frameTime, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    std::unique_ptr<EngineSoundSet> Set = std::make_unique<EngineSoundSet>();
};



ALint BufferSize(const SoundSource& sound)
{
    return BufferInt(sound, AL_SIZE);
}

bool Loaded(const SoundSource& sound)
{
    // A released slot has no source, so the first test fails and its buffer is not queried.
    return alIsSource(sound.Source) && BufferSize(sound) > 0;
}

}  // namespace

TEST_F(EngineSoundAl, FullSetLoadsEveryRecordingOfItsEngine)
{
    Set->LoadEngineSound(0, 3, 1, 29, 977);
    EXPECT_EQ(Set->EngineSoundNumber, 0);
    EXPECT_EQ(Set->ExhaustNumber, 3);
    EXPECT_EQ(Set->TurboNumber, 1);
    EXPECT_EQ(Set->SampleCount, 29);
    EXPECT_EQ(Set->BaseRpm, 977);
    // No pair is chosen until the first mix.
    EXPECT_EQ(Set->LowerSlot, -1);
    EXPECT_EQ(Set->RpmKeys[0], 977.0f);
    EXPECT_EQ(Set->RpmKeys[23], 4632.0f);
    // The file is named 6496; its key is set 1 rpm lower to open a short segment up to the
    // limiter.
    EXPECT_EQ(Set->RpmKeys[28], 6495.0f);
    for (int slot = 29; slot < 33; ++slot)
        EXPECT_EQ(Set->RpmKeys[slot], 6496.0f + 0.01f);
    EXPECT_EQ(Set->RpmKeys[33], 0.0f);
    // 29 recordings and 4 limiter variants make 33 filled slots in each bank.
    for (int slot = 0; slot < 33; ++slot) {
        EXPECT_TRUE(Loaded(Set->OffLoadBank[slot])) << slot;
        EXPECT_TRUE(Loaded(Set->OnLoadBank[slot])) << slot;
    }
    EXPECT_FALSE(alIsSource(Set->OffLoadBank[33].Source));
    for (const SoundSource* fixed : {&Set->ExhaustSource, &Set->BlowOffSource, &Set->TurboSource0, &Set->TurboSource1})
        EXPECT_TRUE(Loaded(*fixed));
}

TEST_F(EngineSoundAl, ReducedSetTakesBaseMiddleTopAndOneLimiter)
{
    Set->LoadEngineSoundReduced(0, 0, 0, 29, 977);
    EXPECT_EQ(Set->SampleCount, 3);
    EXPECT_EQ(Set->RpmKeys[0], 977.0f);
    // The middle recording is number 29 / 2 = 14 of the full list.
    EXPECT_EQ(Set->RpmKeys[1], 2519.0f);
    EXPECT_EQ(Set->RpmKeys[2], 6495.0f);
    EXPECT_EQ(Set->RpmKeys[3], 6496.0f + 0.01f);
    EXPECT_EQ(Set->RpmKeys[4], 0.0f);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(Loaded(Set->OnLoadBank[slot])) << slot;
    EXPECT_FALSE(alIsSource(Set->OnLoadBank[4].Source));

    // Slot 3 holds limit2: the same file loaded on its own gives the same samples' size.
    SoundSource limiter;
    limiter.Load("base/sound/0/limit2.sbs", 1);
    EXPECT_EQ(BufferSize(Set->OffLoadBank[3]), BufferSize(limiter));
    limiter.Unload();
    Set->ReleaseEngineSoundReduced();
    EXPECT_FALSE(alIsSource(Set->OffLoadBank[3].Source));
}

TEST_F(EngineSoundAl, MixerSetsTheCrossfadeOnTheSources)
{
    Set->LoadEngineSound(0, 0, 0, 29, 977);
    Mix(6496.0f);
    EXPECT_EQ(Set->LowerSlot, 28);
    // The limiter variant is drawn at random, so any of the four slots is right here.
    EXPECT_GE(Set->UpperSlot, 29);
    EXPECT_LE(Set->UpperSlot, 32);
    EXPECT_NEAR(Gain(Set->OnLoadBank[28]), 0.0984f, 1e-3f);
    EXPECT_NEAR(Gain(Set->OnLoadBank[Set->UpperSlot]), 0.9950f, 5e-4f);
    EXPECT_EQ(Gain(Set->OffLoadBank[28]), 0.0f);
    EXPECT_EQ(State(Set->OnLoadBank[28]), AL_PLAYING);
    // At full load the off-load source has gain 0 but still plays, ready for the load to change
    // without a start.
    EXPECT_EQ(State(Set->OffLoadBank[Set->UpperSlot]), AL_PLAYING);

    Set->UpdateEngineSound(0, 3000.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.8f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Set->LowerSlot, 16);
    EXPECT_NEAR(Gain(Set->OffLoadBank[16]), Gain(Set->OnLoadBank[16]), 1e-6f);
    ALfloat pitch = 0.0f;
    alGetSourcef(Set->OnLoadBank[16].Source, AL_PITCH, &pitch);
    // 3000 / 2884 = 1.04, the recording played slightly fast.
    EXPECT_NEAR(pitch, 3000.0f / Set->RpmKeys[16], 1e-5f);
    // These four run whenever the engine is mixed, even with boost, exhaust and blow-off all at 0.
    for (const SoundSource* fixed : {&Set->ExhaustSource, &Set->BlowOffSource, &Set->TurboSource0, &Set->TurboSource1})
        EXPECT_EQ(State(*fixed), AL_PLAYING);
}

TEST_F(EngineSoundAl, SlotsThatLeaveTheMixRunOnSilentlyForAMoment)
{
    Set->LoadEngineSound(0, 0, 0, 29, 977);
    Mix(3000.0f);   // slots 16 and 17
    // Being in the mix refills a slot's hold time to 0.05 s.
    EXPECT_FLOAT_EQ(Set->HoldTimes[16], 0.05f);
    EXPECT_FLOAT_EQ(Set->HoldTimes[17], 0.05f);
    Mix(1500.0f, 2.0f);   // slots 6 and 7; 16 and 17 fall silent but keep playing
    // Frame time is in hundredths, so 2.0 takes 0.02 s off: 0.05 becomes 0.03, then 0.01, then
    // -0.01.
    EXPECT_NEAR(Set->HoldTimes[16], 0.03f, 1e-6f);
    EXPECT_EQ(Gain(Set->OnLoadBank[16]), 0.0f);
    EXPECT_EQ(State(Set->OnLoadBank[16]), AL_PLAYING);
    Mix(1500.0f, 2.0f);
    Mix(1500.0f, 2.0f);   // hold time spent
    EXPECT_LE(Set->HoldTimes[16], 0.0f);
    // The hold time is tested before it is reduced, so the mix that takes it below 0 leaves the
    // source running and the following one stops it.
    EXPECT_EQ(State(Set->OnLoadBank[16]), AL_PLAYING);
    Mix(1500.0f, 2.0f);   // now stopped and rewound
    // AL_INITIAL rather than AL_STOPPED shows that the source was rewound, so its next start is
    // from the first sample.
    EXPECT_EQ(State(Set->OnLoadBank[16]), AL_INITIAL);
    EXPECT_EQ(State(Set->OffLoadBank[17]), AL_INITIAL);

    // Coming back within the hold time resumes the same playback without a restart.
    Mix(3000.0f);
    // One hundredth leaves slot 16 with 0.04 s, well within its hold time.
    Mix(1500.0f, 1.0f);
    ALint before = 0, after = 0;
    alGetSourcei(Set->OnLoadBank[16].Source, AL_SAMPLE_OFFSET, &before);
    Mix(3000.0f);
    alGetSourcei(Set->OnLoadBank[16].Source, AL_SAMPLE_OFFSET, &after);
    EXPECT_EQ(State(Set->OnLoadBank[16]), AL_PLAYING);
    // A restart would have put the offset back to 0.
    EXPECT_GE(after, before);
}

TEST_F(EngineSoundAl, EveryEntryIntoTheTopSegmentDrawsALimiterVariant)
{
    Set->LoadEngineSound(0, 0, 0, 29, 977);
    SeedGameRandom(1234);
    int expected[3];
    for (int& variant : expected)
        variant = GameRand() % 4;
    // The fourth number of the sequence; meeting it again at the end proves that the mixer drew
    // exactly three.
    const int afterThree = GameRand();

    SeedGameRandom(1234);
    std::set<int> upperSlots;
    for (int entry = 0; entry < 3; ++entry) {
        // Leaves the top segment, so that the next mix counts as a new entry.
        Mix(3000.0f);
        Mix(6496.0f);
        EXPECT_EQ(Set->LimiterVariant, expected[entry]) << entry;
        EXPECT_EQ(Set->UpperSlot, 29 + expected[entry]);
        EXPECT_EQ(EngineMixLastSegment, 28);
        Mix(6496.0f);   // staying in the segment keeps the variant and draws nothing
        // 6495.5 still lies between key 28 at 6495 and the limiter at 6496.01.
        Mix(6495.5f);
        EXPECT_EQ(Set->LimiterVariant, expected[entry]);
    }
    EXPECT_EQ(GameRand(), afterThree);
}

TEST_F(EngineSoundAl, ReducedMixerAlwaysUsesItsOneLimiter)
{
    Set->LoadEngineSoundReduced(0, 0, 0, 29, 977);
    // A marker the reduced mixer must not overwrite; it keeps its own last segment inside the set.
    EngineMixLastSegment = 5;
    for (float rpm : {6496.0f, 2000.0f, 6496.0f}) {
        Set->UpdateEngineSoundReduced(1, rpm, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (rpm > 6000.0f) {
            EXPECT_EQ(Set->LowerSlot, 2);
            EXPECT_EQ(Set->UpperSlot, 3);
        } else {
            // 2000 rpm lies between the base key 977 and the middle key 2519.
            EXPECT_EQ(Set->LowerSlot, 0);
            EXPECT_EQ(Set->UpperSlot, 1);
        }
        EXPECT_EQ(Set->ReducedLastSegment, Set->LowerSlot);
    }
    EXPECT_EQ(EngineMixLastSegment, 5);   // the full mixer's word is the player's car's alone
}

TEST_F(EngineSoundAl, StoppingHaltsEverySourceWithoutRewinding)
{
    Set->LoadEngineSound(0, 0, 0, 29, 977);
    Mix(6496.0f);
    const int upper = Set->UpperSlot;
    Set->StopEngineSound();
    // AL_STOPPED, where a rewind would have given AL_INITIAL.
    EXPECT_EQ(State(Set->OnLoadBank[28]), AL_STOPPED);
    EXPECT_EQ(State(Set->OnLoadBank[upper]), AL_STOPPED);
    EXPECT_EQ(State(Set->ExhaustSource), AL_STOPPED);
    EXPECT_EQ(State(Set->TurboSource1), AL_STOPPED);
    Mix(6496.0f);   // the next mix starts what it needs again
    EXPECT_EQ(State(Set->OnLoadBank[28]), AL_PLAYING);
}

TEST_F(EngineSoundAl, ReleasingTwiceUnloadsNothingTheSecondTime)
{
    Set->LoadEngineSound(0, 0, 0, 29, 977);
    Mix(3000.0f);
    // Copied first, because the release clears the field and the old name is needed to ask OpenAL
    // about it.
    const ALuint exhaust = Set->ExhaustSource.Source;
    Set->ReleaseEngineSound();
    EXPECT_FALSE(alIsSource(exhaust));
    EXPECT_EQ(Set->EngineSoundNumber, -1);
    EXPECT_EQ(Set->SampleCount, -1);
    EXPECT_EQ(Set->BaseRpm, -1);
    EXPECT_EQ(Set->LowerSlot, -1);
    EXPECT_EQ(Set->UpperSlot, -1);
    EXPECT_EQ(Set->ExhaustNumber, 0);
    for (int slot = 0; slot < kEngineKeySlots; ++slot) {
        EXPECT_EQ(Set->RpmKeys[slot], 0.0f);
        EXPECT_EQ(Set->HoldTimes[slot], 0.0f);
    }
    for (int slot = 0; slot < kEngineSoundSlots; ++slot)
        EXPECT_EQ(Set->OnLoadBank[slot].Source, 0u);

    // A sound loaded elsewhere may reuse the freed names; a second release must not touch it.
    SoundSource other;
    other.Load("base/sound/menu1.sbs", 0);
    Set->ReleaseEngineSound();
    Set->StopEngineSound();
    // With SampleCount at -1, releasing, stopping and mixing must all return without touching a
    // source.
    Mix(3000.0f);
    EXPECT_TRUE(alIsSource(other.Source));
    other.Unload();
}

TEST_F(EngineSoundAl, CountsTheBanksCannotHoldLeaveTheSetSilent)
{
    struct Case {
        int Count, BaseRpm;
    };
    for (const Case& c : {Case{0, 977}, Case{1, 977}, Case{47, 977}, Case{-3, 977}, Case{29, 0}, Case{29, 2000000}}) {
        testing::internal::CaptureStderr();
        Set->LoadEngineSound(0, 0, 0, c.Count, c.BaseRpm);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("stays silent"), std::string::npos);
        // A refused load leaves 0 here, while a released set holds -1; the mixer skips both.
        EXPECT_EQ(Set->SampleCount, 0);
        EXPECT_EQ(Set->ExhaustSource.Source, 0u);
        Mix(3000.0f);
        EXPECT_EQ(Set->LowerSlot, -1);
        // Released in each round so that every case loads into a cleared set.
        Set->ReleaseEngineSound();
    }
}
