/*
 * Places the four wheels of a car and draws them, either textured with velocity tracking or as
 * positions only. ComputeWheelMatrices turns the car's markers, drop, steering, camber and
 * rotation into two frames, and DrawCarWheels multiplies each onto the caller's modelview to draw
 * the fixed part and then the spinning one. In textured mode last frame's view of each part is
 * loaded from WheelPrevModelView and then replaced by this frame's, so that mode must run once per
 * car and frame.
 */
#include "render/car_wheels.h"

#include <GL/glew.h>
#include <cmath>

#include "content/car_loading.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"

Matrix4 WheelPrevModelView[kMaxRacers][kWheelVelocityMatrices];

// The index is the wheel number used for the car's per-wheel arrays: front +z, front -z, rear +z,
// rear -z. Part is not that number: wheel 1 draws part 2 and wheel 2 draws part 1.
const WheelLayout kWheelLayouts[4] = {
    {1.0f, 1.0f, true, 0, 2},
    {1.0f, -1.0f, true, 2, 2},
    {-1.0f, 1.0f, false, 1, 3},
    {-1.0f, -1.0f, false, 3, 3},
};

namespace {

constexpr float kLinkLength = 0.63f;
constexpr float kPivotDrop = 0.05f;
constexpr float kWheelOffset = 0.09f;
constexpr float kCamberShift = 0.007f;   // per degree of camber
constexpr float kHubDrop = 0.15f;
constexpr float kLinkEndUp = 0.15f;
constexpr float kLinkEndAcross = 0.54f;
constexpr float kSteerDegrees = 57.324f;
constexpr float kLinkDegrees = 57.2957f;
constexpr float kSteerCamberFactor = 2.0f;

Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m;
    m.SetTranslation(Vector3(x, y, z));
    return m;
}

// Degrees about x (axis 0), y (1) or z (2), as glRotatef turns.
Matrix4 Rotation(int axis, float degrees)
{
    Matrix4 m;
    if (axis == 0)
        m.SetRotationX(degrees);
    else if (axis == 1)
        m.SetRotationY(degrees);
    else
        m.SetRotationZ(degrees);
    return m;
}

Matrix4 RotationX(float degrees) { return Rotation(0, degrees); }
Matrix4 RotationY(float degrees) { return Rotation(1, degrees); }
Matrix4 RotationZ(float degrees) { return Rotation(2, degrees); }

Matrix4 Scale(float s)
{
    Matrix4 m;
    m.SetScale(Vector3(s, s, s));
    return m;
}

float SteerAngleOf(const CSampleCar& car, int wheel)
{
    return wheel == 0 ? car.RenderSteerAngleLeft : car.RenderSteerAngleRight;
}

Matrix4 CurrentModelView()
{
    Matrix4 m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
    return m;
}

// matr gets last frame's view of the part; the part's current view becomes next frame's.
void SetVelocityMatrix(Matrix4& previous, const Matrix4& current)
{
    // Computed before previous is overwritten below; otherwise the part would appear not to have
    // moved.
    ModelViewProjection = ProjectionMatrix * previous;
    if (MatrUniform >= 0)
        glUniformMatrix4fvARB(MatrUniform, 1, GL_FALSE, ModelViewProjection.m);
    previous = current;
}

void DrawWheelPart(Model* model, int group, GLuint map, bool shadowOnly)
{
    if (!model)
        return;
    if (shadowOnly)
        model->DrawMeshBuffer(group);
    else
        model->DrawMeshVBO(static_cast<int32_t>(map), group);
}

} // namespace

