// The shared backend's copy of a lobby, as the game reads it without asking the server: built
// from one read of the whole lobby, then kept current from the entries its members write into
// their own logs. Everything here comes from the server, so every answer is checked before use.
#pragma once
#include <hiredis/hiredis.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/steam/steam_backend.h"

constexpr size_t kMaxDataKeyBytes = 255;
constexpr size_t kMaxDataValueBytes = 8192;

// A lobby or member data key and value the platform carries.
bool IsLobbyDataPair(const std::string& key, const std::string& value);

struct SharedMember {
    std::string Name;                           // the member's server user
    uint64_t Id = 0;                            // its platform id, as the server's id table has it
    std::string Joined;                         // server microseconds, decimal, as the member wrote it
    uint64_t Seen = 0;                          // when this copy saw the member arrive: an order the
                                                // member cannot write
    std::map<std::string, std::string> Data;    // member data
};

struct SharedLobby {
    int Limit = 0;
    std::string Owner;                          // a member's name; "" for none
    std::string RecordHolder;                   // whose record the lobby data was read from
    std::map<std::string, std::string> Data;
    std::vector<SharedMember> Members;          // in the order they joined
    uint64_t LastSeen = 0;
    SharedMember* Find(const std::string& name);
    const SharedMember* Find(const std::string& name) const;
    const SharedMember* FindId(uint64_t id) const;
    uint64_t OwnerId() const;
    // The member the owner hands the lobby to: the one it saw arrive first, itself aside.
    std::string Heir() const;
};

// One entry of a stream as the read script hands it over; no fields: an entry too large to take.
struct SharedEntry {
    std::string Id;
    std::map<std::string, std::string> Fields;
};

// The lobby state script's answer; false, with lobby untouched, for anything not of its form.
// logEnds gets the last entry id of every member's log.
bool ParseLobbyState(const redisReply* reply, SharedLobby* lobby, std::map<std::string, std::string>* logEnds);
// The entries of a read answer's element list; false for anything not of the form.
bool ParseEntries(const redisReply* reply, std::vector<SharedEntry>* entries);

// A lobby read again keeps the order in which the copy saw its members arrive.
void KeepArrivalOrder(const SharedLobby& before, SharedLobby& after);
// The events that take a copy from before to after: members who came and went, changed lobby
// data (or limit, or owner) and changed member data.
void DiffLobby(uint64_t lobbyId, const SharedLobby& before, const SharedLobby& after, std::vector<LobbyEvent>* events);

// What one log entry did to the copy.
enum class LogOutcome {
    Applied,
    Ignored,          // not of the form, or not the writer's to write
    OwnerLeft,        // the owner left: who owns the lobby now must be read again
    MemberAgain,      // a member already in the copy joined again (its game came back)
};
LogOutcome ApplyLogEntry(uint64_t lobbyId, SharedLobby& lobby, const std::string& writer, uint64_t writerId,
                         const SharedEntry& entry, std::vector<LobbyEvent>* events);
// Removes a member that vanished; OwnerLeft when it was the owner.
LogOutcome RemoveMember(uint64_t lobbyId, SharedLobby& lobby, const std::string& name, std::vector<LobbyEvent>* events);

// Stream ids ("<number>-<number>") in the order the server gave them.
bool EntryEarlier(const std::string& a, const std::string& b);
