// The sun's shadow map: one depth-only map drawn from the sun's view. In a race it holds the
// track's shadow casters, the clipping-point flags and the cars near the camera, once per drawn
// frame; in the showroom only the shown car. The scene passes sample it through a texture matrix
// that takes eye-space positions to map coordinates.
#pragma once
#include "foundation/vector_math.h"

constexpr float kCarShadowRange = 120.0f;      // cars further from the eye cast no shadow
constexpr float kCarShadowCoarseRange = 40.0f; // other cars beyond this use the coarsest model
constexpr int kTrackShadowUnit = 1;            // the track passes and the garage floor
constexpr int kCarShadowUnit = 3;              // the car programs

// Clip space -1..1 to map coordinates 0..1 on all three axes.
extern const Matrix4 ShadowBiasMatrix;

// How a car enters the race depth pass: the model level, -1 for none, and whether its wheels go in.
struct CarShadowChoice {
    int Level;
    bool Wheels;
};
// For car `car` at `distance` from the eye with render level carLod.
CarShadowChoice ChooseCarShadow(int car, int carLod, float distance);

// The race depth pass (main thread, shadows on).
void RenderShadowMapWorld();
// The cars' share of the race depth pass, with the depth state set.
void DrawCarsToShadowMap();
// The showroom depth pass: car 0 at its live pose.
void RenderShadowMapGarageCar();
// Clears the map's depth to 1.0 (everywhere lit); the showroom's pass while shadows are off.
void ClearShadowMap();
// Binds the map on texture unit `unit` and loads that unit's texture matrix with
// ShadowBiasMatrix x LightProjection x LightView x CameraInverseRotation; unit 0 is active after.
void LoadShadowTextureMatrix(int unit);
