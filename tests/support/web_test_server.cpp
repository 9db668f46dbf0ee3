/*
 * Runs a scripted HTTP server on its own thread and points the web client at it. Serve handles one
 * connection at a time: it reads the request, records it, picks the mode and answer, and replies
 * in that manner, so a held connection keeps later ones waiting until the server stops. The script
 * and the recorded requests are shared with the test thread under Guard_, while the atomic Stop_
 * ends the waiting loops. The free functions set the client's globals, serve its hand-over during
 * waits, and build signed answers.
 */
#include "tests/support/web_test_server.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdlib>

#include <thread>

#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/settings_file.h"
#include "foundation/md5.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"
#include "platform/net.h"

WebTestServer::WebTestServer()
{
    Listener_ = PlatformListenTcp(NetAddress{kLoopbackIpv4, 0});
    Port_ = PlatformSocketPort(Listener_);
    // Started last, because Serve uses the listener at once.
    Thread_ = std::thread([this] { Serve(); });
}

WebTestServer::~WebTestServer()
{
    Stop_ = true;
    // The thread must have ended before the listener it accepts on is closed.
    Thread_.join();
    PlatformCloseSocket(Listener_);
}

void WebTestServer::Script(WebServerMode mode, std::string answer)
{
    const std::lock_guard<std::mutex> lock(Guard_);
    Mode_ = mode;
    Answer_ = std::move(answer);
    // Entries left from a sequence would be taken ahead of the new answer.
    Sequence_.clear();
}

void WebTestServer::ScriptSequence(std::vector<std::string> answers)
{
    const std::lock_guard<std::mutex> lock(Guard_);
    Mode_ = WebServerMode::Answer;
    // Needs at least one answer. For A, B, C the sequence keeps A and B, and C stays as the
    // standing answer.
    Answer_ = answers.back();
    answers.pop_back();
    Sequence_ = std::move(answers);
}

std::vector<std::string> WebTestServer::Requests()
{
    const std::lock_guard<std::mutex> lock(Guard_);
    return Requests_;
}

// The head up to its blank line, then as many body bytes as Content-Length names.
std::string WebTestServer::ReadRequest(int connection)
{
    std::string request;
    size_t wanted = std::string::npos;
    char chunk[65536];
    // Until the head is complete, wanted is the largest size_t and sets no limit. 400 empty waits
    // of 5 ms in a row, about 2 s, give up on a silent peer; received bytes start that count
    // again.
    for (int idle = 0; idle < 400 && !Stop_ && request.size() < wanted;) {
        const int n = PlatformReceive(connection, chunk, sizeof(chunk));
        if (n > 0) {
            request.append(chunk, static_cast<size_t>(n));
            idle = 0;
        } else if (n == kReceiveWouldBlock) {
            PlatformWaitReadable(connection, 5);
            ++idle;
        } else {
            break;
        }
        const size_t headEnd = request.find("\r\n\r\n");
        if (headEnd != std::string::npos && wanted == std::string::npos) {
            const size_t length = request.find("Content-Length: ");
            // The name and its space take 16 characters, and a match behind the head is ignored. A
            // head ending at 60 with length 5 gives 60 + 4 + 5 = 69 bytes.
            wanted = headEnd + 4 + (length != std::string::npos && length < headEnd
                                        ? std::strtoul(request.c_str() + length + 16, nullptr, 10)
                                        : 0);
        }
    }
    return request;
}

