// Building models in code for the default content: meshes of quads, boxes, cylinders and
// domes with normals and texture coordinates, written with the game's MilkShape writer.
#pragma once
#include "content/model.h"

struct MeshPoint {
    float X = 0, Y = 0, Z = 0;
};

// A rectangle of texture space that a face is mapped onto.
struct UvRect {
    float U0 = 0, V0 = 0, U1 = 1, V1 = 1;
};

int AddMesh(Model* model, int material = -1);   // returns the new mesh's index

// A quad a, b, c, d (counter-clockwise seen from the front) with a flat normal; a gets
// (U0, V0), b (U1, V0), c (U1, V1), d (U0, V1).
void AddQuad(Model* model, int mesh, MeshPoint a, MeshPoint b, MeshPoint c, MeshPoint d, UvRect uv);
// A triangle with a flat normal (from its winding) and coordinates per corner.
void AddFacet(Model* model, int mesh, const MeshPoint (&corners)[3], const float (&uv)[3][2]);
// The same quad seen from both sides.
void AddTwoSidedQuad(Model* model, int mesh, MeshPoint a, MeshPoint b, MeshPoint c, MeshPoint d, UvRect uv);
// An axis-aligned box with six outward faces, each mapped onto uv.
void AddBox(Model* model, int mesh, MeshPoint low, MeshPoint high, UvRect uv);
// A closed tube from bottom to top of the given radius around the y axis at (x, z).
void AddCylinder(Model* model, int mesh, float x, float z, float bottom, float top, float radius, int sides, UvRect uv);
// A ring in the y-z plane around the x axis (a torus of tube radius thickness).
void AddTorusAroundX(Model* model, int mesh, float radius, float thickness, int segments, int sides, UvRect uv);
