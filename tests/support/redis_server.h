// A private platform server for the shared backend's tests: the game's own operator script
// starts redis-server with the game's ACL file on a free loopback port, in a folder of its own
// that goes with it, and the server is ended by its process id. Each player of a test logs in
// as a user of its own, added by the same script.
#pragma once
#include <sys/types.h>

#include <set>
#include <string>

#include "platform/steam/shared_link.h"

class TestRedisServer {
public:
    TestRedisServer() = default;
    ~TestRedisServer();
    TestRedisServer(const TestRedisServer&) = delete;
    TestRedisServer& operator=(const TestRedisServer&) = delete;

    // False with the reason in Problem when no server could be started (none installed, or it
    // never answered within 5 s).
    bool Start();
    void Stop();
    // Stops the server and starts it again on the same port with the data it kept.
    bool Restart();
    // Stops and continues the server's process: a paused server takes connections and never
    // answers, as a server whose machine has stalled.
    void Pause();
    void Resume();

    // The login of the player name, added to the server the first time it is asked for.
    SharedServerLogin Login(const std::string& name);
    bool AddPlayer(const std::string& name, const std::string& password);
    // The operator's own login, with every right.
    SharedServerLogin Admin() const;

    int Port = 0;
    std::string Problem;
    std::string Folder;

private:
    bool Launch();
    pid_t Process = -1;
    std::set<std::string> Players;
};

// The path of redis-server, "" when it is not installed.
std::string RedisServerPath();
// The operator's script.
std::string PlatformServerScript();
