// The mass and power the car card shows and the car simulation sets the body's mass from: the
// game's own bookkeeping of fitted parts, computed in single precision step by step.
#pragma once

#include "career/car_record.h"

float ComputeCarMass(const CarRecord& record);    // kilograms
float ComputeCarPower(const CarRecord& record);   // HP
