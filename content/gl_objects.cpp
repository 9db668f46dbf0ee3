/*
 * Creates GL buffers and fixed-function vertex arrays and deletes them again. Buffers are made
 * first, and their names then go into the vertex array, which records the client state set while
 * it is bound. Deletion clears the caller's name, so a second call does nothing.
 */
#include "content/gl_objects.h"

#include <GL/glew.h>

#include "platform/clock.h"

uint32_t MakeGlBuffer(uint32_t target, size_t bytes, const void* data)
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return name;
}

uint32_t MakeClientArrayVertexArray(uint32_t positions, uint32_t normals, const uint32_t* uvBuffers, int uvSets,
                                    uint32_t indices)
{
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    glBindVertexArray(name);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, normals);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    for (int k = 0; k < uvSets; ++k) {
        glClientActiveTexture(GL_TEXTURE0 + k);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, uvBuffers[k]);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    // Unbound before the index buffer: releasing that while the array is still bound would take it
    // out of the array's recorded state. The disabling below then also leaves the array untouched.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    return name;
}

void DeleteGlBuffer(uint32_t* name)
{
    if (*name == 0)
        return;
    const GLuint buffer = *name;
    glDeleteBuffers(1, &buffer);
    // Stops after kGlNamePollLimit yields at the latest; the name is set to 0 either way.
    for (int polls = 0; glIsBuffer(buffer) && polls < kGlNamePollLimit; ++polls)
        PlatformYield();
    *name = 0;
}

void DeleteGlVertexArray(uint32_t* name)
{
    if (*name == 0)
        return;
    const GLuint array = *name;
    glDeleteVertexArrays(1, &array);
    for (int polls = 0; glIsVertexArray(array) && polls < kGlNamePollLimit; ++polls)
        PlatformYield();
    *name = 0;
}
