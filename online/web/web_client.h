// The web client's single request slot, shared by the screens, the message boxes, the
// platform's purchase callback and the web client thread, and the thread that serves it: a
// kind posted into the slot goes to the web server as one HTTP/1.0 request (a signed text
// query, a raw download or a multipart upload, each fixed byte for byte, since the server
// relies on them), the answer is read until the server closes, and the outcome comes back
// through the slot, the status line and a sound.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/byte_buffer.h"

// 0 idle, 1 to 49 a request kind waiting, 100 busy, 200 no usable answer, 300 a purchase
// waiting for the platform's confirmation, 400 failed, 777 done. Whoever posts a kind writes
// its parameters first, then the kind (release).
extern std::atomic<int32_t> WebRequestState;

// The request kinds, each named for the server script it asks (kinds 7, 8, 40 and 42 are
// downloads of the files the server keeps).
enum WebRequestKind : int32_t {
    WebLogin = 1,                   // profile_login.php, by the platform id
    WebLoginImport = 2,             // profile_login_import.php, by name and password
    WebProfileRename = 3,           // profile_rename.php
    WebProfileUpload = 6,           // profile_upload.php
    WebProfileDownload = 7,         // the profile of the platform id and account id
    WebProfileDownloadByName = 8,   // the profile of the name and password
    WebCompetitionSearch = 10,      // competition_search.php
    WebCompetitionCreate = 11,      // competition_create_2.php
    WebCompetitionDelete = 13,      // competition_delete.php
    WebSteamInit = 15,              // steam_init.php
    WebSteamFinalize = 16,          // steam_finalize.php
    WebEventSearch = 17,            // event_search.php
    WebEventAddPoints = 18,         // event_addpts.php
    WebRealLineSearch = 20,         // realline_search.php
    WebChampionshipSearch = 22,     // championship_search.php
    WebCarAdd = 25,                 // car_add.php
    WebCarRemove = 26,              // car_remove.php
    WebCarSearch = 27,              // car_search.php
    WebRealLineDownload = 40,       // a competitor's record
    WebRealLineUpload = 41,         // realline_upload.php
    WebChampionshipDownload = 42,   // a championship record
    WebChampionshipUpload = 43,     // championship_upload.php
};

constexpr int32_t kWebRequestIdle = 0;
constexpr int32_t kWebRequestBusy = 100;
// Transport failures, each turned into 400 within the pass that met it.
constexpr int32_t kWebFailSocket = 102;
constexpr int32_t kWebFailConnect = 103;
constexpr int32_t kWebFailSend = 104;
constexpr int32_t kWebFailTimeOut = 105;
constexpr int32_t kWebFailClose = 106;
constexpr int32_t kWebFailSignature = 107;
constexpr int32_t kWebFailReceive = 108;
constexpr int32_t kWebRequestNoCode = 200;
constexpr int32_t kWebRequestPurchase = 300;
constexpr int32_t kWebRequestFailed = 400;
constexpr int32_t kWebRequestDone = 777;

constexpr int32_t kWebBufferBytes = 2097152;
constexpr int32_t kWebReceiveChunk = 16384;
constexpr size_t kWebRequestTextLimit = 16383;
constexpr double kWebPassPause = 0.1;            // seconds before each pass takes the slot
constexpr double kWebAnswerTimeOut = 30.0;       // seconds from the start of receiving

// The thread's storage, made when it starts.
extern ByteBuffer* WebRequestBuffer;   // download and upload requests
extern ByteBuffer* WebDownloadAnswer;  // answers of kinds 6, 7, 8 and 40 to 49
extern ByteBuffer* WebTextAnswer;      // answers of kinds 1 to 39, a zero byte after them
extern std::string WebRequestText;     // the text request being sent

// One parameter of a signed query: "&key=value" on the request line; signed values enter the
// signature in their order.
struct WebQueryParam {
    const char* Key;
    std::string Value;
    bool Signed;
};

// A fixed text field as it stands, up to its terminator or its end.
std::string WebFieldText(const char* field, size_t size);

// Only these characters may stand in a value of a request line: anything else (a space, "&",
// a line end) would change what the request says.
bool WebValueIsSafe(const std::string& value);

// The MD5 hex digest of the signed values one after the other, then the signing salt.
std::string WebSignature(const WebQueryParam* params, int count);
// "GET /programs/<script>?<first key>=<value>&..&md5=<digest>& HTTP/1.0\r\nHost: <host>\r\n\r\n";
// empty when a value is unsafe or the text would pass its limit.
std::string SignedQueryRequest(const char* script, const WebQueryParam* params, int count);
// "GET /programs/<path> HTTP/1.0\r\nHost: <host>\r\n\r\n"; false when the path is unsafe.
bool BuildRawDownload(const std::string& path);
// The multipart POST of the payload to the script with its signed query; false when unsafe.
bool BuildMultipartUpload(const char* script, const WebQueryParam* params, int count, const void* payload,
                          int32_t size);

// What a pass sends: the text of a signed query (the other forms fill WebRequestBuffer), or
// nothing, with Unsafe when a value would have changed what the request says.
struct WebRequest {
    std::string Text;
    bool Unsafe = false;
};
// Builds the request of the kind; false when the kind has none or its values are unsafe.
bool BuildWebRequest(int32_t kind, WebRequest& request);

// Sets the status line (Russian when Language is 0) and restarts its timer.
void SetWebStatus(const char* english, const char* russian);
// Publishes an outcome: the status line, then the state (release), then the sound.
void PublishWebOutcome(int32_t state, const char* english, const char* russian, int sound);
// The outcome sounds of PublishWebOutcome.
enum WebSound { WebSoundNone, WebSoundError, WebSoundClick, WebSoundAccept, WebSoundMoney };

// The answers' writes to the career and the screens run on the main thread, which draws from
// them: the client hands the work over and waits until the main thread's frame has run it.
// Called on any other thread than the client's (the tests' direct calls), or while the client
// is being stopped, the work runs at once.
using WebMainThreadWork = void (*)();
void RunOnMainThread(WebMainThreadWork work);
// Main thread, once per frame: runs the work the client handed over, if any.
void ServeWebHandOver();

// A request a screen posts as it moves on, so that it cannot wait for the slot: kept until the
// slot is idle and then posted by the client itself, never over another request, an outcome
// still shown or a waiting purchase. One is kept at a time: a later one takes its place.
void PostWebRequestWhenIdle(int32_t kind);
// The kept kind, 0 when none waits.
int32_t KeptWebRequest();

// The thread: passes until QuitRequested or StopWebClientThread, each taking effect between passes.
void RunWebClientThread();
void RunWebClientPass();
// Tests start and stop the client; the game does neither.
void StartWebClientThread();
void StopWebClientThread();
