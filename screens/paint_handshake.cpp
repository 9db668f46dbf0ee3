#include "screens/paint_handshake.h"

#include <algorithm>

#include "app/hand_off_state.h"
#include "career/car_record.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/car_paint.h"
#include "screens/screen_driver.h"

namespace {

// Car 0 is the player's own car; the others drive the car of the racer in their racer slot.
const CarRecord* RecordOfCar(int car)
{
    if (car == 0)
        return &ActiveCar;
    const int slot = Cars[car].RacerSlot;
    if (slot < 0 || slot >= kMaxRacers)
        return nullptr;
    return &CurrentSession.Racers[slot].Car;
}

void ReleaseNow(Texture& texture)
{
    texture.Release(true);
}

// Once composed, a car's source pictures are no longer needed; the transparency map stays, it
// is drawn directly.
void ReleasePaintSources(int car)
{
    for (Texture* source : {CarDiffuseA, CarDiffuseB, CarReflectionA, CarReflectionB})
        ReleaseNow(source[car]);
    for (int layer = 0; layer < kVinylLayers; ++layer) {
        ReleaseNow(VinylTextures[car][layer]);
        VinylTextureIds[car][layer] = -1;
    }
    for (Texture* wheel : {Wheel0Diffuse, Wheel0ReflectionA, Wheel0ReflectionB, Wheel1Diffuse, Wheel1ReflectionA,
                           Wheel1ReflectionB})
        ReleaseNow(wheel[car]);
}

// The garage keeps composing the player's car from its sources, so they go only for a race.
bool MayReleaseSources(int car)
{
    return car != 0 || TargetScreen.load(std::memory_order_acquire) == ScreenRaceLoading;
}

} // namespace

void AnswerPaintHandshake()
{
    if (LoaderHandshake.load(std::memory_order_acquire) != kLoaderHandshakeWaiting)
        return;
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int car = 0; car < racers; ++car) {
        const CarRecord* record = RecordOfCar(car);
        if (!record)
            continue;
        CheckCarReload(car, *record);
        if (!PaintDirty.load(std::memory_order_acquire))
            continue;
        ComposeCarPaint(car, *record);
        if (MayReleaseSources(car))
            ReleasePaintSources(car);
    }
    LoaderHandshake.store(0, std::memory_order_release);
    WakeWaiters();
}
