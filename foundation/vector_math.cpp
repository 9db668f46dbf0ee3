/*
 * Provides double-precision vector helpers and the 4x4 float matrices that place, turn and project
 * points. Matrices are stored column by column and multiply column vectors, so the translation
 * sits in elements 12 to 14. The Set methods overwrite the whole matrix; transforms are combined
 * with the multiplication operator. The free functions build view and projection matrices from the
 * same layout.
 */
#include "foundation/vector_math.h"

#include <cmath>

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
}

Vector3D SubtractVectorsD(double ax, double ay, double az, double bx, double by, double bz)
{
    return {ax - bx, ay - by, az - bz};
}

double GetVectorLengthD(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

Vector3D CrossVectorsD(double ax, double ay, double az, double bx, double by, double bz)
{
    return {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
}

Vector3D NormalizeVectorD(double x, double y, double z)
{
    // The length must not be zero: the divisions would then give NaN components.
    const double length = GetVectorLengthD(x, y, z);
    return {x / length, y / length, z / length};
}

// Arguments are written row by row, as on paper, and stored by column: m03, the x translation,
// lands in m[12].
Matrix4::Matrix4(float m00, float m01, float m02, float m03,
                 float m10, float m11, float m12, float m13,
                 float m20, float m21, float m22, float m23,
                 float m30, float m31, float m32, float m33)
    : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
{
}

void Matrix4::SetIdentity()
{
    for (int i = 0; i < 16; ++i) {
        // Every fifth element, 0, 5, 10 and 15, lies on the diagonal.
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

// Applied to a column vector, the product performs b first and then this matrix. The sums go into
// a separate matrix, so either operand may also be the one assigned to.
Matrix4 Matrix4::operator*(const Matrix4& b) const
{
    Matrix4 product;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += At(r, k) * b.At(k, c);
            }
            product.At(r, c) = sum;
        }
    }
    return product;
}

Matrix4 Matrix4::operator*(float s) const
{
    Matrix4 scaled;
    for (int i = 0; i < 16; ++i) {
        scaled.m[i] = m[i] * s;
    }
    return scaled;
}

Matrix4 Matrix4::operator+(const Matrix4& b) const
{
    Matrix4 sum;
    for (int i = 0; i < 16; ++i) {
        sum.m[i] = m[i] + b.m[i];
    }
    return sum;
}

Matrix4 Matrix4::operator-(const Matrix4& b) const
{
    Matrix4 difference;
    for (int i = 0; i < 16; ++i) {
        difference.m[i] = m[i] - b.m[i];
    }
    return difference;
}

// Treats the point as having w = 1, so the translation is added in full. The bottom row is not
// used and there is no division by w, so a projection needs TransformVector4 instead.
Vector3 Matrix4::TransformPoint(float px, float py, float pz) const
{
    return {m[0] * px + m[4] * py + m[8] * pz + m[12],
            m[1] * px + m[5] * py + m[9] * pz + m[13],
            m[2] * px + m[6] * py + m[10] * pz + m[14]};
}

// Leaves out the translation, since a direction has no position. Scale still applies, so a unit
// vector may not stay one.
Vector3 Matrix4::TransformDirection(float dx, float dy, float dz) const
{
    return {m[0] * dx + m[4] * dy + m[8] * dz,
            m[1] * dx + m[5] * dy + m[9] * dz,
            m[2] * dx + m[6] * dy + m[10] * dz};
}

void Matrix4::SetTranslation(const Vector3& v)
{
    SetIdentity();
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
}

void Matrix4::SetTranslationX(float t)
{
    SetIdentity();
    m[12] = t;
}

void Matrix4::SetTranslationY(float t)
{
    SetIdentity();
    m[13] = t;
}

void Matrix4::SetTranslationZ(float t)
{
    SetIdentity();
    m[14] = t;
}

void Matrix4::SetScale(const Vector3& v)
{
    SetIdentity();
    m[0] = v.x;
    m[5] = v.y;
    m[10] = v.z;
}

namespace {
// The identity with a rotation in the plane of axes a and b, turning a toward b.
void SetPlaneRotation(Matrix4& matrix, float degrees, int a, int b)
{
    // With a = 0, b = 1 and 90 degrees, column 0 becomes (0, 1, 0): the x axis turns onto the y
    // axis.
    const float radians = degrees * kDegreesToRadians;
    const float sine = std::sin(radians), cosine = std::cos(radians);
    matrix.SetIdentity();
    matrix.At(a, a) = cosine;
    matrix.At(b, a) = sine;
    matrix.At(a, b) = -sine;
    matrix.At(b, b) = cosine;
}
}

void Matrix4::SetRotationX(const float& degrees)
{
    SetPlaneRotation(*this, degrees, 1, 2);
}

void Matrix4::SetRotationY(const float& degrees)
{
    // The order is z, then x, not the reverse: swapping the two would turn the other way. At 90
    // degrees the z axis lands on the x axis.
    SetPlaneRotation(*this, degrees, 2, 0);
}

void Matrix4::SetRotationZ(const float& degrees)
{
    SetPlaneRotation(*this, degrees, 0, 1);
}

void Matrix4::SetRotation(const float& degrees, Vector3& axis)
{
    const float radians = degrees * kDegreesToRadians;
    const float s = std::sin(radians), c = std::cos(radians), t = 1.0f - c;
    // The formula below holds only for a unit axis. This normalizes the caller's own vector, which
    // stays changed after the call.
    axis.Normalize();
    const float x = axis.x, y = axis.y, z = axis.z;
    *this = Matrix4(t * x * x + c,     t * x * y - s * z, t * x * z + s * y, 0.0f,
                    t * x * y + s * z, t * y * y + c,     t * y * z - s * x, 0.0f,
                    t * x * z - s * y, t * y * z + s * x, t * z * z + c,     0.0f,
                    0.0f,              0.0f,              0.0f,              1.0f);
}

void TransformVector4(const Matrix4& matrix, float v[4])
{
    // Every row needs all four old components, so v is overwritten only after the last one is
    // computed.
    float result[4];
    for (int r = 0; r < 4; ++r) {
        result[r] = matrix.At(r, 0) * v[0] + matrix.At(r, 1) * v[1] + matrix.At(r, 2) * v[2] +
                    matrix.At(r, 3) * v[3];
    }
    for (int r = 0; r < 4; ++r) {
        v[r] = result[r];
    }
}

void TransposeMatrix(const Matrix4& src, Matrix4& dst)
{
    // The copy lets src and dst be the same matrix; without it, elements would be overwritten
    // before being read.
    const Matrix4 copy = src;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            dst.At(r, c) = copy.At(c, r);
        }
    }
}

