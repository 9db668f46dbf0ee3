/*
 * Reads TGA pictures, makes GL textures of them by numbered presets, and writes TGA files. A load
 * decodes and prepares the pixels on the calling thread, then uploads at once on the GL thread or
 * marks the texture in a GlWorkBatch, for ProcessPending to carry out there. GpuState steers this:
 * the picture fields are filled before it becomes GpuUploadPending, and the CPU copies are dropped
 * before it becomes GpuUploaded. Releasing leads back to GpuEmpty, the only state in which a load
 * does anything.
 */
#include "content/texture.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/gl_hand_off.h"
#include "content/gl_objects.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "render/render_targets.h"

namespace {

// EncodeTga writes these bytes and ParseTgaHeader demands exactly them, so files written here pass
// the reader's first check.
constexpr uint8_t kTgaFixedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

enum class PresetFormat {
    Plain,                 // GL_RGB or GL_RGBA by the components
    Compressed,            // GL_COMPRESSED_RGB or GL_COMPRESSED_RGBA by the components
    CompressedRgba,        // GL_COMPRESSED_RGBA from four bytes per pixel, always
    CompressedAlphaOfRed,  // GL_COMPRESSED_ALPHA from the red-channel map
};

// One row of upload settings. Filters, wrap modes and anisotropy are set on the bound texture
// before its image is loaded.
struct TexturePreset {
    GLint MinFilter;
    GLint MagFilter;
    GLint WrapS;           // 0: left at the GL default (repeat)
    GLint WrapT;
    bool Mipmaps;          // gluBuild2DMipmaps, else glTexImage2D level 0
    PresetFormat Format;
    bool Anisotropy16;
};

constexpr GLint LML = GL_LINEAR_MIPMAP_LINEAR;
// The row number is the preset number callers pass, so rows must not be reordered. Rows 9 and 10,
// for example, are the ones that force four bytes per pixel.
constexpr TexturePreset kPresets[kTexturePresetCount] = {
    {LML, GL_LINEAR, 0, 0, true, PresetFormat::Plain, false},
    {GL_LINEAR, GL_LINEAR, 0, 0, true, PresetFormat::Plain, false},
    {GL_NEAREST, GL_NEAREST, 0, 0, false, PresetFormat::Plain, false},
    {LML, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, true, PresetFormat::Plain, false},
    {LML, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE, true, PresetFormat::Compressed, false},
    {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, false, PresetFormat::Compressed, false},
    {LML, GL_LINEAR, GL_REPEAT, GL_REPEAT, true, PresetFormat::Plain, true},
    {LML, GL_LINEAR, GL_CLAMP, GL_CLAMP, true, PresetFormat::CompressedAlphaOfRed, false},
    {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE, false, PresetFormat::Plain, false},
    {LML, GL_LINEAR, GL_CLAMP, GL_CLAMP, true, PresetFormat::CompressedRgba, false},
    {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, true, PresetFormat::CompressedRgba, false},
    {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, false, PresetFormat::Compressed, false},
    {GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_CLAMP, false, PresetFormat::Compressed, false},
};

bool PresetNeedsRgba(int32_t preset)
{
    return preset >= 0 && preset < kTexturePresetCount && kPresets[preset].Format == PresetFormat::CompressedRgba;
}

// TGA stores blue first and GL_RGB wants red first. The exchange is its own inverse, so decoding
// and encoding share it; a fourth byte, the alpha, stays in place.
void SwapRedAndBlue(uint8_t* pixels, size_t pixelCount, int bytesPerPixel)
{
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* pixel = pixels + i * bytesPerPixel;
        const uint8_t blue = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = blue;
    }
}

