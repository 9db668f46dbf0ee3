/*
 * Checks the text and placing of the debug overlay and the choice of shadow map size, by setting
 * globals directly and without a window.
 */
#include <cstring>

#include "app/clocks.h"
#include "app/frame.h"
#include "app/game_main.h"
#include "career/settings_file.h"
#include "input/motion_telemetry.h"
#include <gtest/gtest.h>

TEST(DebugOverlay, LinesPlacesAndFormats)
{
    FramesPerSecond = 59.9f;
    OrthoRight = 400.0f;
    OrthoTop = 225.0f;
    TelemetryDatagram.Pitch = 0.12345f;
    TelemetryDatagram.VerticalAcceleration = -1.0f;
    DebugOverlayLine lines[kDebugOverlayLines];
    FormatDebugOverlay(lines);
    EXPECT_STREQ(lines[0].Text, "FPS:59");   // truncated, not rounded
    // Places follow the view's edges: 400 − 120 = 280 across and 225 − 60 = 165 up.
    EXPECT_FLOAT_EQ(lines[0].X, 280.0f);
    EXPECT_FLOAT_EQ(lines[0].Y, 165.0f);
    EXPECT_STREQ(lines[4].Text, "pitch=0.123");
    EXPECT_FLOAT_EQ(lines[4].X, -300.0f);
    EXPECT_STREQ(lines[9].Text, "acc_vertical=-1.000");
    EXPECT_FLOAT_EQ(lines[9].Y, -120.0f);
    // Only the label is compared, since this test sets no value for it.
    EXPECT_EQ(std::strncmp(lines[1].Text, "PPP0=", 5), 0);
}

TEST(StartupValues, ShadowMapSizeFromTheQualitySetting)
{
    // Qualities 1 to 4 double from 1024; values outside 0 to 4 return the fallback passed in, here
    // also 1024.
    const struct { int32_t quality; int size; } cases[] = {
        {0, 16}, {1, 1024}, {2, 2048}, {3, 4096}, {4, 8192}, {5, 1024}, {-1, 1024}, {1000000, 1024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadowMapSizeForQuality(c.quality, 1024), c.size) << c.quality;
}
