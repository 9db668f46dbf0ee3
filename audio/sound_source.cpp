#include "audio/sound_source.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <bit>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

// A deleted source name normally turns invalid at once; this only bounds the wait.
constexpr int kUnloadPolls = 1000;

// The WAVE reader is the utility toolkit's own; its header marks the call deprecated,
// which is the form that hands back the samples without needing the toolkit started.
void ReadWaveFile(const char* path, SoundSource* sound)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ALboolean loopMark = AL_FALSE;
    alutLoadWAVFile(const_cast<ALbyte*>(reinterpret_cast<const ALbyte*>(path)), &sound->Format, &sound->Data,
                    &sound->Size, &sound->Frequency, &loopMark);
    sound->LoopMark = loopMark;
#pragma GCC diagnostic pop
}

void FreeWaveSamples(SoundSource* sound)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    alutUnloadWAV(sound->Format, sound->Data, sound->Size, sound->Frequency);
#pragma GCC diagnostic pop
    sound->Data = nullptr;
}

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
    Data = nullptr;
    ReadWaveFile(path, this);
    const bool read = Data != nullptr;
    if (read) {
        alBufferData(Buffer, Format, Data, Size, Frequency);
        FreeWaveSamples(this);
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
