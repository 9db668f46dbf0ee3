// What the programs draw, read back from small targets.
#include <GL/glew.h>
#include <array>
#include <vector>

#include "foundation/vector_math.h"
#include "render/noise_textures.h"
#include "render/shader_programs.h"
#include "tests/support/gl_test.h"

namespace {
using Pixel = std::array<int, 4>;
constexpr int kScratchUnit = 7;   // textures are made here, so making one unbinds nothing in use

// Must be paired with DoneMaking. Until then unit 7 is active, and other texture calls would land
// there.
void StartMaking()
{
    glActiveTextureARB(GL_TEXTURE0_ARB + kScratchUnit);
}

// Goes back to unit 0, which the other helpers also leave active.
void DoneMaking()
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

// A colour picture; 2D ones sample their nearest texel, rectangles (screen images) filter.
GLuint MakeImage(GLenum target, int width, int height, const std::vector<uint8_t>& rgba)
{
    const GLint filter = target == GL_TEXTURE_2D ? GL_NEAREST : GL_LINEAR;
    GLuint texture = 0;
    StartMaking();
    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and the texture
    // would be incomplete without this.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The vector must hold width times height times 4 bytes, because GL reads that many from the
    // pointer.
    glTexImage2D(target, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    DoneMaking();
    return texture;
}

GLuint MakeTexture2D(int width, int height, const std::vector<uint8_t>& rgba)
{
    return MakeImage(GL_TEXTURE_2D, width, height, rgba);
}

// A single texel gives the same colour at every coordinate, so results can be worked out without
// knowing how a program maps it.
GLuint MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return MakeTexture2D(1, 1, {r, g, b, a});
}

GLuint MakeRectangle(int width, int height, const std::vector<uint8_t>& rgba)
{
    return MakeImage(GL_TEXTURE_RECTANGLE_ARB, width, height, rgba);
}

// A depth texture set up as the shadow map is, every texel at one depth.
GLuint MakeShadowMap(float depth)
{
    const std::vector<float> texels(16 * 16, depth);
    GLuint texture = 0;
    StartMaking();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A lookup passes when the compared depth is at most the stored one. A surface at depth 0.5 is
    // therefore lit by a map of 1.0 and shadowed by a map of 0.0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
    // Spreads the comparison result over red, green and blue, so a shader may read any of them.
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_LUMINANCE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 16, 16, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
    DoneMaking();
    return texture;
}

// A cube map can be sampled only when all six faces exist with the same size and format, so each
// gets one black texel.
GLuint MakeCubeMap()
{
    GLuint texture = 0;
    StartMaking();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    const uint8_t black[4] = {0, 0, 0, 255};
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    DoneMaking();
    return texture;
}

// Binds on the given unit and returns to unit 0, so callers can mix it with plain GL calls.
void Bind(int unit, GLenum target, GLuint texture)
{
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glBindTexture(target, texture);
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

// Reads a GL matrix into the same layout that SetMatrices loads, so both directions agree without
// transposing.
Matrix4 CurrentMatrix(GLenum which)
{
    Matrix4 matrix;
    glGetFloatv(which, matrix.m);
    return matrix;
}

// A target of two colour images (colour and velocity, as the race framebuffer has) and depth.
class ShaderPixelsGl : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        GlTest::SetUpTestSuite();
        ProgramsBuilt = BuildShaderPrograms("base/shaders/");
    }

