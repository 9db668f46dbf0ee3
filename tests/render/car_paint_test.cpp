// The paint composer read back from the paint maps, with car and vinyl pictures made here.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "render/bitmap_fonts.h"
#include "render/car_paint.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "render/text_printing.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"

namespace {

// Sets up a car record and small made-up textures, lets ComposeCarPaint draw them into the GL
// paint maps, then reads the maps back and compares texels with colours worked out by hand. The
// fixture starts the renderer once for the suite and gives every test a fresh record with plain
// zones. Tests add layers to that record and put matching pictures in the global texture slots,
// compose, and look up points of the map space through ReadMap and PaintMap. Texture slots, paint
// maps, the target screen and the selected layer are globals shared by the tests, so a test that
// changes more than the fixture resets has to put it back itself.
constexpr int kMapSize = 1024;   // body maps 1024 x 512 over the 2048 x 1024 map space

// Channels are 0 to 255 but kept as int, so that two colours can be subtracted without wrapping
// round.
struct Rgba {
    int R, G, B, A;
};

// A 4 x 4 picture of these 16 RGBA texels.
GLuint FourByFourPicture(const std::vector<uint8_t>& pixels, GLint filter)
{
    // The caller owns the texture. It is left bound, and its wrap mode stays at GL's default,
    // GL_REPEAT, which the layers that tile their picture count on.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The minifying filter has to be set: GL's default one wants mipmaps, and with level 0 alone
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

// With sixteen equal texels, the colour read is the same wherever and at whatever turn a layer
// samples it, so a test sees placement and blending apart from the picture.
GLuint SolidPicture(Rgba c)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i)
        for (int v : {c.R, c.G, c.B, c.A})
            pixels.push_back(static_cast<uint8_t>(v));
    return FourByFourPicture(pixels, GL_NEAREST);
}

// One level of a paint map as read back, four bytes a texel, row after row from t = 0 upwards, so
// a larger y is higher on the map.
struct PaintMap {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Texels;
    // The texel under a point of the map space (2048 x 1024 for body maps).
    Rgba At(float x, float y, float spaceWidth = 2048.0f) const
    {
        // Tests give points in map space whatever the size of the map. On a body map 1024 wide the
        // scale is 0.5, so point (1424, 712) is texel (712, 356); at 256 wide it is texel (178,
        // 89). One scale serves both axes because the maps keep the proportions of their space.
        // The point is not range checked and must lie inside the map.
        const float scale = static_cast<float>(Width) / spaceWidth;
        const int tx = static_cast<int>(x * scale), ty = static_cast<int>(y * scale);
        const uint8_t* t = &Texels[4 * (ty * Width + tx)];
        return {t[0], t[1], t[2], t[3]};
    }
};

