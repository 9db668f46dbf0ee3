// Clipping points: the drift targets of a track, each marked by a flag that falls over in the
// direction of travel when a car drives over it and rises again once the car has left. The
// drift judge scores them; this file owns the points, their file, the knock rule and the flags.
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"
#include "race/clipping_point_file.h"

struct ClippingPoint {
    ClippingPoint();   // an empty slot

    Vector3 Position;
    int32_t Index;            // -1 empty; 0 or more active
    uint8_t Knocked;
    float Pitch;              // degrees about the flag's own x axis: 0 upright, 90 lying
    float PitchTarget;
    float Yaw;                // degrees about the vertical: the heading of the fall
    float YawTarget;
    Vector3 FallDirection;    // horizontal unit motion of the car that knocked it
    float EaseRate;           // speed factor of the tilt
    Matrix4 Placement[2];     // identity; nothing reads them
    float LastHitTime;        // SessionElapsed when the drift judge last scored it; -100 never
};

extern ClippingPoint ClippingPoints[kClippingPointCount];

constexpr float kFlagCarReach = 20.0f;        // cars farther away leave a flag as it is
constexpr float kFlagShadowReach = 80.0f;     // flags that cast a shadow, from the camera
constexpr float kNeverHit = -100.0f;

void ResetClippingPoint(ClippingPoint& point);

// Worker, while the race loads: every slot reset, then the track's flags.flg.
void LoadClippingPoints(int track);
// The format's writer: 0 once the file is replaced whole, else -1.
int SaveClippingPoints(int track);

// Main thread, in the race view's scene pass with its program bound: knocks flags over and
// lets them rise, animates and draws them.
void UpdateClippingPointFlags();
// Main thread, in the sun's shadow pass: the falling part of every flag near the camera.
void DrawClippingPointFlags();

// The knock rule and the animation of one flag, without GL.
void KnockClippingPoint(ClippingPoint& point);
void AnimateClippingPoint(ClippingPoint& point, float dt);
// True when the ground point (x, z) lies under car's wheel rectangle stretched 1.5 units
// beyond each axle, as of the frame's snapshot.
bool CarCoversGroundPoint(int car, const Vector3& point);
