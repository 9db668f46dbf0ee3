// Renderer start-up: one call, on the main thread with the window's GL context current,
// prepares everything the game draws with before the first frame.
#pragma once

extern int LastGlError;      // the GL error state at the latest start-up check

// 1 when the renderer is ready; 0 when the GL lacks an entry point, an extension, GLSL or a
// complete framebuffer, when a GL error is pending at a check, or when a program cannot be
// built. Each failure says why on stderr (a failed link also in a message box).
int InitRenderer();

// Mesa's software rasterisers filter anisotropically by visiting every texel under a pixel's
// footprint: a road seen at a grazing angle costs hundreds of fetches per pixel and a race
// frame seconds. On them the game asks for no anisotropy (MaxAnisotropy stays 0).
bool IsSoftwareRasteriser(const char* renderer);

// The extension string names both GLSL extensions the programs are built with.
bool HasGlslSupport(const char* extensions);
