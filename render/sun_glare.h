// The sun's glare: a disc that brightens what lies behind it, whose visible samples decide
// whether the glare over it fades in or out.
#pragma once
#include <GL/glew.h>

#include "foundation/vector_math.h"

extern float SunGlareIntensity;      // 0..1, carried across screens
extern GLuint SunOcclusionQueries[2];   // made at first use, issued in turn
extern GLuint SunVisibleSamples;        // of the disc the frame before drew

// Where the sun sprite stands: the light's direction with the preset's height, 2000 units out.
Vector3 SunGlarePosition(const Vector3& sunDirection, int preset);
// The intensity after a frame of frameTime hundredths with the disc seen or not.
float NextSunGlareIntensity(float intensity, bool visible, double frameTime);

void DrawSunGlare();
// Window teardown, context current.
void DeleteSunOcclusionQuery();