// Kind 0 is the body map, 1 the transparency map and 2 the wheel map; slot is the car, with 0 the
// player. The size is asked of GL instead of assumed, so the same call serves mipmap levels and
// the smaller maps of other cars. The map is left bound to GL_TEXTURE_2D.
PaintMap ReadMap(int kind, int slot, int level = 0)
{
    PaintMap map;
    glBindTexture(GL_TEXTURE_2D, CarPaintMaps[kind][slot]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &map.Width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &map.Height);
    map.Texels.resize(static_cast<size_t>(4 * map.Width * map.Height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, map.Texels.data());
    return map;
}

// The fonts' widths and atlases, for text layers.
void LoadTextFonts()
{
    // The paths are relative, so the tests must run from the directory that holds base/.
    LoadFontWidths("base/font1.ini", 1);
    LoadFontWidths("base/font2.ini", 2);
    for (int texture : {kFont1AtlasTexture, kFont3AtlasTexture}) {
        char path[40];
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
        // An atlas that is already loaded is kept, so a second test that prints text does not load
        // it again.
        if (BaseTextures[texture].GlName == 0)
            BaseTextures[texture].Load(path, 0, true);
        // ASSERT_NE returns from the function it stands in, which is why this helper must return
        // void.
        ASSERT_NE(BaseTextures[texture].GlName, 0u) << path;
    }
}

// Alpha is not compared, because in the body map it holds reflectivity and not colour. That is why
// expected colours here can carry an alpha of 0. The place is printed with a failure, since one
// test checks several points.
void ExpectNear(Rgba got, Rgba want, int tolerance, const char* where)
{
    EXPECT_NEAR(got.R, want.R, tolerance) << where;
    EXPECT_NEAR(got.G, want.G, tolerance) << where;
    EXPECT_NEAR(got.B, want.B, tolerance) << where;
}

// Gives each test a zeroed record with one colour in every zone, and car textures that are wholly
// clear, so that what shows in a map comes from the zones and from what the test itself adds.
class PaintComposeGl : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        GlTest::SetUpTestSuite();
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
        // These sizes and quality settings must be in place before InitRenderer runs.
        ScreenWidth = 640;
        ScreenHeight = 360;
        ScreenHeightCopy = 360;
        ShadowMapSize = 1024;
        // The tests expect the player's body map to be this wide and half as high.
        ReflectionMapSize = kMapSize;
        CubeMapSize = 128;
        // The suite's setting for other cars. The test that remakes the maps at other qualities
        // ends by going back to 0.
        OtherCarQuality = 0;
        MsaaSamples = 0;
        ASSERT_EQ(InitRenderer(), 1);
    }
    static void TearDownTestSuite() { DeleteRenderTargets(); }

    void SetUp() override
    {
        GlTest::SetUp();
        // Zero bytes leave every layer empty and every rotation, skew and reflect mode at 0, so a
        // test sets just the fields it is about.
        std::memset(&Record, 0, sizeof Record);
        for (int z = 0; z < kPaintZoneCount; ++z) {
            // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, the colour kZone expects where nothing
            // covers the paint.
            Record.ZoneColor[z][0] = 0.2f;
            Record.ZoneColor[z][1] = 0.4f;
            Record.ZoneColor[z][2] = 0.6f;
            Record.ZoneMaterial[z] = 0.5f;
        }
        // Part levels are stored masked, so even level 0 is written through SetMaskedInt and not
        // left to the zeroed bytes.
        SetMaskedInt(&Record.PartLevels[Tires], 0);
        Clear = SolidPicture({0, 0, 0, 0});
        // All eleven slots share the one clear texture. A test that puts its own picture in a slot
        // must delete that picture itself, as TearDown just empties the slots.
        for (Texture* t : {&CarDiffuseA[0], &CarDiffuseB[0], &CarReflectionA[0], &CarReflectionB[0],
                           &CarTransparency[0], &Wheel0Diffuse[0], &Wheel0ReflectionA[0], &Wheel0ReflectionB[0],
                           &Wheel1Diffuse[0], &Wheel1ReflectionA[0], &Wheel1ReflectionB[0]})
            t->GlName = Clear;
        // On the main menu no frame marks are painted, so a test that wants them has to change the
        // screen and then change it back.
        TargetScreen = ScreenMainMenu;
    }
    void TearDown() override
    {
        // The slots are emptied before the shared texture goes, so that none is left holding a
        // deleted name for the next test.
        for (Texture* t : {&CarDiffuseA[0], &CarDiffuseB[0], &CarReflectionA[0], &CarReflectionB[0],
                           &CarTransparency[0], &Wheel0Diffuse[0], &Wheel0ReflectionA[0], &Wheel0ReflectionB[0],
                           &Wheel1Diffuse[0], &Wheel1ReflectionA[0], &Wheel1ReflectionB[0]})
            t->GlName = 0;
        for (int i = 0; i < kVinylLayerCount; ++i) {
            // Tests may already have deleted a picture and zeroed its slot; glDeleteTextures
            // ignores the name 0, so every slot can go through here alike.
            GLuint name = VinylTextures[0][i].GlName;
            glDeleteTextures(1, &name);
            VinylTextures[0][i].GlName = 0;
        }
        glDeleteTextures(1, &Clear);
    }

    // A layer of a picture in its own colours (kind 4) at a place, half-size 128 x scale.
    VinylLayer& AddLayer(int index, Rgba picture, float x, float y, float scale)
    {
        // Only the fields below are written. Rotation, skew, reflect mode, text and the rest keep
        // what the record had, so a test that reuses an index clears the layers first.
        VinylLayer& layer = Record.VinylLayers[index];
        layer.VinylCode = 4001;
        layer.PositionX = x;
        layer.PositionY = y;
        layer.Scale = scale;
        layer.StretchX = 1.0f;
        layer.StretchY = 1.0f;
        layer.Material = 0.5f;
        // The slot's earlier name is overwritten, not deleted, so a caller that adds to the same
        // index again must delete the old picture beforehand.
        VinylTextures[0][index].GlName = SolidPicture(picture);
        // The reference points into Record, so a caller can go on to change the layer in place
        // before composing.
        return layer;
    }

    CarRecord Record;
    GLuint Clear = 0;
};

// The SetUp zone colour in bytes. Its alpha is a filler that ExpectNear does not look at.
const Rgba kZone = {51, 102, 153, 0};

TEST_F(PaintComposeGl, NoLayersGiveTheZoneColoursAndTheCacheIsCurrent)
{
    // Set beforehand so that the 0 found afterwards must come from the composition.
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
    // Wheel maps are looked up in a space 1024 wide, half that of the body, so the width is passed
    // to At.
    ExpectNear(wheel.At(700, 300, 1024), kZone, 1, "rim");
    // Zone 3 was made red above, and this point takes its colour while the rim stays at the common
    // one.
    ExpectNear(wheel.At(100, 450, 1024), {255, 0, 0, 0}, 1, "brake area");
    EXPECT_EQ(PaintDirty.load(), 0);
    // After composing, the colours and tyre level that went into the maps are kept per car. Both
    // values differ from those SetUp gave, so a stale cache would show.
    EXPECT_FLOAT_EQ(ComposedZoneColor[0][3][0], 1.0f);
    EXPECT_EQ(LoadedPartValues[0][Tires], 3);
}

