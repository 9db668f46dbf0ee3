/*
 * Passes lift and tuning requests between threads: the request side leaves a counter, or a locked
 * record copy and a flag, and the apply side takes them.
 */
#include "race/test_lift.h"

#include <mutex>

#include "career/car_record.h"
#include "race/sample_car.h"

std::atomic<int32_t> TestLiftRequests{0};
std::atomic<uint8_t> TuningRequested{0};

namespace {

std::mutex PendingTuningLock;
CarRecord PendingTuning;

}  // namespace

void RequestTestLift()
{
    TestLiftRequests.fetch_add(1, std::memory_order_acq_rel);
}

void ApplyTestLift()
{
    // Taking and clearing the count in one step leaves a request that arrives meanwhile for the
    // next call.
    const int32_t passes = TestLiftRequests.exchange(0, std::memory_order_acq_rel);
    PhysRigidDynamic* body = Cars[0].Body;
    if (passes <= 0 || body == nullptr)
        return;
    PxVec3 position = body->getGlobalPose().p;
    position.y += kTestLiftHeight * static_cast<float>(passes);
    // A transform built from a position alone has no rotation, so the heading resets too.
    body->setGlobalPose(PxTransform(position), true);
}

void RequestCarTuning(const CarRecord& record)
{
    {
        std::lock_guard<std::mutex> hold(PendingTuningLock);
        CopyCarRecord(PendingTuning, record);
    }
    TuningRequested.store(1, std::memory_order_release);
}

void ApplyRequestedTuning()
{
    // Clearing the flag before copying means a request landing in between is applied again, not
    // lost.
    if (TuningRequested.exchange(0, std::memory_order_acq_rel) == 0)
        return;
    CSampleCar& car = Cars[0];
    if (car.Record == nullptr)
        return;
    {
        std::lock_guard<std::mutex> hold(PendingTuningLock);
        CopyCarRecord(*car.Record, PendingTuning);
    }
    car.ApplyCarTuning();
}
