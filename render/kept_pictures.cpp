/*
 * Copies the viewport's colour between the back buffer and one off-screen renderbuffer per slot. A
 * caller tries ShowKeptPicture first and, when it returns false, draws the layers and calls
 * KeepPicture with the same source. Both compare the slot's stored area with the current viewport,
 * so a resized or moved viewport makes the old picture unusable.
 */
#include "render/kept_pictures.h"

#include <GL/glew.h>

namespace {

// The part of the back buffer the menus draw into: the viewport.
struct PictureArea {
    GLint X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const PictureArea&) const = default;
};

struct KeptPicture {
    GLuint Framebuffer = 0;
    GLuint Colour = 0;
    PictureArea Area;
    // Set last, after the storage, the copy and the source are in place, so a held picture always
    // has a framebuffer.
    bool Held = false;
    PictureSource Source;
};

KeptPicture KeptPictures[kKeptPictureCount];

PictureArea ViewportArea()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

// The framebuffer check matters because an empty slot's zero area would equal a zero-sized
// viewport.
bool MadeFor(const KeptPicture& picture, const PictureArea& area)
{
    return picture.Framebuffer != 0 && picture.Area == area;
}

// Resetting the names to zero makes a second release do nothing.
void Release(KeptPicture& picture)
{
    if (picture.Framebuffer)
        glDeleteFramebuffersEXT(1, &picture.Framebuffer);
    if (picture.Colour)
        glDeleteRenderbuffersEXT(1, &picture.Colour);
    picture = {};
}

bool Make(KeptPicture& picture, const PictureArea& area)
{
    Release(picture);
    if (area.Width <= 0 || area.Height <= 0)
        return false;
    glGenRenderbuffersEXT(1, &picture.Colour);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, picture.Colour);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, area.Width, area.Height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glGenFramebuffersEXT(1, &picture.Framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, picture.Framebuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, picture.Colour);
    const bool complete = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    picture.Area = area;
    // An incomplete framebuffer is given back at once, so a failure leaves the slot empty.
    if (!complete)
        Release(picture);
    return complete;
}

// A copy of the area's colour between the back buffer and a kept picture, neither clipped by a
// scissor nor masked.
void CopyColour(const PictureArea& area, bool intoPicture, GLuint picture)
{
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // An area at 10, 20 of size 300 x 200 spans 10, 20 to 310, 220 in the back buffer and 0, 0 to
    // 300, 200 in the picture, so pixels copy one to one.
    const GLint x0 = area.X, y0 = area.Y, x1 = area.X + area.Width, y1 = area.Y + area.Height;
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, intoPicture ? 0 : picture);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, intoPicture ? picture : 0);
    if (intoPicture)
        glBlitFramebufferEXT(x0, y0, x1, y1, 0, 0, area.Width, area.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else
        glBlitFramebufferEXT(0, 0, area.Width, area.Height, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Framebuffer 0 stays bound for both reading and drawing, whatever was bound before.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
}

} // namespace

bool ShowKeptPicture(KeptPictureSlot slot, const PictureSource& source)
{
    const KeptPicture& picture = KeptPictures[slot];
    const PictureArea area = ViewportArea();
    if (!picture.Held || !MadeFor(picture, area) || !(picture.Source == source))
        return false;
    CopyColour(area, false, picture.Framebuffer);
    return true;
}

void KeepPicture(KeptPictureSlot slot, const PictureSource& source)
{
    KeptPicture& picture = KeptPictures[slot];
    const PictureArea area = ViewportArea();
    // Cleared before anything can fail, so an early return leaves no picture held.
    picture.Held = false;
    // Storage is reused while the viewport is unchanged; then only new colour is copied in.
    if (!MadeFor(picture, area) && !Make(picture, area))
        return;
    CopyColour(area, true, picture.Framebuffer);
    picture.Source = source;
    picture.Held = true;
}

bool KeptPictureHeld(KeptPictureSlot slot)
{
    return KeptPictures[slot].Held;
}

void ReleaseKeptPicture(KeptPictureSlot slot)
{
    Release(KeptPictures[slot]);
}

void DeleteKeptPictures()
{
    for (KeptPicture& picture : KeptPictures)
        Release(picture);
}
