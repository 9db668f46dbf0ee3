// Any bytes as fpoints.ini, read by LoadTireFrictionCurve: every entry of the tyre curve is a
// finite number, so the car model never multiplies a force by an infinity, and the samples
// between the entries are finite too.
#include <cmath>
#include <cstdlib>

#include "fuzz/fuzz_folder.h"
#include "race/tire_curves.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("base/fpoints.ini", data, size);
    if (!LoadTireFrictionCurve("base/fpoints.ini"))
        std::abort(); // the file is there
    for (float value : TireFrictionCurve)
        if (!std::isfinite(value))
            std::abort();
    for (float x : {0.0f, 0.3f, 0.5f, 0.77f, 1.0f})
        if (!std::isfinite(SampleTireFrictionCurve(x)))
            std::abort();
    return 0;
}
