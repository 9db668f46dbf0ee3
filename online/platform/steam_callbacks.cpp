/*
 * Passes the platform's answer to a purchase on to the purchase code.
 */
#include "online/platform/steam_callbacks.h"

#include "online/web/credit_purchase.h"

void SteamCallbacks::OnMicroTxnAuthorizationResponse(MicroTxnAuthorizationResponse_t* response)
{
    AuthorizePurchase(response->AppId, response->OrderId, response->Authorized);
}
