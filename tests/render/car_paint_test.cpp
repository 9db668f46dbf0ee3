// The paint composer read back from the paint maps, with car and vinyl pictures made here.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "render/car_paint.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"

namespace {

constexpr int kMapSize = 1024;   // body maps 1024 x 512 over the 2048 x 1024 map space

struct Rgba {
    int R, G, B, A;
};

GLuint SolidPicture(Rgba c)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> pixels(16 * 4);
    for (int i = 0; i < 16; ++i) {
        pixels[4 * i] = static_cast<uint8_t>(c.R);
        pixels[4 * i + 1] = static_cast<uint8_t>(c.G);
        pixels[4 * i + 2] = static_cast<uint8_t>(c.B);
        pixels[4 * i + 3] = static_cast<uint8_t>(c.A);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

struct PaintMap {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Texels;
    // The texel under a point of the map space (2048 x 1024 for body maps).
    Rgba At(float x, float y, float spaceWidth = 2048.0f) const
    {
        const float scale = static_cast<float>(Width) / spaceWidth;
        const int tx = static_cast<int>(x * scale), ty = static_cast<int>(y * scale);
        const uint8_t* t = &Texels[4 * (ty * Width + tx)];
        return {t[0], t[1], t[2], t[3]};
    }
};

PaintMap ReadMap(int kind, int slot)
{
    PaintMap map;
    glBindTexture(GL_TEXTURE_2D, CarPaintMaps[kind][slot]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &map.Width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &map.Height);
    map.Texels.resize(static_cast<size_t>(4 * map.Width * map.Height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, map.Texels.data());
    return map;
}

void ExpectNear(Rgba got, Rgba want, int tolerance, const char* where)
{
    EXPECT_NEAR(got.R, want.R, tolerance) << where;
    EXPECT_NEAR(got.G, want.G, tolerance) << where;
    EXPECT_NEAR(got.B, want.B, tolerance) << where;
}

class PaintComposeGl : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        GlTest::SetUpTestSuite();
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
        ScreenWidth = 640;
        ScreenHeight = 360;
        ScreenHeightCopy = 360;
        ShadowMapSize = 1024;
        ReflectionMapSize = kMapSize;
        CubeMapSize = 128;
        OtherCarQuality = 0;
        MsaaSamples = 0;
        ASSERT_EQ(InitRenderer(), 1);
    }
    static void TearDownTestSuite() { DeleteRenderTargets(); }

    void SetUp() override
    {
        GlTest::SetUp();
        std::memset(&Record, 0, sizeof Record);
        for (int z = 0; z < kPaintZoneCount; ++z) {
            Record.ZoneColor[z][0] = 0.2f;
            Record.ZoneColor[z][1] = 0.4f;
            Record.ZoneColor[z][2] = 0.6f;
            Record.ZoneMaterial[z] = 0.5f;
        }
        SetMaskedInt(&Record.PartLevels[Tires], 0);
        Clear = SolidPicture({0, 0, 0, 0});
        for (Texture* t : {&CarDiffuseA[0], &CarDiffuseB[0], &CarReflectionA[0], &CarReflectionB[0],
                           &CarTransparency[0], &Wheel0Diffuse[0], &Wheel0ReflectionA[0], &Wheel0ReflectionB[0],
                           &Wheel1Diffuse[0], &Wheel1ReflectionA[0], &Wheel1ReflectionB[0]})
            t->GlName = Clear;
        TargetScreen = ScreenMainMenu;
    }
    void TearDown() override
    {
        for (Texture* t : {&CarDiffuseA[0], &CarDiffuseB[0], &CarReflectionA[0], &CarReflectionB[0],
                           &CarTransparency[0], &Wheel0Diffuse[0], &Wheel0ReflectionA[0], &Wheel0ReflectionB[0],
                           &Wheel1Diffuse[0], &Wheel1ReflectionA[0], &Wheel1ReflectionB[0]})
            t->GlName = 0;
        for (int i = 0; i < kVinylLayerCount; ++i) {
            GLuint name = VinylTextures[0][i].GlName;
            glDeleteTextures(1, &name);
            VinylTextures[0][i].GlName = 0;
        }
        glDeleteTextures(1, &Clear);
    }

    // A layer of a picture in its own colours (kind 4) at a place, half-size 128 x scale.
    VinylLayer& AddLayer(int index, Rgba picture, float x, float y, float scale)
    {
        VinylLayer& layer = Record.VinylLayers[index];
        layer.VinylCode = 4001;
        layer.PositionX = x;
        layer.PositionY = y;
        layer.Scale = scale;
        layer.StretchX = 1.0f;
        layer.StretchY = 1.0f;
        layer.Material = 0.5f;
        VinylTextures[0][index].GlName = SolidPicture(picture);
        return layer;
    }

    CarRecord Record;
    GLuint Clear = 0;
};

const Rgba kZone = {51, 102, 153, 0};

TEST_F(PaintComposeGl, NoLayersGiveTheZoneColoursAndTheCacheIsCurrent)
{
    PaintDirty = 1;
    Record.ZoneColor[3][0] = 1.0f;
    Record.ZoneColor[3][1] = 0.0f;
    Record.ZoneColor[3][2] = 0.0f;
    SetMaskedInt(&Record.PartLevels[Tires], 3);
    ComposeCarPaint(0, Record);
    const PaintMap body = ReadMap(0, 0);
    EXPECT_EQ(body.Width, kMapSize);
    EXPECT_EQ(body.Height, kMapSize / 2);
    ExpectNear(body.At(1024, 512), kZone, 1, "body");
    const PaintMap wheel = ReadMap(2, 0);
    ExpectNear(wheel.At(700, 300, 1024), kZone, 1, "rim");
    ExpectNear(wheel.At(100, 450, 1024), {255, 0, 0, 0}, 1, "brake area");
    EXPECT_EQ(PaintDirty.load(), 0);
    EXPECT_FLOAT_EQ(ComposedZoneColor[0][3][0], 1.0f);
    EXPECT_EQ(LoadedPartValues[0][Tires], 3);
}

TEST_F(PaintComposeGl, LayersLandWhereThePlacementAndReflectModeSay)
{
    struct Case {
        int ReflectMode;
        bool CopyExpected;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{200, false}}) {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        AddLayer(0, {255, 0, 0, 255}, 400.0f, 200.0f, 0.5f).ReflectMode = static_cast<uint8_t>(c.ReflectMode);
        ComposeCarPaint(0, Record);
        const PaintMap body = ReadMap(0, 0);
        ExpectNear(body.At(1424, 712), {255, 0, 0, 0}, 1, "the layer");
        ExpectNear(body.At(1424 + 80, 712), kZone, 1, "beside the layer");
        ExpectNear(body.At(1424, 312), c.CopyExpected ? Rgba{255, 0, 0, 0} : kZone, 1, "the copy");
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = 0;
    }
}

