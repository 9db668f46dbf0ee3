#include "render/garage_scene.h"

#include <GL/glew.h>

#include "app/clocks.h"
#include "render/render_targets.h"
#include "screens/screen_driver.h"

// Until the showroom is drawn, its image is a plain showroom grey; the camera shots still run.
void DrawGarageScene()
{
    ShowroomShotTimer += 0.01f * static_cast<float>(FrameTime);
    if (!GarageFbo || !RenderTargetTextures[1])
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE,
                              RenderTargetTextures[1], 0);
    glClearColor(0.42f, 0.43f, 0.45f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}
