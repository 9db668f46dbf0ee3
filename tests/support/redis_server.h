// A private Redis server for the shared platform backend's tests: started on a free loopback
// port, without persistence, and ended by its process id.
#pragma once
#include <sys/types.h>

#include <string>

class TestRedisServer {
public:
    TestRedisServer() = default;
    ~TestRedisServer() { Stop(); }
    TestRedisServer(const TestRedisServer&) = delete;
    TestRedisServer& operator=(const TestRedisServer&) = delete;

    // False with the reason in Problem when no server could be started (none installed, or it
    // never answered within 5 s).
    bool Start();
    void Stop();
    // Stops and continues the server's process: a paused server takes connections and never
    // answers, as a server whose machine has stalled.
    void Pause();
    void Resume();
    int Port = 0;
    std::string Problem;

private:
    pid_t Process = -1;
};

// The path of redis-server, "" when it is not installed.
std::string RedisServerPath();
