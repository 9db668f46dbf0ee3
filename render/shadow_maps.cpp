#include "render/shadow_maps.h"

// The shadow pass arrives with the renderer's race drawing; until then it draws nothing.
void RenderShadowMapWorld() {}