WheelMatrices ComputeWheelMatrices(const CSampleCar& car, int wheel)
{
    const WheelLayout& layout = kWheelLayouts[wheel];
    const float a = layout.AxleSign, s = layout.SideSign;
    const float camber = layout.Front ? car.FrontCamber : car.RearCamber;
    const PxVec3& p1 = car.WheelMarkers[1];
    const PxVec3& p2 = car.WheelMarkers[2];

    // With a level link, zero camber and straight steering the later steps add 0.54 and 0.09 back,
    // so on the +z side the wheel centre ends at p1.z - 0.09.
    const Vector3 pivot(a * p1.x, p1.y - kPivotDrop, s * (p1.z - kLinkLength - kWheelOffset - kCamberShift * camber));
    const float hub = p2.y + car.WheelWidth - car.RenderWheelDrop[wheel] + car.WheelRadius - kHubDrop;
    // A hub 0.1 below the pivot gives atan(0.1 / -0.63), about -9 degrees; on the +z side the link
    // is then turned by +9 about x, which swings its outer end down.
    const float link = std::atan((pivot.y - hub) / -kLinkLength) * kLinkDegrees;

    Matrix4 m = Translation(pivot.x, pivot.y, pivot.z) * RotationX(-s * link);
    // The second rotation undoes the link's angle, so the drop moves the wheel without tilting it.
    m = m * Translation(0.0f, kLinkEndUp, s * kLinkEndAcross) * RotationX(s * link);
    if (layout.Front) {
        const float steer = SteerAngleOf(car, wheel);
        m = m * RotationY(steer * kSteerDegrees);
        m = m * RotationX(s * camber);
        // Both turns are about x, so they add up to s * camber * (1 - 2 * |steer|): at a steer of
        // -0.1 on the +z side the wheel keeps 80 percent of its camber.
        if (s * steer < 0.0f)
            m = m * RotationX(kSteerCamberFactor * camber * steer);
    } else {
        m = m * RotationX(s * camber);
    }
    m = m * Translation(0.0f, 0.0f, s * kWheelOffset);
    // A half turn faces the wheel the other way without the reversed winding a mirror would give.
    // It also flips the local z axis, which is why spin carries the sign s.
    if (s < 0.0f)
        m = m * RotationY(-180.0f);
    m = m * Scale(car.WheelDrawSize);
    const float spin = static_cast<float>(s * car.RenderWheelRotation[wheel]);
    return {m, m * RotationZ(spin)};
}

void DrawCarWheels(int car, bool shadowOnly)
{
    if (car < 0 || car >= kMaxRacers)
        return;
    const CSampleCar& sampleCar = Cars[car];
    const int level = CarModelLod >= 0 && CarModelLod < kCarDetailLevels ? CarModelLod : 0;
    const Matrix4 body = shadowOnly ? Matrix4() : CurrentModelView();
    for (int k = 0; k < 4; ++k) {
        const WheelLayout& layout = kWheelLayouts[k];
        const WheelMatrices wheel = ComputeWheelMatrices(sampleCar, k);
        Model* model = CarPartModels[car][level][layout.Part];
        const GLuint map = CarPaintMaps[layout.PaintKind][car];
        glPushMatrix();
        glMultMatrixf(wheel.Fixed.m);
        if (!shadowOnly)
            SetVelocityMatrix(WheelPrevModelView[car][4 + k], body * wheel.Fixed);
        DrawWheelPart(model, 1, map, shadowOnly);
        glPopMatrix();
        glPushMatrix();
        glMultMatrixf(wheel.Spinning.m);
        if (!shadowOnly)
            SetVelocityMatrix(WheelPrevModelView[car][k], body * wheel.Spinning);
        DrawWheelPart(model, 0, map, shadowOnly);
        // The uniform still holds the wheel's matrix here; what is drawn next on the body needs
        // the body's own.
        if (!shadowOnly)
            LoadBodyVelocityMatrix(car);
        glPopMatrix();
    }
}

namespace {

void DrawVectorLine(const PxVec3& from, const PxVec3& along)
{
    glBegin(GL_LINE_STRIP);
    glVertex3f(from.x, from.y, from.z);
    glVertex3f(from.x + along.x, from.y + along.y, from.z + along.z);
    glEnd();
}

} // namespace

void DrawWheelDebugVectors(int car)
{
    if (car < 0 || car >= kMaxRacers)
        return;
    const PxVec3* vectors = Cars[car].WheelVectors;
    glDrawBuffersARB(2, DrawBuffersColorOnly);
    TurnOffCarPassUnits();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgramObjectARB(0);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(3.0f);
    for (int w = 0; w < 4; ++w) {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        // WheelVectors holds 4 start points, then 4 red and 4 green vectors: wheel 2 uses elements
        // 2, 6 and 10.
        DrawVectorLine(vectors[w], vectors[4 + w]);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        DrawVectorLine(vectors[w], vectors[8 + w]);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glUseProgramObjectARB(ShaderPrograms[ProgramObjects].Program);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDrawBuffersARB(2, DrawBuffersColorVelocity);
}