    void SetUp() override
    {
        GlTest::SetUp();
        // Failing here ends SetUp early, and TearDown still runs. The names start at 0, which the
        // delete calls ignore.
        ASSERT_TRUE(ProgramsBuilt);
        glGenFramebuffersEXT(1, &Framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffer);
        for (int i = 0; i < 2; ++i) {
            Images[i] = MakeTexture2D(kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4, 0));
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D, Images[i], 0);
        }
        glGenRenderbuffersEXT(1, &Depth);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, Depth);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kSize, kSize);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, Depth);
        const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT};
        // Draw buffers are framebuffer state and start with the first attachment alone; without
        // this the velocity output would be dropped.
        glDrawBuffersARB(2, buffers);
        ASSERT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With depth test, culling and blending off, a pixel holds exactly what the last quad over
        // it wrote.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // A density of 0 gives a fog factor of 1 - e^0 = 0, so fog appears only in tests that ask
        // for it.
        glFogf(GL_FOG_DENSITY, 0.0f);
        SetMatrices(GL_PROJECTION, Matrix4());
        SetMatrices(GL_MODELVIEW, Matrix4());
    }

    void TearDown() override
    {
        // The program and framebuffer are released before the objects they use are deleted.
        glUseProgramObjectARB(0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &Framebuffer);
        glDeleteRenderbuffersEXT(1, &Depth);
        glDeleteTextures(2, Images);
        glDeleteTextures(static_cast<GLsizei>(Textures.size()), Textures.data());
        // Each unit has its own texture matrix, and BindPlainTrackTextures changes one. Counting
        // down finishes with unit 0 active.
        for (int unit = 7; unit >= 0; --unit) {
            glActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
        }
        glMatrixMode(GL_MODELVIEW);
        // Other suites share the context, so the depth test, culling and viewport that SetUp
        // changed are put back.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glViewport(0, 0, 256, 256);
    }

    // Ends in modelview mode whatever was loaded, so later matrix calls do not hit the projection
    // by mistake.
    static void SetMatrices(GLenum mode, const Matrix4& matrix)
    {
        glMatrixMode(mode);
        glLoadMatrixf(matrix.m);
        glMatrixMode(GL_MODELVIEW);
    }

    // Hands a texture to the fixture, which deletes it in TearDown. The name is passed back so the
    // call can sit inside a Bind.
    GLuint Keep(GLuint texture)
    {
        Textures.push_back(texture);
        return texture;
    }

    GLint Location(ShaderProgramId id, ShaderUniform uniform) const { return ShaderPrograms[id].Uniforms[uniform]; }

    void Use(ShaderProgramId id) const { glUseProgramObjectARB(ShaderPrograms[id].Program); }

    // Writes to the program in use, while the location comes from id, so Use(id) has to come
    // first.
    void SetFloat(ShaderProgramId id, ShaderUniform uniform, float value) const
    {
        glUniform1fARB(Location(id, uniform), value);
    }

    // Samplers accept integer uniforms only; setting one as a float is a GL error.
    void SetUnit(ShaderProgramId id, ShaderUniform uniform, int unit) const
    {
        glUniform1iARB(Location(id, uniform), unit);
    }

    // The previous frame's matrix as it is now: no motion.
    void SetStillMatr(ShaderProgramId id) const
    {
        // Reads the matrices in force now, so it must follow the projection set-up. A later change
        // of projection would look like motion to the program.
        const Matrix4 now = CurrentMatrix(GL_PROJECTION_MATRIX) * CurrentMatrix(GL_MODELVIEW_MATRIX);
        glUniformMatrix4fvARB(Location(id, UniformMatr), 1, GL_FALSE, now.m);
    }

    // The corners run counter-clockwise with the normal towards the viewer. s1 and t1 are the
    // texture coordinates of the far corner: 1 for ordinary textures, the size in texels for
    // rectangles.
    static void DrawQuad(float left, float bottom, float right, float top, float z, float s1 = 1.0f, float t1 = 1.0f)
    {
        glBegin(GL_QUADS);
        glNormal3f(0.0f, 0.0f, 1.0f);
        // The coordinate is set before each vertex because glVertex takes the current one along.
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.0f, 0.0f);
        glVertex3f(left, bottom, z);
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s1, 0.0f);
        glVertex3f(right, bottom, z);
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s1, t1);
        glVertex3f(right, top, z);
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.0f, t1);
        glVertex3f(left, top, z);
        glEnd();
    }

    // Chooses the attachment, 0 for colour and 1 for velocity, then reads one pixel of the bound
    // framebuffer as values from 0 to 255.
    static Pixel ReadPixel(int image, int x, int y)
    {
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT + image);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    // White material and landscape textures with a grey second material, the noise volume,
    // and a shadow texture matrix that puts a quad about the origin inside the map at depth
    // 0.5; the sun in front along +z.
    void BindPlainTrackTextures()
    {
        const GLuint white = Keep(MakeSolidTexture(255, 255, 255, 255));
        const GLuint grey = Keep(MakeSolidTexture(128, 128, 128, 255));
        GLuint noise = 0;
        CreateNoiseTexture3D(&noise, 4);
        Keep(noise);
        Bind(0, GL_TEXTURE_2D, white);
        Bind(2, GL_TEXTURE_3D, noise);
        // Units 3 and 4 are white and unit 5 is grey. Unit 1 is left for the shadow map, which the
        // tests bind themselves.
        for (int unit = 3; unit < 6; ++unit)
            Bind(unit, GL_TEXTURE_2D, unit == 5 ? grey : white);
        // The texture matrix belongs to the active unit, so the shadow map's unit is selected
        // first.
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // The scale acts first and the shift second: x from -1 to 1 becomes 0.25 to 0.75, well
        // inside the map, and the zero scale fixes the depth at 0.5 whatever z is.
        glTranslatef(0.5f, 0.5f, 0.5f);
        glScalef(0.25f, 0.25f, 0.0f);
        glMatrixMode(GL_MODELVIEW);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        const GLfloat sun[4] = {0.0f, 0.0f, 100.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, sun);
    }

    // A track program in use with its samplers on the units above, ambient 0.2, diffuse 0.6
    // and no fog cap.
    void UseLitTrackProgram(ShaderProgramId id, bool numberedFromZero) const
    {
        Use(id);
        // The programs name their samplers in two ways. Numbered from zero, decal0 to decal5 go to
        // units 0 to 5.
        if (numberedFromZero) {
            for (int unit = 0; unit < 6; ++unit)
                SetUnit(id, static_cast<ShaderUniform>(UniformDecal0 + unit), unit);
        } else {
            SetUnit(id, UniformDecal, 0);
            // Here the names skip a number: decal2 goes to unit 1, decal3 to 2 and decal4 to 3.
            // Both loops rely on the sampler enumerators being consecutive.
            for (int unit = 1; unit < 4; ++unit)
                SetUnit(id, static_cast<ShaderUniform>(UniformDecal2 + unit - 1), unit);
        }
        SetFloat(id, UniformLightNow, 1.0f);
        SetFloat(id, UniformMatAmbient, 0.2f);
        glUniform3fARB(Location(id, UniformMatDiffuse), 0.6f, 0.6f, 0.6f);
        SetFloat(id, UniformMatSpecular, 0.0f);
        SetFloat(id, UniformMaxFogFactor, 0.0f);
        // The last two numbers are the size of one shadow texel, 1 / 16, for the 16x16 maps made
        // above.
        glUniform4fARB(Location(id, UniformDistortShadowTexel), 1.0f, 1.0f, 0.0625f, 0.0625f);
    }

    static constexpr int kSize = 32;
    static inline bool ProgramsBuilt = false;
    GLuint Framebuffer = 0, Depth = 0;
    GLuint Images[2] = {};
    std::vector<GLuint> Textures;
};

