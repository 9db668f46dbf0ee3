// Texture: the game's one image type. It reads an uncompressed true-colour TGA file (.sbt
// tried before .tga, same format), keeps the pixels until the main thread has made a GL
// texture of them with one of 13 filter, wrap and format presets, and later gives the GL
// texture back. Files are read on any thread; GL calls happen only on the thread that holds
// the GL context, other threads hand the work over (app/gl_work_service.h).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GlWorkBatch;

constexpr int kTexturePresetCount = 13;
constexpr size_t kTexturePathLimit = 255;

class Texture {
public:
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads the file and has it uploaded: at once on the GL thread, through the main thread
    // otherwise. Afterwards the texture is uploaded (state 2) or, when the file is missing or
    // refused, empty (state 0). A texture that is not empty reads nothing.
    void Load(const std::string& path, int32_t preset, bool immediate);
    // The same without the wait: on the GL thread the upload is done at once, elsewhere it is
    // marked in batch and done once the batch's wait returns.
    void Load(const std::string& path, int32_t preset, GlWorkBatch& batch);
    void Upload();            // GL thread: makes the GL texture, frees the pixels, state 2
    void ProcessPending();    // GL thread: serves a pending upload or release
    void Release(bool immediate);      // gives an uploaded texture back
    void Release(GlWorkBatch& batch);  // the same, marked in batch off the GL thread
    void Delete();            // GL thread: deletes the GL texture, state 0
    // What the destructor does, for owners that keep the record: deletes the GL texture on the
    // GL thread, hands it over from another thread while the main loop runs, and otherwise only
    // forgets the name; the pixels are freed and the state becomes 0.
    void Destroy();

    uint32_t GlName = 0;
    std::vector<uint8_t> Pixels;    // R, G, B (and A) per pixel, rows in file order
    std::vector<uint8_t> RedMap;    // the red byte of each pixel: the source of preset 7
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Components = 0;         // 3 for 24-bit files, 4 otherwise
    int32_t Preset = 0;
    std::atomic<int32_t> GpuState{0};
};

// Exchanges two textures whole (GL name, pixels, size, preset and state), so a picture moves
// to another owner without being reloaded or held by two. Not while either is being uploaded.
void SwapTextures(Texture& a, Texture& b);

// The TGA format as the game reads it: an 18-byte header whose first 12 bytes are exactly
// 00 00 02 00 00 00 00 00 00 00 00 00, then width and height (u16), bits per pixel (24 or
// 32) and a descriptor byte that is ignored, then B, G, R (and A) per pixel, rows as stored.
constexpr size_t kTgaHeaderSize = 18;

enum class TgaResult {
    Ok,
    BadHeader,      // not an uncompressed true-colour TGA without ID, colour map or origin
    BadDepth,       // bits per pixel other than 24 and 32
    TooLarge,       // more pixel bytes than a GL image size can hold
    Short,          // fewer pixel bytes than the header promises
};

struct TgaHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BytesPerPixel = 0;     // 3 or 4
    size_t PixelBytes = 0;
};

struct TgaImage {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Components = 0;
    std::vector<uint8_t> Pixels;   // R, G, B (and A), rows as stored
};

TgaResult ParseTgaHeader(const uint8_t* header, TgaHeader* parsed);   // kTgaHeaderSize bytes
TgaResult DecodeTga(const uint8_t* data, size_t size, TgaImage* image);
const char* TgaResultText(TgaResult result);
// What Texture::Load reads: the .sbt name first, then path; false (and one stderr line unless
// the file is missing) when nothing usable was read.
bool ReadTextureFile(const std::string& path, TgaImage* image);

// The writer beside the reader: rgbPixels holds width × height × components bytes (R, G, B,
// and A for 4), row 0 first; row 0 is the bottom of the picture as GL samples it (t = 0).
std::vector<uint8_t> EncodeTga(int width, int height, int components, const uint8_t* rgbPixels);
bool WriteTgaFile(const std::string& path, int width, int height, int components,
                  const uint8_t* rgbPixels);

// The file name tried first: path with its first ".tga" replaced by ".sbt".
std::string PreferredTextureFile(const std::string& path);
