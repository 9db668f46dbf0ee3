// The main thread's answer to the race loader's paint hand-shake.
#include <algorithm>

#include "app/worker_thread.h"
#include "career/car_record.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/car_paint.h"
#include "screens/paint_handshake.h"
#include "screens/screen_driver.h"
#include <gtest/gtest.h>

namespace {

constexpr int32_t kLoadedVinyl = 1005;

void LoadVinylsOf(int car)
{
    std::fill(std::begin(VinylTextureIds[car]), std::end(VinylTextureIds[car]), kLoadedVinyl);
}

// A record of a real car (an empty slot is never checked) whose first paint zone differs from
// what the slot's maps were composed with.
void RepaintedRecord(CarRecord& record, int car)
{
    SetMaskedInt(&record.ModelId, 0);
    record.ZoneColor[0][0] = ComposedZoneColor[car][0][0] + 0.25f;
}

} // namespace

TEST(PaintHandshake, ComposesEveryRacersPaintAndFreesTheSourcesOnlyWhereAllowed)
{
    const struct {
        const char* name;
        int32_t target;
        bool carZeroFreed;
    } cases[] = {
        {"race loading", ScreenRaceLoading, true},
        {"any other target", ScreenMainMenu, false},
    };
    for (const auto& c : cases) {
        LoadStage.store(LoadRaceRequested);   // no reload request while a race loads
        TargetScreen.store(c.target);
        CurrentSession.RacerCount = 2;
        Cars[1].RacerSlot = 3;
        RepaintedRecord(ActiveCar, 0);
        RepaintedRecord(CurrentSession.Racers[3].Car, 1);
        LoadVinylsOf(0);
        LoadVinylsOf(1);
        LoaderHandshake.store(kLoaderHandshakeWaiting);
        AnswerPaintHandshake();
        EXPECT_EQ(LoaderHandshake.load(), 0) << c.name;
        EXPECT_EQ(PaintDirty.load(), 0) << c.name;
        EXPECT_EQ(ComposedZoneColor[1][0][0], CurrentSession.Racers[3].Car.ZoneColor[0][0]) << c.name;
        EXPECT_EQ(ComposedZoneColor[0][0][0], ActiveCar.ZoneColor[0][0]) << c.name;
        EXPECT_EQ(VinylTextureIds[1][44], -1) << c.name;
        EXPECT_EQ(VinylTextureIds[0][0], c.carZeroFreed ? -1 : kLoadedVinyl) << c.name;
    }
}

TEST(PaintHandshake, NothingHappensUnlessTheLoaderWaits)
{
    LoaderHandshake.store(0);
    CurrentSession.RacerCount = 1;
    RepaintedRecord(ActiveCar, 0);
    const float composed = ComposedZoneColor[0][0][0];
    AnswerPaintHandshake();
    EXPECT_EQ(ComposedZoneColor[0][0][0], composed);
}