TEST_F(PaintComposeGl, OverlappingHalfLayersBlendAsTheShaderFormulaSaysAndRepeatExactly)
{
    AddLayer(0, {255, 255, 255, 128}, 0.0f, 0.0f, 0.5f);
    AddLayer(1, {255, 0, 0, 128}, 40.0f, 0.0f, 0.5f);
    ComposeCarPaint(0, Record);
    const PaintMap first = ReadMap(0, 0);
    const float a = 128.0f / 255.0f;
    float expected[3] = {0.2f, 0.4f, 0.6f};
    const float top[2][3] = {{1, 1, 1}, {1, 0, 0}};
    for (const auto& layer : top)
        for (int c = 0; c < 3; ++c)
            expected[c] = expected[c] + (layer[c] - expected[c]) * a;
    const Rgba overlap = first.At(1044, 512);
    EXPECT_NEAR(overlap.R, expected[0] * 255.0f, 2.0f);
    EXPECT_NEAR(overlap.G, expected[1] * 255.0f, 2.0f);
    EXPECT_NEAR(overlap.B, expected[2] * 255.0f, 2.0f);
    ComposeCarPaint(0, Record);
    EXPECT_EQ(ReadMap(0, 0).Texels, first.Texels) << "composing again gives the same map";
}

TEST_F(PaintComposeGl, ReflectivityIsReflAAlphaTimesMaterialWithReflBWinning)
{
    CarReflectionA[0].GlName = SolidPicture({255, 255, 255, 200});
    GLuint reflB = SolidPicture({255, 255, 255, 0});
    CarReflectionB[0].GlName = reflB;
    Record.ZoneMaterial[0] = 0.5f;
    ComposeCarPaint(0, Record);
    EXPECT_NEAR(ReadMap(0, 0).At(100, 100).A, 100, 2);
    glDeleteTextures(1, &reflB);
    CarReflectionB[0].GlName = SolidPicture({255, 255, 255, 30});
    ComposeCarPaint(0, Record);
    EXPECT_NEAR(ReadMap(0, 0).At(100, 100).A, 30, 2);
    GLuint names[2] = {CarReflectionA[0].GlName, CarReflectionB[0].GlName};
    glDeleteTextures(2, names);
}

TEST_F(PaintComposeGl, ALayerWhosePictureDidNotLoadIsLeftOut)
{
    AddLayer(0, {255, 0, 0, 255}, 0.0f, 0.0f, 0.5f);
    glDeleteTextures(1, &VinylTextures[0][0].GlName);
    VinylTextures[0][0].GlName = 0;
    ComposeCarPaint(0, Record);
    ExpectNear(ReadMap(0, 0).At(1024, 512), kZone, 1, "no black square");
}

