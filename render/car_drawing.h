// The racing cars of the race view: painted shell, vibrating exhaust and wheels (pass 0), the
// cockpit of the car the camera rides in, glass and lamp lenses (pass 1), and the exhaust
// flames of the rev limiter and of lifting off the throttle. Everything is drawn from the render
// copies of the cars; nothing of a car is written.
#pragma once
#include <GL/glew.h>

#include "foundation/vector_math.h"
#include "race/race_records.h"
#include "render/shader_programs.h"

constexpr int kFlameQuads = 4;

extern float ExhaustShakePhase;        // phase of the exhaust vibration and of the flame spin
extern float FlameFlickerTimer;
extern float FlameFlickerThreshold;
extern float FlameFlicker;             // 0..1
extern int CarModelLod;                // the detail level the car models are drawn at
// Velocity matrix of each car slot's body: its modelview in the previous glass pass.
extern Matrix4 BodyPrevModelView[kMaxRacers];

// Pass 0 bodies, exhausts, wheels and cockpit; pass 1 glass and lamps; other passes nothing.
void DrawCars(int pass);
void DrawExhaustFlames();

// The car program of a pass (Objects, or ObjectsLS in low quality) with the cube map, noise and
// shadow units the car draws sample; the end restores the units and the renderer's uniform
// locations. The showroom draws its car between the two as well, always with Objects.
struct BoundCarProgram {
    GLint Emissive;
    GLint Matr;
};
constexpr int kObjectsUniformSet = 0;
constexpr int kObjectsLSUniformSet = 18;
BoundCarProgram BeginCarPass(int pass);
BoundCarProgram BeginCarPassWith(int pass, ShaderProgramId program, int uniformSet);
void EndCarPass(const BoundCarProgram& before);
// Units 4 to 1 as the car pass leaves them (texturing off, unit 3's shadow matrix gone), unit 0
// active with 2D texturing on.
void TurnOffCarPassUnits();

// One frame of the flicker generator, frameTime in hundredths of a second.
void StepFlameFlicker(float frameTime);
// The exhaust's vibration offset for a level t of the limiter or engine braking.
Vector3 ExhaustShakeOffset(float t, float phase);
// The car in whose cockpit the camera rides, before the race has finished.
bool IsCockpitViewCar(int car);
// ProjectionMatrix x BodyPrevModelView of car into "matr" (MatrUniform).
void LoadBodyVelocityMatrix(int car);
