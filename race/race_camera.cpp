#include "race/race_camera.h"

#include <algorithm>

#include "app/clocks.h"
#include "audio/sound_source.h"
#include "career/settings_file.h"
#include "race/physics_math.h"
#include "race/sample_car.h"

Vector3 CameraEye;
Vector3 CameraCentre;
Vector3 CameraUp(0.0f, 1.0f, 0.0f);
Vector3 CameraViewDirection(1.0f, 0.0f, 0.0f);

namespace {

constexpr float kEmitterReach = 2.25f;   // engine ahead of the body origin, exhaust behind

// Engine and exhaust points of every car, and its engine mix.
void MixCarSounds()
{
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int k = 0; k < racers; ++k) {
        CSampleCar& car = Cars[k];
        const PxVec3 forward = car.Pose.q.getBasisVector0();
        car.EmitterPoints[4] = car.Pose.p + forward * kEmitterReach;
        car.EmitterPoints[5] = car.Pose.p - forward * kEmitterReach;
        car.EmitterVelocities[4] = car.EmitterVelocities[5] = car.LinearVelocity;
        const PxVec3 &front = car.EmitterPoints[4], &rear = car.EmitterPoints[5];
        const PxVec3& v = car.LinearVelocity;
        const float limiter = std::max(car.LimiterLevel, car.BlowOffLevel);
        const float frame = static_cast<float>(FrameTime);
        EngineSoundSet& engine = car.Audio().EngineSound;
        if (k == 0)
            engine.UpdateEngineSound(k, 1.05f * car.EngineSpeedShown, 0.5f * car.EngineLoad + 0.5f, car.RpmSmoothed,
                                     limiter, car.BlowOffLevel, frame, EngineVolume, front.x, front.y, front.z, v.x,
                                     v.y, v.z, rear.x, rear.y, rear.z, v.x, v.y, v.z);
        else
            engine.UpdateEngineSoundReduced(k, 1.05f * car.EngineSpeedShown, 0.5f * car.EngineLoad + 0.5f,
                                            car.RpmSmoothed, limiter, car.BlowOffLevel, frame, EngineVolume, front.x,
                                            front.y, front.z, v.x, v.y, v.z, rear.x, rear.y, rear.z, v.x, v.y, v.z);
    }
}

}  // namespace

// Until the camera's view modes arrive: behind and above the followed car, looking at it.
void UpdateRaceCamera(int car, int renderMode)
{
    if (renderMode != 0 || car < 0 || car >= kMaxRacers)
        return;
    const CSampleCar& followed = Cars[car];
    const Vector3 position = ToVector3(followed.Pose.p);
    const Vector3 forward = ToVector3(followed.Pose.q.getBasisVector0());
    CameraCentre = position + Vector3(0.0f, 1.5f, 0.0f);
    CameraEye = position - forward * 14.0f + Vector3(0.0f, 5.0f, 0.0f);
    CameraUp = Vector3(0.0f, 1.0f, 0.0f);
    CameraViewDirection = CameraCentre - CameraEye;
    CameraViewDirection.Normalize();
    SetListenerPosition(CameraEye.x, CameraEye.y, CameraEye.z);
    SetListenerOrientation(CameraViewDirection.x, CameraViewDirection.y, CameraViewDirection.z, 0.0f, 1.0f, 0.0f);
    MixCarSounds();
}
