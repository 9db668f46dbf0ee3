#include "render/race_view.h"

#include <GL/glew.h>

Matrix4 ModelViewMatrix;
Matrix4 ProjectionMatrix;
Matrix4 ModelViewProjection;

uint8_t CubeMapDirty = 1;

// The cube map and the race view's passes arrive with the renderer's race drawing; until then a
// race frame is an empty, cleared frame.
void RenderEnvironmentCubeMap(bool, const Vector3&, const Vector3&, const Vector3&, const Vector3&) {}

void DrawRaceView()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
// The name tags come with the race view's drawing; until then there is nothing to render.
void RenderRacerNameTags() {}
