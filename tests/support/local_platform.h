// The platform objects on the local backend in a private documents folder, with font 2's
// widths loaded for the chat wrap and the player named DRIFTER.
#pragma once
#include "online/platform/steam_callbacks.h"
#include "tests/support/test_home.h"

// The platform objects and the platform taken down as the shutdown does, with what a run keeps
// to its end (the version board, the listener) deleted too.
void TakePlatformObjectsDown(SteamCallbacks*& listener);

class LocalPlatformTest : public TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the platform's callback pump a few times, as frames would.
    static void Pump(int runs = 4);
    SteamCallbacks* Listener = nullptr;
};
