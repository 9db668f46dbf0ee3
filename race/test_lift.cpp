#include "race/test_lift.h"

#include "race/sample_car.h"

std::atomic<int32_t> TestLiftRequests{0};

void RequestTestLift()
{
    TestLiftRequests.fetch_add(1, std::memory_order_acq_rel);
}

void ApplyTestLift()
{
    const int32_t passes = TestLiftRequests.exchange(0, std::memory_order_acq_rel);
    PhysRigidDynamic* body = Cars[0].Body;
    if (passes <= 0 || body == nullptr)
        return;
    PxVec3 position = body->getGlobalPose().p;
    position.y += kTestLiftHeight * static_cast<float>(passes);
    body->setGlobalPose(PxTransform(position), true);
}
