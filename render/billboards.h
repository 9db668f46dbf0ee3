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

// Drawn by no path of the game; kept for the track tools' views.
// A 3D icon from the eight-column atlas tex22 at (x, y, z): a small quad facing +z, with the
// colour's alpha; the scaled one is a square of 0.2 x scale, white.
void DrawAtlasIcon3D(int icon, float x, float y, float z, float alpha);
void DrawScaledAtlasIcon3D(int icon, float x, float y, float z, float scale);
// The four walls (no top or bottom) of a box centred on x, z from y up, tex51 twice across.
struct BoxSide {
    Vector3 Corner[4];   // bottom, bottom, top, top: the texture's (0,0), (2,0), (2,1), (0,1)
};
BoxSide BoxSideCorners(int side, float x, float y, float z, float width, float height, float depth);
void DrawBoxSides(float x, float y, float z, float width, float height, float depth);
// Three translucent cylinders of tex37 hanging from y 6 to 0, turning with MenuClock.
struct RingLook {
    float Radius, Turn, Alpha;   // Turn in degrees about the vertical
};
RingLook RotatingRing(int ring, float t);
void DrawRotatingRings();
// A white sphere at each spawn point and a red one at the end of its heading.
void DrawSpawnPointMarkers();
// The one GLU quadric the rings and markers share, made at first use; teardown deletes it.
void DeleteMarkerQuadric();
