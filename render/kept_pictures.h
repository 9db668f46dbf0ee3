// Pictures kept from the back buffer. Where a part of a menu frame looks the same from one frame
// to the next (the start-up screen's background, the pause menu's frozen race), it is drawn
// once, copied into a kept picture of the viewport's size and copied back in the frames after,
// in place of drawing it again: a copy costs the software renderer one pass over the window,
// drawing the layers again several. Main thread, GL context current; made on first use, kept
// until released or until shutdown.
#pragma once
#include <bit>
#include <cstdint>

enum KeptPictureSlot {
    KeptStartupBackground,
    KeptPauseBackdrop,
    kKeptPictureCount,
};

// What a picture was drawn from: the values its look depends on (names of what it shows,
// counts of what drew them, settings). Equal sources draw equal pictures.
constexpr int kPictureSourceValues = 8;
struct PictureSource {
    uint32_t Values[kPictureSourceValues] = {};
    bool operator==(const PictureSource&) const = default;
};
inline uint32_t SourceValue(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// True when the slot holds a picture of that source, taken from the viewport in force; it is
// then copied back into the back buffer's colour there, depth untouched.
bool ShowKeptPicture(KeptPictureSlot slot, const PictureSource& source);
// Copies the colour of the back buffer's viewport into the slot, as the picture of that source.
void KeepPicture(KeptPictureSlot slot, const PictureSource& source);
// Whether the slot holds a picture (of any source).
bool KeptPictureHeld(KeptPictureSlot slot);
// The slot holds nothing any more, and its memory is given back.
void ReleaseKeptPicture(KeptPictureSlot slot);
// Shutdown, with the context current.
void DeleteKeptPictures();
