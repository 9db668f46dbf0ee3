#include "render/scene_lighting.h"

void SetSceneLighting()
{
}
