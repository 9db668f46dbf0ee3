// Billboards: quads turned towards the eye, and the racers' name tags drawn on them. A facing
// quad is a square whose diagonals run along the view's horizontal and its up, so its texture
// shows turned by 45 degrees; the tag pictures are drawn turned back to read upright.
#pragma once
#include "foundation/vector_math.h"

struct FacingQuadCorners {
    Vector3 Corner[4];
};

// centre + s·R, centre − s·U, centre − s·R, centre + s·U with look = unit(eye − centre),
// R = (−look.z, 0, look.x) and U = look × R, each offset scaled per axis by scale. An eye at the
// centre gives four corners on the centre.
FacingQuadCorners FacingQuadAt(const Vector3& eye, const Vector3& centre, const Vector3& scale);

// Inside the caller's GL_QUADS batch.
void EmitFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize);
void EmitHalfHeightFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize);
// Each in a batch of its own.
void DrawFacingQuad(const Vector3& eye, const Vector3& centre, float halfSize);
void DrawScaledFacingQuad(const Vector3& eye, const Vector3& centre, float sx, float sy, float sz);

// The player pictures: one strip texture of 32 cells side by side.
constexpr int kAvatarStripTexture = 19;
constexpr int kAvatarIcons = 32;
// The atlas column of an avatar index: indices outside 0..31 show icon 0.
int NameTagAvatarIcon(int avatarIndex);
// The car slot whose tag a racer gets: -1 for the player's car (slot 0) and for slots outside 1..4.
int NameTagCarSlot(int racer);

// Menu frames of the race-loading screen: each racer's tag picture into NameTagTextures.
void RenderRacerNameTags();
// The race view: the other racers' tags over their cars.
void DrawRacerNameTags();
