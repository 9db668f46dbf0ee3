#include "content/loading_steps.h"

#include "app/gl_work_service.h"
#include "content/vertex_cache.h"

Texture BaseTextures[kBaseTextureCount];
Texture LandscapeTextures[kLandscapeTextureCount];
Texture WorldTextures[kWorldTextureCount];

Model* ObjectModel = nullptr;
Model* CockpitModel = nullptr;
Model* SkyDomeModel = nullptr;
Model* MenuMapModel = nullptr;
Model* MenuTransModel = nullptr;
Model* MenuShadowsModel = nullptr;
Model* MenuRoadModel = nullptr;
Model* MenuTreesModel = nullptr;

Model* LoadModelFile(const std::string& path)
{
    Model* model = new MilkshapeModel();
    model->Load(path);
    return model;
}

void HandModelOver(Model* model, const std::string& path)
{
    LoadVertexCache(model, path);
    RequestGlWork(model->GpuState, GpuUploadPending);
}