// Sets up the car paint program with one-colour inputs, so the expected pixel can be worked out by
// hand. Each test then changes one input.
class CarPaintGl : public ShaderPixelsGl {
protected:
    void SetUp() override
    {
        ShaderPixelsGl::SetUp();
        Matrix4 perspective;
        BuildPerspectiveMatrix(perspective, 60.0f, 1.0f, 0.5f, 100.0f);
        SetMatrices(GL_PROJECTION, perspective);
        Bind(0, GL_TEXTURE_2D, Keep(MakeSolidTexture(255, 255, 255, 0)));   // no reflectivity
        Bind(1, GL_TEXTURE_CUBE_MAP, Keep(MakeCubeMap()));
        GLuint noise = 0;
        CreateNoiseTexture3D(&noise, 4);
        Bind(2, GL_TEXTURE_3D, Keep(noise));
        // A stored depth of 1 keeps the surface out of shadow.
        Bind(3, GL_TEXTURE_2D, Keep(MakeShadowMap(1.0f)));
        Bind(4, GL_TEXTURE_2D, Keep(MakeSolidTexture(255, 255, 255, 255)));
        Use(ProgramObjects);
        for (int unit = 0; unit < 5; ++unit)
            SetUnit(ProgramObjects, static_cast<ShaderUniform>(UniformDecal0 + unit), unit);
        // Uniform values stay in the program object between tests, so every value a test may have
        // changed is loaded afresh here.
        SetFloat(ProgramObjects, UniformMatAmbient, 0.2f);
        glUniform3fARB(Location(ProgramObjects, UniformMatDiffuse), 0.6f, 0.6f, 0.6f);
        SetFloat(ProgramObjects, UniformMatSpecular, 0.0f);
        SetFloat(ProgramObjects, UniformEmissive, 0.0f);
        SetFloat(ProgramObjects, UniformMaxFogFactor, 1.0f);
        SetFloat(ProgramObjects, UniformSpeedScale, 1.0f);
        glUniform4fARB(Location(ProgramObjects, UniformDistortShadowTexel), 1.0f, 1.0f, 0.0625f, 0.0625f);
        const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        glUniformMatrix3fvARB(Location(ProgramObjects, UniformMatr2), 1, GL_FALSE, identity3);
        // Comes after the perspective is loaded, since it copies the current matrices.
        SetStillMatr(ProgramObjects);
        PlaceSun(0.0f, 0.0f, 100.0f);
    }

