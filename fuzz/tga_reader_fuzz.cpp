// Any bytes as a texture file: refused or decoded, never read past their end.
#include <cstdlib>

#include "content/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TgaImage image;
    if (DecodeTga(data, size, &image) == TgaResult::Ok &&
        image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height * image.Components)
        std::abort();
    return 0;
}
