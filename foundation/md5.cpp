/*
 * Computes an MD5 digest from input given in pieces of any size. Update collects bytes in a
 * 64-byte buffer and passes each full block to Transform, which mixes it into the four state
 * words; Finalize pads the rest, appends the bit count and writes the digest. The order is Init,
 * any number of Updates, Finalize, then HexDigest. The constructors that take data run the whole
 * sequence, so only HexDigest is left to call.
 */
#include "foundation/md5.h"

#include <cstdio>
#include <cstring>

namespace {
// Shift amounts of the four rounds.
constexpr int S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr int S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr int S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr int S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// One set bit, then zeros. Finalize takes between 1 and 64 bytes of it, so the array covers the
// longest padding.
const uint8_t kPadding[64] = {0x80};
}

MD5::MD5()
{
    Init();
}

MD5::MD5(const std::string& text)
{
    Init();
    Update(text.data(), static_cast<uint32_t>(text.size()));
    Finalize();
}

MD5::MD5(const unsigned char* bytes, uint32_t length)
{
    Init();
    Update(bytes, length);
    Finalize();
}

// Also makes a finalized object usable again: it clears the flag that blocks Update and restores
// the starting state.
void MD5::Init()
{
    finalized = false;
    std::memset(buffer, 0, sizeof buffer);
    std::memset(digest, 0, sizeof digest);
    count[0] = count[1] = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
}

void MD5::Update(const unsigned char* bytes, uint32_t length)
{
    if (finalized) {
        return;
    }
    // Bytes already waiting in the buffer: the bit count divided by 8, modulo 64.
    uint32_t index = (count[0] >> 3) & 0x3F;
    // The bit count is 64 bits wide: carry into the high word.
    if ((count[0] += length << 3) < (length << 3)) {
        count[1]++;
    }
    // The top three bits that length << 3 pushed out. A length of 0x20000000 bytes adds nothing to
    // the low word and 1 here.
    count[1] += length >> 29;

    const uint32_t partLength = 64 - index;
    uint32_t i = 0;
    // With 60 bytes waiting and 70 arriving, 4 complete the buffer, the next 64 are transformed
    // straight from the input, and the last 2 go to the start of the buffer.
    if (length >= partLength) {
        std::memcpy(&buffer[index], bytes, partLength);
        Transform(buffer);
        for (i = partLength; i + 63 < length; i += 64) {
            Transform(&bytes[i]);
        }
        index = 0;
    }
    if (length > i) {
        // If no block was completed, i is still 0 and index still points behind the waiting bytes,
        // so the new input is appended to them.
        std::memcpy(&buffer[index], &bytes[i], length - i);
    }
}

void MD5::Update(const char* text, uint32_t length)
{
    Update(reinterpret_cast<const unsigned char*>(text), length);
}

void MD5::Finalize()
{
    if (finalized) {
        return;
    }
    uint8_t bits[8];
    // The count must be saved before padding, because the Update calls below add the padding to
    // it.
    Encode(bits, count, 8);
    const uint32_t index = (count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8 count bytes. Three waiting bytes take 53
    // of padding (3 + 53 + 8 = 64); sixty take 60 and spill into a second block (60 + 60 + 8 =
    // 128).
    const uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    Update(kPadding, padLength);
    Update(bits, 8);
    Encode(digest, state, 16);
    std::memset(buffer, 0, sizeof buffer);
    count[0] = count[1] = 0;
    // Set only now, since Update ignores input once the flag is up and the padding goes through
    // Update.
    finalized = true;
}

std::string MD5::HexDigest() const
{
    if (!finalized) {
        return "";
    }
    char text[33];
    for (int i = 0; i < 16; ++i) {
        // Each call writes two digits and a terminator that the next call overwrites; the last
        // terminator lands in text[32], hence 33 characters.
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    }
    return std::string(text, 32);
}

// Assembles words from bytes, low byte first, so the result does not depend on the machine's byte
// order or on the input's alignment. The length counts bytes and must be a multiple of 4.
void MD5::Decode(uint32_t* output, const uint8_t* input, uint32_t length)
{
    for (uint32_t i = 0, j = 0; j < length; ++i, j += 4) {
        output[i] = uint32_t(input[j]) | (uint32_t(input[j + 1]) << 8) |
                    (uint32_t(input[j + 2]) << 16) | (uint32_t(input[j + 3]) << 24);
    }
}

// The inverse of Decode, with the same rule for length. It writes both the bit count and the
// digest.
void MD5::Encode(uint8_t* output, const uint32_t* input, uint32_t length)
{
    for (uint32_t i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = input[i] & 0xFF;
        output[j + 1] = (input[i] >> 8) & 0xFF;
        output[j + 2] = (input[i] >> 16) & 0xFF;
        output[j + 3] = (input[i] >> 24) & 0xFF;
    }
}

// One step of round 1: a takes in the mix of the other three words, one message word and a
// constant, is rotated, and has b added. Sums wrap at 32 bits, as the algorithm requires. GG, HH
// and II differ only in the mixing function.
void MD5::FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac)
{
    a = RotateLeft(a + F(b, c, d) + x + ac, s) + b;
}

void MD5::GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac)
{
    a = RotateLeft(a + G(b, c, d) + x + ac, s) + b;
}

void MD5::HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac)
{
    a = RotateLeft(a + H(b, c, d) + x + ac, s) + b;
}

void MD5::II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac)
{
    a = RotateLeft(a + I(b, c, d) + x + ac, s) + b;
}

// Runs 64 steps over one block. The word being replaced moves from a to d, c and b, then round
// again, so each step builds on the one before. Every round uses all 16 message words once, in its
// own order: round 2 advances by 5 modulo 16 (1, 6, 11, 0), round 3 by 3 and round 4 by 7.
void MD5::Transform(const uint8_t block[64])
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    Decode(x, block, 64);

    // Round 1
    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    // Round 2
    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    // Round 3
    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    // Round 4
    II(a, b, c, d, x[0], S41, 0xf4292244);
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    // Adding to the old state, not replacing it, chains this block to all earlier ones.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof x);
}

std::ostream& operator<<(std::ostream& stream, const MD5& md5)
{
    return stream << md5.HexDigest();
}

std::string ComputeMd5Hex(const std::string& text)
{
    return MD5(text).HexDigest();
}

std::string ComputeMd5HexOfBytes(const unsigned char* bytes, uint32_t length)
{
    return MD5(bytes, length).HexDigest();
}