TEST_F(PaintComposeGl, LayersLandWhereThePlacementAndReflectModeSay)
{
    struct Case {
        int ReflectMode;
        bool CopyExpected;
    };
    // Modes 1 and 2 mirror a picture; 0 and 3 do not. 200 is there because the mode is read as a
    // signed byte, where it becomes -56 and gives no copy.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{200, false}}) {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        AddLayer(0, {255, 0, 0, 255}, 400.0f, 200.0f, 0.5f).ReflectMode = static_cast<uint8_t>(c.ReflectMode);
        ComposeCarPaint(0, Record);
        const PaintMap body = ReadMap(0, 0);
        // Positions count from the middle of the map, (1024, 512), so (400, 200) puts the layer at
        // (1424, 712). Scale 0.5 makes its half-size 64, which leaves a point 80 to the side on
        // bare paint.
        ExpectNear(body.At(1424, 712), {255, 0, 0, 0}, 1, "the layer");
        ExpectNear(body.At(1424 + 80, 712), kZone, 1, "beside the layer");
        // The copy is mirrored in the middle line at 512: a layer 200 above it has its copy 200
        // below, at y = 312.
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
    // The formula is worked here on the CPU, each layer moving the colour towards its own by its
    // alpha, bottom layer first. Red goes from 0.2 to 0.602 under the white layer and to 0.802
    // under the red one, about 204 of 255; green ends near 89 and blue near 102.
    const float a = 128.0f / 255.0f;
    float expected[3] = {0.2f, 0.4f, 0.6f};
    const float top[2][3] = {{1, 1, 1}, {1, 0, 0}};
    for (const auto& layer : top)
        for (int c = 0; c < 3; ++c)
            expected[c] = expected[c] + (layer[c] - expected[c]) * a;
    // The layers span x 960 to 1088 and 1000 to 1128, so 1044 lies under both.
    const Rgba overlap = first.At(1044, 512);
    EXPECT_NEAR(overlap.R, expected[0] * 255.0f, 2.0f);
    EXPECT_NEAR(overlap.G, expected[1] * 255.0f, 2.0f);
    EXPECT_NEAR(overlap.B, expected[2] * 255.0f, 2.0f);
    ComposeCarPaint(0, Record);
    // The match is exact and takes in alpha, so a second pass that blended over the first result
    // instead of starting from the paint would fail.
    EXPECT_EQ(ReadMap(0, 0).Texels, first.Texels) << "composing again gives the same map";
}

TEST_F(PaintComposeGl, ReflectivityIsReflAAlphaTimesMaterialWithReflBWinning)
{
    CarReflectionA[0].GlName = SolidPicture({255, 255, 255, 200});
    // An alpha of 0 in the second reflection picture leaves the first in charge: 200 times the
    // material 0.5 gives 100.
    GLuint reflB = SolidPicture({255, 255, 255, 0});
    CarReflectionB[0].GlName = reflB;
    Record.ZoneMaterial[0] = 0.5f;
    ComposeCarPaint(0, Record);
    EXPECT_NEAR(ReadMap(0, 0).At(100, 100).A, 100, 2);
    glDeleteTextures(1, &reflB);
    // Any alpha above 0 here would do to take over. 30 comes through as it is, not halved by the
    // zone's material, which would give 15.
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
    // Name 0 stands for a picture that failed to load. Drawn anyway, GL would sample it as opaque
    // black, which is the square this test looks for.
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
    // The picture is one texel high, so it varies along its width alone. The edge is clamped; a
    // caller that wants it to tile changes the wrap mode straight afterwards, while the texture is
    // still bound.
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
    // Each case names one point that must be red and one that must keep the zone colour. Turning
    // by 90 brings the default 270 to a full turn, so the red left half is really on the left, at
    // x = -32. The unskewed square reaches 64 from its middle, so red at y = -100 can come from
    // the skew alone.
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
        // AddLayer's plain picture gives way to a half red, half clear one, as a solid square
        // would look the same turned or mirrored.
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
    // The eight rows lie side by side as the columns of a picture eight wide, and the tyre level
    // picks among them. Level 7 must give (210, 45, 100), the last, while level 0 would give (0,
    // 255, 100).
    for (int i = 0; i < 8; ++i)
        rows.push_back({30 * i, 255 - 30 * i, 100, 255});
    const GLuint saved = BaseTextures[63].GlName;
    BaseTextures[63].GlName = ColumnsPicture(rows);
    SetMaskedInt(&Record.PartLevels[Tires], 7);
    ComposeCarPaint(0, Record);
    const PaintMap wheel = ReadMap(2, 0);
    glDeleteTextures(1, &BaseTextures[63].GlName);
    // BaseTextures is not reset by the fixture, so the slot's own name goes back before the
    // checks.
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
    // Returns the whole transparency map for one overlay value, all else being equal, so that any
    // difference between two results comes from the overlay.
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
    // Just short of 1 must count as no overlay, which rules out both a threshold and a gradual
    // mix.
    EXPECT_TRUE(transparencyWith(0.999f) == none);
    EXPECT_FALSE(transparencyWith(1.0f) == none);
    CarDiffuseA[0].GlName = Clear;
    glDeleteTextures(1, &glass);
}

