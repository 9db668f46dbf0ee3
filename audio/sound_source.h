// SoundSource: one OpenAL buffer holding one sound file and one source playing it. Every
// sound of the game goes through one: interface sounds, music, crashes, the nine sounds of
// each car and the engine banks.
//
// Sound files (".sbs") are RIFF WAVE files: a "fmt " chunk (PCM, 1 or 2 channels, 8 or 16
// bits, any sample rate) and a "data" chunk; other chunks are skipped. WriteSoundFile below
// writes the form the content builder uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A plain value: an all-zero object holds nothing, and every operation but Load does
// nothing on it, so a never-loaded sound can be played, stopped or moved without effect.
struct SoundSource {
    uint32_t SourceCopy = 0;   // the source name, kept after loading (0 when unloaded)
    uint32_t Buffer = 0;
    uint32_t Source = 0;       // tested with alIsSource by every operation
    int32_t Format = 0;        // of the last file read
    int32_t Size = 0;          // byte size of the last file's samples
    void* Data = nullptr;      // the samples while a file is being loaded
    int32_t Frequency = 0;     // sample rate of the last file read
    uint8_t LoopMark = 0;      // reported by the reader; looping is the caller's choice

    // A file that cannot be read still gives a valid source that plays silence; false then
    // (each such file is reported on stderr once per run).
    bool Load(const char* path, uint8_t loop);
    void Unload();
    void SetGain(float gain);
    void Play();    // from the start when stopped, from the pause point when paused
    void Pause();
    void Stop();
    void Rewind();
    bool IsPlaying();
    void SetPositionVelocity(float x, float y, float z, float vx, float vy, float vz);
    void SetRelative();
};

// The reading half of Load, which needs no sound device: the samples of the file in Data (null
// when it cannot be read), with Format, Size, Frequency and LoopMark. FreeSoundSamples lets them go.
void ReadSoundFile(const char* path, SoundSource* sound);
void FreeSoundSamples(SoundSource* sound);
// True when every chunk of the file lies inside it and a playable "fmt " chunk comes before a
// "data" chunk of whole frames; ReadSoundFile reads no other file.
bool SoundFileLayoutUsable(const char* path);

void SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);
void SetListenerPosition(float x, float y, float z);

// Polls until the source name is no longer valid, for at most maxPolls polls; false when
// it stayed valid (the deletion did not take).
bool WaitForSourceDeleted(uint32_t source, int maxPolls);

// The 44-byte head of the sound files the game writes: RIFF, "fmt " (PCM) and "data".
#pragma pack(push, 1)
struct SoundFileHeader {
    char RiffTag[4];          // 0  "RIFF"
    uint32_t RiffSize;        // 4  file size - 8
    char WaveTag[4];          // 8  "WAVE"
    char FormatTag[4];        // 12 "fmt "
    uint32_t FormatSize;      // 16 16
    uint16_t Encoding;        // 20 1 = PCM
    uint16_t Channels;        // 22
    uint32_t SampleRate;      // 24
    uint32_t ByteRate;        // 28
    uint16_t BlockAlign;      // 32
    uint16_t BitsPerSample;   // 34
    char DataTag[4];          // 36 "data"
    uint32_t DataSize;        // 40
};
#pragma pack(pop)
static_assert(sizeof(SoundFileHeader) == 44);
static_assert(offsetof(SoundFileHeader, Channels) == 22);
static_assert(offsetof(SoundFileHeader, SampleRate) == 24);
static_assert(offsetof(SoundFileHeader, BitsPerSample) == 34);
static_assert(offsetof(SoundFileHeader, DataSize) == 40);

// Writes PCM samples (interleaved, 8-bit unsigned or 16-bit signed little-endian) as a
// sound file; false when the layout is not one the game reads or the file cannot be written.
bool WriteSoundFile(const std::string& path, const void* samples, uint32_t byteCount, int channels,
                    int bitsPerSample, int sampleRate);
bool WriteMonoSoundFile(const std::string& path, const int16_t* samples, size_t count, int sampleRate);
