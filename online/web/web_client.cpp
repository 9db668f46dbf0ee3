/*
 * Runs the game's web requests one at a time on a thread of its own. Other code puts a kind into
 * WebRequestState or has one kept for later. RunWebClientPass picks it up, has the matching
 * builder write the request, performs one HTTP exchange and passes the answer on, and the result
 * lands in the same WebRequestState. Work on data the main thread owns goes through
 * RunOnMainThread, which waits until ServeWebHandOver has run it. The buffers live only as long as
 * the thread does.
 */
#include "online/web/web_client.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "app/clocks.h"
#include "app/hand_off_state.h"
#include "app/run_state.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "foundation/md5.h"
#include "online/web/web_answers.h"
#include "online/web/account_requests.h"
#include "online/web/car_market_requests.h"
#include "online/web/competition_requests.h"
#include "online/web/credit_purchase.h"
#include "online/web/event_requests.h"
#include "online/web/record_transfers.h"
#include "platform/net.h"
#include "screens/screen_state.h"
#include "ui/message_box_catalogue.h"

// One slot serves as both request and result: 1 to 49 ask for a request, 100 means an exchange is
// under way, and other values are causes or outcomes.
std::atomic<int32_t> WebRequestState{kWebRequestIdle};
// These three point at locals of RunWebClientThread and are null whenever that thread is not
// running its passes.
ByteBuffer* WebRequestBuffer = nullptr;
ByteBuffer* WebDownloadAnswer = nullptr;
ByteBuffer* WebTextAnswer = nullptr;
std::string WebRequestText;

namespace {

std::thread WebClientThread;
std::atomic<uint8_t> WebStopRequested{0};
// Lets RunOnMainThread tell whether its caller is the client thread or may run the work directly.
std::atomic<std::thread::id> WebClientThreadId{};
// The hand-over: none, the work waiting, or the work taken by the main thread.
enum HandOverState : uint8_t { HandOverNone, HandOverWaiting, HandOverTaken };
// The client raises Waiting, the main thread moves it to Taken and then back to None. The
// compare-exchange out of Waiting decides which thread runs the work, so it runs once.
std::atomic<uint8_t> HandOver{HandOverNone};
WebMainThreadWork HandedOverWork = nullptr;   // written before HandOver is raised
// A kind waiting for the slot to become idle, 0 for none. There is room for one, and a later post
// replaces it.
std::atomic<int32_t> KeptRequest{0};

constexpr const char* kMultipartBoundary = "5MGV5P71GJ276UT932E";

bool StopAsked()
{
    return QuitRequested.load(std::memory_order_acquire) != 0 || WebStopRequested.load(std::memory_order_acquire) != 0;
}

void PlayWebSound(int sound)
{
    if (SoundVolume <= 0.0f)
        return;
    switch (sound) {
    case WebSoundError: UiSoundError.Play(); break;
    case WebSoundClick: UiSoundClick.Play(); break;
    case WebSoundAccept: UiSoundAccept.Play(); break;
    case WebSoundMoney: UiSoundMoney.Play(); break;
    default: break;
    }
}

// Joins the pairs without any escaping, for example version=3&id=15, so the values must have
// passed ParamsAreSafe first.
std::string QueryText(const WebQueryParam* params, int count)
{
    std::string query;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            query += '&';
        query += params[i].Key;
        query += '=';
        query += params[i].Value;
    }
    return query;
}

bool ParamsAreSafe(const WebQueryParam* params, int count)
{
    for (int i = 0; i < count; ++i)
        if (!WebValueIsSafe(params[i].Value))
            return false;
    return true;
}

bool AppendText(ByteBuffer& buffer, const std::string& text)
{
    return buffer.Append(text.data(), static_cast<int32_t>(text.size()));
}

// Waits out the pause between passes; the clock is read as the pass always did, but the
// thread sleeps between readings instead of spinning a core.
void PauseBeforePass()
{
    double waited = 0.0;
    // The clock gives the time since its previous reading. This reading is thrown away so that
    // time spent before the pause does not count towards it.
    GetNetClockSeconds();
    while (waited < static_cast<float>(kWebPassPause) && !StopAsked()) {
        // With no socket to watch, this call serves as a short sleep.
        PlatformWaitReadable(kInvalidSocket, 2);
        waited += GetNetClockSeconds();
    }
}

