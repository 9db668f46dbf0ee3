/*
 * Starts a private redis-server through the operator's script and manages it by process id. Start
 * picks a folder and port, Launch forks and polls until the admin login gets its answer to PING,
 * and Login adds users through the same script. Folder and Port outlive a Stop, which lets Restart
 * come back on the same data; the destructor stops the server before it removes the folder.
 */
#include "tests/support/redis_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/steam/shared_link.h"

namespace {

int FreeLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return 0;
    // The zeroed port asks the kernel to pick a free one, which getsockname then reads back. A
    // failure at any step returns 0.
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

bool Answers(const SharedServerLogin& admin)
{
    SharedLink link;
    if (link.Open(admin) != LinkProblem::None)
        return false;
    const Reply reply = link.Command({"PING"});
    return reply && reply->type == REDIS_REPLY_STATUS;
}

// Runs the operator's script with its arguments, its output kept from the test's own.
bool RunScript(const std::vector<std::string>& arguments, bool replaceThisProcess)
{
    // With replaceThisProcess there is no second fork: the calling process itself becomes the
    // script, so the id that Launch recorded stays that of the script.
    const pid_t child = replaceThisProcess ? 0 : fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        std::vector<char*> argv;
        const std::string script = PlatformServerScript();
        argv.push_back(const_cast<char*>("/bin/bash"));
        argv.push_back(const_cast<char*>(script.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv("/bin/bash", argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from
        // the test program, and 127 makes the waiting parent return false.
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string RedisServerPath()
{
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
        if (std::filesystem::exists(path))
            return path;
    return "";
}

std::string PlatformServerScript()
{
    return std::string(KESTRAVIN_SOURCE_DIR) + "/scripts/platform-server";
}

TestRedisServer::~TestRedisServer()
{
    Stop();
    if (!Folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(Folder, error);
    }
}

bool TestRedisServer::Start()
{
    if (RedisServerPath().empty()) {
        Problem = "redis-server is not installed (apt-get install redis-server)";
        return false;
    }
    static int servers = 0;
    Folder = (std::filesystem::temp_directory_path() /
              ("kestravin-server-" + std::to_string(getpid()) + "-" + std::to_string(++servers)))
                 .string();
    // Clears what an earlier process with the same id may have left. Launch does not do this,
    // since Restart needs the data.
    std::filesystem::remove_all(Folder);
    Port = FreeLoopbackPort();
    return Launch();
}

bool TestRedisServer::Launch()
{
    Process = fork();
    if (Process == 0)
        RunScript({"start", Folder, std::to_string(Port)}, true);
    // Up to 100 tries with pauses of 50 ms, about 5 s. The password file is looked for first
    // because Admin reads it.
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(Folder + "/admin.password") && Answers(Admin()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Problem = "redis-server did not answer on port " + std::to_string(Port);
    Stop();
    return false;
}

bool TestRedisServer::Restart()
{
    Stop();
    return Launch();
}

void TestRedisServer::Stop()
{
    // kill with -1 or 0 would signal many processes instead of one, so a server that is not
    // running, or a failed fork, must end here.
    if (Process <= 0)
        return;
    kill(Process, SIGCONT);   // a paused server would not end
    kill(Process, SIGTERM);
    // Waits for the process to end, so that it no longer uses the folder or port when the caller
    // goes on.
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

bool TestRedisServer::AddPlayer(const std::string& name, const std::string& password)
{
    return RunScript({"add-player", Folder, std::to_string(Port), name, password}, false);
}

SharedServerLogin TestRedisServer::Login(const std::string& name)
{
    // Made from the name and port, so repeated calls agree: "ann" on port 6400 gets "pw-ann-6400".
    // A name is remembered after a successful add, so a failed one is tried again.
    const std::string password = "pw-" + name + "-" + std::to_string(Port);
    if (!Players.count(name) && AddPlayer(name, password))
        Players.insert(name);
    return SharedServerLogin{"127.0.0.1", Port, name, password};
}

SharedServerLogin TestRedisServer::Admin() const
{
    std::string password;
    std::ifstream(Folder + "/admin.password") >> password;
    return SharedServerLogin{"127.0.0.1", Port, "admin", password};
}
