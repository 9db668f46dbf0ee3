/*
 * Draws models of unit-wide quads through a real OpenGL context into a 40 by 40 framebuffer and
 * reads back the middle pixel of each column to see which mesh was drawn and with what. Column i
 * holds mesh i, and only mesh 0 has a material, so the colours tell a mesh's own map, a chosen
 * texture and a binding left from before apart. Small shaders turn uniforms and texture
 * coordinates into colours where the fixed pipeline would not show them. Each case sets the
 * binding, colour or uniform it depends on, because GL state outlives a draw call.
 */
#include <GL/glew.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "content/model.h"
#include "content/vertex_cache.h"
#include "render/shader_programs.h"
#include "tests/content/model_fixtures.h"
#include "tests/support/gl_test.h"

namespace {

constexpr int kTarget = 40;          // pixels of the drawing target, 8 per mesh column
constexpr int kColumns = 5;          // meshes side by side: x from 0 to 5

// Plain ints, so the differences taken in the checks can go below zero.
struct Rgb {
    int R, G, B;
};

// With a single texel the colour is the same at any texture coordinate. The new texture stays
// bound to the active unit, so a caller that depends on a binding must set it afterwards.
GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t texel[4] = {r, g, b, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return name;
}

GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void; the source is
    // printed to show which shader failed.
    EXPECT_TRUE(ok) << source;
    return shader;
}

GLuint Program(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok);
    return program;
}

// Draws into a small framebuffer of its own, with x from 0 to 5 and y from 0 to 1 on screen.
class ModelDrawingGl : public GlTest {
protected:
    GLuint Framebuffer = 0, Colour = 0;
    GLuint Red = 0, Green = 0, Blue = 0;

    void SetUp() override
    {
        // Runs before the first GL call below, as those calls need a current context.
        GlTest::SetUp();
        glGenFramebuffers(1, &Framebuffer);
        glGenRenderbuffers(1, &Colour);
        glBindRenderbuffer(GL_RENDERBUFFER, Colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTarget, kTarget);
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Colour);
        // A fatal failure in SetUp skips the test body, so no test draws into an incomplete
        // framebuffer.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kTarget, kTarget);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit of x is one column. Depth from -1 to 1 keeps the quads at z 0.5 inside the
        // view.
        glOrtho(0, kColumns, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Without culling and depth test neither the winding of a quad nor the order of drawing
        // can hide it.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        Red = SolidTexture(255, 0, 0);
        Green = SolidTexture(0, 255, 0);
        Blue = SolidTexture(0, 0, 255);
        Clear();
    }
    void TearDown() override
    {
        glUseProgram(0);
        // The uniform location is global and belongs to a program of one test. GL ignores writes
        // to location -1, so later draws are not affected.
        EmissiveUniform = -1;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteRenderbuffers(1, &Colour);
    }

    // Also sets the current colour back to white, since that colour tints textures and is what
    // untextured draws show.
    static void Clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }
    static Rgb PixelOfColumn(int column)
    {
        uint8_t pixel[4] = {};
        // 8 pixels per column plus 4 to its middle: column 2 is read at x = 20, halfway up the
        // target.
        glReadPixels(column * kTarget / kColumns + kTarget / (2 * kColumns), kTarget / 2, 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }
    static void ExpectColour(int column, Rgb expected, const std::string& what)
    {
        const Rgb got = PixelOfColumn(column);
        // A difference of 2 in 255 leaves room for rounding in the framebuffer.
        EXPECT_NEAR(got.R, expected.R, 2) << what << " column " << column;
        EXPECT_NEAR(got.G, expected.G, 2) << what << " column " << column;
        EXPECT_NEAR(got.B, expected.B, 2) << what << " column " << column;
    }

    // Meshes in columns 0 .. count - 1; mesh 0 has a material with a red colour map and a blue
    // alpha map of its own (the model deletes them), the others none.
    static void MakeColumns(MilkshapeModel* model, int count)
    {
        // The map names are empty and the GL names are set by hand, so no image file is needed.
        const int material = AddMaterial(model, "", "");
        model->Materials[material].ColourMap.GlName = SolidTexture(255, 0, 0);
        model->Materials[material].AlphaMap.GlName = SolidTexture(0, 0, 255);
        for (int i = 0; i < count; ++i)
            AddQuadMesh(model, float(i), 0, float(i + 1), 1, 0.5f, i == 0 ? material : -1);
        // The arrays must be built before the upload, which moves them into GL buffers and empties
        // them.
        BuildVertexBuffers(model);
        model->UploadBuffers();
    }
};