    static void PlaceSun(float x, float y, float z)
    {
        const GLfloat position[4] = {x, y, z, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);   // eye space: the modelview is the identity
        // The second light goes to the origin, which is the eye under the identity modelview.
        const GLfloat lamp[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(GL_LIGHT1, GL_POSITION, lamp);
    }

    // Draws a quad two units in front of the eye and reads its middle. Both images are written by
    // the same draw, and the argument picks which one is read.
    Pixel DrawCentre(int image = 0)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, -2.0f);
        return ReadPixel(image, kSize / 2, kSize / 2);
    }
};
} // namespace

TEST_F(CarPaintGl, TheSunLightsTheFacingSide)
{
    // In sunlight (0.2 + 0.6) * 255 = 204. With the sun behind the quad the diffuse part vanishes
    // and 0.2 * 255 = 51 is left.
    const Pixel sunlit = DrawCentre();
    EXPECT_NEAR(sunlit[0], 204, 3);   // (0.2 ambient + 0.6 diffuse) of white
    EXPECT_EQ(sunlit[3], 255);        // the transparency map's alpha
    PlaceSun(0.0f, 0.0f, -100.0f);
    const Pixel behind = DrawCentre();
    EXPECT_NEAR(behind[0], 51, 3);    // ambient only
}

TEST_F(CarPaintGl, FogTintsTowardsTheFogColourUpToTheCap)
{
    const GLfloat blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, blue);
    glFogf(GL_FOG_DENSITY, 0.5f);              // at distance 2: fog factor 1 - e^-1 = 0.63
    const Pixel heavy = DrawCentre();
    // SetUp's cap of 1 does not limit the factor of 0.63, so blue comes to about 75 + 161 = 236.
    EXPECT_NEAR(heavy[2], 204 * 0.37 + 255 * 0.63, 4);
    SetFloat(ProgramObjects, UniformMaxFogFactor, 0.3f);
    const Pixel capped = DrawCentre();
    // The cap of 0.3 replaces the 0.63: red falls to 143, and blue is 143 + 76 = 219.
    EXPECT_NEAR(capped[0], 204 * 0.7, 4);
    EXPECT_NEAR(capped[2], 204 * 0.7 + 255 * 0.3, 4);
}

TEST_F(CarPaintGl, ScreenMotionGoesToTheSecondImage)
{
    // Velocity is stored around the middle of the range, so 128 means no motion. A larger red
    // means motion to the right.
    const Pixel still = DrawCentre(1);
    EXPECT_NEAR(still[0], 128, 1);
    EXPECT_NEAR(still[1], 128, 1);
    // Last frame the car stood further left: it moves right on the screen.
    Matrix4 before;
    before.SetTranslation(Vector3(-0.1f, 0.0f, 0.0f));
    // The shift stands rightmost, so it moves the quad before view and projection apply: the
    // earlier position is 0.1 to the left, and y does not change.
    const Matrix4 matr = CurrentMatrix(GL_PROJECTION_MATRIX) * CurrentMatrix(GL_MODELVIEW_MATRIX) * before;
    glUniformMatrix4fvARB(Location(ProgramObjects, UniformMatr), 1, GL_FALSE, matr.m);
    const Pixel moving = DrawCentre(1);
    EXPECT_GT(moving[0], 140);
    EXPECT_NEAR(moving[1], 128, 1);
}

TEST_F(CarPaintGl, ReflectivityShowsTheCubeMap)
{
    // The cube map is still bound on unit 1, so making that unit active is enough to replace its
    // faces in place.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    const uint8_t red[4] = {255, 0, 0, 255};
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    // The first paint has zero alpha, so the red surroundings must not tint it and red stays equal
    // to blue.
    const Pixel matte = DrawCentre();
    Bind(0, GL_TEXTURE_2D, Keep(MakeSolidTexture(0, 0, 255, 255)));   // blue, fully reflective
    const Pixel chrome = DrawCentre();
    EXPECT_NEAR(matte[0], matte[2], 3);
    // The paint is now pure blue, so red can come only from the cube map. Blue still outweighs it.
    EXPECT_GT(chrome[0], 30);
    EXPECT_GT(chrome[2], chrome[0]);
}

