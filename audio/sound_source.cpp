#include "audio/sound_source.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "content/binary_io.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

// A deleted source name normally turns invalid at once; this only bounds the wait.
constexpr int kUnloadPolls = 1000;

struct ChunkWalk {
    std::FILE* File;
    long FileSize;
};

bool ReadAt(const ChunkWalk& walk, long offset, uint8_t* bytes, size_t count)
{
    return std::fseek(walk.File, offset, SEEK_SET) == 0 && std::fread(bytes, 1, count, walk.File) == count;
}

// A "fmt " chunk the game plays: PCM, 1 or 2 channels, 8 or 16 bits, a positive rate (the library
// takes it as a signed number). Returns the bytes of one frame, 0 when it is none of those.
uint32_t PlayableFrameBytes(const ChunkWalk& walk, long body, uint32_t length)
{
    uint8_t format[16];
    if (length < sizeof format || !ReadAt(walk, body, format, sizeof format))
        return 0;
    ByteReader reader(format, sizeof format);
    const uint16_t encoding = reader.U16();
    const uint16_t channels = reader.U16();
    const uint32_t rate = reader.U32();
    reader.Skip(6);   // byte rate and block size follow from the rest
    const uint16_t bits = reader.U16();
    if (encoding != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
        rate > INT32_MAX)
        return 0;
    return channels * bits / 8u;
}

// Walks the chunks the toolkit's reader walks (it sizes a buffer by each chunk's length before
// reading it), so only a file whose chunks all lie inside it reaches the reader.
bool WalkSoundChunks(const ChunkWalk& walk)
{
    uint8_t head[12];
    if (!ReadAt(walk, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    uint32_t frameBytes = 0;
    for (long offset = 12; offset + 8 <= walk.FileSize;) {
        uint8_t chunk[8];
        if (!ReadAt(walk, offset, chunk, sizeof chunk))
            return false;
        const uint32_t length = ByteReader(chunk + 4, 4).U32();
        const long body = offset + 8;
        if (length > static_cast<unsigned long>(walk.FileSize - body))
            return false;
        // Readers disagree on the pad byte after an odd chunk, so where the next chunk starts
        // would depend on the reader: such a file is refused.
        if (length % 2 != 0 && std::memcmp(chunk, "data", 4) != 0)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && (frameBytes = PlayableFrameBytes(walk, body, length)) == 0)
            return false;
        if (std::memcmp(chunk, "data", 4) == 0)
            return frameBytes != 0 && length % frameBytes == 0;
        offset = body + static_cast<long>(length);
    }
    return false;
}

}  // namespace

bool SoundFileLayoutUsable(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    ChunkWalk walk{file, -1};
    if (std::fseek(file, 0, SEEK_END) == 0)
        walk.FileSize = std::ftell(file);
    const bool usable = walk.FileSize >= 0 && WalkSoundChunks(walk);
    std::fclose(file);
    return usable;
}

// The WAVE reader is the utility toolkit's own; its header marks the call deprecated,
// which is the form that hands back the samples without needing the toolkit started.
void ReadSoundFile(const char* path, SoundSource* sound)
{
    sound->Data = nullptr;
    if (!SoundFileLayoutUsable(path))
        return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ALboolean loopMark = AL_FALSE;
    alutLoadWAVFile(const_cast<ALbyte*>(reinterpret_cast<const ALbyte*>(path)), &sound->Format, &sound->Data,
                    &sound->Size, &sound->Frequency, &loopMark);
    sound->LoopMark = loopMark;
#pragma GCC diagnostic pop
}

void FreeSoundSamples(SoundSource* sound)
{
    if (!sound->Data)
        return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    alutUnloadWAV(sound->Format, sound->Data, sound->Size, sound->Frequency);
#pragma GCC diagnostic pop
    sound->Data = nullptr;
}

namespace {

// A file that cannot be read is reported once: callers may try it again and again.
void ReportUnreadableOnce(const char* path)
{
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard guard(lock);
    if (reported.insert(path).second)
        std::fprintf(stderr, "sound: cannot read %s, it stays silent\n", path);
}

}  // namespace

