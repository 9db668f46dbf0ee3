#include "app/frame_snapshot.h"

int32_t ShadowLeafCount = 0;
int32_t ShadowLeaves[kQuadTreeLeafCount] = {};
Matrix4 LightProjection;
Matrix4 LightView;
Vector3 RenderCameraEye;
Vector3 RaceCameraCentre;
Vector3 RaceCameraUp;
Vector3 RenderCameraCentre;
int32_t CarLod[kMaxRacers] = {-1, -1, -1, -1, -1};
float MenuClock = 0.0f;
double RenderSessionElapsed = 0.0;
double RenderFinishBannerTimer = 0.0;
QuadTreeLeafList VisibleLeaves = {};
int32_t RenderLeafDistances[kQuadTreeLeafCount] = {};
