/*
 * Covers renderer start-up in two layers: plain tests call the sizing and string helpers directly,
 * and fixture tests run InitRenderer against a live GL context and read the results back from GL.
 * The settings InitRenderer works from are globals, so SetUp writes known values, a test may
 * change one, and InitRenderer comes after that. The created objects are also reached through
 * globals, such as RenderTargetTextures and CarPaintMaps, and TearDown deletes them so the next
 * test can start again. The small query helpers at the top bind an object, ask GL about it and
 * leave zero bound, so a test that needs the object bound must bind it again.
 */
#include <GL/glew.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "career/settings_file.h"
#include "render/bitmap_fonts.h"
#include "render/noise_textures.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "render/shader_programs.h"
#include "tests/support/gl_test.h"

namespace {
// Asks GL for the stored size of one mipmap level, so the tests compare what was really allocated
// and not what was requested. The previous binding of the target on the active unit is lost.
TargetSize TextureSize(GLenum target, GLuint texture, GLint level = 0)
{
    glBindTexture(target, texture);
    GLint width = 0, height = 0;
    // A cube map is bound as a whole, but its level sizes can be queried only per face, so the +x
    // face answers for it. The other targets serve for both calls.
    const GLenum query = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
    glGetTexLevelParameteriv(query, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(query, level, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(target, 0);
    return {width, height};
}

// Unlike the level query above, glGetTexParameteriv takes the bind target itself, cube map
// included, so no face has to be chosen here.
GLint TextureParameter(GLenum target, GLuint texture, GLenum parameter)
{
    glBindTexture(target, texture);
    GLint value = 0;
    glGetTexParameteriv(target, parameter, &value);
    glBindTexture(target, 0);
    return value;
}

GLint RenderbufferSamples(GLuint renderbuffer)
{
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    // Zero is a real answer, meaning single-sampled, so -1 marks a query that wrote nothing.
    GLint samples = -1;
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_SAMPLES_EXT, &samples);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    return samples;
}

GLint Integer(GLenum name)
{
    // GL leaves the output alone when a query fails. Several tests expect 0, which a zero start
    // value would satisfy by accident.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

bool SizeIs(TargetSize size, int width, int height)
{
    return size.Width == width && size.Height == height;
}
} // namespace

TEST(RenderTargets, PaintMapSizesFollowTheOtherCarQuality)
{
    struct Case {
        int kind, slot, quality, width, height;
    };
    // With a base width of 4096, kinds 0 and 1 give the full width for slot 0 or at quality 2,
    // half for slot 1 at quality 1, and a quarter for slots 2 and 3 at qualities 0 and 7. Kinds 2
    // and 3 give 1024 even for slot 0 or at quality 2. The height is half the width throughout.
    const Case cases[] = {
        {0, 0, 0, 4096, 2048}, {1, 0, 1, 4096, 2048}, {0, 1, 1, 2048, 1024}, {1, 4, 2, 4096, 2048},
        {0, 2, 0, 1024, 512},  {0, 3, 7, 1024, 512},  {2, 0, 2, 1024, 512},  {3, 4, 1, 1024, 512},
    };
    for (const Case& c : cases) {
        const TargetSize size = CarPaintMapSize(c.kind, c.slot, 4096, c.quality);
        EXPECT_TRUE(SizeIs(size, c.width, c.height)) << "kind " << c.kind << " slot " << c.slot << " quality "
                                                      << c.quality << ": " << size.Width << "x" << size.Height;
    }
    EXPECT_TRUE(SizeIs(CarPaintMapSize(0, 0, 2048, 0), 2048, 1024));   // low-quality effects
}

// One less than the maximum, with a floor of 1: 16 gives 15 and 2 gives 1, while 1 and 0 would
// give 0 and -1 and are raised. GL rejects a texture anisotropy below 1.
TEST(RenderTargets, AnisotropyIsOneBelowTheMaximumAndNeverBelowOne)
{
    EXPECT_EQ(PaintMapAnisotropy(16), 15);
    EXPECT_EQ(PaintMapAnisotropy(2), 1);
    EXPECT_EQ(PaintMapAnisotropy(1), 1);
    EXPECT_EQ(PaintMapAnisotropy(0), 1);
}

TEST(RendererSetup, GlslNeedsBothExtensions)
{
    EXPECT_TRUE(HasGlslSupport("GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_shading_language_100"));
    // This list lacks the shader objects and the next one lacks the shading language, so each
    // extension is shown to be required by itself.
    EXPECT_FALSE(HasGlslSupport("GL_ARB_multitexture GL_ARB_shading_language_100"));
    EXPECT_FALSE(HasGlslSupport("GL_ARB_shader_objects"));
    // glGetString returns null when it fails, and that has to read as no support.
    EXPECT_FALSE(HasGlslSupport(nullptr));
}

TEST(RendererSetup, SoftwareRasterisersAreKnownByTheirRendererString)
{
    EXPECT_TRUE(IsSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(IsSoftwareRasteriser("softpipe"));
    EXPECT_TRUE(IsSoftwareRasteriser("Mesa X11 Software Rasterizer"));
    // A hardware driver may name LLVM too, so matching on that word alone would take this card for
    // a software rasteriser.
    EXPECT_FALSE(IsSoftwareRasteriser("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
    EXPECT_FALSE(IsSoftwareRasteriser(nullptr));
}

// Gives each test the same small configuration and removes what InitRenderer made. Tests change a
// setting in their own body, after SetUp and before InitRenderer.
class RendererStartUpGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
        // The two heights differ on purpose: a texture 160 high was sized from ScreenHeightCopy,
        // one 180 high from ScreenHeight.
        ScreenWidth = 320;
        ScreenHeight = 180;
        ScreenHeightCopy = 160;
        ShadowMapSize = 1024;
        ReflectionMapSize = 2048;
        CubeMapSize = 256;
        OtherCarQuality = 0;
        AnisotropicFiltering = 1;
        MsaaSamples = 0;
    }
    void TearDown() override
    {
        DeleteRenderTargets();
        DeleteFont1Lists();
        DeleteFont2Lists();
        // Deleting texture 0 is ignored by GL, so this also holds after a start-up that stopped
        // early. The name is then zeroed because GL may hand the same number out again.
        glDeleteTextures(1, &NoiseTexture3D);
        NoiseTexture3D = 0;
        // Tests raise this to 4 or 64 and InitRenderer may rewrite it, so it goes back to
        // single-sampled for whatever runs next.
        MsaaSamples = 0;
    }
};

// A race framebuffer that lost its attachments is reported, by name, as not complete.
TEST_F(RendererStartUpGl, AnIncompleteFramebufferIsReported)
{
    ASSERT_EQ(InitRenderer(), 1);
    // Complete before the attachments go, so the later failure can come only from the detaching
    // below.
    EXPECT_TRUE(CheckRenderTargetsComplete());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    // Attaching texture 0 detaches what was there. The loop clears the four colour points and the
    // next call the depth, which leaves a framebuffer without images, incomplete by definition.
    for (int attachment = 0; attachment < 4; ++attachment)
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + attachment, GL_TEXTURE_RECTANGLE_ARB,
                                  0, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Capturing starts after the first check, so the text searched below comes from the failing
    // check alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CheckRenderTargetsComplete());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("RaceFbo is not complete"), std::string::npos) << said;
}

// With MsaaSamples at 0 the multisample objects must stay at name 0, while the other targets exist
// with the sizes, formats and wrap modes that the drawing passes count on.
TEST_F(RendererStartUpGl, SingleSampleStartUpMakesEveryTarget)
{
    ASSERT_EQ(InitRenderer(), 1);
    EXPECT_EQ(PendingSamples, 0);
    EXPECT_EQ(RaceMsaaFbo, 0u);
    for (GLuint renderbuffer : RaceMsaaRenderbuffers)
        EXPECT_EQ(renderbuffer, 0u);
    EXPECT_EQ(LastGlError, 0);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[i]), 320, 160)) << i;
    for (int i = 4; i < 7; ++i)
        EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[i]), 320, 180)) << i;
    for (int i = 7; i < 9; ++i) {
        EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[i]), 320, 180)) << i;
        // TextureSize has just left 0 bound, so the texture is bound again before its format is
        // read.
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[i]);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, GL_RGBA16F_ARB) << i;
    }
    for (GLuint texture : {RaceSceneTexture, RaceGlassTexture, MotionBlurTexture})
        EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_RECTANGLE_ARB, texture), 320, 180));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_RECTANGLE_ARB, RaceSceneTexture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    // Entry 9 is an ordinary 2D texture, unlike the rectangle entries before it. Its size does not
    // follow the screen, and it may repeat, which rectangle textures cannot.
    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, RenderTargetTextures[9]), 512, 512));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, RenderTargetTextures[9], GL_TEXTURE_WRAP_S), GL_REPEAT);
    for (GLuint tag : NameTagTextures) {
        EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, tag), 512, 512));
        EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, tag, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    }

    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, ShadowDepthTextures), 1024, 1024));
    // With this mode a lookup compares the given depth with the stored one and returns the
    // outcome, not the stored depth.
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, ShadowDepthTextures, GL_TEXTURE_COMPARE_MODE_ARB),
              GL_COMPARE_R_TO_TEXTURE_ARB);
    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap), 256, 256));
    // GL numbers the faces consecutively from +x to -z, so the last entry being -z shows that the
    // array ends where GL's own order does.
    EXPECT_EQ(CubeMapFaceTargets[5], static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z));
}