TEST_F(ModelDrawingGl, UploadMakesTheBuffersAndFreesTheCopies)
{
    MilkshapeModel cube;
    MakeCube(&cube);
    BuildVertexBuffers(&cube);
    // State 1 asks for the upload; ProcessGpuState does it and moves on to 2, and needs the GL
    // context for that.
    cube.GpuState = 1;
    cube.ProcessGpuState();
    EXPECT_EQ(cube.GpuState, 2);
    for (GLuint buffer : {cube.PositionBuffer, cube.NormalBuffer, cube.TexCoordBuffer, cube.Meshes[0].IndexBuffer})
        EXPECT_TRUE(glIsBuffer(buffer));
    EXPECT_TRUE(glIsVertexArray(cube.Meshes[0].FullVertexArray));
    EXPECT_TRUE(glIsVertexArray(cube.Meshes[0].PositionVertexArray));
    // The copies in memory are gone after the upload, so the counts checked below must have been
    // kept apart from them.
    EXPECT_TRUE(cube.BufferPositions.empty() && cube.BufferNormals.empty() && cube.BufferTexCoords.empty());
    EXPECT_TRUE(cube.Meshes[0].VertexIndices.empty());
    // Six faces with 4 corners each make 24 vertices; 12 triangles with 3 corners each make 36
    // indices.
    EXPECT_EQ(cube.BufferVertexCount, 24);
    EXPECT_EQ(cube.Meshes[0].VertexIndexCount, 36);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, cube.TexCoordBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Two floats of 4 bytes for each of the 24 vertices, 192 bytes.
    EXPECT_EQ(size, 24 * 8);

    // The names are saved first, because the release sets them to 0 in the model and GL could not
    // be asked about them any more.
    const GLuint position = cube.PositionBuffer, vertexArray = cube.Meshes[0].FullVertexArray;
    // State 3 asks for the release and ends at 0, where no GL objects are held.
    cube.GpuState = 3;
    cube.ProcessGpuState();
    EXPECT_EQ(cube.GpuState, 0);
    EXPECT_EQ(cube.PositionBuffer, 0u);
    EXPECT_EQ(cube.Meshes[0].FullVertexArray, 0u);
    EXPECT_FALSE(glIsBuffer(position));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
}