TEST_F(PaintComposeGl, FortyFiveLayersAreDrawnAndNothingPast)
{
    for (int i = 0; i < kVinylLayerCount; ++i)
        AddLayer(i, {0, 255, 0, 255}, -1000.0f + 44.0f * static_cast<float>(i), -400.0f, 0.1f);
    ComposeCarPaint(0, Record);
    const PaintMap body = ReadMap(0, 0);
    ExpectNear(body.At(24, 112), {0, 255, 0, 0}, 1, "the first layer");
    ExpectNear(body.At(24 + 44 * 44, 112), {0, 255, 0, 0}, 1, "the 45th layer");
}

}  // namespace

namespace {

// A picture of columns, NEAREST filtered: each column one colour, left to right.
GLuint ColumnsPicture(const std::vector<Rgba>& columns)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> pixels;
    for (const Rgba& c : columns)
        for (int v : {c.R, c.G, c.B, c.A})
            pixels.push_back(static_cast<uint8_t>(v));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(columns.size()), 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return texture;
}

}  // namespace

// A picture red on its left half and clear on its right, at the middle of the map, half-size 64:
// the default turn of 270 degrees puts its left half above the middle.
TEST_F(PaintComposeGl, RotationStretchAndSkewPlaceTheLayersPicture)
{
    const Rgba red = {255, 0, 0, 0};
    struct Case {
        const char* Name;
        float Rotation, StretchX, Skew;
        float RedX, RedY, ZoneX, ZoneY;   // map offsets from the middle
    };
    const Case cases[] = {
        {"as placed", 0.0f, 1.0f, 0.0f, 0.0f, 32.0f, 0.0f, -32.0f},
        {"turned 90", 90.0f, 1.0f, 0.0f, -32.0f, 0.0f, 32.0f, 0.0f},
        {"mirrored by StretchX -1", 0.0f, -1.0f, 0.0f, 0.0f, -32.0f, 0.0f, 32.0f},
        {"skewed", 0.0f, 1.0f, 1.0f, 60.0f, -100.0f, 60.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        VinylLayer& layer = AddLayer(0, red, 0.0f, 0.0f, 0.5f);
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = ColumnsPicture({{255, 0, 0, 255}, {0, 0, 0, 0}});
        layer.Rotation = c.Rotation;
        layer.StretchX = c.StretchX;
        layer.Skew = c.Skew;
        if (c.Skew != 0.0f)   // a skewed quad is painted all over
            VinylTextures[0][0].GlName = SolidPicture({255, 0, 0, 255});
        ComposeCarPaint(0, Record);
        const PaintMap body = ReadMap(0, 0);
        ExpectNear(body.At(1024 + c.RedX, 512 + c.RedY), red, 1, "painted");
        ExpectNear(body.At(1024 + c.ZoneX, 512 + c.ZoneY), kZone, 1, "left alone");
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = 0;
    }
}

TEST_F(PaintComposeGl, TheTyreSidewallComesFromTheRowOfTheTyreLevel)
{
    std::vector<Rgba> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back({30 * i, 255 - 30 * i, 100, 255});
    const GLuint saved = BaseTextures[63].GlName;
    BaseTextures[63].GlName = ColumnsPicture(rows);
    SetMaskedInt(&Record.PartLevels[Tires], 7);
    ComposeCarPaint(0, Record);
    const PaintMap wheel = ReadMap(2, 0);
    glDeleteTextures(1, &BaseTextures[63].GlName);
    BaseTextures[63].GlName = saved;
    ExpectNear(wheel.At(600, 64, 1024), rows[7], 1, "sidewall start");
    ExpectNear(wheel.At(1000, 64, 1024), rows[7], 1, "sidewall end");
    ExpectNear(wheel.At(700, 300, 1024), kZone, 1, "rim");
}

TEST_F(PaintComposeGl, OnlyAGlassOverlayOfExactlyOneReachesTheTransparencyMap)
{
    // diff_a's alpha marks the glass: here the whole map is glass.
    const GLuint glass = SolidPicture({255, 255, 255, 255});
    CarDiffuseA[0].GlName = glass;
    auto transparencyWith = [this](float overlay) {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        AddLayer(0, {255, 0, 0, 255}, 0.0f, 0.0f, 1.0f).GlassOverlay = overlay;
        ComposeCarPaint(0, Record);
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = 0;
        return ReadMap(1, 0).Texels;
    };
    const std::vector<uint8_t> none = transparencyWith(0.0f);
    EXPECT_TRUE(transparencyWith(0.5f) == none);
    EXPECT_TRUE(transparencyWith(0.999f) == none);
    EXPECT_FALSE(transparencyWith(1.0f) == none);
    CarDiffuseA[0].GlName = Clear;
    glDeleteTextures(1, &glass);
}
