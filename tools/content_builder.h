// The default content set: every file the game reads, written with the game's own writers.
#pragma once
#include <string>

// Each step writes one kind of content below baseDir and returns false after printing
// what went wrong. The steps are deterministic: the same build writes the same bytes.
bool BuildContentFolders(const std::string& baseDir);
// The shipped settings file and the car record files of the career.
bool BuildCareerContent(const std::string& baseDir);
// The tyre force curve of the car model.
bool BuildTireCurveContent(const std::string& baseDir);
