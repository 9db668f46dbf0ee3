// The controller curves the player's car controller applies to the raw driving inputs: the
// STEERING LINEARITY curve, and the dead zone and saturation of each axis. They come from the
// settings file, so odd values (a negative linearity, a dead zone not below its saturation)
// must still give sane controls.
#pragma once

// An axis or the mouse: the shaped steering before the car's lock factor, -1..1 for inputs
// within their saturation; 0 when the dead zone is not below the saturation.
float ShapeAnalogSteering(float steerInput, float linearity, float deadzone, float saturation);
// Keys and buttons: the smoothed steering through the linearity curve, -1..1. No input is
// always no steering, whatever the linearity.
float ShapeDigitalSteering(float smoothedSteer, float linearity);
// A pedal axis: 0..1 past the dead zone up to the saturation.
float ShapeAnalogPedal(float input, float deadzone, float saturation);