TEST_F(ModelDrawingGl, MeshesWithoutTrianglesGetVertexArraysButNoBuffers)
{
    MilkshapeModel empty;
    // Two meshes with no triangles at all, so there is nothing to put in a buffer.
    empty.Meshes.resize(2);
    BuildVertexBuffers(&empty);
    empty.UploadBuffers();
    EXPECT_EQ(empty.PositionBuffer, 0u);
    EXPECT_EQ(empty.Meshes[1].IndexBuffer, 0u);
    EXPECT_NE(empty.Meshes[1].FullVertexArray, 0u);
    EXPECT_NE(empty.Meshes[1].PositionVertexArray, 0u);
    // Drawing must cope with buffer names of 0: no pixel changes and GL reports no error.
    empty.DrawBuffers();
    empty.DrawMeshVBO(Red, 0);
    ExpectColour(0, {0, 0, 0}, "nothing drawn");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelDrawingGl, EachVariantDrawsWithTheTextureItChooses)
{
    // One drawing call and the colours expected in columns 0 and 1; none is the cleared black of a
    // mesh that was not drawn.
    struct Case {
        const char* name;
        std::function<void(Model&)> draw;
        Rgb column0, column1;
    };
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, none{0, 0, 0};
    // Green is a member, so [=] would capture the fixture pointer; a local copy puts the name
    // itself into the lambdas.
    const GLuint greenName = Green;
    // Red is the material's own map, green a texture passed in, blue the binding made before the
    // draw. For the single-mesh calls -1 selects the mesh's own map, and index 2 of two meshes
    // draws nothing.
    const Case cases[] = {
        // A mesh without a material keeps what the mesh before it bound.
        {"Draw", [](Model& m) { m.Draw(); }, red, red},
        {"DrawTexturedNoNormals", [](Model& m) { m.DrawTexturedNoNormals(); }, red, red},
        {"DrawTwoTexCoords", [](Model& m) { m.DrawTwoTexCoords(); }, red, red},
        {"DrawNoTexture", [](Model& m) { m.DrawNoTexture(); }, blue, blue},
        {"DrawWithTexture", [=](Model& m) { m.DrawWithTexture(greenName); }, green, green},
        {"DrawWithTextureByMesh", [=](Model& m) { m.DrawWithTextureByMesh(greenName); }, green, green},
        {"DrawBuffersWithTexture", [=](Model& m) { m.DrawBuffersWithTexture(greenName); }, green, green},
        {"DrawMeshVBO own map", [](Model& m) { m.DrawMeshVBO(-1, 0); }, red, none},
        {"DrawMeshVBO chosen", [=](Model& m) { m.DrawMeshVBO(greenName, 0); }, green, none},
        {"DrawMeshVBO without material", [=](Model& m) { m.DrawMeshVBO(greenName, 1); }, none, green},
        {"DrawMeshImmediate own map", [](Model& m) { m.DrawMeshImmediate(-1, 0); }, red, none},
        {"DrawMeshImmediate without material", [=](Model& m) { m.DrawMeshImmediate(greenName, 1); }, none, green},
        {"DrawMeshVBO past the meshes", [=](Model& m) { m.DrawMeshVBO(greenName, 2); }, none, none},
    };
    MilkshapeModel model;
    MakeColumns(&model, 2);
    for (const Case& c : cases) {
        Clear();
        // Set again for each case, because a variant may change the active unit, its enable flag
        // or its binding.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, Blue);   // the binding the variants that bind nothing keep
        c.draw(model);
        ExpectColour(0, c.column0, c.name);
        ExpectColour(1, c.column1, c.name);
    }
    // A material whose colour map was never uploaded binds nothing for -1.
    model.Materials[0].ColourMap.GlName = 0;
    Clear();
    // Green is in neither map of the material, so a green pixel proves that the earlier binding
    // was kept.
    glBindTexture(GL_TEXTURE_2D, Green);
    model.DrawMeshVBO(-1, 0);
    ExpectColour(0, green, "colour map without a name");
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelDrawingGl, PositionVariantsDrawOnlyTheMeshesTheyName)
{
    MilkshapeModel model;
    MakeColumns(&model, 3);
    // With texturing off a drawn mesh shows the white that Clear set, so a column is white or
    // black.
    glDisable(GL_TEXTURE_2D);
    const Rgb white{255, 255, 255}, none{0, 0, 0};
    struct Case {
        const char* name;
        std::function<void(Model&)> draw;
        Rgb columns[3];
    };
    // The indices 3 and -1 lie just outside the three meshes and must draw nothing.
    const Case cases[] = {
        {"DrawPositions", [](Model& m) { m.DrawPositions(); }, {white, white, white}},
        {"DrawBuffers", [](Model& m) { m.DrawBuffers(); }, {white, white, white}},
        {"DrawMeshPositions", [](Model& m) { m.DrawMeshPositions(1); }, {none, white, none}},
        {"DrawMeshBuffer", [](Model& m) { m.DrawMeshBuffer(2); }, {none, none, white}},
        {"DrawMeshBuffer at the mesh count", [](Model& m) { m.DrawMeshBuffer(3); }, {none, none, none}},
        {"DrawMeshPositions below 0", [](Model& m) { m.DrawMeshPositions(-1); }, {none, none, none}},
    };
    for (const Case& c : cases) {
        Clear();
        c.draw(model);
        for (int column = 0; column < 3; ++column)
            ExpectColour(column, c.columns[column], c.name);
    }
}

TEST_F(ModelDrawingGl, LampMeshesGetTheirEmissionAndItEndsAtZero)
{
    // The fragment shader writes the uniform into red, so each column shows the emission its mesh
    // was drawn with.
    const GLuint program = Program("void main() { gl_Position = ftransform(); }",
                                   "uniform float emissive; void main() { gl_FragColor = vec4(emissive, 0.0, 0.0, 1.0); }");
    glUseProgram(program);
    EmissiveUniform = glGetUniformLocation(program, "emissive");
    // A location of -1 would make the writes below do nothing, and the test could not tell.
    ASSERT_GE(EmissiveUniform, 0);
    MilkshapeModel five, four;
    MakeColumns(&five, 5);
    MakeColumns(&four, 4);
    // The buffered and the immediate variant must give the same picture. The last index 9 is past
    // the fifth mesh, so the range has to end at the mesh count.
    const std::function<void()> draws[] = {
        [&] { five.DrawMeshesWithParams(Green, 0.25f, 0.5f, 0.75f, 0, 9); },
        [&] { five.DrawMeshesWithParamsImmediate(Green, 0.25f, 0.5f, 0.75f); },
    };
    for (const auto& draw : draws) {
        Clear();
        glUniform1f(EmissiveUniform, 0.4f);   // mesh 0 keeps what was set before
        draw();
        // Emission times 255: 0.4 gives 102 for mesh 0, mesh 1 gets 0, and 0.25, 0.5 and 0.75 give
        // 64, 128 and 191 for meshes 2 to 4.
        const int expected[kColumns] = {102, 0, 64, 128, 191};
        for (int column = 0; column < kColumns; ++column)
            ExpectColour(column, {expected[column], 0, 0}, "emission");
        // Starts at -1, so a query that writes nothing cannot pass for the expected 0.
        GLfloat after = -1;
        glGetUniformfv(program, EmissiveUniform, &after);
        EXPECT_FLOAT_EQ(after, 0.0f);
    }
    Clear();
    // At full emission a mesh 0 drawn by mistake would turn column 0 bright red, where the range
    // starting at mesh 1 must leave it black.
    glUniform1f(EmissiveUniform, 1.0f);
    four.DrawMeshesWithParams(Green, 0.25f, 0.5f, 0.75f, 1, 9);   // meshes 1 to 3 of four
    ExpectColour(0, {0, 0, 0}, "before the first");
    ExpectColour(3, {128, 0, 0}, "mesh 3");
    ExpectColour(4, {0, 0, 0}, "past the last");
    // The program is still in use, so GL only marks it; it goes away when TearDown switches to
    // program 0.
    glDeleteProgram(program);
}

