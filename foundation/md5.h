// The MD5 message digest (RFC 1321) with its text form of 32 lower-case hexadecimal digits;
// the web client signs its requests and checks the answers with it.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

class MD5 {
public:
    MD5();                                            // ready for Update, not finalized
    explicit MD5(const std::string& text);            // digest of every byte of text
    MD5(const unsigned char* bytes, uint32_t length); // digest of the bytes

    void Init();
    void Update(const unsigned char* bytes, uint32_t length);   // ignored once finalized
    void Update(const char* text, uint32_t length);
    void Finalize();                                  // a second call does nothing
    std::string HexDigest() const;                    // "" until finalized

private:
    void Transform(const uint8_t block[64]);
    static void Decode(uint32_t* output, const uint8_t* input, uint32_t length);
    static void Encode(uint8_t* output, const uint32_t* input, uint32_t length);

    static uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
    static uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
    static uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
    static uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }
    static uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
    static void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac);
    static void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac);
    static void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac);
    static void II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac);

    bool finalized;
    uint8_t buffer[64];    // input not yet transformed
    uint32_t count[2];     // number of input bits, low word first
    uint32_t state[4];     // A, B, C, D
    uint8_t digest[16];
};

std::ostream& operator<<(std::ostream& stream, const MD5& md5);

std::string ComputeMd5Hex(const std::string& text);
std::string ComputeMd5HexOfBytes(const unsigned char* bytes, uint32_t length);
