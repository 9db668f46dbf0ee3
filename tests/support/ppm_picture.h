// Pictures a drawing test saves for a developer to look at.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// rgb: rows bottom first, as glReadPixels returns them; the file has them top first.
bool SavePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
// The picture SavePpm saved; false when the file is missing, short, or not an 8-bit binary PPM
// of at most 8192 pixels on a side.
bool LoadPpm(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height);

// How far apart two pictures of the same size are: the largest difference of a channel, of 255,
// and how many pixels differ by more than allowance in some channel. Pictures of different
// sizes are 255 apart.
struct PictureDifference {
    int Largest = 0;
    int PixelsOver = 0;
};
PictureDifference ComparePictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int allowance);
