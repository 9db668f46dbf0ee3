#include "content/triangle_intersection.h"

#include <gtest/gtest.h>

namespace {

struct Triangle {
    float p[3][3];
};

int Intersects(const Triangle& v, const Triangle& u)
{
    return TestTriangleIntersection(v.p[0], v.p[1], v.p[2], u.p[0], u.p[1], u.p[2]);
}

// Both argument orders must agree for every symmetric case below.
void ExpectBothOrders(const Triangle& a, const Triangle& b, int expected)
{
    EXPECT_EQ(Intersects(a, b), expected);
    EXPECT_EQ(Intersects(b, a), expected);
}

const Triangle kFloor = {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}};   // z = 0, N1 = (0, 0, 16)

}  // namespace

TEST(TriangleIntersection, CoplanarCases)
{
    struct Case {
        const char* what;
        Triangle other;
        int expected;
    };
    const Case cases[] = {
        {"shared corner only", {{{4, 0, 0}, {8, 0, 0}, {4, -4, 0}}}, 1},
        {"touching along part of an edge", {{{1, 0, 0}, {3, 0, 0}, {2, -3, 0}}}, 1},
        {"one inside the other", {{{0.5f, 0.5f, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}}}, 1},
        {"identical", kFloor, 1},
        {"disjoint", {{{5, 5, 0}, {6, 5, 0}, {5, 6, 0}}}, 0},
        {"crossing edges", {{{1, -1, 0}, {1, 5, 0}, {-3, 2, 0}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBothOrders(kFloor, c.other, c.expected);
    }
}

TEST(TriangleIntersection, NonCoplanarCases)
{
    const Triangle piercing = {{{1, 1, -1}, {1, 1, 1}, {2, 1, 1}}};
    const Triangle cornerOnFace = {{{1, 1, 0}, {1, 1, 3}, {2, 1, 3}}};
    const Triangle edgeOnEdge = {{{2, 0, 0}, {2, -2, 2}, {2, 2, 2}}};   // touches the floor's edge y = 0 at x = 2
    const Triangle above = {{{1, 1, 1}, {1, 1, 3}, {2, 1, 3}}};
    ExpectBothOrders(kFloor, piercing, 1);
    ExpectBothOrders(kFloor, cornerOnFace, 1);
    ExpectBothOrders(kFloor, edgeOnEdge, 1);
    ExpectBothOrders(kFloor, above, 0);
}

// The plane values are not normalised: 16 * z against the epsilon 1e-6.
TEST(TriangleIntersection, PlaneEpsilonScalesWithArea)
{
    struct Case {
        float z;
        int expected;
    };
    for (const Case c : {Case{6e-8f, 1}, Case{7e-8f, 0}, Case{5e-7f, 0}}) {
        const Triangle lifted = {{{1, 1, c.z}, {1, 1, 3}, {2, 1, 3}}};
        EXPECT_EQ(Intersects(kFloor, lifted), c.expected) << "z = " << c.z;
    }
}

// A zero-area triangle has no normal of its own and is compared on (x, z), as the
// partitioner's flattened triangles are.
TEST(TriangleIntersection, DegenerateCoplanarTriangles)
{
    const Triangle ground = {{{0, 0, 0}, {4, 0, 0}, {0, 0, 4}}};
    struct Case {
        const char* what;
        Triangle degenerate;
        int expected;
    };
    const Case cases[] = {
        {"point strictly inside", {{{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}}, 1},
        {"point on the border", {{{2, 0, 0}, {2, 0, 0}, {2, 0, 0}}}, 0},
        {"segment crossing an edge", {{{1, 0, -1}, {1, 0, 1}, {1, 0, 3}}}, 1},
        {"segment touching an edge at its end", {{{1, 0, -2}, {1, 0, -1}, {1, 0, 0}}}, 1},
        {"segment along an edge, no corner reached", {{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}, 0},
        {"segment inside, first corner inside", {{{1, 0, 1}, {1.5f, 0, 1}, {2, 0, 1}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Intersects(c.degenerate, ground), c.expected);
    }
}

// The partitioner passes flattened triangles: both lie in y = 0 and are compared on (x, z).
TEST(TriangleIntersection, FlatTrianglesUseTheXzPlane)
{
    const float a0[3] = {0, 0, 0}, a1[3] = {10, 0, 0}, a2[3] = {0, 0, 10};
    const float b0[3] = {5, 0, 5}, b1[3] = {20, 0, 5}, b2[3] = {5, 0, 20};     // shares the point (5, 5)
    const float c0[3] = {6, 0, 6}, c1[3] = {20, 0, 6}, c2[3] = {6, 0, 20};
    EXPECT_EQ(TestTriangleIntersection(a0, a1, a2, b0, b1, b2), 1);
    EXPECT_EQ(TestTriangleIntersection(a0, a1, a2, c0, c1, c2), 0);
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(TestCoplanarTriangles(zero, a0, a1, a2, b0, b1, b2), 1);
}
