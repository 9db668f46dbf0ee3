#include <gtest/gtest.h>

#include <cstring>

#include "online/platform/steam_callbacks.h"
#include "online/web/credit_purchase.h"
#include "online/web/web_client.h"

TEST(PurchaseAuthorization, AuthorizedPostsTheFinalizeAndDeclinedEndsThePurchase)
{
    const struct {
        uint64_t order;
        uint8_t authorized;
        int32_t state;
        const char* orderText;
    } cases[] = {
        {18446744073709551615ull, 1, 16, "18446744073709551615"},
        {0, 1, 16, "0"},
        {77, 0, 0, "untouched"},
        {78, 2, 300, "untouched"},   // neither answer: nothing changes
    };
    SteamCallbacks listener;
    for (const auto& c : cases) {
        std::strcpy(PurchaseOrderId, "untouched");
        WebRequestState = 300;
        MicroTxnAuthorizationResponse_t response{kGameAppId, c.order, c.authorized};
        listener.OnMicroTxnAuthorizationResponse(&response);
        EXPECT_EQ(WebRequestState.load(), c.state) << int(c.authorized);
        EXPECT_STREQ(PurchaseOrderId, c.orderText) << int(c.authorized);
    }
    WebRequestState = 0;
}
