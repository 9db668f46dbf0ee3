// Five racers on the shared platform backend, each sending its car frame 30 times a second to
// the four others for 10 s, on a private Redis server with the game's rights for each player:
// prints per racer the frames received per second and the median and 99th-percentile delivery
// time, without loss and with 20% loss (five other players).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/steam/shared_backend.h"
#include "race/race_records.h"
#include "tests/support/redis_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRacers = 5;
constexpr int kSeconds = 10;

// During a run only the racer's own thread appends to Latencies, so there is no lock; they are
// read after the threads are joined.
struct Racer {
    std::unique_ptr<SteamBackend> Backend;
    std::vector<double> Latencies;   // milliseconds
};

// The clock's zero point is arbitrary, but all racers live in this one process, so a time stamped
// by one can be subtracted in another.
double NowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void Run(Racer& racer, const std::vector<uint64_t>& ids, Clock::time_point end)
{
    const uint64_t self = racer.Backend->UserId();
    auto next = Clock::now();
    while (Clock::now() < end) {
        CarFrame frame{};
        frame.Valid = 1;
        frame.Time = NowMilliseconds();   // the send time rides in the frame
        for (uint64_t id : ids)
            if (id != self)
                racer.Backend->SendPeerPacket(id, &frame, sizeof frame, 0);
        // Counted from the last due time, not from now, so a late pass does not shift the later
        // ones. At 30 frames a second the step is 33,333 microseconds.
        next += std::chrono::microseconds(1000000 / kFramesPerSecond);
        while (Clock::now() < next) {
            PeerPacket packet;
            while (racer.Backend->ReceivePeerPacket(0, &packet)) {
                // Guards the copy below, which reads exactly one CarFrame.
                if (packet.Bytes.size() != sizeof(CarFrame))
                    continue;
                CarFrame got;
                std::memcpy(&got, packet.Bytes.data(), sizeof got);
                racer.Latencies.push_back(NowMilliseconds() - got.Time);
            }
            // A packet landing during this sleep waits for the next poll, so the delivery times
            // include up to about a millisecond of polling.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// Takes the values by copy, so sorting leaves the racer's own list in arrival order.
double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // The position is cut to a whole number: 0.5 of 4 values picks the third smallest, 0.99 of 50
    // the last. The min keeps a share of 1 inside the list.
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

bool Measure(TestRedisServer& server, double loss, const std::filesystem::path& root)
{
    // Full size from the start, so the references handed to the threads stay valid.
    std::vector<Racer> racers(kRacers);
    std::vector<uint64_t> ids;
    for (int r = 0; r < kRacers; ++r) {
        const auto folder = root / ("racer" + std::to_string(r));
        std::filesystem::create_directories(folder);
        // The environment belongs to the whole process, so the racers are made and opened in turn,
        // each after its own folder is set.
        setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        racers[r].Backend = MakeSharedSteamBackend(server.Login("racer" + std::to_string(r) + (loss > 0.0 ? "lossy" : "")), loss);
        if (!racers[r].Backend->Open())
            return false;
        ids.push_back(racers[r].Backend->UserId());
    }
    // Taken once all are open, so set-up does not eat into the ten seconds and all racers stop at
    // the same moment.
    const auto end = Clock::now() + std::chrono::seconds(kSeconds);
    std::vector<std::thread> threads;
    for (Racer& racer : racers)
        threads.emplace_back([&racer, &ids, end] { Run(racer, ids, end); });
    for (std::thread& thread : threads)
        thread.join();
    std::printf("loss %.0f%%:\n", loss * 100.0);
    for (int r = 0; r < kRacers; ++r) {
        const Racer& racer = racers[r];
        // With four senders at 30 frames a second, 120 are due each second; 1,200 received over
        // the 10 s print as 120.0.
        std::printf("  racer %d: %.1f frames/s received (of %d sent to it), median %.2f ms, 99th percentile %.2f ms\n",
                    r, static_cast<double>(racer.Latencies.size()) / kSeconds, (kRacers - 1) * kFramesPerSecond,
                    Percentile(racer.Latencies, 0.5), Percentile(racer.Latencies, 0.99));
    }
    for (Racer& racer : racers)
        racer.Backend->Close();
    return true;
}

} // namespace

int main()
{
    TestRedisServer server;
    if (!server.Start()) {
        std::printf("online_frames: %s\n", server.Problem.c_str());
        return 1;
    }
    const auto root = std::filesystem::temp_directory_path() / ("kestravin-bench-frames-" + std::to_string(getpid()));
    // The lossy measurement is skipped when the first one fails.
    const bool ok = Measure(server, 0.0, root) && Measure(server, 0.2, root);
    std::error_code error;
    // With the error code passed in, a failed clean-up neither throws nor changes the exit status.
    std::filesystem::remove_all(root, error);
    return ok ? 0 : 1;
}
