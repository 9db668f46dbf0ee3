// Pictures a drawing test saves for a developer to look at.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// rgb: rows bottom first, as glReadPixels returns them; the file has them top first.
bool SavePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
