/*
 * Spaces frames 16667 microseconds apart by sleeping, unless the driver accepted the swap
 * interval. StartFramePacing makes that choice and clears the schedule; PaceFrame then carries
 * NextFrameDue from one frame to the next.
 */
#include "app/frame_pacing.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/gl_work_service.h"
#include "platform/window.h"

namespace {

// Short enough that a load's next request for GL work waits at most this long.
constexpr int64_t kWaitSliceMicroseconds = 2000;

bool SwapWaitsForDisplay = false;
int64_t NextFrameDue = 0;

int64_t NowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool WorkerWaitsForGl()
{
    return GlWorkPending.load(std::memory_order_acquire) != 0;
}

} // namespace

bool StartFramePacing()
{
    SwapWaitsForDisplay = PlatformSetSwapInterval(1);
    NextFrameDue = 0;
    return SwapWaitsForDisplay;
}

int64_t FramePacingWait(int64_t now, int64_t* due)
{
    // With due at 20000, a now of 15000 waits 5000 and moves due to 36667; a now of 50000 waits 0
    // and moves it to 66667.
    const int64_t start = std::max(now, *due);
    *due = start + kPacedFrameMicroseconds;
    return start - now;
}

void PaceFrame()
{
    if (SwapWaitsForDisplay)
        return;
    const int64_t now = NowMicroseconds();
    const int64_t end = now + FramePacingWait(now, &NextFrameDue);
    // Sleeping in slices lets the loop look for GL work between them; the last slice is cut to the
    // time left.
    for (int64_t t = now; t < end && !WorkerWaitsForGl(); t = NowMicroseconds())
        std::this_thread::sleep_for(std::chrono::microseconds(std::min(end - t, kWaitSliceMicroseconds)));
}
