/*
 * Checks the float and double vector helpers and the 4x4 matrix type, from single operations up to
 * complete view and projection matrices. Matrix values are passed row by row but stored column by
 * column, and points are multiplied as columns, so a product applies its right factor first.
 * Builders are run on matrices that already hold other values to show that old contents do not
 * leak through. Rotation angles are in degrees.
 */
#include "foundation/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void ExpectVectorNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

void ExpectMatrixNear(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], 1e-6f) << "index " << i;
    }
}

bool IsIdentity(const Matrix4& matrix)
{
    for (int i = 0; i < 16; ++i) {
        // Indexes 0, 5, 10 and 15 form the diagonal. The comparison is exact, so even a slight
        // rounding leftover counts as not being the identity.
        if (matrix.m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
    }
    return true;
}
}

TEST(Vector3Test, NormalizeLeavesZeroAndNaNLengthsAlone)
{
    Vector3 zero;
    zero.Normalize();
    ExpectVectorNear(zero, 0, 0, 0);

    // The length is NaN here, so dividing by it would spoil y as well; y staying 1 shows the
    // division was skipped.
    Vector3 notANumber(NAN, 1, 0);
    notANumber.Normalize();
    EXPECT_TRUE(std::isnan(notANumber.x));
    EXPECT_EQ(notANumber.y, 1.0f);

    Vector3 v(3, 0, 4);
    v.Normalize();
    ExpectVectorNear(v, 0.6f, 0, 0.8f);
}

