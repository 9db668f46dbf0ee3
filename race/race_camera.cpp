#include "race/race_camera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "app/frame_snapshot.h"

float ActionCameraSwing = 0.0f;
Vector3 RenderCameraUp = {0.0f, 1.0f, 0.0f};
Matrix4 CameraInverseRotation;

// The camera's views arrive with the race camera; until then the world-step half does nothing
// and the render half looks from the render copies' eye at their centre.
void UpdateRaceCamera(int, int renderMode)
{
    if (renderMode == 0)
        return;
    const Vector3& eye = RenderCameraEye;
    const Vector3& centre = RaceCameraCentre;
    const Vector3& up = RaceCameraUp;
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

// The view is a rotation R and a translation t: its inverse is R transposed with -R^T t.
void ComputeCameraBasis()
{
    Matrix4 view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    Matrix4 inverse;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            inverse.At(row, column) = view.At(column, row);
    for (int row = 0; row < 3; ++row) {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
            sum += inverse.At(row, k) * view.At(k, 3);
        inverse.At(row, 3) = -sum;
    }
    CameraInverseRotation = inverse;
}
