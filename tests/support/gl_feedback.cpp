/*
 * Turns what a draw callback sends to GL into a list of quads, without reading pixels.
 * CaptureQuads switches to feedback mode, runs the callback and switches back, which yields the
 * number of floats written. QuadsOf then gathers polygon corners from that buffer and folds each
 * six into one quad.
 */
#include "tests/support/gl_feedback.h"

#include <GL/glew.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
constexpr int kFloatsPerVertex = 3 + 4 + 4;   // window position, colour, texture coordinate

// Feedback reports each quad as two triangles, (0, 1, 3) and (1, 2, 3).
std::vector<Quad> QuadsOf(const std::vector<GLfloat>& feedback, GLint count)
{
    std::vector<Quad> quads;
    std::vector<const GLfloat*> corners;
    for (GLint i = 0; i < count;) {
        if (feedback[i] != GL_POLYGON_TOKEN) {
            ++i;
            continue;
        }
        // The vertex count follows the token, so a triangle takes 2 + 3 * 11 = 35 floats.
        const int vertices = static_cast<int>(feedback[i + 1]);
        for (int v = 0; v < vertices; ++v)
            corners.push_back(&feedback[i + 2 + v * kFloatsPerVertex]);
        i += 2 + vertices * kFloatsPerVertex;
    }
    for (size_t first = 0; first + 6 <= corners.size(); first += 6) {
        // The extents start inside out, so the first corner replaces them all. Fewer than six
        // leftover corners make no quad.
        Quad quad = {1e9f, 1e9f, -1e9f, -1e9f, {}, 1e9f, 1e9f, -1e9f, -1e9f};
        for (size_t c = first; c < first + 6; ++c) {
            const GLfloat* v = corners[c];
            quad.Left = std::min(quad.Left, v[0]);
            quad.Right = std::max(quad.Right, v[0]);
            quad.Bottom = std::min(quad.Bottom, v[1]);
            quad.Top = std::max(quad.Top, v[1]);
            quad.S0 = std::min(quad.S0, v[7]);
            quad.S1 = std::max(quad.S1, v[7]);
            quad.T0 = std::min(quad.T0, v[8]);
            quad.T1 = std::max(quad.T1, v[8]);
        }
        std::copy(corners[first] + 3, corners[first] + 7, quad.Colour);
        quads.push_back(quad);
    }
    return quads;
}
} // namespace

std::vector<Quad> CaptureQuads(const std::function<void()>& draw)
{
    std::vector<GLfloat> feedback(1 << 21);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR_TEXTURE, feedback.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    // GL returns a negative count when the buffer was too small; the test then fails and gets an
    // empty list.
    EXPECT_GE(count, 0) << "feedback buffer overflow";
    return QuadsOf(feedback, std::max(count, 0));
}
