#include "render/scene_lighting.h"

SceneLightBlock SceneLightValues = {0.5f, 0.0005f, {0.75f, 0.75f, 0.75f, 1.0f}, 0.0f, {1.0f, 0.8f, 0.6f, 1.0f},
                                    1000.0f, {1.0f, 1.0f, 1.0f}, 0.6f, 0.45f};
