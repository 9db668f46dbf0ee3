#include "tests/support/sound_plays.h"

#include <AL/al.h>
#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

// Sounds start on the worker thread too.
std::mutex PlaysLock;
std::map<ALuint, int> Plays;

} // namespace

// Every test program's own start of a source: counted here, then handed to the sound library.
extern "C" void AL_APIENTRY alSourcePlay(ALuint source)
{
    using Start = void (*)(ALuint);
    static const Start start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "alSourcePlay"));
    {
        std::lock_guard guard(PlaysLock);
        ++Plays[source];
    }
    if (start)
        start(source);
}

void ForgetSoundPlays()
{
    std::lock_guard guard(PlaysLock);
    Plays.clear();
}

int SoundPlays(const SoundSource& sound)
{
    std::lock_guard guard(PlaysLock);
    const auto found = Plays.find(sound.Source);
    return sound.Source != 0 && found != Plays.end() ? found->second : 0;
}
