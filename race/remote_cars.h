// Remote racers' cars in an online race: each machine sends its own car's frame 30 times a
// second; here those frames are received and each remote car is kept close to its owner's
// version of it, by a hard placement (a snap) when it has drifted too far or the frames
// stopped for a while, and between snaps by a pull toward the latest frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "race/race_records.h"

class CSampleCar;

constexpr float NetSnapTime = 0.1f;            // seconds: the time constant of the snap rules
constexpr float kSnapDistance = 8.0f;          // world units

// The reception rule for one packet drained from the peer channel: used only when it is one
// whole car frame that passes the frame check, from a remote racer on a car 0..4, newer than
// that racer's latest frame; then stored as the latest frame and, when the car has fallen too
// far behind or too far away, the car snapped onto it. Anything else changes nothing.
void ReceiveCarFrame(const void* bytes, size_t size, uint64_t sender);

// While the race is still being scored, every racer on car carIndex takes the frame's points.
void TakeCarFramePoints(int carIndex, const CarFrame& frame);

// The engine speed the tachometer and the engine sound show eases toward its target; the car
// model does this for driven cars, ghosts and remote cars do it here.
void EaseEngineSpeedShown(CSampleCar& car);
