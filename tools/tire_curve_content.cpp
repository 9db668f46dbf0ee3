// base/fpoints.ini: the tyre force by normalised slip. Grip builds quickly to its peak at a
// slip of 0.15 and falls away gently beyond it, so a slide keeps most of its grip.
#include <cmath>
#include <cstdio>

#include "race/tire_curves.h"
#include "tools/content_builder.h"

namespace {
constexpr double kPeakSlip = 0.15;
constexpr double kSlideGrip = 0.72;   // what is left at full slip

double TyreForce(double slip)
{
    if (slip <= kPeakSlip)
        return std::sin(M_PI / 2.0 * slip / kPeakSlip);
    const double beyond = (slip - kPeakSlip) / (1.0 - kPeakSlip);
    return 1.0 - (1.0 - kSlideGrip) * std::pow(beyond, 0.8);
}
} // namespace

bool BuildTireCurveContent(const std::string& baseDir)
{
    float curve[kTireCurvePoints];
    for (int i = 0; i < kTireCurvePoints; ++i)
        curve[i] = static_cast<float>(TyreForce(static_cast<double>(i) / (kTireCurvePoints - 1)));
    if (!WriteTireFrictionCurve(baseDir + "/fpoints.ini", curve, kTireCurvePoints)) {
        std::fprintf(stderr, "build_content: cannot write %s/fpoints.ini\n", baseDir.c_str());
        return false;
    }
    return true;
}
