/*
 * Turns a millisecond timer into the time between calls and derives the frame globals from it. The
 * frame clock and the net clock each remember their own previous reading, so a call to one takes
 * no time from the other; the timer and the test step are shared by both. UpdateFrameTiming reads
 * the frame clock once per call, so any other reader of that clock would shorten the frame it
 * measures.
 */
#include "app/clocks.h"

#include "app/trace.h"

#include <atomic>
#include <cstdlib>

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

std::atomic<uint32_t> TestClockStep{TestClockStepOf(std::getenv("KESTRAVIN_TEST_CLOCK"))};

struct Clock {
    std::atomic<bool> Started{false};
    uint32_t Previous = 0;

    double Seconds()
    {
        if (const uint32_t step = TestClockStep.load(std::memory_order_relaxed))
            return static_cast<double>(static_cast<float>(step) / 1000.0f);
        const uint32_t now = Timer.load(std::memory_order_acquire)();
        // The first call after a start or a timer change only sets the baseline and so measures 0.
        if (!Started.exchange(true, std::memory_order_acq_rel))
            Previous = now;
        // With Previous at 4294967290 and now at 10, the unsigned difference is 16 ms.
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
    // The timer is replaced before the clocks restart, so that neither takes its new baseline from
    // the old timer.
    Timer.store(timer ? timer : PlatformMilliseconds, std::memory_order_release);
    FrameClock.Started = false;
    NetClock.Started = false;
}

uint32_t TestClockStepOf(const char* text)
{
    if (!text || *text == 0)
        return 0;
    char* end = nullptr;
    const long step = std::strtol(text, &end, 10);
    // The whole text must be consumed: "16" gives 16, while "16ms" and "201" give 0.
    return *end == 0 && step >= 1 && step <= 200 ? static_cast<uint32_t>(step) : 0;
}

void SetTestClockStep(uint32_t milliseconds)
{
    TestClockStep.store(milliseconds <= 200 ? milliseconds : 0, std::memory_order_relaxed);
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
    // 200 ms comes out of the clock as exactly 0.2f and still counts in full, as a FrameTime of
    // 20; 201 ms counts as none.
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
