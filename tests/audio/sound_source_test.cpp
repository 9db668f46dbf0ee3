/*
 * Tests sound loading from the bytes of a WAVE file up to the state OpenAL holds. The helpers
 * write small files into a temporary folder; the file tests then check the written layout and
 * which damaged layouts are refused, while the source tests load files into a SoundSource and read
 * gain, buffer and looping back from OpenAL. A SoundSource is loaded, used and unloaded in that
 * order, and the tests also cover calls made before a load, after a failed one and after an
 * unload. Files are found by name in one shared folder, so a test that reuses a name overwrites
 * the earlier file.
 */
#include <AL/al.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_source.h"
#include "platform/files.h"
#include "tests/audio/al_readback.h"
#include "tests/support/al_test.h"

// Takes its set-up from AlTest; the SoundFileTest cases run without it.
class SoundSourceAl : public AlTest {};
#include <gtest/gtest.h>

namespace {

// Creating the folder again is harmless, as create_directories accepts one that exists. Nothing
// here removes the files afterwards.
std::string TempSoundPath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestravin_sound_test";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(PlatformReadFile(path, &bytes, 1 << 20));
    return bytes;
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test goes on with
// whatever file is there.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    ASSERT_TRUE(PlatformWriteFileAtomically(path, bytes.data(), bytes.size()));
}

struct BufferInfo {
    ALint Size = -1, Bits = -1, Channels = -1, Frequency = -1;
};

// The values are listed in the order of the struct's fields; reordering either one alone would mix
// them up.
BufferInfo InfoOf(const SoundSource& sound)
{
    return {BufferInt(sound, AL_SIZE), BufferInt(sound, AL_BITS), BufferInt(sound, AL_CHANNELS),
            BufferInt(sound, AL_FREQUENCY)};
}



// Writes a sawtooth that climbs from -10000 to 9600 in steps of 400 and starts again every 50
// samples. The file takes 44 bytes plus two a sample, so 10 samples make 64 bytes.
std::string WriteTone(const std::string& name, int samples)
{
    std::vector<int16_t> pcm(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        pcm[static_cast<size_t>(i)] = static_cast<int16_t>((i % 50) * 400 - 10000);
    const std::string path = TempSoundPath(name);
    EXPECT_TRUE(WriteMonoSoundFile(path, pcm.data(), pcm.size(), 22050));
    return path;
}

}  // namespace

TEST(SoundFileTest, WriterLaysOutAPcmWaveFile)
{
    const int16_t samples[3] = {1, -2, 32767};
    const std::string path = TempSoundPath("layout.sbs");
    ASSERT_TRUE(WriteMonoSoundFile(path, samples, 3, 22050));
    const std::vector<unsigned char> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 44u + 6u);
    SoundFileHeader header;
    // Copied rather than cast, because the bytes of a vector are not a SoundFileHeader object. The
    // copy relies on the struct having the file's layout with no padding.
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(std::string(header.RiffTag, 4), "RIFF");
    // The RIFF size leaves out its own tag and length: 50 - 8 = 42.
    EXPECT_EQ(header.RiffSize, 42u);
    EXPECT_EQ(std::string(header.WaveTag, 4), "WAVE");
    EXPECT_EQ(std::string(header.FormatTag, 4), "fmt ");
    EXPECT_EQ(header.FormatSize, 16u);
    EXPECT_EQ(header.Encoding, 1);
    EXPECT_EQ(header.Channels, 1);
    EXPECT_EQ(header.SampleRate, 22050u);
    // 22050 frames a second at 2 bytes each.
    EXPECT_EQ(header.ByteRate, 44100u);
    EXPECT_EQ(header.BlockAlign, 2);
    EXPECT_EQ(header.BitsPerSample, 16);
    EXPECT_EQ(std::string(header.DataTag, 4), "data");
    EXPECT_EQ(header.DataSize, 6u);
    EXPECT_EQ(bytes[44 + 4], 0xFF);   // 32767, little-endian
    EXPECT_EQ(bytes[44 + 5], 0x7F);
}