// Builds the matrix that moves the eye to the origin and looks along negative z. Its rows are the
// camera's side, upward and backward axes, and the last column cancels the eye's position along
// each. With the eye at (0, 0, 5) and the centre at the origin, the z translation is -5, so the
// centre ends up 5 in front. The eye must differ from the centre, and up must not be parallel to
// the line between them, or no side axis exists.
void BuildLookAtMatrix(Matrix4& out, Vector3 eye, Vector3 centre, Vector3 up)
{
    Vector3 backward = eye - centre;
    backward.Normalize();
    Vector3 side;
    ComputeCrossProduct(side, up, backward);
    side.Normalize();
    Vector3 upward;
    ComputeCrossProduct(upward, backward, side);
    upward.Normalize();
    out = Matrix4(side.x,     side.y,     side.z,     ComputeDotProduct(-side, eye),
                  upward.x,   upward.y,   upward.z,   ComputeDotProduct(-upward, eye),
                  backward.x, backward.y, backward.z, ComputeDotProduct(-backward, eye),
                  0.0f,       0.0f,       0.0f,       1.0f);
}

void BuildPerspectiveMatrix(Matrix4& out, float fovyDegrees, float aspect, float zNear, float zFar)
{
    // The cotangent of half the vertical angle, converted to radians: 90 degrees gives 1.
    const float g = 1.0f / std::tan(fovyDegrees / 2.0f * 3.1415927f / 180.0f);
    for (float& element : out.m) {
        element = 0.0f;
    }
    out.At(0, 0) = g / aspect;
    out.At(1, 1) = g;
    // These two terms map depth to -1 at the near plane and 1 at the far one after division by w.
    // With planes at 1 and 3 they are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    // Equal planes would divide by zero.
    out.At(2, 2) = (zNear + zFar) / (zNear - zFar);
    out.At(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    // Makes w the distance in front of the eye, -z, so the later division shrinks what is far
    // away.
    out.At(3, 2) = -1.0f;
}
