// The main loop's frame schedule where the swap does not wait for the display: frames start at
// most 60 a second, a quick frame waits out the rest of its sixtieth of a second, and a frame that
// ran late starts the next at once without the schedule hurrying to make up for it.
#include <gtest/gtest.h>

#include "app/frame_pacing.h"

namespace {

TEST(FramePacing, QuickFramesWaitOutTheirSlotAndALateOneIsNotMadeUpFor)
{
    constexpr int64_t kSlot = kPacedFrameMicroseconds;
    struct Step {
        const char* What;
        int64_t FrameEnds;   // microseconds
        int64_t Wait;
    };
    const Step steps[] = {
        {"the first frame starts the schedule", 1000, 0},
        {"a frame of 5 ms waits out its slot", 6000, kSlot - 5000},
        {"and so does the next, of 2 ms", 1000 + kSlot + 2000, kSlot - 2000},
        {"a frame of 40 ms: the next starts at once", 1000 + 2 * kSlot + 40000, 0},
        {"a quick one after it waits a whole slot from the late start", 1000 + 2 * kSlot + 42000, kSlot - 2000},
    };
    int64_t due = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        EXPECT_EQ(FramePacingWait(step.FrameEnds, &due), step.Wait);
    }
}

} // namespace
