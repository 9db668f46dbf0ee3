#include "race/race_camera.h"

#include <GL/glew.h>

Vector3 CameraEye;
Vector3 CameraCentre;
Vector3 CameraUp(0.0f, 1.0f, 0.0f);
Matrix4 CameraMatrixTransposed;
float CameraRotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
Matrix4 CameraInverseRotation;

void ComputeCameraBasis()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float* out = CameraInverseRotation.m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[4 * column + row] = m[4 * row + column];
    out[3] = out[7] = out[11] = 0.0f;
    out[15] = 1.0f;
    out[12] = -(m[12] * m[0] + m[13] * m[1] + m[14] * m[2]);
    out[13] = -(m[12] * m[4] + m[13] * m[5] + m[14] * m[6]);
    out[14] = -(m[12] * m[8] + m[13] * m[9] + m[14] * m[10]);
}