TEST_F(ModelDrawingGl, MultiTextureVariantsFeedEachUnitItsCoordinates)
{
    // The shaders show one unit's texture coordinates as a colour, and the uniform which selects
    // the unit.
    const GLuint program = Program(
        "varying vec4 t0, t1, t2; void main() { gl_Position = ftransform(); t0 = gl_MultiTexCoord0;"
        " t1 = gl_MultiTexCoord1; t2 = gl_MultiTexCoord2; }",
        "uniform int which; varying vec4 t0, t1, t2;"
        " void main() { gl_FragColor = vec4(which == 0 ? t0.xyz : which == 1 ? t1.xyz : t2.xyz, 1.0); }");
    MilkshapeModel model;
    MakeColumns(&model, 1);
    // These coordinates are set after the upload, so the draw has to take them from Triangles and
    // not from the buffers.
    for (ModelTriangle& triangle : model.Triangles)
        for (int c = 0; c < 3; ++c) {
            triangle.Uv2[c][0] = 0.25f;
            triangle.Uv2[c][1] = 0.5f;
            triangle.Uv3[c][0] = 0.75f;
            triangle.Uv3[c][1] = 1.0f;
        }
    glUseProgram(program);
    const GLint which = glGetUniformLocation(program, "which");
    glUniform1i(which, 1);
    model.DrawMultiUV();
    // 0.25 and 0.5 times 255 are 64 and 128; blue is 0 because the third coordinate defaults to 0
    // when two are given.
    ExpectColour(0, {64, 128, 0}, "UV set 2 on unit 1");
    glUniform1i(which, 2);
    model.DrawMultiUV();
    ExpectColour(0, {191, 255, 0}, "UV set 3 on unit 2");
    GLint active = 0, alphaBinding = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    // The binding query answers for the active unit, so unit 5 is selected to find the alpha map
    // there.
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &alphaBinding);
    EXPECT_EQ(static_cast<GLuint>(alphaBinding), model.Materials[0].AlphaMap.GlName);
    // Texturing is switched off while unit 5 is still active; after the next line the call would
    // act on unit 0.
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);

    glUniform1i(which, 1);
    model.DrawTwoTexCoords();   // unit 1 gets the corner's position: z is 0.5 everywhere
    // Only blue is checked, because x and y change across the quad while z is the same at each
    // pixel.
    EXPECT_NEAR(PixelOfColumn(0).B, 128, 2);
    glUseProgram(0);
    glDeleteProgram(program);
}

TEST_F(ModelDrawingGl, AlphaMapVariantsBindBothMapsAndLeaveTheirUnitOff)
{
    // The same checks run for both variants, which differ in the unit that takes the alpha map.
    for (GLenum unit : {GLenum(GL_TEXTURE1), GLenum(GL_TEXTURE2)}) {
        MilkshapeModel model;
        MakeColumns(&model, 2);
        glActiveTexture(unit);
        // Green is bound to the unit first, so the check on the alpha map cannot pass on an older
        // binding.
        glBindTexture(GL_TEXTURE_2D, Green);
        glActiveTexture(GL_TEXTURE0);
        if (unit == GL_TEXTURE1)
            model.DrawWithAlphaMapUnit1();
        else
            model.DrawWithAlphaMapUnit2();
        GLint active = 0, binding = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        // Mesh 1 has no material and binds nothing, so the maps of mesh 0 are still bound after
        // the whole draw.
        EXPECT_EQ(static_cast<GLuint>(binding), model.Materials[0].ColourMap.GlName);
        glActiveTexture(unit);
        // Disabling a unit does not unbind its texture, so the alpha map can still be read back
        // below although the unit is off.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(static_cast<GLuint>(binding), model.Materials[0].AlphaMap.GlName);
        glActiveTexture(GL_TEXTURE0);
    }
}

} // namespace