TEST(SoundFileTest, WriterRefusesLayoutsTheGameCannotRead)
{
    // Six bytes are whole frames in the first two calls (one frame of 3 x 16 bits, two of 24
    // bits), so the size cannot be the cause of those refusals. In the last call a frame is 4
    // bytes and 6 does not divide.
    const unsigned char bytes[6] = {};
    const std::string path = TempSoundPath("refused.sbs");
    EXPECT_FALSE(WriteSoundFile(path, bytes, 6, 3, 16, 22050));    // channels
    EXPECT_FALSE(WriteSoundFile(path, bytes, 6, 1, 24, 22050));    // bits
    EXPECT_FALSE(WriteSoundFile(path, bytes, 6, 1, 16, 0));        // rate
    EXPECT_FALSE(WriteSoundFile(path, bytes, 6, 2, 16, 22050));    // not whole frames
    // A refusal must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The sound library's reader sizes a buffer by each chunk's length before it reads the chunk, so
// only files whose chunks lie inside them may reach it.
TEST(SoundFileTest, OnlyFilesOfPlayableChunksInsideThemReachTheReader)
{
    // 64 bytes: the "fmt " chunk starts at 12, the "data" chunk at 36, its length is at 40 and its
    // 20 bytes of samples begin at 44.
    std::vector<unsigned char> tone = ReadBytes(WriteTone("layout_tone.sbs", 10));
    // Overwrites bytes in place and keeps the length, so offset plus the new bytes must stay
    // within the 64 of the tone.
    auto edited = [&](size_t offset, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> copy = tone;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(offset));
        return copy;
    };
    std::vector<unsigned char> withList = tone;   // a 4-byte "LIST" chunk between "fmt " and "data"
    const unsigned char list[12] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 1, 2, 3, 4};
    // 36 is where the "fmt " chunk ends: 12 + 8 + 16. The RIFF size is not raised to match, and
    // the file is still expected to be usable.
    withList.insert(withList.begin() + 36, list, list + sizeof list);
    std::vector<unsigned char> farChunk = withList;   // the same chunk claiming nearly 4 GB
    // The length at 40 becomes 0xFFFFFFF0. Added to the chunk's data offset of 44 in 32 bits it
    // would wrap to 28 and seem to lie inside the file, so the bounds check has to avoid that sum.
    farChunk[40] = 0xF0;
    farChunk[41] = farChunk[42] = farChunk[43] = 0xFF;
    // A one-byte chunk, then an empty "data" chunk right after it or, read with a pad byte, a
    // chunk claiming 2.9 GB.
    std::vector<unsigned char> oddChunk(tone.begin(), tone.begin() + 36);
    // Without padding the next chunk starts at the 'd' of "data", with length 0. With a pad byte
    // it starts one later, at "ata", and its length is read as 0xAC000000. The two readings
    // disagree, so the file is refused.
    const unsigned char odd[18] = {'J', 'U', 'N', 'K', 1, 0, 0, 0, 'd', 'd', 'a', 't', 'a', 0, 0, 0, 0, 0xAC};
    oddChunk.insert(oddChunk.end(), odd, odd + sizeof odd);
    oddChunk.resize(oddChunk.size() + 8);
    std::vector<unsigned char> cut = tone;
    // Leaves 16 of the 20 sample bytes that the header claims.
    cut.resize(60);
    // The edits hit single header fields: encoding at 20, channels at 22, rate at 24, bits at 34
    // and data length at 40. The rate bytes 22 56 F7 FF read as 0xFFF75622, which is negative as a
    // signed number, and 19 data bytes are nine and a half 16-bit frames.
    const struct {
        const char* Name;
        std::vector<unsigned char> Bytes;
        bool Usable;
    } cases[] = {
        {"written", tone, true},
        {"another chunk first", withList, true},
        {"a chunk past the end", farChunk, false},
        {"an odd chunk before the data", oddChunk, false},
        {"data cut short", cut, false},
        {"rate beyond a signed number", edited(24, {0x22, 0x56, 0xF7, 0xFF}), false},
        {"rate 0", edited(24, {0, 0, 0, 0}), false},
        {"24 bits", edited(34, {24, 0}), false},
        {"3 channels", edited(22, {3, 0}), false},
        {"not PCM", edited(20, {3, 0}), false},
        {"half a frame", edited(40, {19, 0, 0, 0}), false},
        {"data before the format", edited(12, {'d', 'a', 't', 'a'}), false},
        {"not a wave", edited(8, {'A', 'V', 'I', ' '}), false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        const std::string path = TempSoundPath("layout_case.sbs");
        WriteBytes(path, c.Bytes);
        EXPECT_EQ(SoundFileLayoutUsable(path.c_str()), c.Usable) << c.Name;
        SoundSource sound;
        ReadSoundFile(path.c_str(), &sound);
        // The reader has to agree with the layout check: a refused file leaves Data null.
        // FreeSoundSamples is then called in both cases, so it has to accept null too.
        EXPECT_EQ(sound.Data != nullptr, c.Usable) << c.Name;
        FreeSoundSamples(&sound);
    }
    for (int channels : {1, 2})
        for (int bits : {8, 16}) {
            const std::string path = TempSoundPath("layout_format.sbs");
            // Eight bytes are whole frames in each of the four formats, from eight frames of 8-bit
            // mono to two of 16-bit stereo.
            const unsigned char samples[8] = {};
            ASSERT_TRUE(WriteSoundFile(path, samples, sizeof samples, channels, bits, 44100));
            EXPECT_TRUE(SoundFileLayoutUsable(path.c_str())) << channels << " " << bits;
        }
}