// In NeverRead mode the connection is held, its small receive buffer soon full, until the
// server stops.
bool WebTestServer::TakesWithoutReading(int connection)
{
    {
        // The lock ends with this block; held through the wait below, it would block the test's
        // calls to Script and Requests.
        const std::lock_guard<std::mutex> lock(Guard_);
        if (Mode_ != WebServerMode::NeverRead)
            return false;
    }
    const int bytes = 4096;
    setsockopt(connection, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    while (!Stop_)
        PlatformWaitReadable(kInvalidSocket, 10);
    PlatformCloseSocket(connection);
    return true;
}

void WebTestServer::Serve()
{
    while (!Stop_) {
        // The limited wait lets the loop look at Stop_ again when nobody connects.
        const int connection = PlatformAccept(Listener_, 20);
        if (connection == kInvalidSocket)
            continue;
        PlatformSetNonBlocking(connection);
        if (TakesWithoutReading(connection))
            continue;
        const std::string request = ReadRequest(connection);
        WebServerMode mode;
        std::string answer;
        {
            // Recording the request and choosing its answer form one step under the lock, and the
            // sending happens after it is released.
            const std::lock_guard<std::mutex> lock(Guard_);
            Requests_.push_back(request);
            mode = Mode_;
            answer = Answer_;
            if (!Sequence_.empty()) {
                answer = Sequence_.front();
                Sequence_.erase(Sequence_.begin());
            }
        }
        switch (mode) {
        case WebServerMode::Answer: PlatformSendAll(connection, answer.data(), answer.size()); break;
        case WebServerMode::NeverRead:   // taken before the request was read
        case WebServerMode::HoldOpen:
            while (!Stop_)
                PlatformWaitReadable(kInvalidSocket, 10);
            break;
        // The continue passes over the ordinary close below.
        case WebServerMode::Reset: PlatformResetSocket(connection); continue;
        case WebServerMode::Dribble:
            for (char c : answer) {
                PlatformSendAll(connection, &c, 1);
                PlatformWaitReadable(kInvalidSocket, 1);
            }
            break;
        }
        PlatformCloseSocket(connection);
    }
}

std::string SignedWebAnswer(const std::vector<std::string>& fields, const std::string& salt)
{
    std::string body, signedText;
    for (const std::string& field : fields) {
        body += "&" + field;
        // The separators are not signed: fields "200" and "5" with salt "s" send "&200&5&" and the
        // digest of "2005s".
        signedText += field;
    }
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body + "&" + ComputeMd5Hex(signedText + salt);
}

void UseWebTestServer(uint16_t port, const std::string& salt)
{
    WebServerAddress = "127.0.0.1";
    WebServerPort = port;
    WebServerHost = "game.example";
    WebSigningSalt = salt;
    SetMaskedInt(&VersionMajor, 141);
    Language = 1;
    SoundVolume = 0.0f;
    WebRequestState = kWebRequestIdle;
}

void ForgetWebTestServer()
{
    WebServerAddress.clear();
    WebServerHost.clear();
    WebSigningSalt.clear();
    WebServerPort = kDefaultWebPort;
    WebRequestState = kWebRequestIdle;
}

int32_t WaitForWebOutcome()
{
    // 500 rounds of about 10 ms. When they run out, the state returned may still be one that is no
    // outcome.
    for (int i = 0; i < 500; ++i) {
        const int32_t state = WebRequestState.load();
        if (state == kWebRequestDone || state == kWebRequestFailed || state == kWebRequestNoCode)
            return state;
        ServeWebHandOverFor(10);
    }
    return WebRequestState.load();
}

void ServeWebHandOverFor(int milliseconds)
{
    for (int waited = 0; waited < milliseconds; ++waited) {
        ServeWebHandOver();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

uint32_t FastWebTimer()
{
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    // One real millisecond is 1000 microseconds, halved to 500 timer milliseconds. The first call
    // starts the count near 0.
    return static_cast<uint32_t>(duration_cast<microseconds>(steady_clock::now() - start).count() / 2);
}

int32_t HandleSignedWebAnswer(const std::vector<std::string>& fields, const std::string& salt)
{
    // The tokens point into the text until the next answer, as into the client's buffer.
    static std::vector<char> text;
    const std::string answer = SignedWebAnswer(fields, salt);
    text.assign(answer.begin(), answer.end());
    // The handler gets a bare pointer without a length, so the text needs its terminating zero.
    text.push_back(0);
    WebRequestState = kWebRequestBusy;
    HandleWebTextAnswer(1, text.data());
    return WebRequestState.load();
}
