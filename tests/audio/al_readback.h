// What OpenAL holds for a sound, read back for the checks.
#pragma once
#include <AL/al.h>

#include "audio/sound_source.h"

inline ALint SourceInt(const SoundSource& sound, ALenum what)
{
    // Starts at -1 because OpenAL leaves the output untouched when it rejects a query; no source
    // state or buffer size is negative, so a failed read cannot pass a check.
    ALint value = -1;
    alGetSourcei(sound.Source, what, &value);
    return value;
}

inline float SourceFloat(const SoundSource& sound, ALenum what)
{
    // A gain is never negative, so -1 marks a failed read.
    ALfloat value = -1.0f;
    alGetSourcef(sound.Source, what, &value);
    return value;
}

inline ALint BufferInt(const SoundSource& sound, ALenum what)
{
    ALint value = -1;
    alGetBufferi(sound.Buffer, what, &value);
    return value;
}

inline ALint State(const SoundSource& sound) { return SourceInt(sound, AL_SOURCE_STATE); }
inline float Gain(const SoundSource& sound) { return SourceFloat(sound, AL_GAIN); }