TEST_F(SoundSourceAl, FreshSourceHasTheGameDefaults)
{
    for (uint8_t loop : {0, 1}) {
        SoundSource sound;
        EXPECT_TRUE(sound.Load(WriteTone("fresh.sbs", 2205).c_str(), loop));
        ASSERT_TRUE(alIsSource(sound.Source));
        EXPECT_EQ(sound.SourceCopy, sound.Source);
        // Load leaves no samples in Data once it is done; the sound is held by the OpenAL buffer,
        // whose size is checked below.
        EXPECT_EQ(sound.Data, nullptr);
        EXPECT_EQ(SourceFloat(sound, AL_PITCH), 1.0f);
        EXPECT_EQ(SourceFloat(sound, AL_GAIN), 1.0f);
        EXPECT_EQ(SourceFloat(sound, AL_REFERENCE_DISTANCE), 12.0f);
        EXPECT_EQ(SourceFloat(sound, AL_ROLLOFF_FACTOR), 1.0f);
        EXPECT_EQ(SourceInt(sound, AL_LOOPING), loop ? AL_TRUE : AL_FALSE);
        EXPECT_EQ(SourceInt(sound, AL_BUFFER), static_cast<ALint>(sound.Buffer));
        const BufferInfo info = InfoOf(sound);
        EXPECT_EQ(info.Size, 2205 * 2);
        EXPECT_EQ(info.Bits, 16);
        EXPECT_EQ(info.Channels, 1);
        EXPECT_EQ(info.Frequency, 22050);
        sound.Unload();
    }
}

