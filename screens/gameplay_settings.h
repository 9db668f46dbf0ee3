// The gameplay page (screen 7): units, race camera, HUD, name tags, race chat and the motion
// telemetry output, all live settings.
#pragma once

// One LEFT (−1) or RIGHT (+1) on a row.
void ChangeGameplayRow(int row, int direction);
void RunGameplaySettingsKeys();
void DrawGameplaySettings();