NetAddress WebServer()
{
    uint32_t ipv4 = kAnyIpv4;
    PlatformParseIpv4(WebServerAddress.c_str(), &ipv4);
    return NetAddress{ipv4, WebServerPort};
}

// The send waits on a server that reads slowly at most as long as an answer may take, and no
// longer than the game wants the client to run: a server that never reads cannot hold the
// thread, nor the quit that waits for it. The wait counts from the start of the send.
double SendWaited = 0.0;

// Called by PlatformSendAll while the socket takes no more data; false makes it give up the send.
bool SendMayWait()
{
    SendWaited += GetNetClockSeconds();
    return SendWaited <= kWebAnswerTimeOut && !StopAsked();
}

bool SendRequest(int socketId, const void* request, size_t size)
{
    SendWaited = 0.0;
    // Discards the time since the last reading, so that connecting is not charged to the send.
    GetNetClockSeconds();
    return PlatformSendAll(socketId, request, size, SendMayWait);
}

// Reads until the server closes, into the space the buffer has left (one byte kept for the
// terminator). Returns kWebRequestBusy on a whole answer, else its failure cause.
int32_t ReceiveAnswer(int socketId, ByteBuffer& answer)
{
    answer.Reset();
    double waited = 0.0;
    GetNetClockSeconds();
    for (;;) {
        // With a capacity of 1000 and 999 bytes read the space is 0, and the last byte stays free
        // for the terminator Exchange writes.
        const int32_t space = answer.Capacity - answer.Length - 1;
        if (space <= 0)
            return kWebFailReceive;   // longer than any answer the game takes
        const int received =
            PlatformReceive(socketId, answer.Data + answer.Length, static_cast<size_t>(std::min(space, kWebReceiveChunk)));
        if (received > 0) {
            answer.Length += received;
        } else if (received == 0) {
            // The requests are HTTP/1.0, where the server closes the connection after its answer,
            // so an orderly close marks the end.
            return kWebRequestBusy;
        } else if (received == kReceiveWouldBlock) {
            // The wait adds up over the whole answer and is not reset when data arrives, so a
            // server that trickles bytes gains no extra time.
            waited += GetNetClockSeconds();
            if (waited > kWebAnswerTimeOut)
                return kWebFailTimeOut;
            PlatformWaitReadable(socketId, 5);
        } else {
            return kWebFailReceive;
        }
    }
}

// One exchange: connect, send the whole request, read the answer to the close. The answer ends
// with one zero byte either way; the result is 100 or the failure cause.
int32_t Exchange(const void* request, size_t size, ByteBuffer& answer)
{
    // Replaces the request kind, so the next pass does not serve the same request again.
    WebRequestState.store(kWebRequestBusy, std::memory_order_release);
    SetWebStatus("CONNECTION TO THE SERVER. PLEASE WAIT", "СОЕДИНЕНИЕ С СЕРВЕРОМ. ПОЖАЛУЙСТА ПОДОЖДИТЕ");
    // Busy doubles as "no failure yet": each step runs only while the cause still has this value,
    // and the first failure is the one returned.
    int32_t cause = kWebRequestBusy;
    const int socketId = PlatformOpenTcpSocket();
    if (socketId == kInvalidSocket)
        cause = kWebFailSocket;
    if (cause == kWebRequestBusy && !PlatformConnect(socketId, WebServer()))
        cause = kWebFailConnect;
    if (cause == kWebRequestBusy && !SendRequest(socketId, request, size))
        cause = kWebFailSend;
    if (cause == kWebRequestBusy)
        cause = ReceiveAnswer(socketId, answer);
    // The text handler reads up to a zero byte, so the terminator has to be there before the
    // answer is passed on.
    answer.Data[std::min(answer.Length, answer.Capacity - 1)] = 0;
    PlatformCloseSocket(socketId);
    return cause;
}

