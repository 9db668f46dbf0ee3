#include "input/force_feedback.h"

#include "career/settings_file.h"
#include "input/input_device.h"
#include "race/steering_feedback.h"
#include "screens/screen_state.h"

#include <cmath>

namespace {
// Truncation toward zero; a scale from a damaged settings file can ask for more than an int
// holds, and NaN asks for nothing.
int32_t TruncateForce(float force)
{
    if (std::isnan(force))
        return 0;
    if (force >= 2147483520.0f)
        return INT32_MAX;
    if (force <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(force);
}
} // namespace

void InputDevice::SetForce(float x, float)
{
    // One force axis: only x is used.
    if (ForceEffect)
        ForceEffect->Update(TruncateForce(x));
}

void UpdateForceFeedback()
{
    // The setting comes from the settings file: a slot outside the controllers sends nothing.
    if (FeedbackDevice < 0 || FeedbackDevice >= kControllerSlots)
        return;
    InputDevice* device = ReadyDevice(FeedbackDevice);
    if (!device || !device->Joystick || !device->ForceFeedbackAvailable)
        return;
    const int32_t target = TargetScreen.load(std::memory_order_acquire);
    const bool racing = target == ScreenRace && CurrentScreen.load(std::memory_order_acquire) == target;
    device->ForceX = racing ? TruncateForce(SteeringForceFeedback.load(std::memory_order_relaxed) * 10000.0f * ControllerTuning[TuneFeedbackScale]) : 0;
    device->SetForce(static_cast<float>(device->ForceX), static_cast<float>(device->ForceX));
}
