/*
 * Checks textures against a real GL context: TGA files are written to a temporary folder, loaded
 * through Texture or a model, and then the GL object is queried or read back. GpuState tells where
 * a texture stands: 0 is empty, 1 waits for its upload, 2 is on the GPU and 3 waits for its
 * release. With true as the last argument, Load and Release do their GL work on the calling
 * thread; with false they leave it to ServeGlWork, which the thread owning the context must call.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <thread>

#include "app/gl_work_service.h"
#include "app/main_loop.h"
#include "content/loading_steps.h"
#include "content/model.h"
#include "content/texture.h"
#include "render/render_targets.h"
#include "tests/content/model_fixtures.h"
#include "tests/support/gl_test.h"

namespace {

// Files of three components use only the first three bytes, so the alpha of 128 in kBlue reaches
// only four-component files.
const uint8_t kRed[4] = {255, 0, 0, 255};
const uint8_t kBlue[4] = {0, 0, 255, 128};

class TextureGl : public GlTest {
protected:
    TempFolder Files;
    std::string File(const std::string& name) const { return Files.Path() + "/" + name; }

    // Both queries read whatever is bound to GL_TEXTURE_2D, so bind the texture first.
    static GLint Parameter(GLenum name)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    static GLint LevelParameter(int level, GLenum name)
    {
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }
    // Level 0 read back as RGBA bytes.
    static std::vector<uint8_t> Texels(const Texture& texture)
    {
        // The texture stays bound after the call, which changes what Parameter and LevelParameter
        // see.
        glBindTexture(GL_TEXTURE_2D, texture.GlName);
        std::vector<uint8_t> texels(static_cast<size_t>(texture.Width) * texture.Height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }
};

TEST_F(TextureGl, EachPresetSetsItsFiltersWrapsAndImage)
{
    struct Expected {
        GLint Min, Mag, WrapS, WrapT;
        bool Mipmaps, Compressed;
    };
    const GLint LML = GL_LINEAR_MIPMAP_LINEAR;
    // Row i is what preset i must give. Mipmaps have a column of their own because presets 1 and
    // 10 build them although their minifying filter does not use them.
    const Expected presets[kTexturePresetCount] = {
        {LML, GL_LINEAR, GL_REPEAT, GL_REPEAT, true, false},
        {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, true, false},
        {GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT, false, false},
        {LML, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, true, false},
        {LML, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE, true, true},
        {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, false, true},
        {LML, GL_LINEAR, GL_REPEAT, GL_REPEAT, true, false},
        {LML, GL_LINEAR, GL_CLAMP, GL_CLAMP, true, true},
        {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE, false, false},
        {LML, GL_LINEAR, GL_CLAMP, GL_CLAMP, true, true},
        {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, true, true},
        {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, false, true},
        {GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_CLAMP, false, true},
    };
    WriteSolidTga(File("solid.tga"), 8, 4, 3, kRed);
    // This is a global that loading consults, so it has to be set before Load.
    MaxAnisotropy = 16;   // as on a GL that filters anisotropically in hardware
    for (int preset = 0; preset < kTexturePresetCount; ++preset) {
        Texture texture;
        texture.Load(File("solid.tga"), preset, true);
        ASSERT_EQ(texture.GpuState, 2) << preset;
        ASSERT_NE(texture.GlName, 0u);
        // The copies in main memory are dropped once the image is on the GPU.
        EXPECT_TRUE(texture.Pixels.empty() && texture.RedMap.empty());
        EXPECT_EQ(texture.Width, 8);
        EXPECT_EQ(texture.Height, 4);
        // The file has three components; presets 9 and 10 widen it to four.
        EXPECT_EQ(texture.Components, preset == 9 || preset == 10 ? 4 : 3) << preset;
        glBindTexture(GL_TEXTURE_2D, texture.GlName);
        const Expected& e = presets[preset];
        EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), e.Min) << preset;
        EXPECT_EQ(Parameter(GL_TEXTURE_MAG_FILTER), e.Mag) << preset;
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_S), e.WrapS) << preset;
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_T), e.WrapT) << preset;
        // A level that does not exist reports width 0. With mipmaps, level 1 of this 8 × 4 image
        // is 4 wide.
        EXPECT_EQ(LevelParameter(1, GL_TEXTURE_WIDTH) > 0, e.Mipmaps) << preset;
        const GLint internal = LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT);
        // A driver may choose a specific compressed format or keep reporting the generic one that
        // was asked for, so either answer counts as compressed.
        const bool compressed = LevelParameter(0, GL_TEXTURE_COMPRESSED) == GL_TRUE || internal == GL_COMPRESSED_RGB ||
                                internal == GL_COMPRESSED_RGBA || internal == GL_COMPRESSED_ALPHA;
        const bool alphaOnly = preset == 7;
        // Drivers without a compressed alpha format keep the generic request as plain alpha.
        if (!alphaOnly) {
            EXPECT_EQ(compressed, e.Compressed) << preset << " internal format " << internal;
        }
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_RED_SIZE) > 0, !alphaOnly) << preset;
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_ALPHA_SIZE) > 0, alphaOnly || preset == 9 || preset == 10) << preset;
        if (preset == 6) {
            GLfloat anisotropy = 0, largest = 0;
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
            // The 16 was set without asking the driver, so its own limit may be lower: a largest
            // value of 8 gives 8.
            EXPECT_FLOAT_EQ(anisotropy, std::min(16.0f, largest));
        }
        texture.Release(true);
        EXPECT_EQ(texture.GpuState, 0);
        EXPECT_EQ(texture.GlName, 0u);
    }
    // No anisotropy where the renderer offers none or filters it in software.
    MaxAnisotropy = 0;
    Texture track;
    track.Load(File("solid.tga"), 6, true);
    glBindTexture(GL_TEXTURE_2D, track.GlName);
    GLfloat anisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    // 1 is GL's initial value, so the preset left the parameter alone.
    EXPECT_FLOAT_EQ(anisotropy, 1.0f);
    track.Release(true);
    // GL holds an error until it is read, so this also catches one raised by an earlier call.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGl, KeepsTheFileColoursAndTheRedChannelAsAlphaForVinylMasks)
{
    const int width = 5, height = 3;   // rows that are not a multiple of four bytes
    std::vector<uint8_t> pixels(width * height * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(11 * i);
    // A row is 15 bytes. Under GL's default unpack alignment of 4 the upload would step 16 bytes a
    // row and shift the second and third rows.
    ASSERT_TRUE(WriteTgaFile(File("odd.tga"), width, height, 3, pixels.data()));
    Texture texture;
    // Preset 2 is uncompressed and has no mipmaps, so the bytes can be compared exactly.
    texture.Load(File("odd.tga"), 2, true);
    const std::vector<uint8_t> texels = Texels(texture);
    for (int p = 0; p < width * height; ++p)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(texels[p * 4 + c], pixels[p * 3 + c]) << p;

    const uint8_t mask[4] = {255, 10, 200, 0};   // red everywhere 255: full opacity
    WriteSolidTga(File("mask.tga"), 8, 8, 4, mask);
    Texture vinylMask;
    // The file's own alpha is 0, so an alpha of 255 in the result can only come from the red
    // channel.
    vinylMask.Load(File("mask.tga"), 7, true);
    for (size_t i = 3; i < 8 * 8 * 4; i += 4)
        ASSERT_EQ(Texels(vinylMask)[i], 255);

    Texture opaque;   // a 24-bit picture for a four-component preset gets an opaque alpha
    WriteSolidTga(File("rgb.tga"), 4, 4, 3, kBlue);
    opaque.Load(File("rgb.tga"), 10, true);
    EXPECT_EQ(Texels(opaque)[3], 255);
}

TEST_F(TextureGl, ReadsTheSbtFileFirstAndRefusedFilesLeaveItEmpty)
{
    WriteSolidTga(File("pick.tga"), 4, 4, 4, kBlue);
    Texture onlyTga;
    onlyTga.Load(File("pick.tga"), 2, true);
    EXPECT_EQ(Texels(onlyTga)[2], 255);

    // The same .tga path is requested as before, and the .tga file is still there; red instead of
    // blue shows that the .sbt file won.
    WriteSolidTga(File("pick.sbt"), 4, 4, 4, kRed);
    Texture withSbt;
    withSbt.Load(File("pick.tga"), 2, true);
    EXPECT_EQ(Texels(withSbt)[0], 255);
    EXPECT_EQ(Texels(withSbt)[2], 0);

    std::vector<uint8_t> sixteenBits = EncodeTga(4, 4, 4, std::vector<uint8_t>(64).data());
    sixteenBits[16] = 16;
    // An entry without bytes is never written and stands for a missing file. In short.tga the
    // depth is put back to 32 and the last byte dropped, so only its length is wrong.
    const std::string refused[][2] = {
        {"missing.tga", ""},
        {"sixteen.tga", std::string(sixteenBits.begin(), sixteenBits.end())},
        {"short.tga", std::string(sixteenBits.begin(), sixteenBits.end() - 1).replace(16, 1, 1, '\x20')},
        {"compressed.tga", std::string(sixteenBits.begin(), sixteenBits.end()).replace(2, 1, 1, '\x0A')},
    };
    for (const auto& [name, bytes] : refused) {
        if (!bytes.empty())
            WriteFileBytes(File(name.c_str()), bytes);
        Texture texture;
        texture.Load(File(name.c_str()), 0, true);
        EXPECT_EQ(texture.GpuState, 0) << name;
        EXPECT_EQ(texture.GlName, 0u) << name;
        EXPECT_TRUE(texture.Pixels.empty()) << name;
    }
}

TEST_F(TextureGl, LoadsAgainOnlyAfterARelease)
{
    WriteSolidTga(File("a.tga"), 4, 4, 3, kRed);
    WriteSolidTga(File("b.tga"), 4, 4, 3, kBlue);
    Texture texture;
    texture.Release(true);   // empty: nothing happens
    EXPECT_EQ(texture.GpuState, 0);
    texture.Load(File("a.tga"), 2, true);
    const uint32_t first = texture.GlName;
    // The texture is already loaded, so this call changes nothing: both the GL name and the red
    // texels of a.tga remain.
    texture.Load(File("b.tga"), 2, true);
    EXPECT_EQ(texture.GlName, first);
    EXPECT_EQ(Texels(texture)[0], 255);
    texture.Release(true);
    // Shows that the GL object itself was deleted and not merely forgotten by the Texture.
    EXPECT_FALSE(glIsTexture(first));
    texture.Load(File("b.tga"), 2, true);
    EXPECT_EQ(texture.GpuState, 2);
    EXPECT_EQ(Texels(texture)[2], 255);
    texture.Destroy();
    EXPECT_EQ(texture.GlName, 0u);
}

// A worker thread's load waits until the frame serves it; its release goes the same way, and
// once the game is quitting a release only forgets the texture.
TEST_F(TextureGl, AnotherThreadHandsUploadAndReleaseToTheNextFrame)
{
    WriteSolidTga(File("scene.tga"), 4, 4, 3, kRed);
    Texture& texture = BaseTextures[30];
    ServeGlWork();   // the main loop is running
    std::atomic<bool> done{false};
    std::thread worker([&] {
        texture.Load(File("scene.tga"), 0, false);
        done = true;
    });
    // Both conditions are needed before serving: the request must be counted and the texture must
    // be in the waiting state.
    while (!GlWorkPending.load() || texture.GpuState.load() != 1)
        std::this_thread::yield();
    // There is no race here: Load cannot return before the ServeGlWork call below.
    EXPECT_FALSE(done.load());
    EXPECT_EQ(texture.GlName, 0u);
    ServeGlWork();
    // The join comes before the checks so that the worker has finished with the texture's plain
    // fields.
    worker.join();
    EXPECT_EQ(texture.GpuState, 2);
    EXPECT_NE(texture.GlName, 0u);
    EXPECT_EQ(GlWorkPending.load(), 0);

    const uint32_t name = texture.GlName;
    std::thread releaser([&] { texture.Release(false); });
    // The same handover for the release, whose waiting state is 3.
    while (!GlWorkPending.load() || texture.GpuState.load() != 3)
        std::this_thread::yield();
    ServeGlWork();
    releaser.join();
    EXPECT_EQ(texture.GpuState, 0);
    EXPECT_FALSE(glIsTexture(name));

    texture.Load(File("scene.tga"), 0, true);
    // A release while quitting only clears the Texture and leaves the GL object alive, so its name
    // is saved here and deleted by hand at the end.
    const uint32_t kept = texture.GlName;
    // Must be set before the thread starts; otherwise Release would wait for a frame that this
    // thread, blocked in join, never serves.
    QuitRequested = 1;
    std::thread late([&] { texture.Release(false); });
    late.join();   // no frame will come: it does not wait
    // The flag is global, so it is put back for the tests that follow.
    QuitRequested = 0;
    EXPECT_EQ(texture.GpuState, 0);
    EXPECT_EQ(texture.GlName, 0u);
    glDeleteTextures(1, &kept);
}

} // namespace

namespace {

TEST_F(TextureGl, AModelLoadsTheMapsItsMaterialsName)
{
    WriteSolidTga(File("paint.tga"), 4, 4, 3, kRed);
    // A picture that is there, but whose path is longer than 255 characters.
    std::string deep;
    // Six folder names of 50 letters plus a slash make 306 characters, while each single name
    // stays short enough for common file systems.
    for (int level = 0; level < 6; ++level)
        deep += std::string(50, char('a' + level)) + "/";
    std::filesystem::create_directories(File(deep));
    WriteSolidTga(File(deep + "far.tga"), 4, 4, 3, kRed);
    // Guards the test itself: with a shorter path the refusal below would not be exercised.
    ASSERT_GT(File(deep + "far.tga").size(), 255u);
    MilkshapeModel model;
    AddMaterial(&model, "paint.tga", "");
    // The picture exists at this path, so an empty colour map can only be due to the path's
    // length; the alpha map fails because its file is missing.
    AddMaterial(&model, deep + "far.tga", "missing.tga");
    testing::internal::CaptureStderr();
    model.LoadTextures(Files.Path() + "/");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("longer than 255"), std::string::npos) << said;
    const ModelMaterial& painted = model.Materials[0];
    EXPECT_EQ(painted.ColourMap.GpuState, 2);
    EXPECT_EQ(painted.ColourMap.Preset, 6);
    // The first material names no alpha map, so nothing is loaded for it.
    EXPECT_EQ(painted.AlphaMap.GpuState, 0);
    EXPECT_EQ(painted.AlphaMap.GlName, 0u);
    EXPECT_EQ(model.Materials[1].ColourMap.GpuState, 0);   // a path longer than 255 characters
    EXPECT_EQ(model.Materials[1].AlphaMap.GpuState, 0);
    // Saved before Teardown, which gives the texture back; the number is needed afterwards to ask
    // GL whether the object is gone.
    const uint32_t name = painted.ColourMap.GlName;
    model.Teardown();
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
