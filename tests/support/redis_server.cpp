#include "tests/support/redis_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <hiredis/hiredis.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

int FreeLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

bool Answers(int port)
{
    const timeval timeout{0, 200000};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
    bool pong = false;
    if (context && !context->err) {
        auto* reply = static_cast<redisReply*>(redisCommand(context, "PING"));
        pong = reply && reply->type == REDIS_REPLY_STATUS;
        freeReplyObject(reply);
    }
    if (context)
        redisFree(context);
    return pong;
}

} // namespace

std::string RedisServerPath()
{
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
        if (std::filesystem::exists(path))
            return path;
    return "";
}

bool TestRedisServer::Start()
{
    const std::string server = RedisServerPath();
    if (server.empty()) {
        Problem = "redis-server is not installed (apt-get install redis-server)";
        return false;
    }
    Port = FreeLoopbackPort();
    const std::string port = std::to_string(Port);
    Process = fork();
    if (Process == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(server.c_str(), server.c_str(), "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
              "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100; ++i) {
        if (Answers(Port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Problem = "redis-server did not answer on port " + port;
    Stop();
    return false;
}

void TestRedisServer::Stop()
{
    if (Process <= 0)
        return;
    kill(Process, SIGCONT);   // a paused server would not end
    kill(Process, SIGTERM);
    waitpid(Process, nullptr, 0);
    Process = -1;
}

void TestRedisServer::Pause()
{
    if (Process > 0)
        kill(Process, SIGSTOP);
}

void TestRedisServer::Resume()
{
    if (Process > 0)
        kill(Process, SIGCONT);
}
