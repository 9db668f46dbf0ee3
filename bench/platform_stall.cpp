// How long the game's platform calls take while the shared server stalls. The platform runs on
// a private Redis server; the main thread plays frames of 16 ms (the callback run, the lobby
// reads of a lobby screen, a chat line and a member-data change every half second) and a worker
// sends and reads car frames 30 times a second, as a race does. After one second the server's
// process is paused for four seconds. Prints the longest single call of each thread before and
// during the pause.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/steam/shared_backend.h"
#include "platform/steam/steam_api.h"
#include "tests/support/callback_pump.h"
#include "tests/support/redis_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kBeforePause = std::chrono::seconds(1);
constexpr auto kPause = std::chrono::seconds(4);
constexpr uint64_t kRival = 0x0110000100001234ull;

struct Longest {
    double Before = 0.0;
    double Paused = 0.0;
};

// Runs call and keeps its time in the figure of the phase it ran in.
void Timed(Longest& longest, bool paused, const std::function<void()>& call)
{
    const auto start = Clock::now();
    call();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    double& figure = paused ? longest.Paused : longest.Before;
    figure = std::max(figure, took);
}

struct EnteredLobby {
    CSteamID Lobby;
    void OnEntered(LobbyEnter_t* entered)
    {
        if (entered->EnterResponse == 1)
            Lobby = entered->Lobby;
    }
    CCallback<EnteredLobby, LobbyEnter_t> Binding{this, &EnteredLobby::OnEntered};
};

void Worker(std::atomic<bool>& stop, std::atomic<bool>& paused, Longest& longest)
{
    unsigned char frame[144] = {};
    while (!stop.load()) {
        const bool inPause = paused.load();
        Timed(longest, inPause, [&] {
            SteamNetworking()->SendP2PPacket(CSteamID(kRival), frame, sizeof frame, k_EP2PSendUnreliableNoDelay, 0);
        });
        Timed(longest, inPause, [&] {
            uint32_t size = 0;
            CSteamID sender;
            while (SteamNetworking()->ReadP2PPacket(frame, sizeof frame, &size, &sender, 0)) {
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
}

} // namespace

int main()
{
    TestRedisServer server;
    if (!server.Start()) {
        std::printf("platform_stall: %s\n", server.Problem.c_str());
        return 1;
    }
    const auto home = std::filesystem::temp_directory_path() / ("kestravin-bench-stall-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("XDG_DOCUMENTS_DIR", home.c_str(), 1);
    SetSteamBackend(MakeSharedSteamBackend(server.Login("stall")));
    if (!SteamAPI_Init()) {
        std::printf("platform_stall: the platform did not start\n");
        return 1;
    }
    EnteredLobby entered;
    SteamMatchmaking()->CreateLobby(k_ELobbyTypePublic, 5);
    if (!PumpCallbacksUntil([&] { return entered.Lobby.IsValid(); })) {
        std::printf("platform_stall: no lobby\n");
        return 1;
    }
    const CSteamID lobby = entered.Lobby;

    std::atomic<bool> stop{false}, paused{false};
    Longest mainThread, workerThread;
    std::thread worker(Worker, std::ref(stop), std::ref(paused), std::ref(workerThread));
    // Should the platform hold a call for the whole pause, the server still comes back.
    std::thread watchdog([&] {
        std::this_thread::sleep_for(kBeforePause);
        server.Pause();
        paused = true;
        std::this_thread::sleep_for(kPause);
        server.Resume();
        paused = false;
        stop = true;
    });
    const unsigned char line[141] = {'B', 'E', 'N', 'C', 'H'};
    auto nextChat = Clock::now();
    int frames = 0;
    while (!stop.load()) {
        const bool inPause = paused.load();
        Timed(mainThread, inPause, [] { SteamAPI_RunCallbacks(); });
        Timed(mainThread, inPause, [&] {
            for (int i = 0; i < SteamMatchmaking()->GetNumLobbyMembers(lobby); ++i) {
                const CSteamID member = SteamMatchmaking()->GetLobbyMemberByIndex(lobby, i);
                SteamMatchmaking()->GetLobbyMemberData(lobby, member, "status");
            }
            SteamMatchmaking()->GetLobbyData(lobby, "track");
            SteamMatchmaking()->GetLobbyOwner(lobby);
            SteamMatchmaking()->GetLobbyMemberLimit(lobby);
        });
        if (Clock::now() >= nextChat) {
            nextChat += std::chrono::milliseconds(500);
            Timed(mainThread, inPause, [&] { SteamMatchmaking()->SendLobbyChatMsg(lobby, line, sizeof line); });
            Timed(mainThread, inPause, [&] {
                SteamMatchmaking()->SetLobbyMemberData(lobby, "status", std::to_string(frames % 2).c_str());
            });
        }
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    watchdog.join();
    worker.join();
    std::printf("longest platform call, main thread:   %8.2f ms before the pause, %8.2f ms during the %lld s pause\n",
                mainThread.Before, mainThread.Paused, static_cast<long long>(kPause.count()));
    std::printf("longest platform call, worker thread: %8.2f ms before the pause, %8.2f ms during the %lld s pause\n",
                workerThread.Before, workerThread.Paused, static_cast<long long>(kPause.count()));
    SteamAPI_Shutdown();
    server.Stop();
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return 0;
}
