#include "render/race_view.h"

Matrix4 ModelViewMatrix;
Matrix4 ProjectionMatrix;
Matrix4 ModelViewProjection;

// The name tags come with the race view's drawing; until then there is nothing to render.
void RenderRacerNameTags() {}