// These kinds are built in WebRequestBuffer and answered in WebDownloadAnswer; the others use
// WebRequestText and WebTextAnswer.
bool IsDownloadOrUploadKind(int32_t kind)
{
    return kind == 6 || kind == 7 || kind == 8 || (kind >= 40 && kind <= 49);
}

// Replaces the states from low up to kWebFailReceive by one message for the player and leaves
// published outcomes outside that range alone.
void ConvertFailure(int32_t low)
{
    const int32_t state = WebRequestState.load(std::memory_order_acquire);
    if (state >= low && state <= kWebFailReceive)
        PublishWebOutcome(kWebRequestFailed, "CONNECTION PROBLEM", "ПРОБЛЕМА СОЕДИНЕНИЯ", WebSoundError);
}

// The kept kind, when the slot was idle and took it; else 0.
int32_t PostKeptRequest()
{
    int32_t kind = KeptRequest.load(std::memory_order_acquire);
    int32_t idle = kWebRequestIdle;
    // The exchange succeeds only from idle, so a kept kind never overwrites a running request or
    // an outcome still to be read.
    if (kind == 0 || !WebRequestState.compare_exchange_strong(idle, kind, std::memory_order_acq_rel))
        return 0;
    KeptRequest.compare_exchange_strong(kind, 0, std::memory_order_acq_rel);
    return kind;
}

} // namespace

// A field filled to its last character has no terminator, so the length is bounded by the field's
// size.
std::string WebFieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Characters such as "&", "=", blanks and line ends would change the query or the header, so
// "a&id=1" is refused. An empty value passes.
bool WebValueIsSafe(const std::string& value)
{
    return std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '@' ||
               c == '_' || c == '-';
    });
}

// Hashes the values alone, without their keys, in array order and then the salt. Reordering a
// parameter list or changing a Signed flag therefore changes the signature.
std::string WebSignature(const WebQueryParam* params, int count)
{
    MD5 digest;
    for (int i = 0; i < count; ++i)
        if (params[i].Signed)
            digest.Update(params[i].Value.data(), static_cast<uint32_t>(params[i].Value.size()));
    digest.Update(WebSigningSalt.data(), static_cast<uint32_t>(WebSigningSalt.size()));
    digest.Finalize();
    return digest.HexDigest();
}

// Returns an empty text when a value or the host is refused or the request exceeds the limit, so
// the caller has to test for that.
std::string SignedQueryRequest(const char* script, const WebQueryParam* params, int count)
{
    if (!ParamsAreSafe(params, count) || !WebValueIsSafe(WebServerHost))
        return "";
    std::string text = std::string("GET /programs/") + script + "?" + QueryText(params, count) + "&md5=" +
                       WebSignature(params, count) + "& HTTP/1.0\r\nHost: " + WebServerHost + "\r\n\r\n";
    return text.size() <= kWebRequestTextLimit ? text : "";
}

// Leaves the request in WebRequestBuffer. The reset comes first, so a refused path leaves an empty
// buffer and not the previous request. Unlike the other requests, this one carries no signature.
bool BuildRawDownload(const std::string& path)
{
    WebRequestBuffer->Reset();
    WebDownloadAnswer->Reset();
    const bool pathSafe = std::all_of(path.begin(), path.end(), [](char c) {
        return c == '/' || WebValueIsSafe(std::string(1, c));
    });
    if (!pathSafe || !WebValueIsSafe(WebServerHost))
        return false;
    return AppendText(*WebRequestBuffer, "GET /programs/" + path + " HTTP/1.0\r\nHost: " + WebServerHost + "\r\n\r\n");
}

