// Players of the shared platform in one test program: each with a documents folder of its own
// (so an id of its own) and a backend, and what a test waits for among their lobby events.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/steam/steam_backend.h"

// Each player has a documents folder of their own, which holds their id.
class Players {
public:
    Players() : Root(std::filesystem::temp_directory_path() / ("kestravin-players-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(Root);
        const char* old = std::getenv("XDG_DOCUMENTS_DIR");
        OldDocuments = old ? old : "";
    }
    ~Players()
    {
        if (OldDocuments.empty())
            unsetenv("XDG_DOCUMENTS_DIR");
        else
            setenv("XDG_DOCUMENTS_DIR", OldDocuments.c_str(), 1);
        std::error_code error;
        std::filesystem::remove_all(Root, error);
    }
    // Opens a backend as player name; null when it does not open.
    std::unique_ptr<SteamBackend> Open(const std::string& name, std::function<std::unique_ptr<SteamBackend>()> make)
    {
        const std::filesystem::path folder = Root / name;
        std::filesystem::create_directories(folder);
        setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        std::unique_ptr<SteamBackend> backend = make();
        return backend->Open() ? std::move(backend) : nullptr;
    }

private:
    std::filesystem::path Root;
    std::string OldDocuments;
};

// Events until pred holds for one of them or 3 s pass; the ones taken are kept in order.
struct EventLog {
    std::vector<LobbyEvent> Seen;
    bool WaitFor(SteamBackend& backend, const std::function<bool(const LobbyEvent&)>& pred, int milliseconds = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        size_t looked = 0;
        do {
            LobbyEvent event;
            while (backend.TakeLobbyEvent(&event))
                Seen.push_back(event);
            for (; looked < Seen.size(); ++looked)
                if (pred(Seen[looked]))
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
};

// Whether pred holds within milliseconds, asked every 5 ms.
inline bool Eventually(const std::function<bool()>& pred, int milliseconds = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline auto IsChat(uint64_t sender, const std::string& text)
{
    return [=](const LobbyEvent& e) {
        return e.Type == LobbyEvent::ChatEntry && e.Member == sender && std::string(e.Bytes.begin(), e.Bytes.end()) == text;
    };
}
inline auto IsMembership(uint64_t member, uint32_t state)
{
    return [=](const LobbyEvent& e) { return e.Type == LobbyEvent::MemberChanged && e.Member == member && e.StateChange == state; };
}
inline auto IsDataChange(uint64_t whose)
{
    return [=](const LobbyEvent& e) { return e.Type == LobbyEvent::DataChanged && e.Member == whose; };
}

