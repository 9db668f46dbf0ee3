/*
 * Flies a free camera from held keys and controller buttons, one step for each call of
 * UpdatePhotoCamera. Controllers are read first because the turning step tests ControlButtons;
 * moving comes before turning, so a step moves along the direction the last one left. Every rate
 * is multiplied by FrameTime, which keeps speeds independent of the step length. Each action also
 * restores the key help, which otherwise fades out.
 */
#include "input/photo_camera.h"

#include "app/clock_state.h"
#include "app/key_state.h"
#include "input/device_states.h"
#include "input/menu_navigation.h"

#include <algorithm>
#include <cmath>

std::atomic<uint8_t> PhotoMode{0};
Vector3 PhotoCameraPosition;
Vector3 PhotoCameraDirection(1.0f, 0.0f, 0.0f);
Vector3 PhotoCameraUp(0.0f, 1.0f, 0.0f);
float PhotoZoom = 0.0f;
float PhotoVignette = 0.0f;
uint8_t PhotoInterfaceHidden = 0;
float PhotoHelpAlpha = 0.0f;
uint8_t PhotoKeyLatch = 0;

namespace {
ControllerKeyFlags PhotoFlags = {};
DeviceStateCopy States;
const Vector3 kWorldUp(0.0f, 1.0f, 0.0f);

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    Vector3 out;
    return ComputeCrossProduct(out, a, b);
}

Vector3 Normalised(Vector3 v)
{
    v.Normalize();
    return v;
}

// Rotation by angle radians about a unit axis, then normalised.
Vector3 Rotated(const Vector3& v, const Vector3& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rodrigues' rotation formula, which needs a unit axis. Forward (1, 0, 0) turned a quarter
    // about world up gives (0, 0, -1), so a positive angle about up turns left.
    const Vector3 turned = v * c + Cross(axis, v) * s + axis * (ComputeDotProduct(axis, v) * (1.0f - c));
    return Normalised(turned);
}

bool Held(uint8_t key)
{
    return Keys[key] != 0;
}

// Every key or button action shows the help again, unless the interface is hidden.
void ShowHelp()
{
    if (!PhotoInterfaceHidden) {
        // Starting at 2 and losing 0.01 per unit of FrameTime, the help stays at 1 or above for
        // 100 units and reaches 0 after 200.
        PhotoHelpAlpha = 2.0f;
        PhotoKeyLatch = 1;
    }
}

void PressControllers()
{
    TakeDeviceStates(&States);
    // Slots without a ready device stay null.
    const JoystickStateData* states[kControllerSlots] = {};
    for (int d = 0; d < JoystickCount && d < kControllerSlots; ++d) {
        if (ReadyDevice(d))
            states[d] = &States.JoystickStates[d];
    }
    PressControllerKeys(states, &PhotoFlags, true);
    BuildControlButtons(states);
}

void Move(float step)
{
    // Dropping the height keeps moves level however far the camera is tilted, and normalising
    // keeps their speed: (0.6, 0.8, 0) becomes (1, 0, 0).
    const Vector3 forward = Normalised(Vector3(PhotoCameraDirection.x, 0.0f, PhotoCameraDirection.z));
    const Vector3 right = Cross(forward, kWorldUp);
    const struct { uint8_t Key; Vector3 Offset; } moves[] = {
        {VkUp, forward}, {VkDown, -forward}, {VkRight, right}, {VkLeft, -right}, {'R', kWorldUp}, {'F', -kWorldUp},
    };
    for (const auto& move : moves) {
        if (Held(move.Key)) {
            PhotoCameraPosition += move.Offset * step;
            ShowHelp();
        }
    }
}

void Turn(const Vector3& axis, float angle)
{
    // Both vectors take the same rotation, so the angle between them is kept.
    PhotoCameraDirection = Rotated(PhotoCameraDirection, axis, angle);
    PhotoCameraUp = Rotated(PhotoCameraUp, axis, angle);
    ShowHelp();
}

void Roll(float angle)
{
    PhotoCameraUp = Rotated(PhotoCameraUp, PhotoCameraDirection, angle);
    // The double cross product is the direction less its part along up, which makes the two
    // perpendicular again after rounding errors.
    PhotoCameraDirection = Normalised(-Cross(PhotoCameraUp, Cross(PhotoCameraUp, PhotoCameraDirection)));
    ShowHelp();
}

void TurnCamera(float a)
{
    if (Held('A') || ControlButtons[2])
        Turn(kWorldUp, a);
    if (Held('D') || ControlButtons[3])
        Turn(kWorldUp, -a);
    // The pitch axis is worked out anew for each key, since a turn just above may have changed the
    // direction.
    if (Held('W') || ControlButtons[0])
        Turn(Normalised(Cross(PhotoCameraDirection, kWorldUp)), a);
    if (Held('S') || ControlButtons[1])
        Turn(Normalised(Cross(PhotoCameraDirection, kWorldUp)), -a);
    if (Held('Q') || ControlButtons[4])
        Roll(-a);
    if (Held('E') || ControlButtons[5])
        Roll(a);
}

void AdjustLens(float frameTime)
{
    const struct { uint8_t Key; float* Value; float Rate, Low, High; } lens[] = {
        {'Z', &PhotoZoom, 0.1f, -10.0f, 10.0f}, {'X', &PhotoZoom, -0.1f, -10.0f, 10.0f},
        {'C', &PhotoVignette, -0.75f, 0.0f, 100.0f}, {'V', &PhotoVignette, 0.75f, 0.0f, 100.0f},
    };
    for (const auto& change : lens) {
        if (Held(change.Key)) {
            *change.Value = std::clamp(*change.Value + change.Rate * frameTime, change.Low, change.High);
            ShowHelp();
        }
    }
}

void ToggleInterface()
{
    if (!Held(VkSpace) || KeyLatch)
        return;
    // The latch makes a held Space count once.
    KeyLatch = 1;
    PhotoInterfaceHidden = !PhotoInterfaceHidden;
    PhotoHelpAlpha = PhotoInterfaceHidden ? 0.0f : 2.0f;
    PhotoKeyLatch = PhotoInterfaceHidden ? 0 : 1;
}
} // namespace

void UpdatePhotoCamera()
{
    const float frameTime = static_cast<float>(FrameTime);
    PressControllers();
    Move(0.07f * frameTime);
    TurnCamera(0.007f * frameTime);
    AdjustLens(frameTime);
    ToggleInterface();
    if (PhotoKeyLatch)
        PhotoHelpAlpha -= 0.01f * frameTime;
    // PhotoKeyLatch stays set after the fade, so without this floor the opacity would keep falling
    // below 0.
    PhotoHelpAlpha = std::max(PhotoHelpAlpha, 0.0f);
}
