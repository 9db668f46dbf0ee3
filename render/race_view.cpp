#include "render/race_view.h"

Matrix4 ModelViewMatrix;
Matrix4 ProjectionMatrix;
Matrix4 ModelViewProjection;
