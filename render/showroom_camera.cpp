/*
 * Places the menu camera once a frame from the current screen and the pose of car 0.
 * UpdateGarageCamera advances the shot and sway clocks, picks a mode from the screen number and
 * hands the globals to a pose function, whose result goes to RenderCameraEye and
 * RenderCameraCentre. The orbit keeps its state between frames in GarageViewParams and
 * GarageOrbitSpeed, which the store view overwrites so that a following orbit starts from a known
 * place. The shot clock runs in every mode, so the cinematic shots move on even while another view
 * is shown.
 */
#include "render/showroom_camera.h"

#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "app/key_state.h"
#include "app/snapshot_state.h"
#include "foundation/game_random.h"
#include "input/menu_navigation.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "screens/screen_state.h"

float GarageViewParams[3] = {0.18f, 260.0f, 5.0f};
// The order differs from GarageViewParams: speed 0 drives parameter 1 (yaw) and speed 1 drives
// parameter 0 (height); only index 2 matches.
float GarageOrbitSpeed[3] = {};
int32_t GarageShotIndex = 0;
float GarageShotTimer = 0.0f;
float GarageSwayTime = 0.0f;

namespace {

constexpr float kShotScale = 1.05f;
constexpr float kShowroomScale = 1.45f;
constexpr float kOrbitBaseDistance = 12.5f;
constexpr float kSwayAmplitude = 0.075f;
constexpr float kPi = 3.14159265358979f;
// The store view looks from a little lower than the orbit it leaves behind for the car view.
constexpr float kStoreYaw = -1.57f;
constexpr float kStoreEyeLift = 0.1f;
constexpr float kStoreHeight = 0.18f;
constexpr float kStoreDistance = 9.0f;

// The part screens' close-ups: tyres, engine, front and rear wheels.
struct GarageFixedView {
    int32_t Screen;
    Vector3 Eye, Look;
};
// Points are in the car's frame. GarageShotPose scales and lowers the eye but not the look point:
// an eye height of 2.05 becomes 2.05 * 1.45 - 1 = 1.9725.
const GarageFixedView kFixedViews[] = {
    {52, {0.0f, 2.05f, 7.0f}, {2.6f, -0.4f, 0.0f}},
    {54, {11.0f, 4.5f, 11.0f}, {0.0f, 0.25f, 0.0f}},
    {58, {6.0f, 1.0f, 9.0f}, {0.5f, 0.0f, 0.0f}},
    {59, {-1.0f, 1.0f, 11.0f}, {-0.5f, 0.0f, 0.0f}},
};
constexpr int32_t kStoreScreens[] = {70, 75, 76};
constexpr int32_t kOrbitScreens[] = {502, 51, 53, 531, 532};

// One orbit control: the speed it drives, its step per FrameTime unit and its limit on that side.
struct OrbitControl {
    int Speed;
    float Step;
    float Limit;
};
// Rows follow the order of kOrbitKeys, kOrbitButtons and the fields of GarageOrbitControls; change
// all four together. The sign of Step tells whether Limit is an upper or a lower bound.
constexpr OrbitControl kOrbitControls[6] = {
    {0, -0.03f, -1.5f}, {0, 0.03f, 1.5f}, {1, 0.05f, 1.2f}, {1, -0.05f, -1.2f}, {2, 0.03f, 1.5f}, {2, -0.03f, -1.5f},
};
constexpr uint8_t kOrbitKeys[6] = {'A', 'D', 'W', 'S', 'Q', 'E'};
constexpr int kOrbitButtons[6] = {2, 3, 0, 1, 4, 5};

const GarageFixedView* FixedViewOf(int32_t screen)
{
    for (const GarageFixedView& view : kFixedViews)
        if (view.Screen == screen)
            return &view;
    return nullptr;
}

template <size_t N>
bool Holds(const int32_t (&screens)[N], int32_t screen)
{
    return std::find(std::begin(screens), std::end(screens), screen) != std::end(screens);
}

// Expanded form of q * v * conjugate(q); it holds only for a unit quaternion.
Vector3 Rotate(const Quaternion& q, const Vector3& v)
{
    const Vector3 u(q.x, q.y, q.z);
    Vector3 cross;
    ComputeCrossProduct(cross, u, v);
    return v * (2.0f * q.w * q.w - 1.0f) + cross * (2.0f * q.w) + u * (2.0f * ComputeDotProduct(u, v));
}

// The axis must have unit length, or the result is not a unit quaternion and Rotate would distort
// the vector.
Quaternion AxisRotation(const Vector3& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}

Vector3 Unit(Vector3 v)
{
    v.Normalize();
    return v;
}

Vector3 InCarFrame(const Quaternion& rotation, const Vector3& position, const Vector3& v)
{
    return Rotate(rotation, v) + position;
}

// The orbit eye's offset from its centre for height, yaw and distance.
Vector3 OrbitOffset(float height, float yaw, float distance)
{
    // Height is added to a unit direction that is then normalised again, so it sets the slope and
    // not the distance: the eye stays on a sphere of radius 12.5 + distance. A height of 0.95
    // gives an elevation of about 43.5 degrees.
    Vector3 eye = Unit(Rotate(AxisRotation({0.0f, 1.0f, 0.0f}, yaw), Unit({1.0f, 0.0f, -1.0f})));
    eye.y += height;
    return Unit(eye) * (kOrbitBaseDistance + distance);
}

// Moves the speed towards zero and stops there, so friction cannot reverse the motion however long
// the frame is.
void SlowDown(float& speed, float frameTime)
{
    if (speed > 0.0f)
        speed = std::max(speed - 0.01f * frameTime, 0.0f);
    else
        speed = std::min(speed + 0.01f * frameTime, 0.0f);
}

GarageOrbitControls HeldOrbitControls()
{
    bool held[6];
    for (int i = 0; i < 6; ++i)
        held[i] = Keys[kOrbitKeys[i]] != 0 || ControlButtons[kOrbitButtons[i]] != 0;
    return {held[0], held[1], held[2], held[3], held[4], held[5]};
}

}  // namespace

