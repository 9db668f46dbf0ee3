#include "content/loading_steps.h"

Texture BaseTextures[kBaseTextureCount];
Texture LandscapeTextures[kLandscapeTextureCount];
Texture WorldTextures[kWorldTextureCount];

Model* ObjectModel = nullptr;
Model* CockpitModel = nullptr;
Model* MenuMapModel = nullptr;
Model* MenuTransModel = nullptr;
Model* MenuShadowsModel = nullptr;
Model* MenuRoadModel = nullptr;
