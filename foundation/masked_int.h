// Money, prices, points, levels and the version are never held as plain integers: each is a
// word XOR-ed with one program-wide mask. Profiles, car records, ghosts and lobby car records
// store the masked word whole, so the mask must never change once files and peers exist.
#pragma once
#include <atomic>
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

// Masked words that two threads change (a racer's points, the session money and bests): every
// read is an atomic load and every change one compare-exchange on the stored word, so an update
// made by the other thread in between is never overwritten.
inline std::atomic_ref<uint32_t> SharedWord(MaskedInt& word) { return std::atomic_ref<uint32_t>(word.Stored); }

inline int32_t GetSharedMaskedInt(MaskedInt& word)
{
    return static_cast<int32_t>(SharedWord(word).load(std::memory_order_acquire) ^ kIntegerMask);
}

inline void SetSharedMaskedInt(MaskedInt& word, int32_t value)
{
    SharedWord(word).store(static_cast<uint32_t>(value) ^ kIntegerMask, std::memory_order_release);
}

// Replaces expected by desired; false, leaving the word alone, when it no longer holds expected.
inline bool ReplaceSharedMaskedInt(MaskedInt& word, int32_t expected, int32_t desired)
{
    uint32_t stored = static_cast<uint32_t>(expected) ^ kIntegerMask;
    return SharedWord(word).compare_exchange_strong(stored, static_cast<uint32_t>(desired) ^ kIntegerMask,
                                                    std::memory_order_acq_rel, std::memory_order_acquire);
}

// Adds with the 32-bit wrap of the masked word.
inline void AddSharedMaskedInt(MaskedInt& word, int32_t delta)
{
    uint32_t stored = SharedWord(word).load(std::memory_order_acquire);
    uint32_t next;
    do {
        next = ((stored ^ kIntegerMask) + static_cast<uint32_t>(delta)) ^ kIntegerMask;
    } while (!SharedWord(word).compare_exchange_weak(stored, next, std::memory_order_acq_rel, std::memory_order_acquire));
}

// Raises the word to value when value is larger, compared signed.
inline void RaiseSharedMaskedInt(MaskedInt& word, int32_t value)
{
    uint32_t stored = SharedWord(word).load(std::memory_order_acquire);
    while (static_cast<int32_t>(stored ^ kIntegerMask) < value &&
           !SharedWord(word).compare_exchange_weak(stored, static_cast<uint32_t>(value) ^ kIntegerMask,
                                                   std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
}

// The low 32 bits of a value rounded toward zero through 64 bits, as money and points keep
// them: 0 for NaN or a value beyond the 64-bit range.
inline uint32_t TruncateToLowWord(double value)
{
    constexpr double kLimit = 9.2e18;
    if (!(value > -kLimit && value < kLimit))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}
