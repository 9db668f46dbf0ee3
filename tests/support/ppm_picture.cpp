/*
 * Writes and reads binary PPM files and measures how far two pictures differ. Both file functions
 * walk the rows from last to first, so a saved picture loads back in its bottom-first order.
 */
#include "tests/support/ppm_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool SavePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y)
        std::fwrite(&rgb[static_cast<size_t>(y) * width * 3], 1, static_cast<size_t>(width) * 3, file);
    return std::fclose(file) == 0;
}

bool LoadPpm(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    int w = 0, h = 0, maximum = 0;
    // The size limits are tested before the buffer is sized from them. The fgetc takes the one
    // whitespace byte after 255; the pixels start right behind it.
    bool ok = std::fscanf(file, "P6 %d %d %d", &w, &h, &maximum) == 3 && maximum == 255 && w > 0 && h > 0 &&
              w <= 8192 && h <= 8192 && std::fgetc(file) != EOF;
    if (ok) {
        const size_t row = 3 * static_cast<size_t>(w);
        rgb->resize(row * h);
        // A short read ends the loop with false, but the outputs have changed by then.
        for (int y = h - 1; y >= 0 && ok; --y)
            ok = std::fread(&(*rgb)[row * y], 1, row, file) == row;
        *width = w;
        *height = h;
    }
    std::fclose(file);
    return ok;
}

PictureDifference ComparePictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int allowance)
{
    PictureDifference d;
    if (a.size() != b.size()) {
        d.Largest = 255;
        // Counts the pixels of the larger picture: 12 and 27 bytes give 9.
        d.PixelsOver = static_cast<int>(std::max(a.size(), b.size()) / 3);
        return d;
    }
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        int pixel = 0;
        for (size_t c = 0; c < 3; ++c)
            pixel = std::max(pixel, std::abs(a[i + c] - b[i + c]));
        d.Largest = std::max(d.Largest, pixel);
        // Channel differences of 3, 10 and 0 make 10, which counts at allowance 9 but not at 10.
        d.PixelsOver += pixel > allowance;
    }
    return d;
}
