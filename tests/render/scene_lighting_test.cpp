// The light presets, the showroom's lighting, the GL lights they place, and the uniform sets
// read back from the programs.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <cstring>

#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"

namespace {

// Calls SetSceneLighting and SetShaderUniforms, then reads the outcome from the shared globals,
// from GL's lights and from the programs' uniforms.
class SceneLightingGl : public GlTest {
protected:
    // The programs are built once for the whole suite because compiling is slow. A failure is only
    // stored here, and the tests that need programs assert it.
    static void SetUpTestSuite()
    {
        GlTest::SetUpTestSuite();
        ProgramsBuilt = BuildShaderPrograms("base/shaders/");
    }

    void SetUp() override
    {
        GlTest::SetUp();
        // GL transforms a light's position by the modelview at the moment it is set, so each test
        // starts from the identity.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The screen chooses between race and showroom lighting, and the eye position is where the
        // second light is expected.
        CurrentScreen = ScreenRace;
        RenderCameraEye = Vector3(10.0f, 20.0f, 30.0f);
    }

    void TearDown() override
    {
        CurrentScreen = ScreenStartup;
        CurrentSession.LightPreset = 0;
        glUseProgramObjectARB(0);
    }

    // Returns the first component. GL writes the whole uniform, however large, so the buffer has
    // room for a 4x4 matrix.
    static float Uniform1(ShaderProgramId id, ShaderUniform uniform)
    {
        float value[16] = {};
        glGetUniformfvARB(ShaderPrograms[id].Program, ShaderPrograms[id].Uniforms[uniform], value);
        return value[0];
    }

    static int Sampler(ShaderProgramId id, ShaderUniform uniform)
    {
        // Unit 0 is a valid answer, so -1 stands for a query that wrote nothing.
        GLint value = -1;
        glGetUniformivARB(ShaderPrograms[id].Program, ShaderPrograms[id].Uniforms[uniform], &value);
        return value;
    }