// The lit track programs: a surface in the sun against the same surface in the sun's shadow.
TEST_F(ShaderPixelsGl, TrackProgramsAreLitAndShadowed)
{
    struct Case {
        ShaderProgramId id;
        bool numberedFromZero;   // "decal0".."decal5", else "decal", "decal2".."decal4"
    };
    const Case cases[] = {
        {ProgramMap, false}, {ProgramTransparency, false}, {ProgramRoad, true},
        {ProgramLandscape, true}, {ProgramGarage, true},
    };
    // Gives every program the same inputs; the shadow map on unit 1 is then the one thing that
    // differs between the two draws.
    BindPlainTrackTextures();
    const GLuint lit = Keep(MakeShadowMap(1.0f));
    const GLuint shadowed = Keep(MakeShadowMap(0.0f));
    // Scales z by -0.1, so the quad at z = -2 lands at 0.2, inside the clip range. An identity
    // projection would clip it away.
    Matrix4 orthographic(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0, 1);
    SetMatrices(GL_PROJECTION, orthographic);

    for (const Case& c : cases) {
        UseLitTrackProgram(c.id, c.numberedFromZero);
        // Needs the program in use and the projection loaded, both done above.
        SetStillMatr(c.id);
        const char* name = ShaderProgramTable(c.id).Name;

        Bind(1, GL_TEXTURE_2D, lit);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, -2.0f);
        const Pixel inSun = ReadPixel(0, kSize / 2, kSize / 2);
        // Read before the second draw, which overwrites both images.
        const Pixel still = ReadPixel(1, kSize / 2, kSize / 2);
        Bind(1, GL_TEXTURE_2D, shadowed);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, -2.0f);
        const Pixel inShadow = ReadPixel(0, kSize / 2, kSize / 2);

        // The sun's share must be clearly visible, hence the margin of 60. The next check makes
        // sure the shadow does not turn black.
        EXPECT_GT(inSun[0], inShadow[0] + 60) << name;
        EXPECT_GT(inShadow[0], 0) << name << ": the ambient light stays";
        EXPECT_NEAR(still[0], 128, 1) << name;
        EXPECT_NEAR(still[1], 128, 1) << name;
    }
}

// A flat strip running away from the eye under the race's fog: the share of the fog colour
// grows row by row with the distance and stops at the cap.
TEST_F(ShaderPixelsGl, FogOnAStripGrowsWithDistanceUpToTheCap)
{
    BindPlainTrackTextures();
    Bind(1, GL_TEXTURE_2D, Keep(MakeShadowMap(1.0f)));
    // A w of 0 makes the light directional. It comes straight down on the strip's upward normal,
    // so the diffuse light does not change with distance.
    const GLfloat overhead[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, overhead);
    Matrix4 perspective;
    BuildPerspectiveMatrix(perspective, 60.0f, 1.0f, 0.5f, 1000.0f);
    SetMatrices(GL_PROJECTION, perspective);
    const GLfloat blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, blue);
    constexpr float kCap = 0.6f;
    for (ShaderProgramId id : {ProgramRoad, ProgramMap}) {
        UseLitTrackProgram(id, id == ProgramRoad);
        SetStillMatr(id);
        // Overrides the cap that UseLitTrackProgram has just loaded, so it must follow that call.
        SetFloat(id, UniformMaxFogFactor, kCap);
        // Draws a floor one unit below the eye from z = -1 to -400 with the given fog density. The
        // program and its uniforms must already be set.
        const auto drawStrip = [](float density) {
            glFogf(GL_FOG_DENSITY, density);
            glClear(GL_COLOR_BUFFER_BIT);
            glBegin(GL_QUADS);
            glNormal3f(0.0f, 1.0f, 0.0f);
            glVertex3f(-3.0f, -1.0f, -1.0f);
            glVertex3f(3.0f, -1.0f, -1.0f);
            glVertex3f(3.0f, -1.0f, -400.0f);
            glVertex3f(-3.0f, -1.0f, -400.0f);
            glEnd();
        };
        // The strip covers the rows below the horizon, nearest at the bottom.
        constexpr int kRows = kSize / 2 - 1;
        // The first draw has no fog and records each row's plain red, the reference for the foggy
        // draw.
        drawStrip(0.0f);
        int clear[kRows];
        for (int row = 0; row < kRows; ++row)
            clear[row] = ReadPixel(0, kSize / 2, row)[0];
        drawStrip(0.1f);
        const char* name = ShaderProgramTable(id).Name;
        float last = 0.0f;
        for (int row = 0; row < kRows; ++row) {
            // This value is the divisor below, so a row the strip does not cover must stop the
            // test here.
            ASSERT_GT(clear[row], 40) << name << " row " << row;
            // The fog colour has no red, so red shrinks by exactly the fog's share: from 200 down
            // to 120 is a share of 0.4.
            const float fog = 1.0f - static_cast<float>(ReadPixel(0, kSize / 2, row)[0]) / clear[row];
            EXPECT_GE(fog, last - 0.02f) << name << " row " << row;
            EXPECT_LE(fog, kCap + 0.02f) << name << " row " << row;
            last = fog;
        }
        // Close to the eye the share is small: at distance 2 it is 1 - e^-0.2 = 0.18.
        EXPECT_LT(1.0f - static_cast<float>(ReadPixel(0, kSize / 2, 0)[0]) / clear[0], 0.2f) << name;
        // With density 0.1 the cap of 0.6 is reached near distance 9.2, so the farthest row must
        // sit on it.
        EXPECT_NEAR(last, kCap, 0.02f) << name;
    }
}

