/*
 * Puts the platform objects on the local backend for a test, inside a temporary home that is set
 * up first and restored last.
 */
#include "tests/support/local_platform.h"

#include <cstring>

#include "career/profile_file.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "platform/steam/steam_backend.h"
#include "render/bitmap_fonts.h"

void LocalPlatformTest::SetUp()
{
    TempHomeTest::SetUp();
    LoadFontWidths("base/font2.ini", 2);
    SetSteamBackend(MakeLocalSteamBackend());
    ASSERT_TRUE(SteamAPI_Init());
    Listener = CreatePlatformObjects(CSteamID());
    ASSERT_NE(SteamLobby, nullptr);
    std::memset(PlayerProfile.PlayerNickname, 0, kNameSize);
    std::strcpy(PlayerProfile.PlayerNickname, "DRIFTER");
}

void TakePlatformObjectsDown(SteamCallbacks*& listener)
{
    // The objects go while the platform is still up. The listener comes by reference, so the
    // caller's own pointer ends null and a second delete does nothing.
    DestroyPlatformObjects();
    SteamAPI_Shutdown();
    delete VersionLeaderboard;
    VersionLeaderboard = nullptr;
    delete listener;
    listener = nullptr;
}

void LocalPlatformTest::TearDown()
{
    TakePlatformObjectsDown(Listener);
    SetSteamBackend(nullptr);
    TempHomeTest::TearDown();
}

void LocalPlatformTest::Pump(int runs)
{
    for (int i = 0; i < runs; ++i)
        SteamAPI_RunCallbacks();
}