    static bool ProgramsBuilt;
};
bool SceneLightingGl::ProgramsBuilt = false;

TEST_F(SceneLightingGl, ARacePresetSetsTheSunTheBlockAndBothLights)
{
    CurrentSession.LightPreset = 3;
    SetSceneLighting();
    // The race direction has unit length: 0.632 + 0.247 + 0.121 is 1 after squaring.
    EXPECT_NEAR(SunDirection.x, -0.795f, 5e-4f);
    EXPECT_NEAR(SunDirection.y, 0.497f, 5e-4f);
    EXPECT_NEAR(SunDirection.z, 0.348f, 5e-4f);
    EXPECT_FLOAT_EQ(SceneLightValues.SunColor[1], 0.4f);
    EXPECT_FLOAT_EQ(SceneLightValues.SunColor[2], 0.1f);
    EXPECT_FLOAT_EQ(SceneLightValues.FogDensity, 0.0004f);
    EXPECT_FLOAT_EQ(SceneLightValues.MaterialAmbient, 0.55f);

    // With an identity modelview GL keeps the positions as given.
    float light0[4], light1[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, light0);
    glGetLightfv(GL_LIGHT1, GL_POSITION, light1);
    // The sun is placed 20000 units out along its direction, about -15900 in x here. Its w of 1
    // makes it a positional light, and the wide tolerance suits numbers of this size.
    EXPECT_NEAR(light0[0], SunDirection.x * 20000.0f, 0.05f);
    EXPECT_NEAR(light0[1], SunDirection.y * 20000.0f, 0.05f);
    EXPECT_FLOAT_EQ(light0[3], 1.0f);
    // The second light sits at the camera eye, (10, 20, 30).
    EXPECT_FLOAT_EQ(light1[0], 10.0f);
    EXPECT_FLOAT_EQ(light1[2], 30.0f);

    // The lights are placed by the modelview current at the call.
    glTranslatef(0.0f, -5.0f, 0.0f);
    SetSceneLighting();
    glGetLightfv(GL_LIGHT1, GL_POSITION, light1);
    // The eye's 20 moved by -5 gives 15, so a caller must have the view matrix loaded before it
    // sets the lighting.
    EXPECT_FLOAT_EQ(light1[1], 15.0f);
}

// The showroom replaces the sun, fog and material values of the preset, but the specular term
// still comes from preset 1.
TEST_F(SceneLightingGl, TheShowroomLightsOverThePresetButKeepsItsSpecular)
{
    CurrentSession.LightPreset = 1;
    CurrentScreen = 12;
    SetSceneLighting();
    EXPECT_FLOAT_EQ(SceneLightValues.MaterialSpecular, 0.15f);
    // In the showroom SunDirection holds a far position and not a unit vector, so code that reads
    // it cannot rely on its length.
    EXPECT_FLOAT_EQ(SunDirection.x, 25000.0f);
    EXPECT_FLOAT_EQ(SunDirection.y, 50000.0f);
    EXPECT_FLOAT_EQ(SceneLightValues.MaxFogFactor, 1.0f);
    EXPECT_FLOAT_EQ(SceneLightValues.MaterialDiffuse[0], 0.85f);
    EXPECT_FLOAT_EQ(SceneLightValues.MaterialAmbient, 0.6f);
    EXPECT_FLOAT_EQ(SceneLightValues.FogColor[0], 1.0f);
}

TEST_F(SceneLightingGl, APresetOutsideTheTableKeepsThePreviousLighting)
{
    CurrentSession.LightPreset = 2;
    SetSceneLighting();
    // Copies are taken while preset 2 is in force, because the second call works on the same
    // globals.
    const Vector3 sun = SunDirection;
    const SceneLightBlock block = SceneLightValues;
    CurrentSession.LightPreset = 7;
    SetSceneLighting();
    EXPECT_FLOAT_EQ(SunDirection.x, sun.x);
    EXPECT_EQ(0, std::memcmp(&block, &SceneLightValues, sizeof block));
    // An unknown preset gets a neutral grass brightness of 1, while the lighting itself keeps its
    // last values.
    EXPECT_FLOAT_EQ(GrassAmbient(7), 1.0f);
    EXPECT_FLOAT_EQ(GrassAmbient(2), 1.03f);
}

TEST_F(SceneLightingGl, EachSetLoadsItsProgramsSamplersAndTerms)
{
    ASSERT_TRUE(ProgramsBuilt);
    CurrentSession.LightPreset = 0;
    SetSceneLighting();
    // Sizes chosen for exact results: 1280 / 64 = 20 and 704 / 64 = 11, and a 16-texel shadow map
    // gives 1 / 16 = 0.0625. These are the four numbers expected of the distort and shadow
    // uniform.
    ScreenWidth = 1280;
    ScreenHeight = 704;
    // The fixture does not reset this global, so the test puts it back itself at the end.
    const int savedSize = ShadowMapSize;
    ShadowMapSize = kShadowsOffMapSize;
    // Nine different values make a transposed matrix visible.
    for (int i = 0; i < 9; ++i)
        CameraRotation[i] = static_cast<float>(i + 1);
    MenuClock = 2.0f;

    // Every set finds the program whose table row carries it.
    const struct {
        int Set;
        ShaderProgramId Program;
    } sets[] = {{0, ProgramObjects}, {18, ProgramObjectsLS}, {6, ProgramMap}, {17, ProgramGarage},
                {7, ProgramRoad}, {15, ProgramLandscape}, {5, ProgramTransparency}, {10, ProgramGrass},
                {12, ProgramTrees}, {11, ProgramShadows}, {13, ProgramWater}, {14, ProgramDirtTrace},
                {16, ProgramMenu}};
    for (const auto& s : sets) {
        EXPECT_EQ(ShaderProgramTable(s.Program).UniformSet, s.Set);
        // Uniform calls reach the program in use, so each program is selected before its set is
        // loaded.
        glUseProgramObjectARB(ShaderPrograms[s.Program].Program);
        SetShaderUniforms(s.Set);
    }
    glUseProgramObjectARB(0);
    // One check covers all the sets, since GL keeps an error until it is asked for. A value of the
    // wrong type would leave one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const SceneLightBlock& light = SceneLightValues;
    EXPECT_EQ(Sampler(ProgramObjects, UniformDecal3), 3);
    EXPECT_EQ(Sampler(ProgramObjectsLS, UniformDecal4), 4);
    // The programs scale the same specular term differently: 1.25 here, 0.5 for the map and 1 for
    // the road.
    EXPECT_FLOAT_EQ(Uniform1(ProgramObjects, UniformMatSpecular), 1.25f * light.MaterialSpecular);
    float diffuse[3] = {};
    glGetUniformfvARB(ShaderPrograms[ProgramObjects].Program, ShaderPrograms[ProgramObjects].Uniforms[UniformMatDiffuse],
                      diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.5f * light.MaterialDiffuse[0]);
    float texel[4] = {};
    glGetUniformfvARB(ShaderPrograms[ProgramObjects].Program,
                      ShaderPrograms[ProgramObjects].Uniforms[UniformDistortShadowTexel], texel);
    EXPECT_FLOAT_EQ(texel[0], 20.0f);
    EXPECT_FLOAT_EQ(texel[1], 11.0f);
    EXPECT_FLOAT_EQ(texel[2], 0.0625f);
    EXPECT_FLOAT_EQ(texel[3], 0.0625f);
    float turn[9] = {};
    glGetUniformfvARB(ShaderPrograms[ProgramObjects].Program, ShaderPrograms[ProgramObjects].Uniforms[UniformMatr2], turn);
    // Element 1 of the source is 2; a transposed load would put 4 there.
    EXPECT_FLOAT_EQ(turn[1], 2.0f) << "not transposed";
    EXPECT_FLOAT_EQ(Uniform1(ProgramObjects, UniformSpeedScale), 1.0f);

    // Sampler numbering depends on the program. This one has decal3 on unit 2, where the objects
    // program has it on unit 3.
    EXPECT_EQ(Sampler(ProgramMap, UniformDecal3), 2);
    EXPECT_FLOAT_EQ(Uniform1(ProgramMap, UniformMatSpecular), 0.5f * light.MaterialSpecular);
    EXPECT_FLOAT_EQ(Uniform1(ProgramMap, UniformLightNow), 1.0f);
    EXPECT_EQ(Sampler(ProgramGarage, UniformDecal5), 5);
    EXPECT_FLOAT_EQ(Uniform1(ProgramRoad, UniformMatSpecular), light.MaterialSpecular);
    EXPECT_FLOAT_EQ(Uniform1(ProgramLandscape, UniformMaxFogFactor), light.MaxFogFactor);
    EXPECT_EQ(Sampler(ProgramTransparency, UniformDecal3), 2);
    EXPECT_FLOAT_EQ(Uniform1(ProgramTransparency, UniformIsTree), 0.0f);
    EXPECT_FLOAT_EQ(Uniform1(ProgramGrass, UniformAmbient), 0.7f);
    EXPECT_FLOAT_EQ(Uniform1(ProgramTrees, UniformMatAmbient), light.MaterialAmbient);
    EXPECT_EQ(Sampler(ProgramShadows, UniformDecal), 0);
    EXPECT_EQ(Sampler(ProgramWater, UniformDecal9), 8);
    EXPECT_FLOAT_EQ(Uniform1(ProgramWater, UniformTime), 0.3f);
    // The water program takes the diffuse term as a single number, half of the first component.
    EXPECT_FLOAT_EQ(Uniform1(ProgramWater, UniformMatDiffuse), 0.5f * light.MaterialDiffuse[0]);
    EXPECT_FLOAT_EQ(Uniform1(ProgramDirtTrace, UniformRefInt), 1.0f);
    EXPECT_EQ(Sampler(ProgramMenu, UniformDecal2), 1);
    ShadowMapSize = savedSize;
}

TEST_F(SceneLightingGl, SetsWithoutAProgramSetNothing)
{
    ASSERT_TRUE(ProgramsBuilt);
    const GlslProgram& objects = ShaderPrograms[ProgramObjects];
    glUseProgramObjectARB(objects.Program);
    // Unusual values are planted in the program in use, so a set that writes to it would be
    // noticed.
    glUniform1fARB(objects.Uniforms[UniformMatAmbient], 9.0f);
    glUniform1iARB(objects.Uniforms[UniformDecal2], 6);
    // These are gaps between the used numbers, numbers above them and a negative one. All must be
    // ignored without touching the program.
    for (int set : {1, 2, 3, 4, 8, 9, 19, 40, -1})
        SetShaderUniforms(set);
    glUseProgramObjectARB(0);
    EXPECT_FLOAT_EQ(Uniform1(ProgramObjects, UniformMatAmbient), 9.0f);
    EXPECT_EQ(Sampler(ProgramObjects, UniformDecal2), 6);
}

} // namespace
