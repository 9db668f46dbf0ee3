// Everything one default track folder holds, made from its road layout: the layer models
// (road with kerbs, land with run-off and banks, barriers and containers, trees and the tree
// line, shadow casters, the reflected horizon, grass patches, tree markers and the collision
// mesh), the pictures their materials name, the ten track points and the clipping points.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/track_points.h"
#include "race/clipping_point_file.h"
#include "tools/content_pictures.h"
#include "tools/track_layout.h"

constexpr int kWalledTrack = 2;   // the test track, where recovery is off: walls keep cars on it
constexpr int kGrassPointBudget = 15000;

struct TrackScene {
    std::vector<ContentFile> Files;   // models and pictures by their names in the folder
    TrackPoint Points[kTrackPointCount];
    FlagFileRecord Flags[kClippingPointCount];
};

bool BuildTrackScene(int track, const TrackLayout& layout, TrackScene* scene, std::string* error);

// Every pair of points at least this far apart, so a recovered car never lands on another.
constexpr float kTrackPointSpacing = 30.0f;
bool CheckTrackPoints(const TrackLayout& layout, const TrackPoint points[kTrackPointCount], std::string* why);