// Presets that upload four bytes per pixel get an opaque alpha for a 24-bit picture, rather
// than reading past its pixels.
void ExpandToRgba(TgaImage* image)
{
    // Works on three-byte pixels only, which the caller checks. Pixel 1, for example, moves from
    // bytes 3 to 5 to bytes 4 to 6, and byte 7 becomes 255.
    const size_t pixelCount = static_cast<size_t>(image->Width) * image->Height;
    std::vector<uint8_t> rgba(pixelCount * 4);
    for (size_t i = 0; i < pixelCount; ++i) {
        std::memcpy(&rgba[i * 4], &image->Pixels[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    image->Pixels.swap(rgba);
    image->Components = 4;
}

// Yields while the condition holds, but at most kGlNamePollLimit times, so a driver that never
// gives the expected answer cannot hang the thread.
template <typename Condition>
void SpinWhile(Condition condition)
{
    for (int polls = 0; condition() && polls < kGlNamePollLimit; ++polls)
        PlatformYield();
}

void DeleteLiveTexture(GLuint name)
{
    // Name 0 and names GL does not know as textures are skipped, so deleting an empty texture does
    // nothing.
    if (name == 0 || !glIsTexture(name))
        return;
    glDeleteTextures(1, &name);
    SpinWhile([name] { return glIsTexture(name) == GL_TRUE; });
}

GLenum PlainFormat(int components)
{
    return components == 3 ? GL_RGB : GL_RGBA;
}

GLenum CompressedFormat(int components)
{
    return components == 3 ? GL_COMPRESSED_RGB : GL_COMPRESSED_RGBA;
}

void LoadImage(const TexturePreset& preset, GLint internalFormat, GLenum format, int width, int height,
               const void* data)
{
    // gluBuild2DMipmaps scales the picture to power-of-two sides where needed and fills all
    // levels; glTexImage2D loads level 0 at the size given.
    if (preset.Mipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, width, height, format, GL_UNSIGNED_BYTE, data);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, data);
}

} // namespace

// Header must hold at least kTgaHeaderSize bytes; the callers check that. Parsed is filled
// completely only when the result is Ok.
TgaResult ParseTgaHeader(const uint8_t* header, TgaHeader* parsed)
{
    if (std::memcmp(header, kTgaFixedHeader, sizeof kTgaFixedHeader) != 0)
        return TgaResult::BadHeader;
    const int bitsPerPixel = header[16];
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return TgaResult::BadDepth;
    // Sizes are two bytes, low byte first: 0 and 4 give 0 + 4 * 256 = 1024.
    parsed->Width = header[12] | (header[13] << 8);
    parsed->Height = header[14] | (header[15] << 8);
    parsed->BytesPerPixel = bitsPerPixel / 8;
    // Four bytes per pixel are uploaded for some presets and the red map comes beside the
    // pixels, so the four-byte size must still fit a GL image size.
    const uint64_t largest = static_cast<uint64_t>(parsed->Width) * parsed->Height * 4;
    // Computed in 64 bits because 65535 x 65535 x 4 overflows 32. A square of 23170 still passes
    // with 2147395600 bytes; 23171 is refused.
    if (largest > static_cast<uint64_t>(INT_MAX))
        return TgaResult::TooLarge;
    parsed->PixelBytes = static_cast<size_t>(parsed->Width) * parsed->Height * parsed->BytesPerPixel;
    return TgaResult::Ok;
}

// The .sbt name first, then the path itself. Missing files are silent; a file that opens but
// is refused gets a line on stderr and loads nothing. Only the header and the pixel block it
// promises are read, and the one decoder below decides.
bool ReadTextureFile(const std::string& path, TgaImage* image)
{
    *image = TgaImage();
    std::string used = PreferredTextureFile(path);
    if (!PlatformFileExists(used))
        used = path;
    if (!PlatformFileExists(used))
        return false;
    std::vector<uint8_t> bytes(kTgaHeaderSize);
    // The vector shrinks to what was really read, so a file shorter than a header is noticed by
    // its size.
    bytes.resize(PlatformReadFileStart(used, bytes.data(), bytes.size()));
    TgaHeader parsed;
    if (bytes.size() == kTgaHeaderSize && ParseTgaHeader(bytes.data(), &parsed) == TgaResult::Ok) {
        bytes.resize(kTgaHeaderSize + parsed.PixelBytes);
        // Reads again from the start of the file, so header and pixels lie together as DecodeTga
        // expects. A truncated file shrinks the vector here and is refused as Short.
        bytes.resize(PlatformReadFileStart(used, bytes.data(), bytes.size()));
    }
    // After a bad header only the header bytes are present. The decoder meets the same fault and
    // supplies the reason for the message.
    if (const TgaResult result = DecodeTga(bytes.data(), bytes.size(), image); result != TgaResult::Ok) {
        std::fprintf(stderr, "texture %s refused: %s\n", used.c_str(), TgaResultText(result));
        return false;
    }
    return true;
}

// The image is emptied first, so a refused file never leaves an old or partial picture in it.
// Bytes after the pixel block are ignored.
TgaResult DecodeTga(const uint8_t* data, size_t size, TgaImage* image)
{
    *image = TgaImage();
    if (size < kTgaHeaderSize)
        return TgaResult::Short;
    TgaHeader parsed;
    if (const TgaResult result = ParseTgaHeader(data, &parsed); result != TgaResult::Ok)
        return result;
    // The size was checked against the header above, so this subtraction cannot wrap below zero.
    if (size - kTgaHeaderSize < parsed.PixelBytes)
        return TgaResult::Short;
    image->Width = parsed.Width;
    image->Height = parsed.Height;
    image->Components = parsed.BytesPerPixel;
    image->Pixels.assign(data + kTgaHeaderSize, data + kTgaHeaderSize + parsed.PixelBytes);
    SwapRedAndBlue(image->Pixels.data(), static_cast<size_t>(parsed.Width) * parsed.Height, parsed.BytesPerPixel);
    return TgaResult::Ok;
}

const char* TgaResultText(TgaResult result)
{
    switch (result) {
    case TgaResult::Ok: return "ok";
    case TgaResult::BadHeader: return "not an uncompressed true-colour TGA";
    case TgaResult::BadDepth: return "only 24 and 32 bits per pixel are read";
    case TgaResult::TooLarge: return "picture too large";
    case TgaResult::Short: return "file shorter than its header promises";
    }
    return "unknown";
}

// Expects sizes that fit 16 bits and 3 or 4 components, as WriteTgaFile ensures. A width of 640 is
// stored as 128 and 2, since 2 * 256 + 128 = 640.
std::vector<uint8_t> EncodeTga(int width, int height, int components, const uint8_t* rgbPixels)
{
    const size_t pixelCount = static_cast<size_t>(width) * height;
    std::vector<uint8_t> file(kTgaHeaderSize + pixelCount * components);
    std::memcpy(file.data(), kTgaFixedHeader, sizeof kTgaFixedHeader);
    file[12] = static_cast<uint8_t>(width & 0xFF);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height & 0xFF);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = static_cast<uint8_t>(components * 8);
    file[17] = components == 4 ? 8 : 0;   // alpha bits; origin at the lower left, as rows are stored
    uint8_t* out = file.data() + kTgaHeaderSize;
    std::memcpy(out, rgbPixels, pixelCount * components);
    // Swaps in the copy, leaving the caller's pixels in red-first order.
    SwapRedAndBlue(out, pixelCount, components);
    return file;
}