// The first index is the kind and the second the slot. From a base of 2048 at quality 0, slot 0
// keeps 2048x1024 and its level 1 halves that, slot 3 of kind 1 takes a quarter, 512x256, and kind
// 2 has the same 1024x512 as with a base of 4096.
TEST_F(RendererStartUpGl, PaintMapsTakeTheirSizesMipmapsAndAnisotropy)
{
    ASSERT_EQ(InitRenderer(), 1);
    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, CarPaintMaps[0][0]), 2048, 1024));
    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, CarPaintMaps[0][0], 1), 1024, 512));
    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, CarPaintMaps[1][3]), 512, 256));
    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, CarPaintMaps[2][4]), 1024, 512));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, CarPaintMaps[0][0], GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // A software rasteriser must report no anisotropy, which also skips the block below on such
    // machines.
    if (IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
        EXPECT_EQ(MaxAnisotropy, 0);
    }
    if (MaxAnisotropy > 0) {
        EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, CarPaintMaps[1][2], GL_TEXTURE_MAX_ANISOTROPY_EXT),
                  PaintMapAnisotropy(MaxAnisotropy));
        // Kind 3 stays at GL's default of 1 while kind 1 is raised.
        EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, CarPaintMaps[3][2], GL_TEXTURE_MAX_ANISOTROPY_EXT), 1);
    }
}

