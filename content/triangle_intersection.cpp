// The classic interval-overlap triangle test with its epsilon for corners lying in the other
// triangle's plane, and a 2D edge-crossing and point-in-triangle test for coplanar pairs.
// Every leaf assignment of a track depends on the touching cases, so each operation is done in
// single precision in the written order: this file is built with -ffp-contract=off so that no
// multiply-add is fused, and dot products are summed left to right.
#include "content/triangle_intersection.h"

#include <cmath>

namespace {

constexpr double kPlaneEpsilon = 0.000001;

void Subtract(float out[3], const float a[3], const float b[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

void Cross(float out[3], const float a[3], const float b[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A plane value this close to zero counts as a corner lying in the plane.
float SnapToPlane(float value)
{
    return std::fabs(static_cast<double>(value)) < kPlaneEpsilon ? 0.0f : value;
}

// Does edge P->Q (as Ax, Ay on the kept axes) cross or touch edge R-S?
bool EdgesTouch(float Ax, float Ay, const float P[3], const float R[3], const float S[3], int i0, int i1)
{
    const float Bx = R[i0] - S[i0];
    const float By = R[i1] - S[i1];
    const float Cx = P[i0] - R[i0];
    const float Cy = P[i1] - R[i1];
    const float f = Ay * Bx - Ax * By;
    const float d = By * Cx - Bx * Cy;
    if ((f > 0 && d >= 0 && d <= f) || (f < 0 && d <= 0 && d >= f)) {
        const float e = Ax * Cy - Ay * Cx;
        if (f > 0) {
            if (e >= 0 && e <= f) return true;
        } else {
            if (e <= 0 && e >= f) return true;
        }
    }
    return false;
}

bool EdgeTouchesTriangle(const float P[3], const float Q[3], const float U0[3], const float U1[3],
                         const float U2[3], int i0, int i1)
{
    const float Ax = Q[i0] - P[i0];
    const float Ay = Q[i1] - P[i1];
    return EdgesTouch(Ax, Ay, P, U0, U1, i0, i1) || EdgesTouch(Ax, Ay, P, U1, U2, i0, i1) ||
           EdgesTouch(Ax, Ay, P, U2, U0, i0, i1);
}

float EdgeValue(const float point[3], const float R[3], const float S[3], int i0, int i1)
{
    const float a = S[i1] - R[i1];
    const float b = -(S[i0] - R[i0]);
    const float g = -a * R[i0] - b * R[i1];
    return a * point[i0] + b * point[i1] + g;
}

// Strictly inside only: a point on an edge is not.
bool PointInTriangle(const float point[3], const float U0[3], const float U1[3], const float U2[3],
                     int i0, int i1)
{
    const float e0 = EdgeValue(point, U0, U1, i0, i1);
    const float e1 = EdgeValue(point, U1, U2, i0, i1);
    const float e2 = EdgeValue(point, U2, U0, i0, i1);
    return static_cast<double>(e0 * e1) > 0.0 && static_cast<double>(e0 * e2) > 0.0;
}

struct Interval {
    float a, b;
};

Interval Intersect(float p0, float p1, float p2, float d0, float d1, float d2)
{
    return {p0 + (p1 - p0) * d0 / (d0 - d1), p0 + (p2 - p0) * d0 / (d0 - d2)};
}

// Where the triangle with corner values p and plane values d meets the line of both planes.
// False when every plane value is zero: the triangles then share one plane.
bool ComputeInterval(float p0, float p1, float p2, float d0, float d1, float d2, float d0d1, float d0d2,
                     Interval* out)
{
    if (d0d1 > 0.0f) {
        *out = Intersect(p2, p0, p1, d2, d0, d1);
    } else if (d0d2 > 0.0f) {
        *out = Intersect(p1, p0, p2, d1, d0, d2);
    } else if (d1 * d2 > 0.0f || d0 != 0.0f) {
        *out = Intersect(p0, p1, p2, d0, d1, d2);
    } else if (d1 != 0.0f) {
        *out = Intersect(p1, p0, p2, d1, d0, d2);
    } else if (d2 != 0.0f) {
        *out = Intersect(p2, p0, p1, d2, d0, d1);
    } else {
        return false;
    }
    if (out->a > out->b) {
        const float swap = out->a;
        out->a = out->b;
        out->b = swap;
    }
    return true;
}

// The plane of triangle A and the signed plane values of triangle B's corners.
struct PlaneSides {
    float Normal[3];
    float D[3];
    float D0D1, D0D2;
};

// False when B lies strictly on one side of A's plane: then they cannot meet.
bool SidesOfPlane(const float A0[3], const float A1[3], const float A2[3], const float B0[3], const float B1[3],
                  const float B2[3], PlaneSides* sides)
{
    float E1[3], E2[3];
    Subtract(E1, A1, A0);
    Subtract(E2, A2, A0);
    Cross(sides->Normal, E1, E2);
    const float d = -Dot(sides->Normal, A0);
    sides->D[0] = SnapToPlane(Dot(sides->Normal, B0) + d);
    sides->D[1] = SnapToPlane(Dot(sides->Normal, B1) + d);
    sides->D[2] = SnapToPlane(Dot(sides->Normal, B2) + d);
    sides->D0D1 = sides->D[0] * sides->D[1];
    sides->D0D2 = sides->D[0] * sides->D[2];
    return !(sides->D0D1 > 0.0f && sides->D0D2 > 0.0f);
}

}  // namespace

int TestCoplanarTriangles(const float N[3], const float V0[3], const float V1[3], const float V2[3],
                          const float U0[3], const float U1[3], const float U2[3])
{
    // Project onto the axis plane in which the triangles have the largest area.
    const float Ax = std::fabs(N[0]), Ay = std::fabs(N[1]), Az = std::fabs(N[2]);
    int i0 = 0, i1 = 2;
    if (Ax > Ay) {
        if (Ax > Az) {
            i0 = 1;
            i1 = 2;
        } else {
            i0 = 0;
            i1 = 1;
        }
    } else if (Az > Ay) {
        i0 = 0;
        i1 = 1;
    }

    if (EdgeTouchesTriangle(V0, V1, U0, U1, U2, i0, i1) || EdgeTouchesTriangle(V1, V2, U0, U1, U2, i0, i1) ||
        EdgeTouchesTriangle(V2, V0, U0, U1, U2, i0, i1))
        return 1;
    if (PointInTriangle(V0, U0, U1, U2, i0, i1) || PointInTriangle(U0, V0, V1, V2, i0, i1)) return 1;
    return 0;
}

int TestTriangleIntersection(const float V0[3], const float V1[3], const float V2[3],
                             const float U0[3], const float U1[3], const float U2[3])
{
    PlaneSides du, dv;
    if (!SidesOfPlane(V0, V1, V2, U0, U1, U2, &du)) return 0;
    if (!SidesOfPlane(U0, U1, U2, V0, V1, V2, &dv)) return 0;
    const float* N1 = du.Normal;
    const float* N2 = dv.Normal;

    // Project both triangles onto the largest axis of the planes' meeting line.
    float D[3];
    Cross(D, N1, N2);
    int axis = 0;
    float largest = std::fabs(D[0]);
    if (std::fabs(D[1]) > largest) {
        largest = std::fabs(D[1]);
        axis = 1;
    }
    if (std::fabs(D[2]) > largest) axis = 2;

    Interval first, second;
    if (!ComputeInterval(V0[axis], V1[axis], V2[axis], dv.D[0], dv.D[1], dv.D[2], dv.D0D1, dv.D0D2, &first))
        return TestCoplanarTriangles(N1, V0, V1, V2, U0, U1, U2);
    if (!ComputeInterval(U0[axis], U1[axis], U2[axis], du.D[0], du.D[1], du.D[2], du.D0D1, du.D0D2, &second))
        return TestCoplanarTriangles(N1, V0, V1, V2, U0, U1, U2);
    if (first.b < second.a || second.b < first.a) return 0;
    return 1;
}
