// Requests from the main thread that the thread stepping car 0 carries out before its next
// sub-steps, so car 0 is never written while the worker simulates it.
//
// The test track's lift: while the player holds L on a test track, every main-loop pass raises
// the player's car by half a world unit and sets it upright. The main thread only counts the
// passes; the thread that steps car 0's world moves the body before its next sub-steps, so the
// body is never written while the worker simulates it.
#pragma once
#include <atomic>
#include <cstdint>

constexpr float kTestLiftHeight = 0.5f;

extern std::atomic<int32_t> TestLiftRequests;

// Main loop, once per pass while L is held on a test track.
void RequestTestLift();
// The race step (or the showroom step) before its sub-steps: applies the passes counted since
// the last call to car 0's body, if it has one.
void ApplyTestLift();

// Tuning committed on the pause screen: a copy of the record waits here until the race step
// puts it into car 0's record and loads it into the car (ApplyCarTuning).
struct CarRecord;
extern std::atomic<uint8_t> TuningRequested;
void RequestCarTuning(const CarRecord& record);
// The race step, before its sub-steps: the last requested tuning, if any.
void ApplyRequestedTuning();
