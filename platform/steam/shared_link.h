// One connection to the shared platform's server, logged in as the player's own server user.
// Every command has a deadline: a server that stops answering fails the command, and from then
// on the link is broken and every further command fails at once, until it is opened again.
#pragma once
#include <hiredis/hiredis.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where the player's game finds the server and who it is there. The password is a secret: it
// is sent to the server and nowhere else.
struct SharedServerLogin {
    std::string Host;
    int Port = 0;
    std::string User;
    std::string Password;
};

// Why a link did not open.
enum class LinkProblem { None, Unreachable, Refused };

constexpr int kCommandDeadlineMilliseconds = 2000;

using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

class SharedLink {
public:
    SharedLink() = default;
    ~SharedLink() { Close(); }
    SharedLink(const SharedLink&) = delete;
    SharedLink& operator=(const SharedLink&) = delete;

    // Connects and logs in within the deadline, which then holds for every command.
    LinkProblem Open(const SharedServerLogin& login, int deadlineMilliseconds = kCommandDeadlineMilliseconds);
    void Close();
    bool IsOpen() const { return Context != nullptr; }
    int Socket() const { return Context ? Context->fd : -1; }
    // Ends a wait of another thread on this link at once (the link is broken afterwards).
    void Interrupt();

    // One command and its answer; null when the link is broken or breaks on the way. An error
    // answer of the server (a refused command) is an answer and leaves the link open.
    Reply Command(const std::vector<std::string>& words);
    // Commands sent one after another and their answers read afterwards, in order. A broken
    // link gives fewer answers than commands were sent.
    void Append(const std::vector<std::string>& words);
    // Writes what was appended without waiting for the answers, which TakeAnswers reads later.
    bool Flush();
    std::vector<Reply> TakeAnswers();
    size_t Waiting() const { return Appended; }

    // Subscriber links: the commands are written without waiting for their answers, which come
    // among the published messages; NextReceived hands over each whole message already read.
    bool Send(const std::vector<std::string>& words);
    bool ReadReceived();                  // after the socket was seen readable; false: broken
    Reply NextReceived();                 // null when no whole message is waiting

private:
    void Break();
    redisContext* Context = nullptr;
    size_t Appended = 0;
};

// Reading answers; each gives the empty value for a missing or different answer.
long long IntegerOf(const redisReply* reply);
std::string TextOf(const redisReply* reply);
bool IsError(const redisReply* reply);
bool IsNoPermission(const redisReply* reply);
// The elements of an array answer (none for anything else).
std::vector<const redisReply*> ElementsOf(const redisReply* reply);
