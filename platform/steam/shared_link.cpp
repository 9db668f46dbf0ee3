/*
 * Wraps one hiredis context as a link used in two ways: request and answer, where Appended counts
 * the commands still owed an answer, and subscriber, where Send writes and ReadReceived followed
 * by NextReceived collects. Open must succeed first; a failed read or write frees the context,
 * after which calls return null, false or an empty list until the next Open. The free functions at
 * the end read values out of answers and accept null.
 */
#include "platform/steam/shared_link.h"

#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

namespace {


Reply NoReply()
{
    // The deleter is a plain function pointer, so a Reply cannot be default-constructed; it is not
    // called for null.
    return Reply(nullptr, freeReplyObject);
}

void AppendArgv(redisContext* context, const std::vector<std::string>& words)
{
    // These pointers borrow from words, which is enough because hiredis copies the command into
    // its output buffer. The explicit lengths let values contain zero bytes.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(words.size());
    lengths.reserve(words.size());
    for (const std::string& word : words) {
        argv.push_back(word.data());
        lengths.push_back(word.size());
    }
    redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

} // namespace

LinkProblem SharedLink::Open(const SharedServerLogin& login, int deadlineMilliseconds)
{
    Close();
    if (login.Host.empty() || login.Port <= 0)
        return LinkProblem::Unreachable;
    // Splits into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    const timeval deadline{deadlineMilliseconds / 1000, (deadlineMilliseconds % 1000) * 1000};
    Context = redisConnectWithTimeout(login.Host.c_str(), login.Port, deadline);
    if (!Context || Context->err || redisSetTimeout(Context, deadline) != REDIS_OK) {
        Close();
        return LinkProblem::Unreachable;
    }
    const Reply answer = Command({"AUTH", login.User, login.Password});
    if (!answer) {
        Close();
        return LinkProblem::Unreachable;   // taken, but never answered
    }
    // A successful AUTH answers with a status; an error answer means the server was reached but
    // turned the login down.
    if (answer->type != REDIS_REPLY_STATUS) {
        Close();
        return LinkProblem::Refused;
    }
    return LinkProblem::None;
}

void SharedLink::Close()
{
    if (Context)
        redisFree(Context);
    Context = nullptr;
    Appended = 0;
}

void SharedLink::Interrupt()
{
    // Only shuts the socket down and leaves the context allocated, since the waiting thread is
    // still using it; that thread's call then fails and frees it.
    if (Context)
        shutdown(Context->fd, SHUT_RDWR);
}

void SharedLink::Break()
{
    Close();
}

Reply SharedLink::Command(const std::vector<std::string>& words)
{
    if (!Context)
        return NoReply();
    // The answers read here are dropped, so a caller that wants them calls TakeAnswers before
    // Command.
    TakeAnswers();   // a pipeline left open is finished first, so answers stay in step
    if (!Context)
        return NoReply();
    AppendArgv(Context, words);
    void* answer = nullptr;
    if (redisGetReply(Context, &answer) != REDIS_OK || !answer) {
        Break();
        return NoReply();
    }
    return Reply(static_cast<redisReply*>(answer), freeReplyObject);
}

void SharedLink::Append(const std::vector<std::string>& words)
{
    if (!Context)
        return;
    AppendArgv(Context, words);
    ++Appended;
}

std::vector<Reply> SharedLink::TakeAnswers()
{
    std::vector<Reply> answers;
    while (Appended > 0 && Context) {
        void* answer = nullptr;
        // With three commands appended and the second read failing, one answer is returned; answer
        // i still belongs to command i.
        if (redisGetReply(Context, &answer) != REDIS_OK || !answer) {
            Break();
            break;
        }
        answers.emplace_back(static_cast<redisReply*>(answer), freeReplyObject);
        --Appended;
    }
    Appended = 0;
    return answers;
}

bool SharedLink::Send(const std::vector<std::string>& words)
{
    if (!Context)
        return false;
    // Not counted in Appended, so TakeAnswers does not wait for it; its answer arrives through
    // NextReceived.
    AppendArgv(Context, words);
    return Flush();
}

bool SharedLink::Flush()
{
    if (!Context)
        return false;
    int done = 0;
    // One write may take only part of the buffer; done is set once it is empty.
    while (!done) {
        if (redisBufferWrite(Context, &done) != REDIS_OK) {
            Break();
            return false;
        }
    }
    return true;
}

bool SharedLink::ReadReceived()
{
    // One read can bring part of a message or several, so NextReceived is called until it gives
    // null.
    if (!Context || redisBufferRead(Context) != REDIS_OK) {
        Break();
        return false;
    }
    return true;
}

Reply SharedLink::NextReceived()
{
    if (!Context)
        return NoReply();
    void* answer = nullptr;
    // An incomplete message is no error: answer stays null and the link stays open.
    if (redisGetReplyFromReader(Context, &answer) != REDIS_OK) {
        Break();
        return NoReply();
    }
    return Reply(static_cast<redisReply*>(answer), freeReplyObject);
}

long long IntegerOf(const redisReply* reply)
{
    if (!reply)
        return 0;
    if (reply->type == REDIS_REPLY_INTEGER)
        return reply->integer;
    if (reply->type == REDIS_REPLY_STRING)
        return std::strtoll(reply->str, nullptr, 10);
    return 0;
}

std::string TextOf(const redisReply* reply)
{
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
               ? std::string(reply->str, reply->len)
               : std::string();
}

bool IsError(const redisReply* reply)
{
    // Null counts as an error, so a false result also means reply can be dereferenced.
    return !reply || reply->type == REDIS_REPLY_ERROR;
}

bool IsNoPermission(const redisReply* reply)
{
    return reply && reply->type == REDIS_REPLY_ERROR &&
           (std::strstr(reply->str, "NOPERM") != nullptr || std::strstr(reply->str, "can't access") != nullptr);
}

// The pointers belong to reply and are valid only while it lives.
std::vector<const redisReply*> ElementsOf(const redisReply* reply)
{
    std::vector<const redisReply*> elements;
    if (reply && reply->type == REDIS_REPLY_ARRAY)
        for (size_t i = 0; i < reply->elements; ++i)
            elements.push_back(reply->element[i]);
    return elements;
}