bool WriteTgaFile(const std::string& path, int width, int height, int components, const uint8_t* rgbPixels)
{
    if (width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF || (components != 3 && components != 4))
        return false;
    const std::vector<uint8_t> file = EncodeTga(width, height, components, rgbPixels);
    return PlatformWriteFileAtomically(path, file.data(), file.size());
}

// Replaces the first ".tga" anywhere in the path and is case-sensitive: "car.tga" gives "car.sbt",
// while "car.TGA" comes back unchanged.
std::string PreferredTextureFile(const std::string& path)
{
    std::string preferred = path;
    if (const size_t at = preferred.find(".tga"); at != std::string::npos)
        preferred.replace(at, 4, ".sbt");
    return preferred;
}

Texture::Texture() = default;

Texture::~Texture()
{
    Destroy();
}

void Texture::Load(const std::string& path, int32_t preset, bool immediate)
{
    (void)immediate;   // decided by the thread: see the batch form
    // A texture already loaded or in progress is not loaded again. Another thread waits until
    // pending GL work is finished; the GL thread must not, as it is the one doing that work.
    if (GpuState.load(std::memory_order_acquire) != GpuEmpty) {
        if (!OnGlThread())
            WaitForGlWorkIdle();
        return;
    }
    GlWorkBatch batch;
    Load(path, preset, batch);
    batch.Wait();
}

// Returns without waiting when the upload is handed over, so many textures can share one batch.
// The caller must wait on the batch before relying on GlName.
void Texture::Load(const std::string& path, int32_t preset, GlWorkBatch& batch)
{
    if (GpuState.load(std::memory_order_acquire) != GpuEmpty)
        return;
    if (path.empty())
        return;
    if (path.size() > kTexturePathLimit) {
        std::fprintf(stderr, "texture path longer than %zu characters: %s\n", kTexturePathLimit, path.c_str());
        return;
    }
    TgaImage image;
    if (!ReadTextureFile(path, &image))
        return;
    // Must precede the red map and the move below, which use the final pixel layout and component
    // count.
    if (image.Components == 3 && PresetNeedsRgba(preset))
        ExpandToRgba(&image);
    const size_t pixelCount = static_cast<size_t>(image.Width) * image.Height;
    RedMap.resize(pixelCount);
    // Byte 0 of each pixel is red because the decoder has already swapped the channels. This must
    // be done before Pixels is moved out of the image.
    for (size_t i = 0; i < pixelCount; ++i)
        RedMap[i] = image.Pixels[i * image.Components];
    Pixels = std::move(image.Pixels);
    Width = image.Width;
    Height = image.Height;
    Components = image.Components;
    Preset = preset;
    // The GL thread uploads at once (a hand-over would wait for itself); any other thread hands
    // the upload over, since it may not call GL.
    if (OnGlThread()) {
        GpuState.store(GpuUploadPending, std::memory_order_release);
        Upload();
    } else {
        // Marked only after every field is set, because the GL thread may start uploading as soon
        // as it sees the state.
        batch.Mark(GpuState, GpuUploadPending);
    }
}

