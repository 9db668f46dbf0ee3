// Any bytes as a .sbs sound file, read by ReadSoundFile (the reading half of SoundSource::Load,
// which needs no sound device): refused, or samples the sound library can take whole: a PCM
// format of 1 or 2 channels and 8 or 16 bits, a positive rate, and a whole number of frames
// that the file itself holds.
#include <AL/al.h>
#include <cstdlib>

#include "audio/sound_source.h"
#include "fuzz/fuzz_folder.h"

namespace {

int FrameBytes(int32_t format)
{
    switch (format) {
    case AL_FORMAT_MONO8: return 1;
    case AL_FORMAT_MONO16: return 2;
    case AL_FORMAT_STEREO8: return 2;
    case AL_FORMAT_STEREO16: return 4;
    default: return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("base/sound/fuzz.sbs", data, size);
    SoundSource sound;
    ReadSoundFile("base/sound/fuzz.sbs", &sound);
    if (!sound.Data)
        return 0;
    const int frame = FrameBytes(sound.Format);
    const bool usable = frame > 0 && sound.Frequency > 0 && sound.Size >= 0 && sound.Size % frame == 0 &&
                        static_cast<size_t>(sound.Size) <= size;
    FreeSoundSamples(&sound);
    if (!usable)
        std::abort();
    return 0;
}