// Checks the state InitRenderer leaves behind: nothing bound, unit 0 active, depth test and
// back-face culling on. A leftover binding would show up in whatever is drawn next.
TEST_F(RendererStartUpGl, LeavesTheRestingState)
{
    ASSERT_EQ(InitRenderer(), 1);
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(Integer(GL_RENDERBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Rows of pixel data are tightly packed. GL's own default of 4 would misread images whose row
    // length is not a multiple of four bytes.
    EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Texture target enables belong to the active unit, so these answers are about unit 0, as
    // checked above.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_RECTANGLE_ARB));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    GLfloat fog[4] = {};
    glGetFloatv(GL_FOG_COLOR, fog);
    EXPECT_NEAR(fog[0], 0.37f, 1e-6f);
    EXPECT_NEAR(fog[3], 1.0f, 1e-6f);
    // Comes last so that an error raised by start-up or by one of the queries above is still
    // pending and shows here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererStartUpGl, FourSamplesMakeTheMultisampleFramebuffer)
{
    MsaaSamples = 4;
    ASSERT_EQ(InitRenderer(), 1);
    // The test needs a GL with at least 4 samples, otherwise the request would be lowered and the
    // counts below could not be 4.
    ASSERT_GE(MaxSamples, 4);
    EXPECT_EQ(PendingSamples, 4);
    EXPECT_NE(RaceMsaaFbo, 0u);
    for (GLuint renderbuffer : RaceMsaaRenderbuffers)
        EXPECT_EQ(RenderbufferSamples(renderbuffer), 4);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
    GLint attached = 0;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &attached);
    // The second colour attachment is the third renderbuffer in the array, so array index and
    // attachment number do not run in step.
    EXPECT_EQ(static_cast<GLuint>(attached), RaceMsaaRenderbuffers[2]);
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The setting itself is rewritten as well as the pending count. Where GL offers 8 samples, a
// request for 64 leaves 8 in both and in the renderbuffer.
TEST_F(RendererStartUpGl, MoreSamplesThanTheGlOffersAreLowered)
{
    MsaaSamples = 64;
    ASSERT_EQ(InitRenderer(), 1);
    EXPECT_EQ(MsaaSamples, MaxSamples);
    EXPECT_EQ(PendingSamples, MaxSamples);
    EXPECT_EQ(RenderbufferSamples(RaceMsaaRenderbuffers[0]), MaxSamples);
}

TEST_F(RendererStartUpGl, ShadowsOffKeepASixteenTexelMap)
{
    ShadowMapSize = kShadowsOffMapSize;
    ASSERT_EQ(InitRenderer(), 1);
    // The shadow texture is still created, only tiny, when shadows are off.
    EXPECT_TRUE(SizeIs(TextureSize(GL_TEXTURE_2D, ShadowDepthTextures), 16, 16));
}

// What the passes attach later must also make complete framebuffers.
TEST_F(RendererStartUpGl, EveryPassAttachmentIsComplete)
{
    ASSERT_EQ(InitRenderer(), 1);
    // The three lambdas work on whichever framebuffer is bound, so each group below binds its own
    // first. Attachments stay until they are replaced or detached.
    auto complete = [] { return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT; };
    auto colour = [](GLenum target, GLuint texture) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, target, texture, 0);
    };
    auto depth = [](GLuint renderbuffer) {
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
    };

    // Framebuffers of this extension must have images of equal size, so each complete pair also
    // proves that the colour and depth sizes match.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
    colour(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[2]);
    depth(GarageDepthRenderbuffer);
    EXPECT_TRUE(complete()) << "showroom";

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ShadowFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, ShadowDepthTextures, 0);
    // There is no colour image here, and a draw or read buffer that names a missing attachment
    // would make the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    EXPECT_TRUE(complete()) << "shadow map";

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    colour(CubeMapFaceTargets[3], EnvironmentCubeMap);
    depth(CubeMapDepthRenderbuffer);
    EXPECT_TRUE(complete()) << "cube map face";
    colour(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[4]);
    depth(RaceDepthRenderbuffer);
    EXPECT_TRUE(complete()) << "smoke";
    // The depth buffer is screen-sized. It has to go before the 512x512 name tag is attached,
    // because the sizes would differ.
    depth(0);
    colour(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[7]);
    EXPECT_TRUE(complete()) << "half-float smoke blur";
    colour(GL_TEXTURE_2D, NameTagTextures[2]);
    EXPECT_TRUE(complete()) << "name tag";
    colour(GL_TEXTURE_2D, RenderTargetTextures[9]);
    depth(MirrorDepthRenderbuffer);
    EXPECT_TRUE(complete()) << "mirror";
    depth(0);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, MotionBlurFbo);
    colour(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[6]);
    EXPECT_TRUE(complete()) << "motion blur";

    for (int kind = 0; kind < kPaintMapKinds; ++kind) {
        // Two kinds share one framebuffer: kinds 0 and 1 use the first, kinds 2 and 3 the second.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, SceneFbos[kind / 2]);
        colour(GL_TEXTURE_2D, CarPaintMaps[kind][1]);
        EXPECT_TRUE(complete()) << "paint map kind " << kind;
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Builds a throwaway run directory that lacks one shader and starts the renderer inside it.
// InitRenderer must return 0 and name the missing file.
TEST_F(RendererStartUpGl, AMissingShaderFailsTheStartUp)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kestravin-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path run = pattern;
    const std::filesystem::path base = std::filesystem::path(KESTRAVIN_RUN_DIR) / "base";
    std::filesystem::create_directories(run / "base");
    // Links stand in for the data, but the shaders are copied: removing a file through a linked
    // directory would delete the real one.
    for (const auto& entry : std::filesystem::directory_iterator(base))
        if (entry.path().filename() != "shaders")
            std::filesystem::create_symlink(entry.path(), run / "base" / entry.path().filename());
    std::filesystem::copy(base / "shaders", run / "base" / "shaders");
    std::filesystem::remove(run / "base" / "shaders" / "TreesVS.glsl");

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(run);
    testing::internal::CaptureStderr();
    const int result = InitRenderer();
    const std::string log = testing::internal::GetCapturedStderr();
    // The old directory is restored before the temporary one is removed and before the checks, so
    // a failure does not affect later tests. remove_all deletes the links themselves and not what
    // they point to.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(run);

    EXPECT_EQ(result, 0);
    EXPECT_NE(log.find("TreesVS.glsl"), std::string::npos) << log;
    EXPECT_EQ(ShaderPrograms[ProgramWater].Program, 0u);
}
