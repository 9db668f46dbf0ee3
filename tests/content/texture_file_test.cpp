/*
 * Checks the TGA decoder, the encoder, the choice of file name and the reader that takes a texture
 * from disk. Most inputs are built in memory by SmallTga, then spoiled by patching header bytes or
 * cutting the end, so that a test can tell which check answered. The last test writes such files
 * to a folder and also looks at what the reader says on stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "content/texture.h"

namespace {

std::vector<uint8_t> SmallTga(int width, int height, int bits)
{
    // The pixel bytes are filler; the header is copied over the front. A 4 × 4 file at 24 bits has
    // 48 bytes behind the header.
    std::vector<uint8_t> file(kTgaHeaderSize + static_cast<size_t>(width) * height * bits / 8, 0x7F);
    const uint8_t header[kTgaHeaderSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                            static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
                                            static_cast<uint8_t>(bits), 0};
    std::copy(header, header + kTgaHeaderSize, file.begin());
    return file;
}

TgaResult Decode(const std::vector<uint8_t>& file)
{
    TgaImage image;
    return DecodeTga(file.data(), file.size(), &image);
}

TEST(TgaFile, AcceptsOnlyUncompressedTrueColourOfTwentyFourOrThirtyTwoBits)
{
    struct Case {
        const char* name;
        size_t offset;
        uint8_t value;
        TgaResult expected;
    };
    // Each case changes one byte of a valid 32-bit file. The lower depths need fewer than the 64
    // pixel bytes present, so BadDepth cannot be mistaken for a length error.
    const Case cases[] = {
        {"image ID", 0, 4, TgaResult::BadHeader},
        {"colour map", 1, 1, TgaResult::BadHeader},
        {"run-length compressed", 2, 10, TgaResult::BadHeader},
        {"colour map fields", 5, 1, TgaResult::BadHeader},
        {"x origin", 8, 1, TgaResult::BadHeader},
        {"y origin", 11, 1, TgaResult::BadHeader},
        {"8 bits", 16, 8, TgaResult::BadDepth},
        {"16 bits", 16, 16, TgaResult::BadDepth},
        {"0 bits", 16, 0, TgaResult::BadDepth},
        {"descriptor with the origin bit", 17, 0x20, TgaResult::Ok},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = SmallTga(4, 4, 32);
        file[c.offset] = c.value;
        EXPECT_EQ(Decode(file), c.expected) << c.name;
    }
}

TEST(TgaFile, RefusesShortFilesAndSizesThatOverflow)
{
    std::vector<uint8_t> file = SmallTga(4, 4, 24);
    EXPECT_EQ(Decode(file), TgaResult::Ok);
    file.pop_back();
    EXPECT_EQ(Decode(file), TgaResult::Short);
    // Shorter than the header itself, so the size has to be checked before header fields are read.
    file.resize(10);
    EXPECT_EQ(Decode(file), TgaResult::Short);

    std::vector<uint8_t> header = SmallTga(0, 0, 32);
    // At 4 bytes a pixel this asks for 17,179,344,900 bytes, which would wrap in 32-bit arithmetic
    // and could then look small.
    header[12] = header[13] = header[14] = header[15] = 0xFF;   // 65535 × 65535
    EXPECT_EQ(Decode(header), TgaResult::TooLarge);
    header[16] = 24;
    EXPECT_EQ(Decode(header), TgaResult::TooLarge);
    // The low bytes stay 0xFF, so each side is 0x50FF. At 3 bytes a pixel that is 1,289,820,675
    // bytes, within a signed 32-bit int.
    header[13] = header[15] = 0x50;                              // 20735 × 20735 fits, but the file is short
    EXPECT_EQ(Decode(header), TgaResult::Short);
}

TEST(TgaFile, SwapsBlueAndRedAndKeepsTheRowsAsStored)
{
    std::vector<uint8_t> file = SmallTga(2, 1, 32);
    const uint8_t pixels[] = {10, 20, 30, 40, 1, 2, 3, 4};
    std::copy(pixels, pixels + 8, file.begin() + kTgaHeaderSize);
    TgaImage image;
    ASSERT_EQ(DecodeTga(file.data(), file.size(), &image), TgaResult::Ok);
    EXPECT_EQ(image.Components, 4);
    EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{30, 20, 10, 40, 3, 2, 1, 4}));
}

TEST(TgaFile, WriterGivesWhatTheReaderReads)
{
    for (int components : {3, 4}) {
        const int width = 5, height = 3;   // rows that are not a multiple of four bytes
        std::vector<uint8_t> pixels(width * height * components);
        // The factor 7 is odd, so the at most 60 bytes stay distinct after wrapping at 256, and a
        // swapped channel or shifted row shows.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 7);
        const std::vector<uint8_t> file = EncodeTga(width, height, components, pixels.data());
        TgaImage image;
        ASSERT_EQ(DecodeTga(file.data(), file.size(), &image), TgaResult::Ok);
        EXPECT_EQ(image.Width, width);
        EXPECT_EQ(image.Height, height);
        EXPECT_EQ(image.Components, components);
        EXPECT_EQ(image.Pixels, pixels);
    }
}

TEST(TgaFile, TriesTheSbtNameFirst)
{
    EXPECT_EQ(PreferredTextureFile("base/textures/tex09.tga"), "base/textures/tex09.sbt");
    // Only the first ".tga" is replaced, wherever it stands, and the match is case-sensitive; a
    // name without it comes back unchanged.
    EXPECT_EQ(PreferredTextureFile("a.tga.tga"), "a.sbt.tga");
    EXPECT_EQ(PreferredTextureFile("base/menu/picture"), "base/menu/picture");
    EXPECT_EQ(PreferredTextureFile("picture.TGA"), "picture.TGA");
}

// The game's own reading path: from a file through the same decoder, reading no more than the
// header promises and refusing what the decoder refuses.
TEST(TgaFile, TheGamesFileReaderUsesTheDecoder)
{
    const std::string folder = testing::TempDir() + "/tga-file-reader";
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed to the reader.
        std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
        return folder + "/" + name;
    };
    std::vector<uint8_t> withFooter = SmallTga(2, 1, 24);
    withFooter.insert(withFooter.end(), 26, 'F');   // a TGA 2.0 footer is not read as pixels
    TgaImage image;
    ASSERT_TRUE(ReadTextureFile(write("footer.tga", withFooter), &image));
    EXPECT_EQ(image.Pixels.size(), 6u);

    std::vector<uint8_t> shortFile = SmallTga(4, 4, 32);
    shortFile.resize(shortFile.size() - 1);
    const std::string shortPath = write("short.tga", shortFile);
    std::vector<uint8_t> depth = SmallTga(2, 2, 32);
    depth[16] = 16;
    const std::string depthPath = write("depth.tga", depth);
    for (const auto& [path, why] : {std::pair{shortPath, "shorter"}, std::pair{depthPath, "24 and 32"}}) {
        testing::internal::CaptureStderr();
        // This is an EXPECT, not an ASSERT, so a failure still reaches the line that ends the
        // capture; gtest allows one stderr capture at a time.
        EXPECT_FALSE(ReadTextureFile(path, &image)) << path;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(why), std::string::npos) << said;
        // image still held the 6 bytes of the footer file before the first refusal, so the reader
        // must clear it when it fails.
        EXPECT_TRUE(image.Pixels.empty());
    }
    testing::internal::CaptureStderr();
    // A missing file is refused silently, unlike a damaged one.
    EXPECT_FALSE(ReadTextureFile(folder + "/missing.tga", &image));
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    std::filesystem::remove_all(folder);
}

} // namespace
