// Listens for the platform's answer to an in-game credit purchase. Start-up makes one and keeps
// it to the end of the run.
#pragma once

#include "platform/steam/steam_api.h"

class SteamCallbacks {
public:
    SteamCallbacks() = default;
    SteamCallbacks(const SteamCallbacks&) = delete;
    SteamCallbacks& operator=(const SteamCallbacks&) = delete;

    void OnMicroTxnAuthorizationResponse(MicroTxnAuthorizationResponse_t* response);

    CCallback<SteamCallbacks, MicroTxnAuthorizationResponse_t> MicroTxnCallback{
        this, &SteamCallbacks::OnMicroTxnAuthorizationResponse};
};
