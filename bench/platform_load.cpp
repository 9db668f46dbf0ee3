// How many racers one shared platform server carries on this machine. Lobbies of five racers
// are added (one, then two at a time) to a private Redis server started with the game's rights for each
// player; every racer is a shared backend of its own, sends its car frame 30 times a second to
// the four others, a chat line every 5 s and a board upload every 10 s, as a race does. After
// each step the 99th-percentile delivery time of the car frames over 4 s is printed, with the
// share of one core the server used; the last step at or under 5 ms is what one instance
// carries (a step over it is measured once more before it counts, as this machine is shared). The games run on this machine too, so a busy machine lowers that figure; the
// server's cost per racer is printed as well, with what a core of its own would carry.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/steam/shared_backend.h"
#include "platform/steam/shared_link.h"
#include "race/race_records.h"
#include "tests/support/redis_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRacersPerLobby = 5;
constexpr int kLobbiesPerStep = 2;
constexpr int kMostLobbies = 120;
constexpr double kLimitMilliseconds = 5.0;
constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kWindow = std::chrono::seconds(4);
const Clock::time_point kStart = Clock::now();

double NowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(Clock::now() - kStart).count();
}

// The delivery times of every racer, gathered for one window at a time.
struct Deliveries {
    std::mutex Lock;
    std::vector<double> Times;
    bool Gathering = false;
    void Add(const std::vector<double>& times)
    {
        std::lock_guard guard(Lock);
        if (Gathering)
            Times.insert(Times.end(), times.begin(), times.end());
    }
};

struct Lobby {
    std::vector<std::unique_ptr<SteamBackend>> Racers;
    std::thread Driver;
};

