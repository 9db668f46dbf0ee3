#include "app/clocks.h"

#include "app/trace.h"

#include <atomic>

#include "platform/clock.h"

double FrameSeconds = 0.0;
float FramesPerSecond = 0.0f;
double FrameTime = 0.0;
double FrameSecondsClamped = 0.0;
double RenderFrameTime = 0.0;
double WorkerFrameTime = 0.0;
double ElapsedSeconds = 0.0;

namespace {

std::atomic<MillisecondTimer> Timer{PlatformMilliseconds};

struct Clock {
    std::atomic<bool> Started{false};
    uint32_t Previous = 0;

    double Seconds()
    {
        const uint32_t now = Timer.load(std::memory_order_acquire)();
        if (!Started.exchange(true, std::memory_order_acq_rel))
            Previous = now;
        const uint32_t elapsed = now - Previous;   // right across the timer's wrap-around
        Previous = now;
        return static_cast<double>(static_cast<float>(elapsed) / 1000.0f);
    }
};

Clock FrameClock;
Clock NetClock;

} // namespace

void SetClockTimer(MillisecondTimer timer)
{
    Timer.store(timer ? timer : PlatformMilliseconds, std::memory_order_release);
    FrameClock.Started = false;
    NetClock.Started = false;
}

double GetFrameClockSeconds()
{
    return FrameClock.Seconds();
}

double GetNetClockSeconds()
{
    return NetClock.Seconds();
}

void UpdateFrameTiming(bool setRenderFrameTime)
{
    const double seconds = GetFrameClockSeconds();
    FrameSeconds = seconds;
    FramesPerSecond = static_cast<float>(1.0 / seconds);
    if (seconds > static_cast<double>(0.2f)) {
        TraceLine("slow frame %d", static_cast<int>(seconds * 1000.0));
        FrameTime = 0.0;
        FrameSecondsClamped = 0.0;
    } else {
        FrameTime = seconds * 100.0;
        FrameSecondsClamped = seconds;
        if (setRenderFrameTime)
            RenderFrameTime = FrameTime;
    }
    ElapsedSeconds += static_cast<double>(0.01f) * FrameTime;
}
