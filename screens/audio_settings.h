// The audio page (screen 5): the effects, engine and music volumes, heard at once, and the
// EAX switch, used from the next start.
#pragma once

// One frame of a held LEFT (−1) or RIGHT (+1) on a volume row 0..2, dt in FrameTime units.
void StepVolumeRow(int row, int direction, float dt);
void RunAudioSettingsKeys();
void DrawAudioSettings();