TEST_F(SoundSourceAl, ReadsEightBitAndStereoFiles)
{
    struct Case {
        int Channels, Bits;
        ALenum Format;
    };
    const Case cases[] = {{1, 8, AL_FORMAT_MONO8}, {2, 8, AL_FORMAT_STEREO8}, {2, 16, AL_FORMAT_STEREO16}};
    for (const Case& c : cases) {
        // 400 frames, so 400 bytes for 8-bit mono and 1600 for 16-bit stereo. WAVE stores 8-bit
        // samples unsigned, which makes 0x80 silence there.
        std::vector<unsigned char> pcm(static_cast<size_t>(400 * c.Channels * c.Bits / 8), 0x80);
        const std::string path = TempSoundPath("format.sbs");
        ASSERT_TRUE(WriteSoundFile(path, pcm.data(), static_cast<uint32_t>(pcm.size()), c.Channels, c.Bits, 11025));
        SoundSource sound;
        sound.Load(path.c_str(), 0);
        EXPECT_EQ(sound.Format, c.Format);
        const BufferInfo info = InfoOf(sound);
        EXPECT_EQ(info.Size, static_cast<ALint>(pcm.size()));
        EXPECT_EQ(info.Bits, c.Bits);
        EXPECT_EQ(info.Channels, c.Channels);
        EXPECT_EQ(info.Frequency, 11025);
        sound.Unload();
    }
}

TEST_F(SoundSourceAl, UnreadableFilesGiveSilentSourcesThatTakeEveryCall)
{
    const std::string truncated = TempSoundPath("truncated.sbs");
    std::vector<unsigned char> head = ReadBytes(WriteTone("whole.sbs", 1000));
    head.resize(60);   // the data chunk claims 2000 bytes
    WriteBytes(truncated, head);
    const std::string garbage = TempSoundPath("garbage.sbs");
    WriteBytes(garbage, std::vector<unsigned char>(300, 0xA5));
    const std::string noFormat = TempSoundPath("noformat.sbs");
    std::vector<unsigned char> riff = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E',
                                       'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 2, 3, 4};
    WriteBytes(noFormat, riff);
    const std::string huge = TempSoundPath("huge.sbs");
    std::vector<unsigned char> claim = ReadBytes(WriteTone("claim.sbs", 10));
    // The data length becomes 0x7FFFFFFF, the largest positive signed 32-bit number, in a file
    // with 20 bytes of samples.
    claim[40] = claim[41] = claim[42] = 0xFF;
    claim[43] = 0x7F;
    WriteBytes(huge, claim);
    const std::string empty = TempSoundPath("empty.sbs");
    WriteBytes(empty, {});

    for (const std::string& path : {std::string("base/sound/no_such_sound.sbs"), truncated, garbage, noFormat, huge, empty}) {
        SoundSource sound;
        // The capture spans both failing loads, so a single newline in it shows that the second
        // one printed nothing.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sound.Load(path.c_str(), 1)) << path;
        EXPECT_FALSE(sound.Load(path.c_str(), 1)) << path;   // a file is reported once
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(path), std::string::npos) << path;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        // A failed load still creates a real source, with an empty buffer. That is why the gain
        // and the relative flag set below can be read back.
        ASSERT_TRUE(alIsSource(sound.Source)) << path;
        EXPECT_EQ(InfoOf(sound).Size, 0) << path;
        EXPECT_EQ(sound.Data, nullptr);
        sound.SetGain(0.5f);
        sound.SetPositionVelocity(1, 2, 3, 4, 5, 6);
        sound.Play();
        sound.Pause();
        sound.Rewind();
        sound.Stop();
        sound.SetRelative();
        EXPECT_EQ(SourceFloat(sound, AL_GAIN), 0.5f);
        EXPECT_EQ(SourceInt(sound, AL_SOURCE_RELATIVE), AL_TRUE);
        EXPECT_FALSE(sound.IsPlaying());
        sound.Unload();
    }
}

TEST_F(SoundSourceAl, MissingFileKeepsTheFormatOfTheFileBefore)
{
    SoundSource sound;
    sound.Load(WriteTone("before.sbs", 500).c_str(), 0);
    // Format and Size are kept by a failed load and go on describing the earlier file. After a
    // failure they say nothing about the buffer, which is empty.
    const int32_t format = sound.Format, size = sound.Size;
    testing::internal::CaptureStderr();
    sound.Load("base/sound/not_here.sbs", 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sound.Format, format);
    EXPECT_EQ(sound.Size, size);
    EXPECT_EQ(InfoOf(sound).Size, 0);   // nothing was uploaded for the missing file
    sound.Unload();
}