namespace {

// True when a colour channel is more than the given amount apart; alpha is left out as in
// ExpectNear.
bool Differs(Rgba a, Rgba b, int by)
{
    return std::abs(a.R - b.R) > by || std::abs(a.G - b.G) > by || std::abs(a.B - b.B) > by;
}

}  // namespace

// A pattern's quad only shows where the pattern is: moved, it shows the same texels of the map.
TEST_F(PaintComposeGl, APatternStaysFixedToTheMapAsItsQuadMoves)
{
    std::vector<Rgba> columns;
    // The steps are odd numbers, so no two of the 64 columns share a colour, and a pattern that
    // shifted with its quad would show.
    for (int i = 0; i < 64; ++i)
        columns.push_back({(i * 37) % 256, (i * 91) % 256, (i * 53) % 256, 255});
    auto composedAt = [&](float x) {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        AddLayer(0, {0, 0, 0, 255}, x, 0.0f, 0.5f).VinylCode = 9001;
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = ColumnsPicture(columns);
        // ColumnsPicture leaves its texture bound with clamped edges, so these calls reach that
        // texture and let the pattern repeat across the map.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        ComposeCarPaint(0, Record);
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = 0;
        return ReadMap(0, 0);
    };
    const PaintMap here = composedAt(0.0f);
    const PaintMap moved = composedAt(40.0f);
    bool varies = false;
    // The quads span x 960 to 1088 and 1000 to 1128. Offsets from -20 to 60 stay inside both, so
    // each point compared is covered by the pattern in either map.
    for (float dx = -20.0f; dx <= 60.0f; dx += 10.0f)
        for (float dy : {-30.0f, 0.0f, 30.0f}) {
            const Rgba a = here.At(1024.0f + dx, 512.0f + dy), b = moved.At(1024.0f + dx, 512.0f + dy);
            EXPECT_FALSE(Differs(a, b, 3)) << dx << ", " << dy;
            // Without this a pattern that came out in one flat colour would pass the comparison
            // above.
            varies = varies || Differs(a, here.At(1024.0f, 512.0f), 10);
        }
    EXPECT_TRUE(varies) << "the pattern shows more than one of its columns";
}

// The selected layer's corner marks are painted in while the vinyl screens 53 and 531 show it,
// for a picture layer only.
TEST_F(PaintComposeGl, FrameMarksOnlyOnTheVinylScreensAndOnlyForTheSelectedPictureLayer)
{
    struct Case {
        const char* Name;
        int32_t Target;
        int32_t Selected;
        int32_t Code;
        bool Framed;
    };
    // The thousands of the code give the kind: 4001 is a picture of kind 4, and 5 is kind 0. The
    // first two cases should be framed, and each of the others takes away one condition.
    const Case cases[] = {
        {"layers workshop", ScreenVinylLayers, 0, 4001, true},
        {"placing screen", ScreenVinylEdit, 0, 4001, true},
        {"main menu", ScreenMainMenu, 0, 4001, false},
        {"another layer selected", ScreenVinylLayers, 1, 4001, false},
        {"a kind 0 layer", ScreenVinylEdit, 0, 5, false},
    };
    const GLuint savedMark = BaseTextures[44].GlName;
    BaseTextures[44].GlName = SolidPicture({0, 255, 0, 255});
    // The selection and the mark's texture outlive the test, so both are saved and put back at the
    // end.
    const int32_t savedSelection = SelectedVinylLayer;
    for (const Case& c : cases) {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        AddLayer(0, {255, 0, 0, 255}, 400.0f, 200.0f, 0.5f).VinylCode = c.Code;
        TargetScreen = c.Target;
        SelectedVinylLayer = c.Selected;
        ComposeCarPaint(0, Record);
        const PaintMap body = ReadMap(0, 0);
        // The layer covers 1424 ± 64, 712 ± 64; a mark reaches 7 beyond each corner.
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // 68 from the middle is 4 past the layer's edge at 64 and within the mark's reach
                // of 7, so this point shows a mark or bare paint, not the layer. The point 90 to
                // the side lies beyond both.
                const Rgba corner = body.At(1424.0f + sx * 68.0f, 712.0f + sy * 68.0f);
                EXPECT_EQ(Differs(corner, kZone, 10), c.Framed) << c.Name << " corner " << sx << ", " << sy;
            }
        ExpectNear(body.At(1424.0f + 90.0f, 712.0f), kZone, 1, c.Name);
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = 0;
    }
    TargetScreen = ScreenMainMenu;
    SelectedVinylLayer = savedSelection;
    glDeleteTextures(1, &BaseTextures[44].GlName);
    BaseTextures[44].GlName = savedMark;
}

