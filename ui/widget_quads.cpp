/*
 * Wraps immediate-mode quads, plain text printing, the language choice and texture binding for the
 * widgets. The quads leave blending, texturing and the bound texture as the caller set them.
 * DrawFlatQuad is the gradient quad with one shade on both edges.
 */
#include "ui/widget_quads.h"

#include <GL/glew.h>

#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "render/text_printing.h"

Shade Shifted(const float* rgb, float delta)
{
    return {rgb[0] + delta, rgb[1] + delta, rgb[2] + delta};
}

// The colour is set once per edge and OpenGL blends between them. The upper shade and alpha remain
// the current colour afterwards, so callers that draw textured quads or text next may need to set
// it back.
void DrawGradientQuad(float x0, float y0, float x1, float y1, Shade lower, float lowerAlpha, Shade upper,
                      float upperAlpha)
{
    glBegin(GL_QUADS);
    glColor4f(lower.R, lower.G, lower.B, lowerAlpha);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x0, y0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x1, y0);
    glColor4f(upper.R, upper.G, upper.B, upperAlpha);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x1, y1);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x0, y1);
    glEnd();
}

void DrawFlatQuad(float x0, float y0, float x1, float y1, Shade colour, float alpha)
{
    DrawGradientQuad(x0, y0, x1, y1, colour, alpha, colour, alpha);
}

void DrawTexturedQuad(float x0, float y0, float x1, float y1, float u0, float u1, float v0, float v1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2f(x0, y0);
    glTexCoord2f(u1, v0);
    glVertex2f(x1, y0);
    glTexCoord2f(u1, v1);
    glVertex2f(x1, y1);
    glTexCoord2f(u0, v1);
    glVertex2f(x0, y1);
    glEnd();
}

void PrintPlainText(float x, float y, int style, float alpha, int font, float size, int align, const char* text)
{
    // The pointer is tested before its first character is read.
    if (text && *text)
        PrintText(x, y, style, alpha, font, size, false, align, "%s", text);
}

void PrintPlainText3D(float x, float y, int style, float alpha, int font, float size, int align, const char* text)
{
    if (text && *text)
        PrintText3D(x, y, 0.0f, style, alpha, font, size, false, align, "%s", text);
}

const char* PickLanguage(const char* russian, const char* english)
{
    if (Language == 0)
        return russian;
    if (Language == 1)
        return english;
    // For another Language value the null result makes the plain print functions draw nothing.
    return nullptr;
}

void BindBaseTexture(int n)
{
    // n is not checked here, so it must be a valid index into BaseTextures.
    glBindTexture(GL_TEXTURE_2D, BaseTextures[n].GlName);
}
