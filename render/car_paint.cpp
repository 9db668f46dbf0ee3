#include "render/car_paint.h"

#include "content/car_loading.h"

std::atomic<uint8_t> PaintDirty{0};
float ComposedZoneColor[kPaintSlots][kPaintZoneCount][3] = {};
float ComposedZoneMaterial[kPaintSlots][kPaintZoneCount] = {};

// The paint maps themselves arrive with the paint composer; until then composing only records
// what the maps would be made of, so the reload check sees them current.
void ComposeCarPaint(int slot, const CarRecord& record)
{
    if (slot < 0 || slot >= kPaintSlots)
        return;
    for (int zone = 0; zone < kPaintZoneCount; ++zone) {
        ComposedZoneMaterial[slot][zone] = record.ZoneMaterial[zone];
        for (int c = 0; c < 3; ++c)
            ComposedZoneColor[slot][zone][c] = record.ZoneColor[zone][c];
    }
    LoadedPartValues[slot][Tires] = GetMaskedInt(&record.PartLevels[Tires]);
    PaintDirty.store(0, std::memory_order_release);
}
