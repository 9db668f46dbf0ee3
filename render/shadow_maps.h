// The sun's shadow map of the track and the cars.
#pragma once

// Main thread, race frames while shadows are on: renders the shadow map from the render copies.
void RenderShadowMapWorld();
