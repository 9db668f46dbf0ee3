// A loopback HTTP/1.0 server for the web client's tests: it listens on a free port of
// 127.0.0.1, records each raw request it receives, and answers with scripted bytes in one of
// several manners.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class WebServerMode {
    Answer,        // the answer, then an orderly close
    HoldOpen,      // reads the request and never answers until the server stops
    Reset,         // an abortive close after the request
    Dribble,       // the answer a byte at a time
    NeverRead,     // takes the connection and never reads from it until the server stops
};

class WebTestServer {
public:
    WebTestServer();
    ~WebTestServer();

    void Script(WebServerMode mode, std::string answer);
    // Answers for the next connections in turn, the last one for every connection after them.
    void ScriptSequence(std::vector<std::string> answers);
    std::vector<std::string> Requests();   // in the order received
    uint16_t Port() const { return Port_; }

private:
    void Serve();
    std::string ReadRequest(int connection);
    bool TakesWithoutReading(int connection);

    int Listener_;
    uint16_t Port_;
    std::atomic<bool> Stop_{false};
    std::mutex Guard_;
    WebServerMode Mode_ = WebServerMode::Answer;
    std::string Answer_;
    std::vector<std::string> Sequence_;
    std::vector<std::string> Requests_;
    std::thread Thread_;
};

// "&code&data..&digest" as the web server signs it with the salt, after an HTTP head.
std::string SignedWebAnswer(const std::vector<std::string>& fields, const std::string& salt);

// Points the web client at a test server on the port (the version 141, English, no sound, an
// idle slot) with the suite's own salt; the second clears all of it again.
void UseWebTestServer(uint16_t port, const std::string& salt);
void ForgetWebTestServer();
// The test thread plays the main thread: it serves the client's hand-over while it waits.
void ServeWebHandOverFor(int milliseconds);
// Waits at most 5 s for the slot to hold an outcome (777, 400 or 200), serving the hand-over;
// the state it holds then.
int32_t WaitForWebOutcome();
// A millisecond timer that runs 500 times faster than the wall clock, so that the client's
// 30 s answer limit passes in a fraction of a second.
uint32_t FastWebTimer();
// Hands the signed answer of the fields to the text answer handling, as the transport would;
// the state it leaves.
int32_t HandleSignedWebAnswer(const std::vector<std::string>& fields, const std::string& salt);