// Screens in none of the lists get the cinematic shots. PartView has no branch of its own in
// UpdateGarageCamera: GarageShotPose looks the fixed view up again.
GarageCameraMode GarageCameraModeOf(int32_t screen)
{
    if (Holds(kStoreScreens, screen))
        return GarageCameraMode::StoreView;
    if (Holds(kOrbitScreens, screen))
        return GarageCameraMode::Orbit;
    if (FixedViewOf(screen))
        return GarageCameraMode::PartView;
    return GarageCameraMode::Shots;
}

// Draws again until the number differs, so it needs at least two shots to finish.
int32_t PickGarageShot(int32_t previous)
{
    int32_t shot;
    do
        shot = GameRand() % kGarageShotCount;
    while (shot == previous);
    return shot;
}

GarageCameraPose GarageShotPose(int32_t screen, int32_t shot, float shotTimer, float swayTime,
                                const Quaternion& carRotation, const Vector3& carPosition)
{
    const IntroCameraPath& row = IntroCameraPaths[std::clamp(shot, 0, kGarageShotCount - 1)];
    Vector3 p = row.EyeStart * kShotScale, e = row.EyeEnd * kShotScale, r = row.CentreStart, s = row.CentreEnd;
    // Runs from 0 to 1 over the shot: 7.5 seconds gives 0.5, halfway along both the eye's and the
    // look point's path.
    float t = shotTimer / kGarageShotSeconds;
    if (const GarageFixedView* view = FixedViewOf(screen)) {
        // With t at 0 only the start points count, so the shot's end points can stay in e and s
        // without effect.
        t = 0.0f;
        p = view->Eye;
        r = view->Look;
    }
    p = p * kShowroomScale;
    e = e * kShowroomScale;
    p.y -= 1.0f;
    e.y -= 1.0f;
    p = InCarFrame(carRotation, carPosition, p);
    e = InCarFrame(carRotation, carPosition, e);
    r = InCarFrame(carRotation, carPosition, r);
    s = InCarFrame(carRotation, carPosition, s);
    GarageCameraPose pose = {p + (e - p) * t, r + (s - r) * t};
    // The inner sine sweeps the outer one's argument between -pi and pi, so the angle stays within
    // 0.075 radians, about 4.3 degrees. The two axes run at different rates, which keeps the sway
    // from looking like a plain swing. The turn is about the world's origin, so the look point
    // shifts more the farther it lies from there.
    const float ax = kSwayAmplitude * std::sin(kPi * std::sin(0.8f * swayTime));
    const float az = kSwayAmplitude * std::sin(kPi * std::sin(0.55f * swayTime));
    pose.Centre = Rotate(AxisRotation({1.0f, 0.0f, 0.0f}, ax), pose.Centre);
    pose.Centre = Rotate(AxisRotation({0.0f, 0.0f, 1.0f}, az), pose.Centre);
    return pose;
}