// One lobby's race: every racer's frame to the four others 30 times a second, what arrived
// read in between, a chat line now and then and a board upload less often.
void Drive(Lobby& lobby, uint64_t lobbyId, std::atomic<bool>& stop, Deliveries& deliveries)
{
    std::vector<uint64_t> ids;
    for (const auto& racer : lobby.Racers)
        ids.push_back(racer->UserId());
    auto next = Clock::now();
    for (int tick = 0; !stop.load(); ++tick) {
        unsigned char frame[sizeof(CarFrame)] = {};
        const double sent = NowMilliseconds();
        std::memcpy(frame, &sent, sizeof sent);
        for (size_t r = 0; r < lobby.Racers.size(); ++r) {
            SteamBackend& racer = *lobby.Racers[r];
            for (uint64_t id : ids)
                if (id != racer.UserId())
                    racer.SendPeerPacket(id, frame, sizeof frame, 0);
            if ((tick + static_cast<int>(r) * 30) % 150 == 0) {
                const char line[141] = "racing";
                racer.SendLobbyChat(lobbyId, line, sizeof line);
            }
            if ((tick + static_cast<int>(r) * 60) % 300 == 0) {
                SteamBackend* uploader = &racer;
                const int32_t score = tick;
                racer.Submit([uploader, score] {
                    BoardEntry stored;
                    uploader->UploadScore(1, uploader->UserId(), score, true, std::vector<int32_t>(14, 65), &stored);
                });
            }
        }
        next += std::chrono::microseconds(1000000 / kFramesPerSecond);
        std::vector<double> times;
        while (Clock::now() < next) {
            for (const auto& racer : lobby.Racers) {
                PeerPacket packet;
                while (racer->ReceivePeerPacket(0, &packet)) {
                    double at = 0.0;
                    if (packet.Bytes.size() == sizeof(CarFrame)) {
                        std::memcpy(&at, packet.Bytes.data(), sizeof at);
                        times.push_back(NowMilliseconds() - at);
                    }
                }
                for (LobbyEvent event; racer->TakeLobbyEvent(&event);) {
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        deliveries.Add(times);
    }
}

// The processor seconds the server has used, as it reports them.
double ServerCpuSeconds(SharedLink& admin)
{
    const std::string info = TextOf(admin.Command({"INFO", "cpu"}).get());
    double seconds = 0.0;
    for (const char* field : {"used_cpu_sys:", "used_cpu_user:"}) {
        const size_t at = info.find(field);
        if (at != std::string::npos)
            seconds += std::strtod(info.c_str() + at + std::strlen(field), nullptr);
    }
    return seconds;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

bool AddLobby(TestRedisServer& server, const std::filesystem::path& root, std::vector<std::unique_ptr<Lobby>>& lobbies,
              std::atomic<bool>& stop, Deliveries& deliveries)
{
    auto lobby = std::make_unique<Lobby>();
    const int number = static_cast<int>(lobbies.size());
    for (int r = 0; r < kRacersPerLobby; ++r) {
        const std::string name = "racer" + std::to_string(number) + "x" + std::to_string(r);
        const auto folder = root / name;
        std::filesystem::create_directories(folder);
        setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        auto racer = MakeSharedSteamBackend(server.Login(name));
        if (!racer->Open())
            return false;
        lobby->Racers.push_back(std::move(racer));
    }
    const uint64_t id = lobby->Racers[0]->CreateLobby(kRacersPerLobby);
    for (int r = 1; r < kRacersPerLobby; ++r)
        if (id == 0 || !lobby->Racers[r]->JoinLobby(id))
            return false;
    Lobby& driven = *lobby;
    lobby->Driver = std::thread([&driven, id, &stop, &deliveries] { Drive(driven, id, stop, deliveries); });
    lobbies.push_back(std::move(lobby));
    return true;
}

} // namespace

int main()
{
    TestRedisServer server;
    if (!server.Start()) {
        std::printf("platform_load: %s\n", server.Problem.c_str());
        return 1;
    }
    const auto root = std::filesystem::temp_directory_path() / ("kestravin-bench-load-" + std::to_string(getpid()));
    std::vector<std::unique_ptr<Lobby>> lobbies;
    std::atomic<bool> stop{false};
    Deliveries deliveries;
    int carried = 0;
    double cpuPerRacer = 0.0;   // share of a core, at the last step measured
    SharedLink admin;
    admin.Open(server.Admin());
    std::printf("racers  frames/s delivered (of sent)  median ms  99th percentile ms  server CPU %%\n");
    while (static_cast<int>(lobbies.size()) < kMostLobbies) {
        const int adding = lobbies.empty() ? 1 : kLobbiesPerStep;
        for (int i = 0; i < adding; ++i)
            if (!AddLobby(server, root, lobbies, stop, deliveries)) {
                std::printf("platform_load: a lobby could not be set up\n");
                stop = true;
                break;
            }
        if (stop)
            break;
        std::this_thread::sleep_for(kSettle);
        const int racers = static_cast<int>(lobbies.size()) * kRacersPerLobby;
        double p99 = 0.0, cpu = 0.0;
        for (int attempt = 0; attempt < 2 && (attempt == 0 || p99 > kLimitMilliseconds); ++attempt) {
            {
                std::lock_guard guard(deliveries.Lock);
                deliveries.Times.clear();
                deliveries.Gathering = true;
            }
            const double cpuBefore = ServerCpuSeconds(admin);
            std::this_thread::sleep_for(kWindow);
            cpu = (ServerCpuSeconds(admin) - cpuBefore) / std::chrono::duration<double>(kWindow).count();
            std::vector<double> times;
            {
                std::lock_guard guard(deliveries.Lock);
                deliveries.Gathering = false;
                times.swap(deliveries.Times);
            }
            p99 = Percentile(times, 0.99);
            std::printf("%6d  %10.0f (%6d)            %8.2f  %10.2f  %16.1f\n", racers,
                        static_cast<double>(times.size()) / std::chrono::duration<double>(kWindow).count(),
                        racers * (kRacersPerLobby - 1) * kFramesPerSecond, Percentile(times, 0.5), p99, 100.0 * cpu);
            std::fflush(stdout);
        }
        cpuPerRacer = cpu / racers;
        if (p99 > kLimitMilliseconds)
            break;
        carried = racers;
    }
    stop = true;
    for (auto& lobby : lobbies)
        if (lobby->Driver.joinable())
            lobby->Driver.join();
    for (auto& lobby : lobbies)
        for (auto& racer : lobby->Racers)
            racer->Close();
    std::printf("one server carries %d racers with car frames delivered within %.0f ms at the 99th percentile\n",
                carried, kLimitMilliseconds);
    // The games share this machine with the server; the server's own cost per racer says what a
    // core of its own would carry.
    if (cpuPerRacer > 0.0)
        std::printf("the server spends %.2f%% of a core per racer: a core of its own would carry about %.0f racers\n",
                    100.0 * cpuPerRacer, 1.0 / cpuPerRacer);
    server.Stop();
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return 0;
}
