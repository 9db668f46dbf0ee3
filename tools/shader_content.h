// The GLSL that several programs share sits once in base/shaders/shared/, and a program's source
// line #include "Name.glsl" stands for the whole of shared/Name.glsl. The content build splices
// it in, so that every program the game loads is still one vertex and one fragment file.
#pragma once
#include <map>
#include <string>

// source with each include line replaced by the shared text it names (shared by file name);
// false, with that name in missing, when a line names a file shared does not hold.
bool AssembleShaderSource(const std::string& source, const std::map<std::string, std::string>& shared,
                          std::string* assembled, std::string* missing);
