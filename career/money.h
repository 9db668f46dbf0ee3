// Adding to the player's money: the sum stops at the largest amount instead of wrapping.
#pragma once
#include <cstdint>

constexpr uint32_t kMoneyLimit = 4294967295u;

uint32_t SaturatingMoneyAdd(uint32_t money, uint32_t amount);
// Money (unsigned, masked) += amount, saturated.
struct MaskedInt;
void AddMoney(MaskedInt* money, uint32_t amount);