// Other cars' body maps are a half or a quarter of the player's at lower OtherCarQuality; a
// layer lands at the same place of the map space in each.
TEST_F(PaintComposeGl, OtherCarsMapsFollowTheirQualityAndKeepTheLayersPlace)
{
    struct Case {
        int Quality;
        int Width;
    };
    auto remakeMaps = [](int quality) {
        // Every car's maps are dropped, the player's included, and their names zeroed before new
        // ones are made.
        for (auto& kind : CarPaintMaps)
            for (GLuint& name : kind) {
                glDeleteTextures(1, &name);
                name = 0;
            }
        // The quality must be set before the maps are made, since the size of the other cars' maps
        // follows from it.
        OtherCarQuality = quality;
        CreateCarPaintMaps();
    };
    // The fixture prepares the textures of car 0 alone, so car 1 is given the same clear texture
    // here and its slots are emptied again at the end.
    for (Texture* t : {&CarDiffuseA[1], &CarDiffuseB[1], &CarReflectionA[1], &CarReflectionB[1], &CarTransparency[1],
                       &Wheel0Diffuse[1], &Wheel0ReflectionA[1], &Wheel0ReflectionB[1], &Wheel1Diffuse[1],
                       &Wheel1ReflectionA[1], &Wheel1ReflectionB[1]})
        t->GlName = Clear;
    for (const Case& c : {Case{0, kMapSize / 4}, Case{1, kMapSize / 2}, Case{2, kMapSize}}) {
        remakeMaps(c.Quality);
        AddLayer(0, {255, 0, 0, 255}, 400.0f, 200.0f, 0.5f);
        // Car 1 borrows the name of car 0's picture. Its slot is emptied after composing, so the
        // picture has one owner when it is deleted.
        VinylTextures[1][0].GlName = VinylTextures[0][0].GlName;
        ComposeCarPaint(1, Record);
        VinylTextures[1][0].GlName = 0;
        const PaintMap body = ReadMap(0, 1);
        EXPECT_EQ(body.Width, c.Width) << c.Quality;
        EXPECT_EQ(body.Height, c.Width / 2) << c.Quality;
        // The same point is texel (178, 89), (356, 178) or (712, 356) as the map grows from 256 to
        // 1024 wide.
        ExpectNear(body.At(1424, 712), {255, 0, 0, 0}, 1, "the layer");
        ExpectNear(body.At(1424 + 90, 712), kZone, 1, "beside the layer");
        EXPECT_EQ(ReadMap(0, 0).Width, kMapSize) << "the player's map keeps its size";
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = 0;
    }
    // Goes back to the suite's quality, so later tests find maps of the usual sizes.
    remakeMaps(0);
    for (Texture* t : {&CarDiffuseA[1], &CarDiffuseB[1], &CarReflectionA[1], &CarReflectionB[1], &CarTransparency[1],
                       &Wheel0Diffuse[1], &Wheel0ReflectionA[1], &Wheel0ReflectionB[1], &Wheel1Diffuse[1],
                       &Wheel1ReflectionA[1], &Wheel1ReflectionB[1]})
        t->GlName = 0;
}

// A text layer prints its characters as they are: at most the 15 of its field, whatever
// follows it in the record, and "%" as itself.
TEST_F(PaintComposeGl, TextLayersPrintFifteenCharactersAtMostAndPercentAsItself)
{
    LoadTextFonts();
    auto composed = [&](const char* text, float after) {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        VinylLayer& layer = Record.VinylLayers[0];
        layer.VinylCode = 10000;
        layer.PositionX = -300.0f;
        layer.Scale = 2.0f;
        layer.StretchX = layer.StretchY = 1.0f;
        // A text of 15 letters fills the field and leaves no terminator, so printing has to stop
        // by the field's size and not by a zero byte.
        std::memcpy(layer.Text, text, std::min(std::strlen(text), sizeof layer.Text));
        layer.GlassOverlay = after;   // the four bytes after the text
        ComposeCarPaint(0, Record);
        return ReadMap(0, 0).Texels;
    };
    // Had printing run on past the field, these four letters would show up as extra glyphs and the
    // two maps would differ.
    float printable;   // "WXYZ" as the bytes that follow a full text field
    std::memcpy(&printable, "WXYZ", sizeof printable);
    const std::vector<uint8_t> full = composed("ABCDEFGHIJKLMNO", 0.0f);
    EXPECT_TRUE(composed("ABCDEFGHIJKLMNO", printable) == full) << "nothing past the 15th character";
    const std::vector<uint8_t> none = composed("", 0.0f);
    const std::vector<uint8_t> percent = composed("%", 0.0f);
    EXPECT_FALSE(percent == none) << "\"%\" prints a glyph";
    // Text taken as a printf format would turn "%%" into a single "%"; two different maps show
    // that each sign is printed.
    EXPECT_FALSE(composed("%%", 0.0f) == percent) << "\"%%\" prints two";
    EXPECT_FALSE(full == none);
}

