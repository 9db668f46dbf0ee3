// Drawing read back through GL feedback: every quad drawn, with its first corner's colour and
// the extent of its window positions and texture coordinates.
#pragma once
#include <functional>
#include <vector>

struct Quad {
    float Left, Bottom, Right, Top;
    float Colour[4];
    float S0, T0, S1, T1;

    float CentreX() const { return (Left + Right) / 2.0f; }
    float CentreY() const { return (Bottom + Top) / 2.0f; }
    float Width() const { return Right - Left; }
    float Height() const { return Top - Bottom; }
};

// Runs draw in feedback mode; quads come back in drawing order.
std::vector<Quad> CaptureQuads(const std::function<void()>& draw);