bool SoundSource::Load(const char* path, uint8_t loop)
{
    if (alIsSource(Source)) {
        Unload();
        if (alIsSource(Source))
            return false;
    }

    ALuint newBuffer = 0;
    alGenBuffers(1, &newBuffer);
    Buffer = newBuffer;
    ReadSoundFile(path, this);
    const bool read = Data != nullptr;
    if (read) {
        alBufferData(Buffer, Format, Data, Size, Frequency);
        FreeSoundSamples(this);
    } else {
        // The source still exists and plays silence, so every caller can go on using it.
        ReportUnreadableOnce(path);
    }

    ALuint newSource = 0;
    alGenSources(1, &newSource);
    Source = newSource;
    alSourcei(Source, AL_BUFFER, static_cast<ALint>(Buffer));
    alSourcef(Source, AL_PITCH, 1.0f);
    alSourcef(Source, AL_GAIN, 1.0f);
    alSourcei(Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(Source, AL_REFERENCE_DISTANCE, 12.0f);
    alSourcef(Source, AL_ROLLOFF_FACTOR, 1.0f);
    SourceCopy = Source;
    return read;
}

bool WaitForSourceDeleted(uint32_t source, int maxPolls)
{
    for (int poll = 0; poll < maxPolls; ++poll) {
        if (!alIsSource(source))
            return true;
        PlatformYield();
    }
    return !alIsSource(source);
}

void SoundSource::Unload()
{
    if (alIsSource(Source)) {
        ALuint source = Source;
        ALuint buffer = Buffer;
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        if (!WaitForSourceDeleted(Source, kUnloadPolls))
            std::fprintf(stderr, "sound: source %u did not go away when deleted\n", Source);
    }
    Data = nullptr;
    Buffer = 0;
    Source = 0;
    SourceCopy = 0;
}

void SoundSource::SetGain(float gain)
{
    if (alIsSource(Source))
        alSourcef(Source, AL_GAIN, gain);
}

void SoundSource::Play()
{
    if (alIsSource(Source))
        alSourcePlay(Source);
}

void SoundSource::Pause()
{
    if (alIsSource(Source))
        alSourcePause(Source);
}

void SoundSource::Stop()
{
    if (alIsSource(Source))
        alSourceStop(Source);
}

void SoundSource::Rewind()
{
    if (alIsSource(Source))
        alSourceRewind(Source);
}

bool SoundSource::IsPlaying()
{
    if (!alIsSource(Source))
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(Source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SoundSource::SetPositionVelocity(float x, float y, float z, float vx, float vy, float vz)
{
    if (!alIsSource(Source))
        return;
    alSource3f(Source, AL_POSITION, x, y, z);
    alSource3f(Source, AL_VELOCITY, vx, vy, vz);
}

void SoundSource::SetRelative()
{
    if (alIsSource(Source))
        alSourcei(Source, AL_SOURCE_RELATIVE, AL_TRUE);
}

void SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    const ALfloat orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    alListenerfv(AL_ORIENTATION, orientation);
}

void SetListenerPosition(float x, float y, float z)
{
    alListener3f(AL_POSITION, x, y, z);
}

bool WriteSoundFile(const std::string& path, const void* samples, uint32_t byteCount, int channels,
                    int bitsPerSample, int sampleRate)
{
    static_assert(std::endian::native == std::endian::little, "sound files are written as little-endian images");
    const bool layoutOk = (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
                          sampleRate > 0 && byteCount % static_cast<uint32_t>(channels * bitsPerSample / 8) == 0 &&
                          byteCount <= 0x7FFFFFFFu - sizeof(SoundFileHeader);
    if (!layoutOk) {
        std::fprintf(stderr, "sound: refusing to write %s: %d channels, %d bits, %d Hz, %u bytes\n", path.c_str(),
                     channels, bitsPerSample, sampleRate, byteCount);
        return false;
    }
    SoundFileHeader header;
    std::memcpy(header.RiffTag, "RIFF", 4);
    header.RiffSize = static_cast<uint32_t>(sizeof header - 8 + byteCount);
    std::memcpy(header.WaveTag, "WAVE", 4);
    std::memcpy(header.FormatTag, "fmt ", 4);
    header.FormatSize = 16;
    header.Encoding = 1;
    header.Channels = static_cast<uint16_t>(channels);
    header.SampleRate = static_cast<uint32_t>(sampleRate);
    header.BlockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    header.ByteRate = header.SampleRate * header.BlockAlign;
    header.BitsPerSample = static_cast<uint16_t>(bitsPerSample);
    std::memcpy(header.DataTag, "data", 4);
    header.DataSize = byteCount;

    std::vector<unsigned char> file(sizeof header + byteCount);
    std::memcpy(file.data(), &header, sizeof header);
    if (byteCount)
        std::memcpy(file.data() + sizeof header, samples, byteCount);
    if (!PlatformWriteFileAtomically(path, file.data(), file.size())) {
        std::fprintf(stderr, "sound: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteMonoSoundFile(const std::string& path, const int16_t* samples, size_t count, int sampleRate)
{
    if (count > 0x3FFFFFFFu) {
        std::fprintf(stderr, "sound: %s is too long to write\n", path.c_str());
        return false;
    }
    return WriteSoundFile(path, samples, static_cast<uint32_t>(count * sizeof(int16_t)), 1, 16, sampleRate);
}