TEST_F(ShaderPixelsGl, GrassCardsGrowFromTheirRoots)
{
    Bind(0, GL_TEXTURE_2D, Keep(MakeSolidTexture(255, 255, 255, 255)));
    Use(ProgramGrass);
    SetUnit(ProgramGrass, UniformDecal, 0);
    SetFloat(ProgramGrass, UniformAmbient, 1.0f);
    // These are half extents: the card reaches 0.5 to each side of the root and twice 0.25
    // upwards.
    glUniform3fARB(Location(ProgramGrass, UniformRight), 0.5f, 0.0f, 0.0f);
    glUniform3fARB(Location(ProgramGrass, UniformUp), 0.0f, 0.25f, 0.0f);
    SetStillMatr(ProgramGrass);
    // Position, normal and colour are the same for all four corners, so the vertex program can
    // tell them apart only by their texture coordinates.
    DrawQuad(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);   // all four corners at the root
    // Row 20 has its centre at 20.5 / 16 - 1 = 0.28, inside the card. Column 28, checked last,
    // lies at 0.78, beyond its side at 0.5.
    EXPECT_GT(ReadPixel(0, kSize / 2, kSize / 2 + 4)[1], 200);    // inside x -0.5..0.5, y 0..0.5
    EXPECT_GT(ReadPixel(0, kSize / 2 - 6, kSize / 2 + 6)[1], 200);
    EXPECT_EQ(ReadPixel(0, kSize / 2, kSize / 2 - 4)[1], 0);      // below the root
    EXPECT_EQ(ReadPixel(0, kSize / 2 + 12, kSize / 2 + 4)[1], 0);  // past the card's side
}

// Sets up full-screen passes, which read a rectangle texture the size of the target and write a
// single image.
class ScreenPassGl : public ShaderPixelsGl {
protected:
    void SetUp() override
    {
        ShaderPixelsGl::SetUp();
        // Maps pixel positions to clip space: 0 goes to -1 and 32 goes to 32 * 2 / 32 - 1 = 1.
        Matrix4 pixels(2.0f / kSize, 0, 0, -1, 0, 2.0f / kSize, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1);
        SetMatrices(GL_PROJECTION, pixels);
        const GLenum one = GL_COLOR_ATTACHMENT0_EXT;
        // These passes are checked on one image, so the second draw buffer that the base SetUp
        // enabled is turned off.
        glDrawBuffersARB(1, &one);
    }

    // A picture black but for one white column at x = 16.
    GLuint ColumnPicture()
    {
        std::vector<uint8_t> texels(kSize * kSize * 4, 0);
        for (int y = 0; y < kSize; ++y)
            for (int c = 0; c < 4; ++c)
                texels[(y * kSize + 16) * 4 + c] = 255;
        return Keep(MakeRectangle(kSize, kSize, texels));
    }

    // Rectangle textures are addressed in texels, so the far corner is kSize. Each pixel centre
    // then falls on a texel centre, where linear filtering returns the texel unchanged.
    void DrawScreen() const { DrawQuad(0.0f, 0.0f, kSize, kSize, 0.0f, kSize, kSize); }

    // Returns the red of one row, left to right. The pictures used with it are grey, so one
    // channel is enough.
    static std::vector<int> Row(int y)
    {
        std::vector<int> row;
        for (int x = 0; x < kSize; ++x)
            row.push_back(ReadPixel(0, x, y)[0]);
        return row;
    }
};

