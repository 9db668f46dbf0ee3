// What the race benchmarks load from the default content: the track with the largest
// collision mesh, and the car bodies of models 0, 4, 8, 12 and 16 as car loading leaves them.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/frame_snapshot.h"
#include "app/gl_work_service.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/model.h"
#include "content/track_loading.h"
#include "content/track_points.h"
#include "race/physics_math.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/competitions.h"   // kTrackCount

inline int LargestTrack(const std::string& base, QuadTreeModel& model)
{
    int largest = -1, triangles = -1;
    for (int track = 0; track < kTrackCount; ++track) {
        QuadTreeModel candidate;
        LoadTrackModelsFrom(&candidate, base + "/tracks/" + std::to_string(track) + "/", false);
        if (candidate.Collision.TriangleCount() > triangles) {
            triangles = candidate.Collision.TriangleCount();
            largest = track;
        }
    }
    if (largest >= 0)
        LoadTrackModelsFrom(&model, base + "/tracks/" + std::to_string(largest) + "/", false);
    return largest;
}

// Car k: model 4 k's collision model and points, as car loading leaves them.
inline void LoadCarBodies(const std::string& base)
{
    for (int slot = 0; slot < kMaxRacers; ++slot) {
        const std::string folder = base + "/cars/" + std::to_string(4 * slot) + "/";
        CarModels[slot][0][3] = LoadModelFile(folder + "0_3.sbm");
        Model* points = LoadModelFile(folder + "points.sbm");
        ReadCarPoints(*points, Cars[slot].WheelMarkers, Cars[slot].PartPlacements);
        delete points;
    }
}

// Runs work on a thread of its own, as the worker runs a load, while this thread serves the GL
// hand-overs it asks for.
inline void RunOnWorker(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        ServeGlWork();
        std::this_thread::yield();
    }
    worker.join();
    ServeGlWork();
}

// The five cars one behind another, 7 units apart, from track 0's first start slot, at rest
// with their running lights on; returns the slot's unit heading.
inline Vector3 LineUpCarsAtTheFirstStart(CarRecord* records)
{
    LoadTrackPoints(0);
    const TrackPoint& slot = SpawnPoints[0];
    Vector3 forward = slot.Heading;
    forward.Normalize();
    for (int i = 0; i < kMaxRacers; ++i) {
        CSampleCar& car = Cars[i];
        car.Setup(i, PxVec3(0, 0, 0), PxVec3(1, 0, 0), &records[i]);
        const Vector3 place = slot.Position + forward * (7.0f * i) + Vector3(0.0f, 0.4f, 0.0f);
        car.RenderPose = PxTransform(ToPxVec3(place), HeadingRotation(ToPxVec3(slot.Heading)));
        for (int k = 0; k < 4; ++k)
            car.RenderWheelDrop[k] = car.WheelWidth + 0.1f;
        car.RenderRunningLight = 1.0f;
        CarLod[i] = 0;
    }
    return forward;
}
