/*
 * Compares the car market requests with their full expected texts and checks the answer that marks
 * a car as offered. No request is sent: BuildWebRequest only turns the global profile and account
 * id into text, and HandleSignedWebAnswer is given its fields directly. SetUp therefore fills the
 * globals that the texts depend on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/profile_file.h"
#include "foundation/md5.h"
#include "online/web/account_requests.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"
#include "tests/support/web_test_server.h"

namespace {

const std::string kSalt = "MarketSalt0123456789abcdefghijklm";
const std::string kTail = "& HTTP/1.0\r\nHost: game.example\r\n\r\n";

class CarMarketRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseWebTestServer(0, kSalt);
        WebAccountId = 12345;
        std::strcpy(PlayerProfile.PlayerNickname, "DRIFTER");
        PlayerProfile.ProfileAvatar = 3;
        PlayerProfile.CurrentCar = 4;
        CarRecord& car = PlayerProfile.GarageCars[4];
        car = CarRecord{};
        SetMaskedInt(&car.ModelId, -1);
        // Each level equals its slot number, so a swapped or skipped part shows in the text.
        for (int i = 0; i < kPartSlotCount; ++i)
            SetMaskedInt(&car.PartLevels[i], i);
        car.ZoneColor[0][0] = 1.0f;
        car.ZoneColor[0][1] = 0.2f;
        car.ZoneColorWheel[1][2] = 0.555f;   // value 17, the last one sent
    }
    void TearDown() override { ForgetWebTestServer(); }

    static std::string Built(int32_t kind)
    {
        WebRequest request;
        return BuildWebRequest(kind, request) ? request.Text : "(none)";
    }
};

} // namespace

TEST_F(CarMarketRequestsTest, RequestsGoOutAsTheirExactTexts)
{
    // Version, account id and nickname joined without separators, then the salt; all three
    // requests carry this same signature.
    const std::string signature = ComputeMd5Hex("14112345DRIFTER" + kSalt);
    EXPECT_EQ(Built(27), "GET /programs/car_search.php?version=141&id=12345&nickname=DRIFTER&md5=" + signature + kTail);

    std::string car = "version=141&id=12345&nickname=DRIFTER&pic=3&type=-1&experience=0.00";
    for (int i = 0; i < kPartSlotCount; ++i)
        car += "&tuning" + std::to_string(i) + "=" + std::to_string(i);
    // Only the first three pointers are set and the rest are null, so the choice below reads the
    // array for v < 3 alone. Value 17 is 3 × 5 + 2, sent as color52, where 0.555 rounds to 0.56.
    const char* colours[18] = {"1.00", "0.20", "0.00"};
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 3; ++k) {
            const int v = 3 * j + k;
            car += "&color" + std::to_string(j) + std::to_string(k) + "=" +
                   (v < 3 ? colours[v] : v == 17 ? "0.56" : "0.00");
        }
    car += "&cost=67000&md5=" + signature + kTail;
    EXPECT_EQ(Built(25), "GET /programs/car_add.php?" + car);
    EXPECT_EQ(Built(26), "GET /programs/car_remove.php?" + car);

    PlayerProfile.CurrentCar = 40;   // no garage slot: nothing to offer
    EXPECT_EQ(Built(25), "(none)");
}

TEST_F(CarMarketRequestsTest, AnOfferedCarIsMarkedInItsSlotOnly)
{
    std::memset(PlayerProfile.CarForSale, 0, sizeof(PlayerProfile.CarForSale));
    // The answer carries no slot number: the mark goes to the current car, slot 4 from SetUp.
    EXPECT_EQ(HandleSignedWebAnswer({"731"}, kSalt), kWebRequestDone);
    for (int slot = 0; slot < kGarageSlots; ++slot)
        EXPECT_EQ(PlayerProfile.CarForSale[slot], slot == 4 ? 1 : 0) << slot;
}
