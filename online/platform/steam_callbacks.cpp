#include "online/platform/steam_callbacks.h"

#include <cinttypes>
#include <cstdio>

#include "online/web/credit_purchase.h"
#include "online/web/web_client.h"

void SteamCallbacks::OnMicroTxnAuthorizationResponse(MicroTxnAuthorizationResponse_t* response)
{
    if (response->Authorized == 1) {
        // The web client reads the order id only once it finds the finalize request posted.
        std::snprintf(PurchaseOrderId, sizeof(PurchaseOrderId), "%" PRIu64, response->OrderId);
        WebRequestState.store(kWebRequestSteamFinalize, std::memory_order_release);
    } else if (response->Authorized == 0) {
        WebRequestState.store(kWebRequestIdle, std::memory_order_release);   // declined: nothing more happens
    }
}
