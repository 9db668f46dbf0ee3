#include "race/clipping_points.h"

FlagFileRecord ClippingPoints[kClippingPointCount];

// The flags' drawing and judging arrive with the drift judge; until then the points are only
// read.
void LoadClippingPoints(int track)
{
    for (FlagFileRecord& point : ClippingPoints)
        point = {-1, 0.0f, 0.0f, 0.0f};
    ReadFlagFile(FlagFilePath(track), ClippingPoints);
}
