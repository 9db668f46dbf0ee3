// Any bytes as a note on a player's channel of the shared platform server, read by
// ParseSharedNote: a note is taken only whole, and its bytes are exactly what follows the header.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/steam/shared_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SharedNote note;
    const char* text = reinterpret_cast<const char*>(data);
    if (!ParseSharedNote(text, size, &note))
        return 0;
    const bool whole = size >= 8 && note.Bytes.size() <= size - 8 && text[1] == '|' &&
                       (note.Bytes.empty() || std::memcmp(note.Bytes.data(), data + size - note.Bytes.size(),
                                                          note.Bytes.size()) == 0);
    if (!whole) {
        std::fprintf(stderr, "a taken note's bytes are the tail of the input\n");
        std::abort();
    }
    return 0;
}
