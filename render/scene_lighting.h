// The scene lighting: the race's lighting preset (or the showroom's) as sun direction, fog and
// material terms, and the two fixed-function lights placed in the current view.
#pragma once

// Stand-in until the scene lighting lands: places no light yet.
void SetSceneLighting();
