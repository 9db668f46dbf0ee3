// The drift panel of the race HUD: the drift's points, the clipping-point banner and the combo
// boxes sliding in while the player drifts, and the messages around them (the banked points
// flying out, the session money, the grades, a failed drift, a point not yet active). Drawn
// from the drift judge's state; main thread only.
#pragma once

// The drift judge's frame: the judge scores the player's car, then the panel and the messages
// are drawn when the HUD is on and the camera follows the player. Called by the HUD once per
// race frame while the race is not finished and photo mode is off, with the interface
// projection set and the model-view at its origin; leaves the model-view as it found it and the
// colour opaque white.
void UpdateDriftScore();
