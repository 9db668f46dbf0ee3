// The paint maps' mipmap chains, built by the paint composer from the texels it drew.
#pragma once

// A rectangle of a map's texels.
struct TexelBox {
    int X, Y, Width, Height;
};

// Main thread, with the map bound on the active texture unit, every level of it allocated, and
// its level 0 attached to the bound framebuffer: brings each level below 0 up to date over the
// part of it above the texels drawn (all of it for the whole map). A texel is the rounded
// average of the 2 x 2 texels it covers in the level before.
void BuildPaintMapMipmaps(int mapWidth, int mapHeight, const TexelBox& drawn);