void Texture::Upload()
{
    if (!OnGlThread())
        return;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    GlName = name;
    // A preset number outside the table still gets a texture name, but no parameters and no image.
    if (Preset >= 0 && Preset < kTexturePresetCount) {
        const TexturePreset& preset = kPresets[Preset];
        // Anisotropy is requested only if MaxAnisotropy reports support.
        if (preset.Anisotropy16 && MaxAnisotropy > 0)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 16.0f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, preset.MinFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, preset.MagFilter);
        if (preset.WrapS)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, preset.WrapS);
        if (preset.WrapT)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, preset.WrapT);
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // With the default alignment of 4, GL would expect 16 bytes for a row of five 24-bit
        // pixels, but only 15 are stored. The previous alignment is restored after the load.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);   // rows of any width are packed tightly
        switch (preset.Format) {
        case PresetFormat::Plain:
            LoadImage(preset, PlainFormat(Components), PlainFormat(Components), Width, Height, Pixels.data());
            break;
        case PresetFormat::Compressed:
            LoadImage(preset, CompressedFormat(Components), PlainFormat(Components), Width, Height, Pixels.data());
            break;
        case PresetFormat::CompressedRgba:
            // Always reads four bytes per pixel, which is why Load expands three-byte pictures for
            // this format.
            LoadImage(preset, GL_COMPRESSED_RGBA, GL_RGBA, Width, Height, Pixels.data());
            break;
        case PresetFormat::CompressedAlphaOfRed:
            // One byte per pixel from RedMap becomes the alpha channel; the colour pixels are not
            // used.
            LoadImage(preset, GL_COMPRESSED_ALPHA, GL_ALPHA, Width, Height, RedMap.data());
            break;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    SpinWhile([name] { return glIsTexture(name) != GL_TRUE; });
    // GL has its own copy by now. Both vectors are emptied before the state is published, so other
    // threads never see GpuUploaded with them still being freed.
    std::vector<uint8_t>().swap(Pixels);
    std::vector<uint8_t>().swap(RedMap);
    GpuState.store(GpuUploaded, std::memory_order_release);
    FinishGlWork();
}

void Texture::ProcessPending()
{
    const int32_t state = GpuState.load(std::memory_order_acquire);
    if (state == GpuUploadPending)
        Upload();
    else if (state == GpuReleasePending)
        Delete();
}

void Texture::Release(bool immediate)
{
    (void)immediate;   // decided by the thread, as for Load
    GlWorkBatch batch;
    Release(batch);
    batch.Wait();
}

void Texture::Release(GlWorkBatch& batch)
{
    // Two ways to finish are passed in: Delete removes the GL texture, while the other only
    // forgets the name and marks the object empty without calling GL.
    HandBackUploaded(GpuState, batch, [this] { Delete(); }, [this] {
        GlName = 0;
        GpuState.store(GpuEmpty, std::memory_order_release);
    });
}

void Texture::Delete()
{
    if (!OnGlThread())
        return;
    // The name is needed for the deletion, so it is zeroed only afterwards; a second Delete then
    // finds 0 and deletes nothing.
    DeleteLiveTexture(GlName);
    GlName = 0;
    GpuState.store(GpuEmpty, std::memory_order_release);
    FinishGlWork();
}

void Texture::Destroy()
{
    // The GL thread deletes directly. Another thread may not call GL, so it requests a release,
    // and only for an uploaded texture while the service that would carry it out is live.
    if (OnGlThread())
        DeleteLiveTexture(GlName);
    else if (GlName != 0 && GpuState.load(std::memory_order_acquire) == GpuUploaded && GlWorkServiceIsLive())
        RequestGlWork(GpuState, GpuReleasePending);
    GlName = 0;
    GpuState.store(GpuEmpty, std::memory_order_release);
    // Frees pixels that were loaded but never uploaded.
    std::vector<uint8_t>().swap(Pixels);
    std::vector<uint8_t>().swap(RedMap);
}

void SwapTextures(Texture& a, Texture& b)
{
    std::swap(a.GlName, b.GlName);
    a.Pixels.swap(b.Pixels);
    a.RedMap.swap(b.RedMap);
    std::swap(a.Width, b.Width);
    std::swap(a.Height, b.Height);
    std::swap(a.Components, b.Components);
    std::swap(a.Preset, b.Preset);
    // An atomic cannot be passed to std::swap, so the states are exchanged by hand. The whole
    // exchange is not one atomic step, so neither texture may have GL work pending or be in use by
    // another thread.
    const int32_t state = a.GpuState.load(std::memory_order_acquire);
    a.GpuState.store(b.GpuState.load(std::memory_order_acquire), std::memory_order_release);
    b.GpuState.store(state, std::memory_order_release);
}
