// The race camera. Its world half runs on the worker inside each world step: it places the
// viewer for the followed car (six views, three chase styles, looking back and aside, the photo
// camera, the fly-around after the finish and the fly-by before the start), puts the sound
// listener there, moves every car's sound sources and mixes the engine sounds. Its render half
// runs on the main thread and turns the snapshot's copies of eye, centre and up into the GL view.
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"

enum CameraStyleId : int32_t { CameraStyleRegular = 0, CameraStyleAction = 1, CameraStyleStatic = 2 };

constexpr int kCameraViewCount = 6;       // 0, 1 chase; 2 bonnet; 3 cockpit; 4, 5 trackside
constexpr int kFrontEmitter = 4;          // EmitterPoints entries of the car's nose and tail
constexpr int kRearEmitter = 5;
constexpr float kEmitterReach = 2.25f;    // along the body's forward axis

// Written by the world half only.
extern Vector3 CameraEye, CameraCentre, CameraUp;
extern Vector3 CameraViewDirection;       // unit, eye toward centre
extern Vector3 ChaseDirection;            // the chase views' eased aim; zero until the first step
extern float ActionCameraSwing;           // 0..6: how far the ACTION camera has pulled in
extern float FinishOrbitAngle;            // radians; grows every step and is never reset
extern Vector3 RenderCameraUp;            // the up vector the cube map is rendered with; the race loader sets it

// Written by the render half and ComputeCameraBasis (main thread).
extern Matrix4 CameraMatrixTransposed;
extern float CameraRotation[9];           // its upper-left 3 × 3, row by row
extern Matrix4 CameraInverseRotation;     // the GL view's inverse: its translation is the eye

// renderMode 0: the world half for car (worker); anything else: the render half (main thread),
// which ignores car.
void UpdateRaceCamera(int car, int renderMode);
// From the current GL model-view matrix.
void ComputeCameraBasis();

// The world half's pieces, in the order UpdateRaceCamera runs them.
void PlaceRaceCamera(int car);            // steps 1 to 9: eye, centre, up, view direction
void PlaceSoundListener(int car);
void PlaceCarSounds();                    // emitter points, car sounds and the engine mixers