GarageCameraPose GarageStoreViewPose()
{
    return {OrbitOffset(kStoreEyeLift, kStoreYaw, kStoreDistance), {0.0f, 0.5f, 0.0f}};
}

GarageCameraPose GarageOrbitPose(const float params[3], const Vector3& carPosition)
{
    const float height = params[0];
    return {OrbitOffset(height, params[1], params[2]) + carPosition,
            carPosition + Vector3(0.0f, 0.5f - 0.25f * height, 0.0f)};
}

// Input, friction and motion run in this order. Friction also acts on a held control: yaw gains
// 0.03 and loses 0.01 per FrameTime unit, and at its limit of 1.5 it moves with 1.49 for a frame
// of one unit.
void StepGarageOrbit(float params[3], float speeds[3], const GarageOrbitControls& held, float frameTime)
{
    const bool down[6] = {held.YawDown, held.YawUp, held.HeightUp, held.HeightDown, held.CloserUp, held.CloserDown};
    for (int i = 0; i < 6; ++i) {
        if (!down[i])
            continue;
        const OrbitControl& control = kOrbitControls[i];
        float& speed = speeds[control.Speed];
        speed += control.Step * frameTime;
        speed = control.Step > 0.0f ? std::min(speed, control.Limit) : std::max(speed, control.Limit);
    }
    for (int i = 0; i < 3; ++i)
        SlowDown(speeds[i], frameTime);
    constexpr float kTurn = 2.0f * kPi;
    // One correction is enough while a frame turns less than a full circle. The store's yaw of
    // -1.57 becomes about 4.71 on the first orbit frame, which is the same direction.
    params[1] += 0.01f * speeds[0] * frameTime;
    if (params[1] < 0.0f)
        params[1] += kTurn;
    if (params[1] > kTurn)
        params[1] -= kTurn;
    params[0] = std::clamp(params[0] + 0.005f * speeds[1] * frameTime, 0.0f, 0.95f);
    params[2] = std::clamp(params[2] + 0.075f * speeds[2] * frameTime, 1.0f, 10.0f);
}

void UpdateGarageCamera()
{
    const float frameTime = static_cast<float>(FrameTime);
    RenderCameraUp = {0.0f, 1.0f, 0.0f};
    // FrameTime counts hundredths of a second here, so a 15-second shot lasts 1500 units.
    GarageShotTimer += 0.01f * frameTime;
    if (GarageShotTimer >= kGarageShotSeconds) {
        GarageShotIndex = PickGarageShot(GarageShotIndex);
        GarageShotTimer = 0.0f;
    }
    GarageSwayTime += 0.01f * frameTime;
    // Read once, so the choice of mode and the pose refer to the same screen even if another
    // thread changes it meanwhile.
    const int32_t screen = CurrentScreen.load(std::memory_order_acquire);
    const PxTransform& car = Cars[0].Pose;
    const Vector3 position(car.p.x, car.p.y, car.p.z);
    GarageCameraPose pose;
    switch (GarageCameraModeOf(screen)) {
    case GarageCameraMode::StoreView:
        GarageViewParams[0] = kStoreHeight;
        GarageViewParams[1] = kStoreYaw;
        GarageViewParams[2] = kStoreDistance;
        std::fill(std::begin(GarageOrbitSpeed), std::end(GarageOrbitSpeed), 0.0f);
        pose = GarageStoreViewPose();
        break;
    case GarageCameraMode::Orbit:
        StepGarageOrbit(GarageViewParams, GarageOrbitSpeed, HeldOrbitControls(), frameTime);
        pose = GarageOrbitPose(GarageViewParams, position);
        break;
    default:
        pose = GarageShotPose(screen, GarageShotIndex, GarageShotTimer, GarageSwayTime,
                              Quaternion{car.q.x, car.q.y, car.q.z, car.q.w}, position);
        break;
    }
    RenderCameraEye = pose.Eye;
    RenderCameraCentre = pose.Centre;
}

void SetGarageOrbit(float height, float yaw, float distance)
{
    GarageViewParams[0] = height;
    GarageViewParams[1] = yaw;
    GarageViewParams[2] = distance;
    GarageOrbitSpeed[0] = GarageOrbitSpeed[1] = GarageOrbitSpeed[2] = 0.0f;
}
