// The game's own 3D math: three-float vectors, 4x4 float matrices in the element order that
// OpenGL's matrix load and multiply calls take, and the few double-precision vector functions
// that the camera-facing quads build their axes with. Angles are in degrees.
#pragma once
#include <cmath>

// The small vector operations are defined here, inline: the car model runs them thousands of
// times a step.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3() = default;
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    Vector3& Set(float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
        return *this;
    }
    Vector3 operator+(const Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 Mul(const Vector3& b) const { return {x * b.x, y * b.y, z * b.z}; }
    Vector3 Div(const Vector3& b) const { return {x / b.x, y / b.y, z / b.z}; }   // no guard against zero
    Vector3& operator+=(const Vector3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // A zero (or NaN) length leaves the vector as it is.
    void Normalize()
    {
        const float length = Length();
        if (length > 0.0f) {   // false for NaN too
            x /= length;
            y /= length;
            z /= length;
        }
    }
};
static_assert(sizeof(Vector3) == 12);

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline Vector3& ComputeCrossProduct(Vector3& out, const Vector3& a, const Vector3& b)
{
    const Vector3 cross(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    out = cross;
    return out;
}

inline float ComputeDotProduct(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct Vector3D {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vector3D SubtractVectorsD(double ax, double ay, double az, double bx, double by, double bz);
double GetVectorLengthD(double x, double y, double z);
Vector3D CrossVectorsD(double ax, double ay, double az, double bx, double by, double bz);
Vector3D NormalizeVectorD(double x, double y, double z);   // a zero vector gives NaN components

// Column-major: row r, column c is m[4 * c + r]; m[12..14] hold the translation.
struct Matrix4 {
    float m[16];

    Matrix4() { SetIdentity(); }
    // The values row by row, as the matrix is written on paper.
    Matrix4(float m00, float m01, float m02, float m03,
            float m10, float m11, float m12, float m13,
            float m20, float m21, float m22, float m23,
            float m30, float m31, float m32, float m33);

    float& At(int row, int column) { return m[4 * column + row]; }
    float At(int row, int column) const { return m[4 * column + row]; }

    void SetIdentity();
    Matrix4 operator*(const Matrix4& b) const;   // transforms by b first, then by this
    Matrix4 operator*(float s) const;
    Matrix4 operator+(const Matrix4& b) const;
    Matrix4 operator-(const Matrix4& b) const;
    Vector3 TransformPoint(float px, float py, float pz) const;       // no divide by w
    Vector3 TransformDirection(float dx, float dy, float dz) const;   // no translation

    void SetTranslation(const Vector3& v);
    void SetTranslationX(float t);
    void SetTranslationY(float t);
    void SetTranslationZ(float t);
    void SetScale(const Vector3& v);
    void SetRotationX(const float& degrees);
    void SetRotationY(const float& degrees);
    void SetRotationZ(const float& degrees);
    void SetRotation(const float& degrees, Vector3& axis);   // leaves the caller's axis normalised
};
static_assert(sizeof(Matrix4) == 64);

void TransformVector4(const Matrix4& matrix, float v[4]);
void TransposeMatrix(const Matrix4& src, Matrix4& dst);
void BuildLookAtMatrix(Matrix4& out, Vector3 eye, Vector3 centre, Vector3 up);
void BuildPerspectiveMatrix(Matrix4& out, float fovyDegrees, float aspect, float zNear, float zFar);