namespace {

// A 4 x 4 picture of colours and alphas that vary texel to texel, linear filtered and
// repeating, so that a layer drawn over another mixes differently at every texel.
GLuint VariedPicture(int seed)
{
    std::vector<uint8_t> pixels(16 * 4);
    for (int i = 0; i < 16; ++i) {
        pixels[4 * i] = static_cast<uint8_t>((i * 53 + seed * 31) % 256);
        pixels[4 * i + 1] = static_cast<uint8_t>((i * 97 + seed * 17) % 256);
        pixels[4 * i + 2] = static_cast<uint8_t>((i * 29 + seed * 71) % 256);
        // Alpha runs from 60 to 255: every texel shows to some degree, and most let the layer
        // below through, so the order of layers matters to the result.
        pixels[4 * i + 3] = static_cast<uint8_t>(60 + (i * 37 + seed * 13) % 196);
    }
    return FourByFourPicture(pixels, GL_LINEAR);
}

// The largest gap in any channel, alpha included, over two maps of the same size. The skipped
// texel is counted by texel and not by byte; SIZE_MAX skips none.
int LargestDifference(const PaintMap& a, const PaintMap& b, size_t skippedTexel)
{
    int largest = 0;
    for (size_t i = 0; i < a.Texels.size(); ++i)
        if (i / 4 != skippedTexel)
            largest = std::max(largest, std::abs(a.Texels[i] - b.Texels[i]));
    return largest;
}

// One row of the design table. A Text that is not null makes a text layer, which gets no picture.
struct LayerPlace {
    int Code;
    float X, Y, Scale, Rotation, Skew;
    uint8_t Reflect;
    float Glass;
    const char* Text;
};

// Ten overlapping layers of every sort: pictures, colour shapes, a pattern, texts, mirrored
// copies of both modes, a skewed and a flipped layer, a glass overlay. None reaches the map's
// bottom left corner.
const LayerPlace kTenLayers[10] = {
    {4001, -200.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0, 0.0f, nullptr},
    {1003, 200.0f, 150.0f, 1.0f, 20.0f, 0.0f, 1, 0.0f, nullptr},
    {10000, -300.0f, -100.0f, 1.5f, 0.0f, 0.0f, 0, 0.0f, "KESTRA"},
    {9001, 100.0f, -50.0f, 1.2f, 10.0f, 0.0f, 0, 0.0f, nullptr},
    {4002, 0.0f, 40.0f, 0.8f, 30.0f, 0.8f, 0, 0.0f, nullptr},
    {6001, 300.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0, 1.0f, nullptr},
    {4003, -150.0f, 200.0f, 0.6f, 45.0f, 0.0f, 2, 0.0f, nullptr},
    {4004, 0.0f, 0.0f, 0.7f, 0.0f, 0.0f, 0, 0.0f, nullptr},
    {11000, 400.0f, 250.0f, 1.0f, 90.0f, 0.0f, 3, 0.0f, "%D"},
    {12001, -400.0f, 50.0f, 1.0f, 200.0f, 0.0f, 0, 0.0f, nullptr},
};

}  // namespace

