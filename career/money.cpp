/*
 * Unmasks the money, adds with a ceiling and masks the result again.
 */
#include "career/money.h"

#include "foundation/masked_int.h"

uint32_t SaturatingMoneyAdd(uint32_t money, uint32_t amount)
{
    // Comparing with the remaining room avoids overflow: 4294967290 leaves room for 5, so adding
    // 10 returns the limit.
    return amount > kMoneyLimit - money ? kMoneyLimit : money + amount;
}

void AddMoney(MaskedInt* money, uint32_t amount)
{
    SetMaskedInt2(money, static_cast<int32_t>(SaturatingMoneyAdd(GetMaskedInt2(money), amount)));
}
