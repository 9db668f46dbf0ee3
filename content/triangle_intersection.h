// Whether two triangles in space intersect or touch. The partitioner asks it which leaf
// squares of the track quadtree a track triangle reaches; every touching case counts, so the
// answer depends on exact single-precision arithmetic (see the .cpp).
#pragma once

// 1 when the triangles (V0, V1, V2) and (U0, U1, U2) intersect or touch, else 0.
int TestTriangleIntersection(const float V0[3], const float V1[3], const float V2[3],
                             const float U0[3], const float U1[3], const float U2[3]);

// The same for two triangles known to share one plane with normal N (any length).
int TestCoplanarTriangles(const float N[3], const float V0[3], const float V1[3], const float V2[3],
                          const float U0[3], const float U1[3], const float U2[3]);
