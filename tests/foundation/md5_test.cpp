/*
 * Checks the MD5 class and its one-call helpers against fixed digests and against the system's
 * md5sum command. Input goes through Update in any number of pieces, Finalize closes the digest,
 * and HexDigest or the stream operator gives the text. The tests need a Unix-like system with a
 * writable /tmp and md5sum on the path.
 */
#include "foundation/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {
// The digest the system's md5sum gives for the bytes, so no expected value comes from the
// code under test.
std::string SystemMd5(const std::string& bytes)
{
    // mkstemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real name used by the command and by unlink.
    char path[] = "/tmp/kestravin_md5_XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return "mkstemp failed";
    const bool written = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(file);
    std::string digest = written ? "" : "write failed";
    if (FILE* pipe = popen((std::string("md5sum ") + path).c_str(), "r")) {
        char line[128] = {};
        // md5sum prints 32 hexadecimal digits followed by the file name, so only the digits are
        // kept.
        if (std::fgets(line, sizeof line, pipe)) digest = std::string(line, 32);
        pclose(pipe);
    }
    unlink(path);
    return digest;
}

std::string PatternBytes(size_t length)
{
    std::string bytes;
    // Since 37 is odd, the 256 byte values all occur before the pattern repeats. The first zero
    // byte is at index 145, where 145 * 37 + 11 = 5376 = 21 * 256.
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    return bytes;
}
}

TEST(Md5Test, RfcTestSuite)
{
    struct Case { const char* text; const char* digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeMd5Hex(c.text), c.digest) << '"' << c.text << '"';
        EXPECT_EQ(SystemMd5(c.text), c.digest) << "md5sum disagrees with the published digest";
    }
}

TEST(Md5Test, BlockBoundariesMatchTheSystemDigest)
{
    // MD5 padding adds one marker byte and an eight-byte length. At 55 bytes that gives 55 + 1 + 8
    // = 64, exactly one block, while 56 spills into a second; 119 and 120 do the same one block
    // later.
    for (size_t length : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        const std::string bytes = PatternBytes(length);   // holds zero bytes from 64 on
        const std::string expected = SystemMd5(bytes);
        SCOPED_TRACE(testing::Message() << length << " bytes");
        EXPECT_EQ(ComputeMd5Hex(bytes), expected);
        EXPECT_EQ(ComputeMd5HexOfBytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<uint32_t>(length)), expected);
    }
}

TEST(Md5Test, PiecesGiveTheSameDigestAsTheWhole)
{
    const std::string bytes = PatternBytes(700);
    const std::string whole = ComputeMd5Hex(bytes);
    // Pieces of 64 are whole blocks, while the other sizes leave a partial block that must be
    // carried into the next Update.
    for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 129u}) {
        MD5 md5;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // The last piece may be shorter: with 129, five pieces cover 645 bytes and 55 remain.
            const size_t n = std::min(piece, bytes.size() - at);
            md5.Update(bytes.data() + at, static_cast<uint32_t>(n));
        }
        md5.Finalize();
        EXPECT_EQ(md5.HexDigest(), whole) << "pieces of " << piece;
    }
}

TEST(Md5Test, NeverFinalizedGivesEmptyTextAndFinalizedStaysPut)
{
    MD5 md5;
    md5.Update("abc", 3);
    EXPECT_EQ(md5.HexDigest(), "");
    std::ostringstream unfinished;
    unfinished << md5;
    EXPECT_EQ(unfinished.str(), "");

    md5.Finalize();
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    // Input after Finalize must be ignored and a second Finalize must not pad again, so the digest
    // of "abc" stays.
    md5.Update("more", 4);
    md5.Finalize();
    std::ostringstream finished;
    finished << md5;
    EXPECT_EQ(finished.str(), "900150983cd24fb0d6963f7d28e17f72");

    // Init makes a finished object usable again; with no Update in between, nothing of the earlier
    // input may show in the digest.
    md5.Init();
    md5.Finalize();
    EXPECT_EQ(md5.HexDigest(), "d41d8cd98f00b204e9800998ecf8427e");
}
