// A scripted platform backend and a fixture that brings the platform up on it, so the platform
// objects can be driven through answers the tests choose.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/platform/platform_objects.h"
#include "platform/steam/steam_backend.h"

constexpr uint64_t kScriptedPlayerId = 0x0110000100001234ull;

struct BackendScript {
    std::set<std::string> Boards{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                 "10", "11", "12", "13", "14", "141025"};
    StoredStats Kept;                           // what the service holds for the player
    bool LoadFails = false;
    StatsStoreOutcome StoreOutcome = StatsStoreOutcome::Stored;
    std::vector<std::string> Calls;             // "find <name>", "load stats", "store stats"
    std::vector<StoredStats> Stores;            // every store as it reached the service
};

class ScriptedBackend : public SteamBackend {
public:
    explicit ScriptedBackend(BackendScript& script) : Script(script) {}
    bool Open() override { return true; }
    void Close() override {}
    uint64_t UserId() override { return kScriptedPlayerId; }
    std::string PersonaName() override { return "Tester"; }
    bool LoadStats(uint64_t, StoredStats* stats) override
    {
        Script.Calls.push_back("load stats");
        if (Script.LoadFails)
            return false;
        *stats = Script.Kept;
        return true;
    }
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats& stats) override
    {
        Script.Calls.push_back("store stats");
        Script.Stores.push_back(stats);
        if (Script.StoreOutcome == StatsStoreOutcome::Stored)
            Script.Kept = stats;
        return Script.StoreOutcome;   // a refused store keeps what the service had
    }
    uint64_t FindLeaderboard(const std::string& name) override
    {
        Script.Calls.push_back("find " + name);
        return Script.Boards.count(name) ? std::hash<std::string>{}(name) | 1 : 0;
    }

private:
    BackendScript& Script;
};

class PlatformObjectsTest : public ::testing::Test {
protected:
    BackendScript Script;
    SteamCallbacks* PurchaseListener = nullptr;

    void SetUp() override
    {
        std::copy(std::begin(StatTable), std::end(StatTable), PristineStats);
        SetSteamBackend(std::make_unique<ScriptedBackend>(Script));
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        DestroyPlatformObjects();
        SteamAPI_Shutdown();
        // What a run keeps to its end ends with the test.
        delete VersionLeaderboard;
        VersionLeaderboard = nullptr;
        delete PurchaseListener;
        SetSteamBackend(nullptr);
        std::copy(std::begin(PristineStats), std::end(PristineStats), StatTable);
    }
    void Start(CSteamID lobbyToJoin = CSteamID()) { PurchaseListener = CreatePlatformObjects(lobbyToJoin); }

private:
    StatRecord PristineStats[kStatCount];
};
