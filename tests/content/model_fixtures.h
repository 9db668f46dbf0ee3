// Small models built in code for the content tests.
#pragma once
#include <string>

#include <cstdint>

#include "content/model.h"

// A mesh of two triangles covering the rectangle (x0, y0)-(x1, y1) at depth z, facing +z,
// with texture coordinates 0 to 1 across it; returns the mesh's index.
int AddQuadMesh(Model* model, float x0, float y0, float x1, float y1, float z, int material);

// A unit cube in one mesh: six faces of two triangles, each face with its own normal and
// corner coordinates (0, 0), (1, 0), (1, 1), (0, 1).
void MakeCube(Model* model);

int AddMaterial(Model* model, const std::string& colourMap, const std::string& alphaMap);

std::string ReadFileText(const std::string& path);   // the whole file as bytes
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A fresh temporary folder for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return Folder; }

private:
    std::string Folder;
};

// A TGA file of width × height pixels of one colour (3 or 4 components).
void WriteSolidTga(const std::string& path, int width, int height, int components, const uint8_t* colour);
