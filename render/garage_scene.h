// The showroom behind the menus: the player's car on its springs with its parts, glass and lit
// tail lamps on the menu ground under the menu sky, seen through the showroom camera; the
// composed, post-processed picture lands in RenderTargetTextures[1] and, in high quality, its
// blurred copy for the menu cards in [3].
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"

// One exhaust outlet of a layout: the exhaust model's group, drawn at the exhaust placement or
// at its mirror across the car's centre plane (z translation negated).
struct ExhaustOutlet {
    int Group;
    bool Mirrored;
};
struct ExhaustOutlets {
    int Count;
    ExhaustOutlet Outlets[2];
};
// Layout 0 is group 0, 1 group 1, 2 group 0 and group 1 mirrored; any other value none.
ExhaustOutlets ExhaustLayoutOutlets(int layout);
// The placement an outlet is drawn at.
Matrix4 ExhaustOutletPlacement(const Matrix4& exhaustPlacement, const ExhaustOutlet& outlet);

// Main thread, GL context current. Returns on framebuffer 0 with no program bound.
void DrawGarageScene();
// Showroom pictures drawn since the start (each writes RenderTargetTextures[0] to [3]).
extern uint32_t ShowroomPicturesDrawn;