TEST(Vector3Test, CrossProductMayWriteIntoAnInput)
{
    Vector3 a(1, 0, 0), b(0, 1, 0);
    // The order of writes matters when a is also the output: the new x is 0, and computing z = a.x
    // * b.y - a.y * b.x from it would give 0 instead of 1.
    ComputeCrossProduct(a, a, b);
    ExpectVectorNear(a, 0, 0, 1);
    EXPECT_FLOAT_EQ(ComputeDotProduct(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
}

TEST(Vector3Test, DoubleHelpers)
{
    const Vector3D cross = CrossVectorsD(1, 0, 0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(cross.z, 1.0);
    const Vector3D difference = SubtractVectorsD(5, 6, 7, 1, 2, 3);
    EXPECT_DOUBLE_EQ(difference.x, 4.0);
    EXPECT_DOUBLE_EQ(GetVectorLengthD(2, 3, 6), 7.0);
    // Unlike Vector3::Normalize, this helper does not leave a zero vector alone: 0 / 0 makes the
    // components NaN, so callers must expect that.
    const Vector3D zero = NormalizeVectorD(0, 0, 0);
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
}

TEST(Matrix4Test, IdentityAgainAfterABuilder)
{
    Matrix4 matrix;
    EXPECT_TRUE(IsIdentity(matrix));
    Vector3 axis(1, 1, 0);
    matrix.SetRotation(37.0f, axis);
    EXPECT_FALSE(IsIdentity(matrix));
    matrix.SetIdentity();
    EXPECT_TRUE(IsIdentity(matrix));
}

TEST(Matrix4Test, RowByRowConstructorPlacesTheTranslationColumn)
{
    const Matrix4 matrix(1, 0, 0, 5,
                         0, 1, 0, 6,
                         0, 0, 1, 7,
                         0, 0, 0, 1);
    // The element at row r and column c is stored at m[c * 4 + r], so the 5 in row 0, column 3
    // lands at index 12.
    EXPECT_EQ(matrix.m[12], 5.0f);
    EXPECT_EQ(matrix.m[13], 6.0f);
    EXPECT_EQ(matrix.m[14], 7.0f);
    ExpectVectorNear(matrix.TransformPoint(0, 0, 0), 5, 6, 7);
    // A direction ignores the translation column, so it comes back unchanged where a point would
    // move by (5, 6, 7).
    ExpectVectorNear(matrix.TransformDirection(1, 2, 3), 1, 2, 3);

    const Matrix4 counted(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    EXPECT_EQ(counted.m[1], 4.0f);   // the fifth value is row 1, column 0
    EXPECT_EQ(counted.m[12], 3.0f);
}

TEST(Matrix4Test, ProductAppliesTheRightFactorFirst)
{
    Matrix4 translate, scale;
    translate.SetTranslationX(3.0f);
    scale.SetScale(Vector3(2, 2, 2));
    // Scaling first gives 1 * 2 + 3 = 5; in the other order the shift is scaled too, (1 + 3) * 2 =
    // 8.
    ExpectVectorNear((translate * scale).TransformPoint(1, 0, 0), 5, 0, 0);
    ExpectVectorNear((scale * translate).TransformPoint(1, 0, 0), 8, 0, 0);
}

TEST(Matrix4Test, ElementWiseOperatorsTransposeAndVector4)
{
    const Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Matrix4 transposed;
    TransposeMatrix(a, transposed);
    EXPECT_EQ(transposed.At(0, 1), a.At(1, 0));
    EXPECT_EQ(transposed.At(3, 2), a.At(2, 3));
    ExpectMatrixNear((a + a) - a, a);
    EXPECT_EQ((a * 2.0f).m[7], 2.0f * a.m[7]);

    float v[4] = {1, 0, 0, 1};
    TransformVector4(a, v);   // column 0 plus column 3: all four rows
    EXPECT_FLOAT_EQ(v[0], 1 + 4);
    EXPECT_FLOAT_EQ(v[3], 13 + 16);
}

TEST(Matrix4Test, AxisRotationsTurnTheUnitAxes)
{
    struct Case { int axis; float degrees; Vector3 in, out; };
    // A positive quarter turn takes y to z, z to x and x to y, the right-handed convention.
    const Case cases[] = {
        {0, 90, {0, 1, 0}, {0, 0, 1}},
        {1, 90, {0, 0, 1}, {1, 0, 0}},
        {2, 90, {1, 0, 0}, {0, 1, 0}},
        {2, -90, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Matrix4 rotation;
        if (c.axis == 0) rotation.SetRotationX(c.degrees);
        if (c.axis == 1) rotation.SetRotationY(c.degrees);
        if (c.axis == 2) rotation.SetRotationZ(c.degrees);
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", " << c.degrees << " degrees");
        ExpectVectorNear(rotation.TransformDirection(c.in.x, c.in.y, c.in.z), c.out.x, c.out.y, c.out.z);
    }
}

TEST(Matrix4Test, RotationAboutAnAxisNormalisesItAndMatchesTheAxisBuilders)
{
    Vector3 axis(0, 0, 2);
    Matrix4 general, aboutZ;
    general.m[15] = 9.0f;   // every element is written
    general.SetRotation(90.0f, axis);
    aboutZ.SetRotationZ(90.0f);
    // The axis is passed by reference and normalised in place, so the caller's (0, 0, 2) has
    // become (0, 0, 1).
    ExpectVectorNear(axis, 0, 0, 1);
    ExpectMatrixNear(general, aboutZ);

    Vector3 zeroAxis;
    // A zero axis cannot be normalised and must stay zero instead of turning into NaN; only the
    // axis is checked here.
    general.SetRotation(30.0f, zeroAxis);
    ExpectVectorNear(zeroAxis, 0, 0, 0);

    Vector3 tilted(1, 2, 3);
    general.SetRotation(53.0f, tilted);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Dot product of columns i and j. A pure rotation gives 1 for a column with itself and
            // 0 for two different ones, which rules out scaling and skew.
            float dot = 0.0f;
            for (int k = 0; k < 3; ++k) dot += general.At(k, i) * general.At(k, j);
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5f);
        }
    }
    // Vectors along the rotation axis do not move; tilted already has unit length after the call
    // above.
    ExpectVectorNear(general.TransformDirection(tilted.x, tilted.y, tilted.z), tilted.x, tilted.y, tilted.z);
}

TEST(Matrix4Test, LookAtFromPositiveZ)
{
    Matrix4 view;
    // This stray value sits in the bottom row, and the comparison below fails if the builder
    // leaves it there.
    view.m[3] = 7.0f;
    BuildLookAtMatrix(view, Vector3(0, 0, 5), Vector3(0, 0, 0), Vector3(0, 1, 0));
    Matrix4 expected;
    // The eye at z = 5 already looks down -z, so no turn is needed, only a shift of -5.
    expected.m[14] = -5.0f;
    ExpectMatrixNear(view, expected);

    // Looking along +x from (2, 0, 0): the eye lands at the origin and the centre straight ahead.
    BuildLookAtMatrix(view, Vector3(2, 0, 0), Vector3(10, 0, 0), Vector3(0, 1, 0));
    ExpectVectorNear(view.TransformPoint(2, 0, 0), 0, 0, 0);
    // The centre is 10 - 2 = 8 units ahead of the eye, and ahead means negative z in view space.
    ExpectVectorNear(view.TransformPoint(10, 0, 0), 0, 0, -8);
}

TEST(Matrix4Test, PerspectiveLayoutAndUndividedClipCoordinates)
{
    Matrix4 projection;
    // Half of 90 degrees is 45, whose cotangent is 1, and the aspect ratio is 1, so both scale
    // terms are 1. The depth terms are (1 + 100) / (1 - 100) and 2 * 1 * 100 / (1 - 100).
    BuildPerspectiveMatrix(projection, 90.0f, 1.0f, 1.0f, 100.0f);
    EXPECT_NEAR(projection.At(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(projection.At(1, 1), 1.0f, 1e-6f);
    EXPECT_EQ(projection.m[11], -1.0f);
    EXPECT_EQ(projection.m[15], 0.0f);
    EXPECT_FLOAT_EQ(projection.m[10], 101.0f / -99.0f);
    EXPECT_FLOAT_EQ(projection.m[14], 200.0f / -99.0f);

    // Here w would be -1 * -10 = 10, but TransformPoint does not divide by it: x and y stay 2 and
    // 3, and z is about 8.18. A caller that needs screen positions must do the division itself.
    const Vector3 clip = projection.TransformPoint(2, 3, -10);
    ExpectVectorNear(clip, 2, 3, -10 * (101.0f / -99.0f) + 200.0f / -99.0f);
}