TEST_F(SoundSourceAl, NeverLoadedSoundsIgnoreEveryCall)
{
    SoundSource sound;
    sound.Play();
    sound.Pause();
    sound.Stop();
    sound.Rewind();
    sound.SetGain(0.3f);
    sound.SetPositionVelocity(1, 2, 3, 4, 5, 6);
    sound.SetRelative();
    EXPECT_FALSE(sound.IsPlaying());
    sound.Unload();
    EXPECT_EQ(sound.Source, 0u);
    // OpenAL keeps the first error until it is asked for, so this one check at the end covers the
    // calls above: none of them may pass the name 0 on as if it were a source.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceAl, LoadingAgainReplacesTheSoundAndUnloadingTwiceIsSafe)
{
    SoundSource sound;
    sound.Load(WriteTone("first.sbs", 300).c_str(), 0);
    // Loaded again without an Unload between. Size and looping must come from the second file: 700
    // samples are 1400 bytes.
    sound.Load(WriteTone("second.sbs", 700).c_str(), 1);
    EXPECT_TRUE(alIsSource(sound.Source));
    EXPECT_EQ(InfoOf(sound).Size, 1400);
    EXPECT_EQ(SourceInt(sound, AL_LOOPING), AL_TRUE);

    // Unload sets Source to 0, so the name is saved first to ask OpenAL whether that source is
    // really gone.
    const ALuint source = sound.Source;
    sound.Unload();
    EXPECT_FALSE(alIsSource(source));
    EXPECT_EQ(sound.Source, 0u);
    EXPECT_EQ(sound.SourceCopy, 0u);
    EXPECT_EQ(sound.Buffer, 0u);
    sound.Unload();
    EXPECT_EQ(sound.Source, 0u);
}

TEST_F(SoundSourceAl, PositionAndVelocityReachTheSource)
{
    SoundSource sound;
    sound.Load(WriteTone("moving.sbs", 300).c_str(), 1);
    // Position and velocity have opposite signs, so swapping the two groups of arguments would
    // show up in the values read back.
    sound.SetPositionVelocity(1, 2, 3, -4, -5, -6);
    ALfloat position[3] = {}, velocity[3] = {};
    alGetSourcefv(sound.Source, AL_POSITION, position);
    alGetSourcefv(sound.Source, AL_VELOCITY, velocity);
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_EQ(velocity[0], -4.0f);
    // 300 samples last about 14 ms. The sound was loaded as a loop, so it cannot run out before
    // IsPlaying is asked.
    sound.Play();
    EXPECT_TRUE(sound.IsPlaying());
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    sound.Unload();
}

TEST_F(SoundSourceAl, WaitForDeletionGivesUpOnANameThatStaysValid)
{
    SoundSource sound;
    sound.Load(WriteTone("stays.sbs", 100).c_str(), 0);
    // The source is still alive here, so the wait has to end at its limit and return false rather
    // than hang.
    EXPECT_FALSE(WaitForSourceDeleted(sound.Source, 5));
    const ALuint source = sound.Source;
    sound.Unload();
    EXPECT_TRUE(WaitForSourceDeleted(source, 5));
}

TEST_F(SoundSourceAl, ListenerHelpersSetTheListener)
{
    SetListenerPosition(5, 6, 7);
    SetListenerOrientation(0, 0, -1, 0, 1, 0);
    ALfloat position[3] = {}, orientation[6] = {};
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(position[1], 6.0f);
    EXPECT_EQ(orientation[2], -1.0f);
    EXPECT_EQ(orientation[4], 1.0f);
    // The listener belongs to the whole context, so the position is put back to the origin for
    // later tests. The orientation set above is already OpenAL's default and needs no reset.
    SetListenerPosition(0, 0, 0);
}
