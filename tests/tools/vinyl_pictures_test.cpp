// The default vinyl pictures: one file per picture the picker offers, the shape in white on
// black where the game takes the alpha from red, agreeing with the atlas cell, patterns tiling.
#include "tools/vinyl_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "content/texture.h"
#include "screens/paint_vinyls.h"
#include "tests/support/test_home.h"

namespace {

using VinylPictureFiles = TempHomeTest;

TEST_F(VinylPictureFiles, EveryOfferedPictureIsWrittenAt128Pixels)
{
    ASSERT_TRUE(BuildVinylPictureContent(Home));
    int files = 0;
    for (int category = 0; category < kVinylCategoryCount; ++category)
        for (int index = 0; index <= 50; ++index) {
            const std::string path =
                Home + "/cars/vinyls/" + std::to_string(category) + "_" + std::to_string(index) + ".tga";
            const bool offered = category > 0 && !IsTextVinylCategory(category) &&
                                 index <= VinylPictureLastIndex[category];
            ASSERT_EQ(std::filesystem::exists(path), offered) << path;
            if (!offered)
                continue;
            ++files;
            TgaImage image;
            ASSERT_TRUE(ReadTextureFile(path, &image)) << path;
            EXPECT_EQ(image.Width, kVinylPictureSize);
            EXPECT_EQ(image.Height, kVinylPictureSize);
            EXPECT_EQ(image.Components, category == 4 || category == 5 || category == 8 ? 4 : 3) << path;
        }
    EXPECT_EQ(files, 426);
}

// The picture reduced to the atlas cell's 32 × 32 pixels, as coverage: red for the pictures
// the game reads alpha from red, otherwise alpha.
float CoverageDifference(int category, int index)
{
    const Picture full = VinylPictureFile(category, index);
    Picture atlas(32, 32);
    PaintVinylPicture(&atlas, category, index, 0.0f, 0.0f, 32.0f);
    const bool red = VinylPictureTakesAlphaFromRed(category);
    float difference = 0.0f;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const Colour c = full.At(4 * x + i, 4 * y + j);
                    sum += red ? c.R : c.A;
                }
            const Colour cell = atlas.At(x, y);
            difference += std::fabs(sum / 16.0f - (red ? cell.R * cell.A : cell.A));
        }
    return difference / (32.0f * 32.0f);
}

TEST(VinylPictures, ThumbnailAndPictureAgreeAndShapesAreWhiteOnBlack)
{
    for (int category : {1, 2, 3, 4, 6, 8, 12})
        for (int index : {0, 5, VinylPictureLastIndex[category]})
            EXPECT_LT(CoverageDifference(category, index), 0.08f) << category << "_" << index;
    for (int category : {1, 2, 3, 6, 7, 12}) {
        const Picture p = VinylPictureFile(category, 0);
        const Colour corner = p.At(0, 0);
        EXPECT_EQ(corner.A, 1.0f) << category;
        float brightest = 0.0f;
        for (int y = 0; y < kVinylPictureSize; ++y)
            for (int x = 0; x < kVinylPictureSize; ++x)
                brightest = std::fmax(brightest, p.At(x, y).R);
        EXPECT_GT(brightest, 0.9f) << category;
    }
}

// Shapes with a part cut away: the cut shows clear in the file and in the atlas cell alike,
// while the shape round it is painted.
TEST(VinylPictures, CutAwayPartsStayClear)
{
    struct Case {
        const char* Name;
        int Category, Index;
        float FilledU, FilledV, CutU, CutV;
    };
    const Case cases[] = {
        {"crescent", 1, 22, 0.15f, 0.5f, 0.66f, 0.58f},
        {"tribal hole", 2, 4, 0.5f, 0.3f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        const Picture file = VinylPictureFile(c.Category, c.Index);
        const auto red = [&](float u, float v) {
            return file.At(static_cast<int>(u * kVinylPictureSize), static_cast<int>(v * kVinylPictureSize)).R;
        };
        EXPECT_GT(red(c.FilledU, c.FilledV), 0.9f) << c.Name;
        EXPECT_LT(red(c.CutU, c.CutV), 0.1f) << c.Name;
        Picture cell(32, 32);
        PaintVinylPicture(&cell, c.Category, c.Index, 0.0f, 0.0f, 32.0f);
        EXPECT_GT(cell.At(static_cast<int>(c.FilledU * 32), static_cast<int>(c.FilledV * 32)).A, 0.9f) << c.Name;
        EXPECT_LT(cell.At(static_cast<int>(c.CutU * 32), static_cast<int>(c.CutV * 32)).A, 0.1f) << c.Name;
    }
}

// Across the wrap a tiling pattern changes no more than it does between some two neighbouring
// columns (or rows) inside: a checker's edges differ fully, a smooth pattern's barely.
float ColumnStep(const Picture& p, int a, int b, bool rows)
{
    float sum = 0.0f;
    for (int t = 0; t < p.Width(); ++t)
        sum += rows ? std::fabs(p.At(t, a).R - p.At(t, b).R) : std::fabs(p.At(a, t).R - p.At(b, t).R);
    return sum / static_cast<float>(p.Width());
}

TEST(VinylPictures, PatternsTileWithoutASeam)
{
    const int n = kVinylPictureSize;
    for (int index = 0; index <= VinylPictureLastIndex[9]; ++index) {
        const Picture p = VinylPictureFile(9, index);
        for (bool rows : {false, true}) {
            float inside = 0.0f;
            for (int a = 0; a + 1 < n; ++a)
                inside = std::fmax(inside, ColumnStep(p, a + 1, a, rows));
            EXPECT_LE(ColumnStep(p, n - 1, 0, rows), inside + 0.05f) << index << (rows ? " rows" : " columns");
        }
    }
}

// The race HUD draws tex46 300 units square under the car and shows its upper 65 units: the
// whole width of the PICTURES atlas's first two rows. That band is one picture centred on the car
// (the two halves mirror each other) and runs on across the cells without a seam.
TEST(VinylPictures, TheBandTheHudShowsOfTheAtlasIsOnePictureUnderTheCar)
{
    TgaImage atlas;
    ASSERT_TRUE(ReadTextureFile("base/textures/tex46.tga", &atlas));
    ASSERT_EQ(atlas.Components, 4);
    const int size = atlas.Width, cell = size / 8;
    const auto alpha = [&](int x, int rowFromTop) {
        return atlas.Pixels[(static_cast<size_t>(size - 1 - rowFromTop) * size + x) * 4 + 3] / 255.0f;
    };
    const int band = size * 65 / 300;
    float ink = 0.0f, asymmetry = 0.0f;
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < size; ++x) {
            ink += alpha(x, y);
            asymmetry += std::fabs(alpha(x, y) - alpha(size - 1 - x, y));
        }
    EXPECT_GT(ink / (band * size), 0.05f) << "the band shows a picture";
    EXPECT_LT(asymmetry / (band * size), 0.01f);
    // Within the second row's visible part the stripe crosses every cell border unbroken.
    for (int border = 1; border < 8; ++border)
        for (int y = cell; y < band; ++y)
            EXPECT_NEAR(alpha(border * cell - 1, y), alpha(border * cell, y), 0.08f) << border << " " << y;
}

}  // namespace
