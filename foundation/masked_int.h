// Money, prices, points, levels and the version are never held as plain integers: each is a
// word XOR-ed with one program-wide mask. Profiles, car records, ghosts and lobby car records
// store the masked word whole, so the mask must never change once files and peers exist.
#pragma once
#include <cstdint>

// Every save, content file and packet that holds masked words shares this value.
constexpr uint32_t kIntegerMask = 0x5A3C96E1u;

struct MaskedInt {
    uint32_t Stored;   // value XOR kIntegerMask; a zero-filled word reads as the mask
};
static_assert(sizeof(MaskedInt) == 4);

inline int32_t GetMaskedInt(const MaskedInt* word) { return static_cast<int32_t>(word->Stored ^ kIntegerMask); }
inline uint32_t GetMaskedInt2(const MaskedInt* word) { return word->Stored ^ kIntegerMask; }
inline void SetMaskedInt(MaskedInt* word, int32_t value) { word->Stored = static_cast<uint32_t>(value) ^ kIntegerMask; }
inline void SetMaskedInt2(MaskedInt* word, int32_t value) { SetMaskedInt(word, value); }