TEST_F(ScreenPassGl, BlurPassesSpreadAColumnAlongTheirOffset)
{
    for (ShaderProgramId id : {ProgramBlurMenu, ProgramBlurSmoke}) {
        Bind(0, GL_TEXTURE_RECTANGLE_ARB, ColumnPicture());
        Use(id);
        SetUnit(id, UniformDecal, 0);
        glUniform2fARB(Location(id, UniformTexOffset), 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawScreen();
        const std::vector<int> row = Row(8);
        const char* name = ShaderProgramTable(id).Name;
        // The column must lose over half its brightness to its neighbours. The spread has to reach
        // three pixels to column 19 but not seven to column 23.
        EXPECT_LT(row[16], 128) << name;
        EXPECT_GT(row[16], 30) << name;
        EXPECT_GT(row[15], 10) << name;
        EXPECT_GT(row[17], 10) << name;
        EXPECT_GT(row[19], 0) << name;
        EXPECT_EQ(row[23], 0) << name;
        // Columns 14 and 18 are both two away from 16, so equal values show a symmetric blur.
        EXPECT_NEAR(row[14], row[18], 1) << name;
        // The other direction leaves a vertical column as it is.
        glUniform2fARB(Location(id, UniformTexOffset), 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawScreen();
        // Blurring vertically, every sample stays in the same column. A full 255 shows that the
        // weights add up to one, and column 15 stays black.
        EXPECT_EQ(Row(8)[16], 255) << name;
        EXPECT_EQ(Row(8)[15], 0) << name;
    }
}

TEST_F(ScreenPassGl, MotionBlurSmearsAlongTheVelocity)
{
    Bind(0, GL_TEXTURE_RECTANGLE_ARB, ColumnPicture());
    // 128 in each channel encodes no motion. The second picture changes the red channel alone,
    // which leaves y still.
    std::vector<uint8_t> still(kSize * kSize * 4, 128);
    std::vector<uint8_t> sideways = still;
    for (size_t i = 0; i < sideways.size(); i += 4)
        sideways[i] = 128 + 25;   // about 0.1 of motion to the right
    const GLuint stillVelocity = Keep(MakeRectangle(kSize, kSize, still));
    const GLuint sidewaysVelocity = Keep(MakeRectangle(kSize, kSize, sideways));
    Use(ProgramMotionBlur);
    SetUnit(ProgramMotionBlur, UniformColorMap, 0);
    SetUnit(ProgramMotionBlur, UniformVelocityMap, 1);
    SetFloat(ProgramMotionBlur, UniformScale, 80.0f);

    Bind(1, GL_TEXTURE_RECTANGLE_ARB, stillVelocity);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawScreen();
    std::vector<int> row = Row(4);
    EXPECT_EQ(row[16], 255);   // the still encoding (128, between two steps) blurs nothing
    EXPECT_EQ(row[15], 0);

    Bind(1, GL_TEXTURE_RECTANGLE_ARB, sidewaysVelocity);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawScreen();
    row = Row(4);
    // The smear goes both ways from the column: three pixels to either side receive light, and
    // eight pixels away nothing arrives.
    EXPECT_LT(row[16], 128);
    EXPECT_GT(row[13], 0);
    EXPECT_GT(row[19], 0);
    EXPECT_EQ(row[24], 0);

    // Dividing by zero gives infinity here, so the program has to limit the blur length itself.
    SetFloat(ProgramMotionBlur, UniformScale, 1.0f / 0.0f);   // a frame of no time
    glClear(GL_COLOR_BUFFER_BIT);
    DrawScreen();
    row = Row(4);
    // The row starts with one column of 255. A sum between 100 and 300 shows that the light was
    // spread out, neither lost nor multiplied.
    int total = 0;
    for (int value : row)
        total += value;
    EXPECT_GT(total, 100) << "the column is spread, not lost";
    EXPECT_LT(total, 300) << "nor smeared over the whole row";
}

TEST_F(ScreenPassGl, MenuGradeDarkensTheCorners)
{
    Bind(0, GL_TEXTURE_RECTANGLE_ARB, Keep(MakeRectangle(kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4, 200))));
    Use(ProgramMenuPost);
    SetUnit(ProgramMenuPost, UniformDecal, 0);
    // A value of 1 applies the grade in full and 0 turns it off, which the last check sees as the
    // unchanged 200.
    SetFloat(ProgramMenuPost, UniformValue, 1.0f);
    // No clear is needed: the quad covers the whole target and blending is off.
    DrawScreen();
    const Pixel centre = ReadPixel(0, kSize / 2, kSize / 2);
    const Pixel corner = ReadPixel(0, 0, 0);
    EXPECT_GT(centre[0], 190);
    EXPECT_LT(corner[0], centre[0] - 30);
    SetFloat(ProgramMenuPost, UniformValue, 0.0f);
    DrawScreen();
    EXPECT_NEAR(ReadPixel(0, 0, 0)[0], 200, 1);
}

// A vinyl layer's programs give its colour times how much of the texel it covers, and that
// cover, with which the paint composer's blend mixes it over the map so far; the car's details
// and glass cut the cover except for a glass overlay.
TEST_F(ShaderPixelsGl, VinylLayerProgramsGiveTheLayersColourAndCover)
{
    // Maps a 2048x1024 paint map to clip space. The viewport stays 32x32, so a quad over the whole
    // map fills the small target.
    Matrix4 mapSpace(2.0f / 2048, 0, 0, -1, 0, 2.0f / 1024, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1);
    SetMatrices(GL_PROJECTION, mapSpace);
    const GLuint none = Keep(MakeSolidTexture(0, 0, 0, 0));
    // The two masks differ only in alpha, so a change in the result must come from that channel.
    const GLuint everywhere = Keep(MakeSolidTexture(0, 0, 0, 255));
    Bind(0, GL_TEXTURE_2D, Keep(MakeSolidTexture(255, 255, 255, 128)));   // the layer, half covering
    // The layer texture is white, so its colour comes from here, and green alone carries it
    // through to the check.
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    struct Case {
        ShaderProgramId Program;
        GLuint Unit2, Unit3;   // diff_b (details) for the colour map, diff_a (glass) and diff_b for the reflectivity
        float GlassOverlay;
        int Cover;
    };
    // For the diffuse and reflection programs a full mask cuts the cover from 128 to 0 unless the
    // overlay flag is 1. The transparency program covers only where the flag is 1 and the unit 2
    // mask is full, so an empty mask gives 0 there even with the flag set.
    const Case cases[] = {
        {ProgramMixVinylsDiffuse, none, none, 0.0f, 128},
        {ProgramMixVinylsDiffuse, everywhere, none, 0.0f, 0},
        {ProgramMixVinylsDiffuse, everywhere, none, 1.0f, 128},
        {ProgramMixVinylsReflection, none, none, 0.0f, 128},
        {ProgramMixVinylsReflection, everywhere, none, 0.0f, 0},
        {ProgramMixVinylsReflection, none, everywhere, 0.0f, 0},
        {ProgramMixVinylsReflection, everywhere, everywhere, 1.0f, 128},
        {ProgramMixVinylsTransparency, everywhere, none, 1.0f, 128},
        {ProgramMixVinylsTransparency, everywhere, none, 0.0f, 0},
        {ProgramMixVinylsTransparency, none, none, 1.0f, 0},
    };
    for (const Case& c : cases) {
        Bind(2, GL_TEXTURE_2D, c.Unit2);
        Bind(3, GL_TEXTURE_2D, c.Unit3);
        Use(c.Program);
        // Unit 1 is not used here. A program without one of these samplers has location -1, which
        // GL ignores.
        for (int unit : {0, 2, 3})
            SetUnit(c.Program, static_cast<ShaderUniform>(UniformDecal0 + unit), unit);
        SetFloat(c.Program, UniformIsGlassOverlay, c.GlassOverlay);
        SetFloat(c.Program, UniformIsOnlyAlpha, 1.0f);
        DrawQuad(0.0f, 0.0f, 2048.0f, 1024.0f, 0.0f);
        const Pixel drawn = ReadPixel(0, kSize / 2, kSize / 2);
        // With blending off, alpha is the raw cover. The pointer difference prints the row number
        // of a failing case.
        EXPECT_NEAR(drawn[3], c.Cover, 1) << ShaderProgramTable(c.Program).Name << " " << &c - cases;
        // The reflection program must put none of the layer's green into the colour, so it is
        // checked for 0 even where its cover is 128.
        const int colour = c.Program == ProgramMixVinylsReflection ? 0 : c.Cover;
        EXPECT_NEAR(drawn[1], colour, 1) << "the layer's green times its cover";
    }
    // The current colour is context state and outlives the test, so it is set back to white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
