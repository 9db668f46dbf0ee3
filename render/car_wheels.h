// The four wheels of a car under the body transform the caller has set: each hangs on a
// suspension link that follows its wheel drop, the front ones steer, every wheel leans by its
// camber (the front camber also with the steering) and spins. Drawn textured in the car passes
// and position-only in the depth passes.
#pragma once
#include "foundation/vector_math.h"
#include "race/race_records.h"

class CSampleCar;

constexpr int kWheelVelocityMatrices = 20;   // 0..3 spinning parts, 4..7 fixed parts

// Velocity matrices of each car slot: last frame's modelview of every wheel part.
extern Matrix4 WheelPrevModelView[kMaxRacers][kWheelVelocityMatrices];

struct WheelLayout {
    float AxleSign;          // +1 front, -1 rear
    float SideSign;          // +1 on the +z side
    bool Front;              // steers, and its camber follows the steering
    int Part;                // the wheel's part model
    int PaintKind;           // the slot's wheel paint map
};
extern const WheelLayout kWheelLayouts[4];

// A wheel's two frames in body space: its fixed parts (group 1), and its spinning part (group 0).
struct WheelMatrices {
    Matrix4 Fixed;
    Matrix4 Spinning;
};
WheelMatrices ComputeWheelMatrices(const CSampleCar& car, int wheel);

// Car slot 0..4. In shadow-only mode only positions are drawn, and no uniform or velocity
// matrix changes. Leaves the modelview stack as it found it.
void DrawCarWheels(int car, bool shadowOnly);

// A look at the tyre model while tuning it: from each wheel's contact point a red line along its
// side direction and a green one along its forward direction (the car's WheelVectors), 3 pixels
// wide, untextured and over everything, in the current modelview frame, into the race scene's
// colour target only. It reads the values the car's step writes, so it belongs on the thread
// that steps the car or after the step has ended. Afterwards the car pass's state is back: white,
// textured, the Objects program, the depth test and writes on, colour and velocity targets.
void DrawWheelDebugVectors(int car);
