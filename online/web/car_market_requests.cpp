/*
 * Builds the signed queries that offer, withdraw or search cars, and marks a car once its offer is
 * confirmed. Each query starts with the player's version, account and nickname; offering and
 * withdrawing then add the avatar and the selected car's values. A parameter only points at its
 * name, so the generated names must outlive the signing call.
 */
#include "online/web/car_market_requests.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "career/profile_file.h"
#include "online/web/account_requests.h"

namespace {

constexpr int kMarketPaintValues = 18;

// Always two decimals, so 0.5 becomes "0.50". Even the largest float needs only 43 characters with
// its sign, which fits the buffer.
std::string TwoDecimals(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%1.2f", static_cast<double>(value));
    return text;
}

// Null when CurrentCar lies outside the garage; the caller must test for it before reading values.
const CarRecord* SelectedGarageCar()
{
    const int32_t slot = PlayerProfile.CurrentCar;
    return slot >= 0 && slot < kGarageSlots ? &PlayerProfile.GarageCars[slot] : nullptr;
}

// The car's values after the player's: model, the fixed experience, 15 part values, 18 paint
// values (the zone colours, then the first colour-wheel values) and the fixed cost.
void AddCarValues(const CarRecord& car, std::vector<WebQueryParam>& params, std::vector<std::string>& keys)
{
    params.push_back({"type", std::to_string(GetMaskedInt(&car.ModelId)), false});
    params.push_back({"experience", TwoDecimals(0.0f), false});
    for (int i = 0; i < kPartSlotCount; ++i)
        keys.push_back("tuning" + std::to_string(i));
    float paint[kMarketPaintValues];
    // The copy runs past ZoneColor into the wheel colours, so it relies on the two arrays lying
    // next to each other in CarRecord.
    std::memcpy(paint, reinterpret_cast<const uint8_t*>(&car) + offsetof(CarRecord, ZoneColor), sizeof(paint));
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 3; ++k)
            keys.push_back("color" + std::to_string(j) + std::to_string(k));
    for (int i = 0; i < kPartSlotCount; ++i)
        params.push_back({keys[i].c_str(), std::to_string(GetMaskedInt(&car.PartLevels[i])), false});
    // Names and values pair up by position: paint value 7 takes key 15 + 7 = 22, which is
    // "color21", zone 2 and component 1.
    for (int i = 0; i < kMarketPaintValues; ++i)
        params.push_back({keys[kPartSlotCount + i].c_str(), TwoDecimals(paint[i]), false});
    params.push_back({"cost", kCarMarketCost, false});
}

} // namespace

// The 18 floats take 72 bytes; the build stops if both colour arrays together are smaller than
// what AddCarValues copies.
static_assert(sizeof(float) * kMarketPaintValues <= sizeof(CarRecord::ZoneColor) + sizeof(CarRecord::ZoneColorWheel));

bool BuildCarMarketRequest(int32_t kind, WebRequest& request)
{
    const std::string nickname = PlayerNicknameText();
    std::vector<WebQueryParam> params = {{"version", std::to_string(GetMaskedInt(&VersionMajor)), true},
                                         {"id", std::to_string(WebAccountId), true},
                                         {"nickname", nickname, true}};
    // Declared outside the switch because params keeps pointers into these strings until the
    // request is signed below.
    std::vector<std::string> keys;
    keys.reserve(kPartSlotCount + kMarketPaintValues);   // the keys' texts stay where they are
    const char* script = nullptr;
    switch (kind) {
    case 25:
    case 26: {
        const CarRecord* car = SelectedGarageCar();
        if (car == nullptr)
            return false;
        script = kind == 25 ? "car_add.php" : "car_remove.php";
        params.push_back({"pic", std::to_string(PlayerProfile.ProfileAvatar), false});
        AddCarValues(*car, params, keys);
        break;
    }
    case 27: script = "car_search.php"; break;
    default: return false;
    }
    request.Text = SignedQueryRequest(script, params.data(), static_cast<int>(params.size()));
    request.Unsafe = request.Text.empty();
    return !request.Unsafe;
}

void TakeCarOffered()
{
    const int32_t slot = PlayerProfile.CurrentCar;
    // An out-of-range selection is ignored, so the answer cannot write outside CarForSale.
    if (slot >= 0 && slot < kGarageSlots)
        PlayerProfile.CarForSale[slot] = 1;
}