bool BuildMultipartUpload(const char* script, const WebQueryParam* params, int count, const void* payload,
                          int32_t size)
{
    WebRequestBuffer->Reset();
    WebDownloadAnswer->Reset();
    if (!ParamsAreSafe(params, count) || !WebValueIsSafe(WebServerHost))
        return false;
    const std::string boundary = kMultipartBoundary;
    const std::string bodyHead = "--" + boundary + "\r\n" +
                                 "Content-Disposition: form-data; name=\"userfile\"; filename=\"news.txt\"\r\n" +
                                 "Content-Type: application/octet-stream\r\n" + "Content-Transfer-Encoding: binary\r\n" +
                                 "\r\n";
    const std::string bodyTail = "\r\n--" + boundary + "--\r\n";
    // Content-Length counts the part header, the payload and the closing boundary, but not the
    // HTTP header. This is why both body pieces are made before the head.
    const size_t bodyLength = bodyHead.size() + static_cast<size_t>(size) + bodyTail.size();
    const std::string head = std::string("POST /programs/") + script + "?" + QueryText(params, count) + "&md5=" +
                             WebSignature(params, count) + "& HTTP/1.0\r\n" + "Host: " + WebServerHost + "\r\n" +
                             "Referer: http://" + WebServerHost + "\r\n" + "Cookie: cezqew=8\r\n" +
                             "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n" +
                             "Content-Length: " + std::to_string(bodyLength) + "\r\n" + "\r\n";
    // The pieces must follow in this order; the first that does not fit ends the chain, and the
    // build reports failure.
    return AppendText(*WebRequestBuffer, head) && AppendText(*WebRequestBuffer, bodyHead) &&
           WebRequestBuffer->Append(payload, size) && AppendText(*WebRequestBuffer, bodyTail);
}

bool BuildWebRequest(int32_t kind, WebRequest& request)
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8: return BuildAccountRequest(kind, request);
    case 10:
    case 11:
    case 13: return BuildCompetitionRequest(kind, request);
    case 15:
    case 16: return BuildPurchaseRequest(kind, request);
    case 17:
    case 18:
    case 20:
    case 22: return BuildEventRequest(kind, request);
    case 25:
    case 26:
    case 27: return BuildCarMarketRequest(kind, request);
    case 40:
    case 41:
    case 42:
    case 43: return BuildRecordTransfer(kind, request);
    default: return false;
    }
}

void SetWebStatus(const char* english, const char* russian)
{
    StatusTextTimer.store(0.0f, std::memory_order_release);
    StatusText.store(Language == 0 ? Cp1251Text(russian) : english, std::memory_order_release);
}

// The text is set before the state is stored with release, so a thread that reads the new state
// also finds the text that belongs to it. A null english text keeps the current status line.
void PublishWebOutcome(int32_t state, const char* english, const char* russian, int sound)
{
    if (english != nullptr)
        SetWebStatus(english, russian);
    WebRequestState.store(state, std::memory_order_release);
    PlayWebSound(sound);
}

// On return the work has been done, so the client thread can read what it wrote. A call from any
// other thread runs the work at once on that thread, so it should come from the main thread.
void RunOnMainThread(WebMainThreadWork work)
{
    if (std::this_thread::get_id() != WebClientThreadId.load(std::memory_order_acquire)) {
        work();
        return;
    }
    HandedOverWork = work;
    HandOver.store(HandOverWaiting, std::memory_order_release);
    while (HandOver.load(std::memory_order_acquire) != HandOverNone) {
        // Set again on each round, because a failed compare-exchange overwrites it with the value
        // found.
        uint8_t waiting = HandOverWaiting;
        // Being stopped, the main thread waits for this thread to end and touches nothing.
        if (StopAsked() && HandOver.compare_exchange_strong(waiting, HandOverNone, std::memory_order_acq_rel)) {
            work();
            return;
        }
        PlatformWaitReadable(kInvalidSocket, 1);
    }
}

// The main thread has to call this regularly, since the client thread stands still until its work
// is served.
void ServeWebHandOver()
{
    uint8_t waiting = HandOverWaiting;
    // Fails when nothing waits or when the stopping client has taken the work back.
    if (!HandOver.compare_exchange_strong(waiting, HandOverTaken, std::memory_order_acq_rel))
        return;
    HandedOverWork();
    // Lowered only after the work has finished, since None is what lets the client go on.
    HandOver.store(HandOverNone, std::memory_order_release);
}

void PostWebRequestWhenIdle(int32_t kind)
{
    KeptRequest.store(kind, std::memory_order_release);
}

