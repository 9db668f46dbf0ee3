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

void DeleteGlBuffer(uint32_t* name)
{
    if (*name == 0)
        return;
    const GLuint buffer = *name;
    glDeleteBuffers(1, &buffer);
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
