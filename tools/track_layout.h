// The road layouts of the default tracks: closed centrelines laid out procedurally (long
// sweepers from a few smooth harmonics, inward loops that end in hairpins, a chicane or two on
// the straighter parts), each different, all well inside the 3000 x 3000 track square.
#pragma once
#include <array>
#include <string>
#include <vector>

constexpr int kDefaultTrackCount = 15;
constexpr float kRoadHalfWidth = 14.7f;     // a road about 12 m wide
constexpr float kRunOffRadius = 72.0f;      // flat grass run-off out to here from the centreline
constexpr float kLayoutLimit = 1200.0f;     // the centreline stays within +-kLayoutLimit in x and z
constexpr float kLayoutSpacing = 6.0f;      // between centreline samples
constexpr float kMinTurnRadius = 24.0f;     // tighter than this and the inner kerb would fold over
constexpr float kMinRoadGap = 60.0f;        // centreline distance between parts of the lap that do not follow each other

struct LayoutSample {
    float X, Z;
    float TangentX, TangentZ;   // unit, in the direction of travel
    float Curvature;            // signed: above 0 for a left turn, 1 / radius
    float Distance;             // along the lap from sample 0
};

// Samples kLayoutSpacing apart (nearly); the last one joins back to the first.
struct TrackLayout {
    std::vector<LayoutSample> Samples;
    float Length = 0;
};

// Deterministic: the same track number always gives the same layout. False only when no
// candidate passed the checks, which the content builder treats as a failure.
bool GenerateTrackLayout(int track, TrackLayout* layout);

// The layout of a closed centreline through points (x, z), in driving order, the last joining
// the first.
TrackLayout LayoutFromCentreline(const std::vector<std::array<float, 2>>& points);

// Closed, never crossing itself, parts of the lap apart, no turn too tight, inside the limit.
bool CheckTrackLayout(const TrackLayout& layout, std::string* why);

float DistanceToCentreline(const TrackLayout& layout, float x, float z);
bool IsOnRoad(const TrackLayout& layout, float x, float z);

// Linear position along the lap: the point and tangent at a distance (wrapped to the lap).
LayoutSample SampleAtDistance(const TrackLayout& layout, float distance);