int32_t KeptWebRequest()
{
    return KeptRequest.load(std::memory_order_acquire);
}

void RunWebClientPass()
{
    PauseBeforePass();
    PostPendingPurchase();
    // The slot is read once: a kind posted after this goes out with its own bytes next pass.
    // A kept kind is served as posted, even should a screen change clear the slot meanwhile.
    int32_t kind = PostKeptRequest();
    if (kind == 0)
        kind = WebRequestState.load(std::memory_order_acquire);
    // Idle, busy and outcome states such as 777 fall outside the request kinds and leave the pass
    // with nothing to do.
    if (kind < 1 || kind > 49)
        return;
    WebRequest request;
    if (!BuildWebRequest(kind, request)) {
        if (request.Unsafe)
            PublishWebOutcome(kWebRequestFailed, "REQUEST FORMAT PROBLEM", "НЕПРАВИЛЬНЫЙ ФОРМАТ ЗАПРОСА", WebSoundError);
        else
            PublishWebOutcome(kWebRequestFailed, "CONNECTION PROBLEM", "ПРОБЛЕМА СОЕДИНЕНИЯ", WebSoundError);
        return;
    }
    if (IsDownloadOrUploadKind(kind)) {
        const int32_t cause = Exchange(WebRequestBuffer->Data, static_cast<size_t>(WebRequestBuffer->Length),
                                       *WebDownloadAnswer);
        // The cause is stored before the handler runs, so an outcome the handler publishes
        // replaces it and not the other way round.
        WebRequestState.store(cause, std::memory_order_release);
        if (cause == kWebRequestBusy)
            HandleWebDownloadAnswer(kind);
        ConvertFailure(kWebRequestBusy);
        return;
    }
    WebRequestText = request.Text;
    const int32_t cause = Exchange(WebRequestText.data(), WebRequestText.size(), *WebTextAnswer);
    WebRequestState.store(cause, std::memory_order_release);
    if (cause == kWebRequestBusy)
        HandleWebTextAnswer(kind, reinterpret_cast<char*>(WebTextAnswer->Data));
    // Reads the state before ConvertFailure replaces a failure cause. The argument is true only
    // when the state lies outside the busy and failure range, as after a dispatched answer.
    if (kind == kWebRequestSteamFinalize)
        EndPurchaseExchange(WebRequestState.load(std::memory_order_acquire) < kWebRequestBusy ||
                            WebRequestState.load(std::memory_order_acquire) > kWebFailReceive);
    // Starts one above busy, unlike the download branch: a received text answer never leaves the
    // state at busy.
    ConvertFailure(kWebRequestBusy + 1);
}

void RunWebClientThread()
{
    // Set before anything that may hand work over; otherwise RunOnMainThread would take this
    // thread for the main one and run the work here.
    WebClientThreadId.store(std::this_thread::get_id(), std::memory_order_release);
    ByteBuffer request(kWebBufferBytes), download(kWebBufferBytes), text(kWebBufferBytes);
    WebRequestBuffer = &request;
    WebDownloadAnswer = &download;
    WebTextAnswer = &text;
    LoadPendingPurchase();
    while (!StopAsked())
        RunWebClientPass();
    // The tokens point into the text buffer, which is destroyed when this function returns.
    ClearWebTokens();
    WebRequestBuffer = WebDownloadAnswer = WebTextAnswer = nullptr;
    WebClientThreadId.store(std::thread::id{}, std::memory_order_release);
}

void StartWebClientThread()
{
    if (WebClientThread.joinable())
        return;
    // Clears the flag left by an earlier stop before the thread exists; otherwise the new thread
    // would end at once.
    WebStopRequested.store(0, std::memory_order_release);
    WebClientThread = std::thread(RunWebClientThread);
}

void StopWebClientThread()
{
    if (!WebClientThread.joinable())
        return;
    WebStopRequested.store(1, std::memory_order_release);
    // Waits for the current pass to end. Work the client still has waiting is run by the client
    // itself once the stop is asked, so the two threads do not wait for each other. After the join
    // the client can be started again.
    WebClientThread.join();
}