// One change to one layer of a ten-layer design, composed over the maps of the design before
// it: the maps are drawn again only where the change reaches (a texel marked far from it
// survives), and they are the maps a whole composition gives, at every level the car samples.
TEST_F(PaintComposeGl, OneLayerChangedOfTenComposesWhatAWholeCompositionGives)
{
    LoadTextFonts();
    const GLuint savedMark = BaseTextures[44].GlName;
    BaseTextures[44].GlName = SolidPicture({0, 255, 0, 200});
    // diff_a's alpha marks glass on the right of the body, diff_b's details on its left.
    const GLuint glass = ColumnsPicture({{0, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 255, 255, 160}});
    const GLuint details = ColumnsPicture({{10, 10, 10, 200}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    CarDiffuseA[0].GlName = glass;
    CarDiffuseB[0].GlName = details;
    TargetScreen = ScreenVinylEdit;
    const int32_t savedSelection = SelectedVinylLayer;
    std::vector<GLuint> spare;

    // Puts the ten layers back to the same start for each case. It relies on the picture slots
    // being empty, as they are after the clean-up that ends a case.
    auto design = [&] {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        for (int i = 0; i < 10; ++i) {
            const LayerPlace& p = kTenLayers[i];
            VinylLayer& layer = AddLayer(i, {0, 0, 0, 0}, p.X, p.Y, p.Scale);
            // AddLayer's picture is of no use here, so it is deleted at once and replaced by a
            // varied one, or by none for a text.
            glDeleteTextures(1, &VinylTextures[0][i].GlName);
            VinylTextures[0][i].GlName = p.Text ? 0 : VariedPicture(i);
            layer.VinylCode = p.Code;
            layer.Rotation = p.Rotation;
            layer.Skew = p.Skew;
            layer.ReflectMode = p.Reflect;
            layer.GlassOverlay = p.Glass;
            layer.Hue = 0.1f * static_cast<float>(i);
            layer.Brightness = layer.Saturation = 0.8f;
            layer.Material = 0.25f * static_cast<float>(i % 5);
            if (p.Text)
                std::memcpy(layer.Text, p.Text, std::strlen(p.Text));
        }
        // Layer 7 is a picture and starts out framed, so that moving it must also move its marks.
        SelectedVinylLayer = 7;
    };
    // A composition of everything: the body colour differs from the last one composed.
    auto composeWhole = [&] {
        // Two compositions are needed: the first makes the body colour differ from the design's,
        // and the second then redraws everything with the right colour.
        const float red = Record.ZoneColor[0][0];
        Record.ZoneColor[0][0] = 0.9f;
        ComposeCarPaint(0, Record);
        Record.ZoneColor[0][0] = red;
        ComposeCarPaint(0, Record);
    };

    struct Case {
        const char* Name;
        std::function<void()> Change;
    };
    // Each change runs on a fresh design and touches the record, a picture slot or the selection,
    // the inputs that a partial composition has to notice.
    const Case cases[] = {
        {"a layer moved", [&] { Record.VinylLayers[7].PositionX += 37.5f; Record.VinylLayers[7].PositionY -= 12.25f; }},
        {"a colour changed", [&] { Record.VinylLayers[1].Hue = 0.65f; }},
        {"a new picture", [&] {
             // The old picture is set aside and deleted after the case. While it lives its name is
             // taken, so the new picture is sure to get another.
             spare.push_back(VinylTextures[0][4].GlName);
             VinylTextures[0][4].GlName = VariedPicture(40);
         }},
        {"a text moved and retyped", [&] {
             Record.VinylLayers[2].PositionY += 20.0f;
             Record.VinylLayers[2].Text[5] = 'V';
         }},
        {"a mirrored layer turned", [&] { Record.VinylLayers[1].Rotation += 15.0f; }},
        {"a flipped mirror moved", [&] { Record.VinylLayers[6].PositionY -= 30.0f; }},
        {"a mirror turned off", [&] { Record.VinylLayers[6].ReflectMode = 0; }},
        {"a glass overlay taken off the glass", [&] { Record.VinylLayers[5].GlassOverlay = 0.0f; }},
        {"a skewed layer skewed further", [&] { Record.VinylLayers[4].Skew = 1.6f; }},
        {"the frame moved to another layer", [&] { SelectedVinylLayer = 3; }},
        {"a layer removed", [&] {
             spare.push_back(VinylTextures[0][3].GlName);
             // Layers 4 to 9 move down one place together with their pictures, as removing layer 3
             // would do. The last slot is then cleared, since slot 8 now holds its picture and a
             // name should have one owner.
             for (int i = 3; i < 9; ++i) {
                 Record.VinylLayers[i] = Record.VinylLayers[i + 1];
                 VinylTextures[0][i].GlName = VinylTextures[0][i + 1].GlName;
             }
             std::memset(&Record.VinylLayers[9], 0, sizeof(VinylLayer));
             VinylTextures[0][9].GlName = 0;
         }},
        {"the bottom layer moved and grown", [&] {
             Record.VinylLayers[0].PositionX += 60.0f;
             Record.VinylLayers[0].Scale = 2.3f;
         }},
    };
    const uint8_t marked[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        design();
        composeWhole();
        glBindTexture(GL_TEXTURE_2D, CarPaintMaps[0][0]);
        // Writes a colour unlike the paint into texel (1, 1) of the body map, at level 0 alone. If
        // the whole map were drawn again, the mark would be gone.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, marked);
        const uint32_t compositions = PaintCompositions;
        c.Change();
        ComposeCarPaint(0, Record);
        // The change must count as exactly one composition; 0 would mean it was not noticed.
        EXPECT_EQ(PaintCompositions, compositions + 1);
        std::vector<PaintMap> changed;
        // Eight maps are kept, levels 0 to 3 of the body and then of the transparency map. They
        // must be copied now, before composeWhole draws over them; level 2 of kind 1 is at 4 * 1 +
        // 2 = 6.
        for (int kind = 0; kind < 2; ++kind)
            for (int level = 0; level < 4; ++level)
                changed.push_back(ReadMap(kind, 0, level));
        // Point (2, 2) at a scale of 0.5 is the marked texel (1, 1).
        const Rgba corner = changed[0].At(2.0f, 2.0f);
        EXPECT_TRUE(corner.R == 1 && corner.G == 2 && corner.B == 3) << "the texels the change leaves alone are kept";
        composeWhole();
        for (int kind = 0; kind < 2; ++kind)
            for (int level = 0; level < 4; ++level) {
                const PaintMap whole = ReadMap(kind, 0, level);
                // The mark is in one map but not in the other, so it is left out: row 1, column 1
                // is index 1024 + 1 = 1025. The smaller levels were not marked and are compared in
                // full, which also shows that the mark did not seep into them.
                const size_t skipped = kind == 0 && level == 0 ? static_cast<size_t>(whole.Width + 1) : SIZE_MAX;
                EXPECT_LE(LargestDifference(changed[static_cast<size_t>(4 * kind + level)], whole, skipped), 2)
                    << "map " << kind << " level " << level;
            }
        for (int i = 0; i < kVinylLayerCount; ++i) {
            glDeleteTextures(1, &VinylTextures[0][i].GlName);
            VinylTextures[0][i].GlName = 0;
        }
        glDeleteTextures(static_cast<GLsizei>(spare.size()), spare.data());
        spare.clear();
    }
    TargetScreen = ScreenMainMenu;
    SelectedVinylLayer = savedSelection;
    CarDiffuseA[0].GlName = CarDiffuseB[0].GlName = Clear;
    glDeleteTextures(1, &glass);
    glDeleteTextures(1, &details);
    glDeleteTextures(1, &BaseTextures[44].GlName);
    BaseTextures[44].GlName = savedMark;
}

// A layer's reflected copy, below the map's middle line: modes 1 and 2 give one for every kind,
// modes 3 to 127 only for a text, and none from 128 up (the mode is a signed byte). The layer is
// framed, so even a copy that paints no picture would show by its frame marks.
TEST_F(PaintComposeGl, AReflectedCopyByModeAndKind)
{
    LoadTextFonts();
    const GLuint savedMark = BaseTextures[44].GlName;
    BaseTextures[44].GlName = SolidPicture({0, 255, 0, 255});
    TargetScreen = ScreenVinylEdit;
    const int32_t savedSelection = SelectedVinylLayer;
    SelectedVinylLayer = 0;
    struct Kind {
        const char* Name;
        int32_t Code;
        bool Text;
    };
    const Kind kinds[] = {{"a picture", 4001, false}, {"a pattern", 9001, false}, {"a text", 10000, true}};
    // Returns the half of the body map below the middle line. The layer is centred at y = 762 and
    // reaches down to 698, its marks to 691, so whatever changes below 512 belongs to the copy.
    auto lowerHalf = [&](const Kind& kind, int mode) {
        std::memset(Record.VinylLayers, 0, sizeof Record.VinylLayers);
        VinylLayer& layer = AddLayer(0, {255, 0, 0, 255}, -200.0f, 250.0f, 0.5f);
        layer.VinylCode = kind.Code;
        layer.ReflectMode = static_cast<uint8_t>(mode);
        std::memcpy(layer.Text, "KV", 2);
        if (kind.Code == 9001) {
            glDeleteTextures(1, &VinylTextures[0][0].GlName);
            VinylTextures[0][0].GlName = ColumnsPicture({{255, 0, 0, 255}, {0, 0, 255, 255}});
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        }
        ComposeCarPaint(0, Record);
        glDeleteTextures(1, &VinylTextures[0][0].GlName);
        VinylTextures[0][0].GlName = 0;
        PaintMap body = ReadMap(0, 0);
        // Rows start at t = 0, so the first half of the bytes is the part of the map with y below
        // 512.
        body.Texels.resize(body.Texels.size() / 2);
        return body.Texels;
    };
    for (const Kind& kind : kinds) {
        const std::vector<uint8_t> none = lowerHalf(kind, 0);
        // Mode 0 is the baseline without a copy. The others stand on both sides of the limits: 2
        // and 3 for pictures and patterns, 127 and 128 for texts, as 128 is -128 in a signed byte.
        for (int mode : {1, 2, 3, 127, 128, 200, 255}) {
            const bool copy = mode <= 127 && (mode <= 2 || kind.Text);
            EXPECT_EQ(lowerHalf(kind, mode) != none, copy) << kind.Name << ", mode " << mode;
        }
    }
    TargetScreen = ScreenMainMenu;
    SelectedVinylLayer = savedSelection;
    glDeleteTextures(1, &BaseTextures[44].GlName);
    BaseTextures[44].GlName = savedMark;
}

// A driver may give a deleted texture's name to the next texture made: a paint map or a layer's
// picture made again under its old name is composed from anew, not taken for what it was.
TEST_F(PaintComposeGl, TexturesMadeAgainUnderTheirOldNamesAreComposedAnew)
{
    // Forces the reuse instead of waiting for a driver to do it: binding a deleted name makes a
    // new, empty texture under it. The slot that held the name then points at the new texture
    // without being changed.
    auto remake = [](GLuint name, Rgba colour, int width, int height) {
        glDeleteTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);   // a new texture under the old name
        std::vector<uint8_t> filled;
        for (int i = 0; i < width * height; ++i)
            for (int v : {colour.R, colour.G, colour.B, colour.A})
                filled.push_back(static_cast<uint8_t>(v));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, filled.data());
        // Gives the remade map its smaller levels too, filled with the same colour, so a level 3
        // that is not composed anew reads as black.
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    };
    AddLayer(0, {255, 0, 0, 255}, 400.0f, 200.0f, 0.5f);
    ComposeCarPaint(0, Record);
    ExpectNear(ReadMap(0, 0).At(1424, 712), {255, 0, 0, 0}, 1, "the layer");

    // Name, size and record are as before and just the texels differ, so comparing those alone
    // would miss the change.
    remake(VinylTextures[0][0].GlName, {0, 0, 255, 255}, 4, 4);
    ComposeCarPaint(0, Record);
    ExpectNear(ReadMap(0, 0).At(1424, 712), {0, 0, 255, 0}, 1, "the layer's new picture");

    // The remade map is blank, so a composition that drew only what had changed would leave most
    // of it black.
    remake(CarPaintMaps[0][0], {0, 0, 0, 0}, kMapSize, kMapSize / 2);
    ComposeCarPaint(0, Record);
    const PaintMap body = ReadMap(0, 0);
    ExpectNear(body.At(1424, 712), {0, 0, 255, 0}, 1, "the layer on the new map");
    ExpectNear(body.At(100, 100), kZone, 1, "the paint on the new map");
    // Level 3 is an eighth of the size, so the space is given as 256 wide. Point (100, 100) there
    // is (800, 800) of the full space, clear of the layer, which starts at x = 1360.
    ExpectNear(ReadMap(0, 0, 3).At(100, 100, 2048.0f / 8.0f), kZone, 1, "the new map's mipmaps");
}
