/*
 * Runs the web client against a local scripted server and checks the bytes it sends and the state
 * and status text it ends with. A request is a kind number stored in WebRequestState: the client
 * thread takes it, marks the slot busy, runs the exchange and leaves an outcome or a follow-up
 * kind there. The last group of tests needs neither thread nor network and hands answers straight
 * to the parsing code. Settings have to be in place before the thread starts and stay until it has
 * stopped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/clocks.h"
#include "app/main_loop.h"
#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/md5.h"
#include "online/web/account_requests.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"
#include "platform/net.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "tests/support/test_home.h"
#include "tests/support/web_test_server.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"

namespace {

const std::string kSalt = "TestSigningSalt0123456789abcdefgh";   // 33 characters, this suite's own
constexpr uint64_t kPlayer = 76561198000000042ull;

// Clearing StatusText keeps a message left by an earlier test from satisfying a check in this one.
void UseTestSettings(uint16_t port)
{
    UseWebTestServer(port, kSalt);
    SetSteamIdentity(kPlayer);
    StatusText = nullptr;
}

void ClearTestSettings()
{
    ForgetWebTestServer();
    StatusText = nullptr;
}

// An unset status reads as an empty string, because building a std::string from a null pointer is
// undefined.
std::string Status()
{
    const char* text = StatusText.load();
    return text == nullptr ? "" : text;
}

// The server member is constructed before SetUp, which needs its port, and destroyed after
// TearDown, so it outlives the client thread.
class WebClientTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        UseTestSettings(Server.Port());
        StartWebClientThread();
    }
    void TearDown() override
    {
        // The thread stops first, so the timer and settings are not taken away under a running
        // exchange.
        StopWebClientThread();
        SetClockTimer(nullptr);
        ClearTestSettings();
        TempHomeTest::TearDown();
    }

    // Posts the kind and waits (at most 5 s) until the slot holds neither it nor 100.
    int32_t Serve(int32_t kind)
    {
        // The release order publishes what the test wrote beforehand, such as LoginName, to a
        // thread that reads the slot with acquire.
        WebRequestState.store(kind, std::memory_order_release);
        for (int i = 0; i < 500; ++i) {
            const int32_t state = WebRequestState.load(std::memory_order_acquire);
            // A different kind also ends the wait: a login answered with 702 returns 7, the
            // download it leads to.
            if (state != kind && state != kWebRequestBusy)
                return state;
            ServeWebHandOverFor(10);
        }
        // After a timeout the caller gets the state the slot is stuck in, so its comparison fails
        // and shows that value.
        return WebRequestState.load();
    }

    WebTestServer Server;
};

// The digest covers the bare values joined without names or separators, then the salt: "141" and
// the Steam id give "14176561198000000042" + kSalt. The stray "&" after the digest is part of the
// expected bytes.
std::string LoginRequest()
{
    return "GET /programs/profile_login.php?version=141&steamid=76561198000000042&md5=" +
           ComputeMd5Hex("14176561198000000042" + kSalt) + "& HTTP/1.0\r\nHost: game.example\r\n\r\n";
}

} // namespace

TEST_F(WebClientTest, ALoginGoesOutByteForByteAndItsProvenAnswerEndsTheRequest)
{
    Server.Script(WebServerMode::Answer, SignedWebAnswer({"701"}, kSalt));
    EXPECT_EQ(Serve(1), kWebRequestDone);
    EXPECT_EQ(Status(), "REGISTRATION REQUEST ACCEPTED");
    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Server.Requests()[0], LoginRequest());
}

// A kept request waits outside the slot until the slot is idle. Each row fills the slot first,
// keeps kind 18, checks that the slot's content survives, then frees the slot and expects 18 to go
// out.
TEST_F(WebClientTest, ARequestKeptForAnIdleSlotNeverGoesOutOverAnother)
{
    const struct {
        int32_t before;   // what the slot holds when the request is kept
        const char* goesFirst;   // the script of the request served before the kept one
    } cases[] = {
        {kWebRequestIdle, nullptr},
        {kWebRequestDone, nullptr},       // another request's outcome, still shown
        {kWebRequestFailed, nullptr},
        {kWebRequestPurchase, nullptr},   // a purchase waiting for the platform
        {27, "car_search.php"},           // another kind waiting: it goes first
    };
    Server.Script(WebServerMode::Answer, SignedWebAnswer({"751"}, kSalt));
    for (const auto& c : cases) {
        // The server's request list grows across the rows, so each row counts from here.
        const size_t sent = Server.Requests().size();
        WebRequestState = c.before;
        PostWebRequestWhenIdle(18);
        // Gives the client 300 ms in which it could wrongly send the kept request. In the idle row
        // that request may already be served here.
        ServeWebHandOverFor(300);
        if (c.before != kWebRequestIdle) {
            // Kind 27 does not stay in the slot: it is served and, answered with 751, ends as
            // done. The other states have to stand unchanged.
            const int32_t shown = c.before == 27 ? kWebRequestDone : c.before;
            EXPECT_EQ(WebRequestState.load(), shown) << c.before;
            EXPECT_EQ(KeptWebRequest(), 18) << c.before;
            WebRequestState = kWebRequestIdle;   // the next screen change
        }
        EXPECT_EQ(WaitForWebOutcome(), kWebRequestDone) << c.before;
        EXPECT_EQ(KeptWebRequest(), 0) << c.before;
        const auto requests = Server.Requests();
        // Two requests are expected only in the row with 27, its own and then the kept one; the
        // other rows add one.
        ASSERT_EQ(requests.size(), sent + (c.goesFirst != nullptr ? 2u : 1u)) << c.before;
        if (c.goesFirst != nullptr) {
            EXPECT_EQ(requests[sent].rfind(std::string("GET /programs/") + c.goesFirst, 0), 0u) << requests[sent];
        }
        EXPECT_EQ(requests.back().rfind("GET /programs/event_addpts.php?version=141&", 0), 0u) << requests.back();
        WebRequestState = kWebRequestIdle;
    }
}

TEST_F(WebClientTest, AnAnswerADribbleAtATimeIsReadToTheClose)
{
    Server.Script(WebServerMode::Dribble, SignedWebAnswer({"702", "-17", "DRIFTER", "50"}, kSalt));
    // Zeroed so that -17 can only come from this answer, which also shows that the id is read as a
    // signed number.
    WebAccountId = 0;
    EXPECT_EQ(Serve(1), 7);   // 702 chains into the profile download
    EXPECT_EQ(WebAccountId, -17);
}

TEST_F(WebClientTest, ARenameWithAValueThatWouldChangeTheRequestIsNotSent)
{
    // In a request line a space ends the target, "&" starts another parameter and a line break
    // starts a header, so each of these names would alter the request.
    for (const char* name : {"TWO WORDS", "A&B", "X\r\nHost"}) {
        // strncpy fills the rest of its range with zeros, so nothing of a longer earlier name is
        // left behind.
        std::strncpy(LoginName, name, sizeof(LoginName) - 1);
        EXPECT_EQ(Serve(3), kWebRequestFailed) << name;
        EXPECT_EQ(Status(), "REQUEST FORMAT PROBLEM") << name;
    }
    EXPECT_TRUE(Server.Requests().empty());
    // Letters, digits, dot, underscore and "@" pass and appear unescaped in the request; the name
    // also joins the digest, between the Steam id and the salt.
    std::strcpy(LoginName, "DRIFT.er_1@x");
    Server.Script(WebServerMode::Answer, SignedWebAnswer({"705"}, kSalt));
    EXPECT_EQ(Serve(3), kWebRequestDone);
    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Server.Requests()[0], "GET /programs/profile_rename.php?version=141&steamid=76561198000000042"
                                    "&newname=DRIFT.er_1@x&md5=" +
                                        ComputeMd5Hex("14176561198000000042DRIFT.er_1@x" + kSalt) +
                                        "& HTTP/1.0\r\nHost: game.example\r\n\r\n");
}

// These kind numbers have no request behind them. They still have to end in a failure, or the slot
// would stay occupied and Serve would run into its timeout.
TEST_F(WebClientTest, AKindWithoutARequestEndsUnsent)
{
    for (int32_t kind : {4, 9, 44, 49}) {
        EXPECT_EQ(Serve(kind), kWebRequestFailed) << kind;
        EXPECT_EQ(Status(), "CONNECTION PROBLEM") << kind;
    }
    EXPECT_TRUE(Server.Requests().empty());
}

// The expected request is the HTTP head with the multipart part header, the raw bytes of
// PlayerProfile, and the closing boundary. Any change to the size of Profile changes the declared
// length as well.
TEST_F(WebClientTest, TheProfileUploadCarriesTheWholeBlock)
{
    Server.Script(WebServerMode::Answer, "HTTP/1.0 404 Not Found\r\n\r\nno such page");
    EXPECT_EQ(Serve(6), kWebRequestDone);   // any header end counts as saved
    EXPECT_EQ(Status(), "PROFILE SAVED");
    ASSERT_EQ(Server.Requests().size(), 1u);
    const std::string request = Server.Requests()[0];
    const std::string head = "POST /programs/profile_upload.php?version=141&steamid=76561198000000042&md5=" +
                             ComputeMd5Hex("14176561198000000042" + kSalt) +
                             "& HTTP/1.0\r\nHost: game.example\r\nReferer: http://game.example\r\n"
                             "Cookie: cezqew=8\r\nContent-Type: multipart/form-data; boundary=5MGV5P71GJ276UT932E\r\n"
                             "Content-Length: 146669\r\n\r\n"
                             "--5MGV5P71GJ276UT932E\r\n"
                             "Content-Disposition: form-data; name=\"userfile\"; filename=\"news.txt\"\r\n"
                             "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n";
    const std::string tail = "\r\n--5MGV5P71GJ276UT932E--\r\n";
    // Checked with ASSERT, because the memcmp below would read past the end of a shorter request.
    ASSERT_EQ(request.size(), head.size() + sizeof(Profile) + tail.size());
    EXPECT_EQ(request.substr(0, head.size()), head);
    EXPECT_EQ(std::memcmp(request.data() + head.size(), &PlayerProfile, sizeof(Profile)), 0);
    EXPECT_EQ(request.substr(request.size() - tail.size()), tail);
    // The first blank line ends the HTTP header, so the count covers the part header (170 bytes),
    // the profile and the closing boundary (27 bytes); 146669 therefore means a Profile of 146472
    // bytes.
    EXPECT_EQ(request.size() - (request.find("\r\n\r\n") + 4), 146669u);   // the length it declares
}

// Four different causes end in the same state and text. Kind 6 needs only a header end in its
// answer, so its row leaves out the blank line; the kind 1 rows need a signed answer.
TEST_F(WebClientTest, TransportFailuresEndInAConnectionProblem)
{
    const struct {
        WebServerMode mode;
        std::string answer;
        int32_t kind;
    } cases[] = {
        {WebServerMode::Reset, "", 1},
        {WebServerMode::Answer, "HTTP/1.0 200 OK\r\nno header end", 6},
        {WebServerMode::Answer, "HTTP/1.0 200 OK\r\n\r\n&701&" + std::string(32, '0'), 1},   // not proven
        {WebServerMode::Answer, std::string(kWebBufferBytes + 10, 'x'), 1},                    // too long
    };
    for (const auto& c : cases) {
        Server.Script(c.mode, c.answer);
        EXPECT_EQ(Serve(c.kind), kWebRequestFailed) << c.answer.substr(0, 20);
        EXPECT_EQ(Status(), "CONNECTION PROBLEM");
    }
}

// Has no server member, since this test needs a port where nobody listens; it therefore starts and
// stops the thread itself.
class WebClientTransport : public TempHomeTest {};

TEST_F(WebClientTransport, AServerThatRefusesEndsInAConnectionProblem)
{
    // Port 0 lets the system choose a free port, which is read back before the socket is closed
    // again.
    const int probe = PlatformListenTcp(NetAddress{kLoopbackIpv4, 0});
    const uint16_t port = PlatformSocketPort(probe);
    PlatformCloseSocket(probe);   // nobody listens there now
    UseTestSettings(port);
    StartWebClientThread();
    WebRequestState = 1;
    // Waits at most 3 s for the slot to leave both the posted kind and the busy state.
    for (int i = 0; i < 300 && (WebRequestState == 1 || WebRequestState == kWebRequestBusy); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(WebRequestState.load(), kWebRequestFailed);
    EXPECT_EQ(Status(), "CONNECTION PROBLEM");
    StopWebClientThread();
    ClearTestSettings();
}

TEST_F(WebClientTest, AServerThatNeverAnswersIsLeftAfterThirtySecondsAndQuitWaitsForIt)
{
    Server.Script(WebServerMode::HoldOpen, "");
    WebRequestState = 1;
    // The exchange has to be under way before the quit request, otherwise the test would not show
    // that quitting waits for it.
    for (int i = 0; i < 300 && WebRequestState != kWebRequestBusy; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(WebRequestState.load(), kWebRequestBusy);   // taken within one pause
    EXPECT_EQ(Status(), "CONNECTION TO THE SERVER. PLEASE WAIT");
    QuitRequested = 1;                                      // the exchange still runs to its end
    // Installed so that the thirty seconds need not pass in real time; TearDown removes it.
    SetClockTimer(FastWebTimer);
    // Returns only once the exchange has ended, which is why the outcome can be read without
    // polling. TearDown stops the thread a second time, so a repeated stop has to be harmless.
    StopWebClientThread();
    QuitRequested = 0;
    EXPECT_EQ(WebRequestState.load(), kWebRequestFailed);
    EXPECT_EQ(Status(), "CONNECTION PROBLEM");
}

namespace {

// Calls the answer handler on the test's own thread, with no client thread or server; port 0 only
// fills the setting.
class WebAnswerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseTestSettings(0);
        MessageBoxRequest = 0;
    }
    void TearDown() override { ClearTestSettings(); }

    // The text answer as the transport leaves it, handled.
    int32_t Handle(const std::string& answer)
    {
        Text.assign(answer.begin(), answer.end());
        Text.push_back(0);
        // The handler is entered with the slot busy, as during an exchange, so the returned state
        // is the one it stored.
        WebRequestState = kWebRequestBusy;
        HandleWebTextAnswer(1, Text.data());
        return WebRequestState.load();
    }

    // A member rather than a local, so the buffer still exists when a test calls WebToken after
    // Handle has returned.
    std::vector<char> Text;
};

} // namespace

// Codes 501 to 512 end in 400 and most 7xx codes in 777, while 702 and 706 lead to kind 7, 720 to
// 40 and 715 to 300. Codes without a row of their own share one text and state 200: 500 and 756
// sit just outside the known ranges and 600 lies between them. Code -1 has the same state but its
// own text.
TEST_F(WebAnswerTest, EveryResultCodeHasItsStateAndTextInBothLanguages)
{
    const struct {
        int32_t code;
        int32_t state;
        const char* english;
        const char* russian;
    } rows[] = {
        {501, 400, "EMAIL PROBLEM", "ПРОБЛЕМА С EMAIL"},
        {502, 400, "USER ALREADY EXIST", "ПОЛЬЗОВАТЕЛЬ УЖЕ СУЩЕСТВУЕТ"},
        {503, 400, "REQUEST FORMAT PROBLEM", "НЕПРАВИЛЬНЫЙ ФОРМАТ ЗАПРОСА"},
        {504, 400, "UPDATE VERSION OF THE GAME", "ОБНОВИТЕ ВЕРСИЮ ИГРЫ"},
        {505, 400, "INCORRECT PLAYER", "НЕВЕРНЫЙ ИГРОК"},
        {506, 400, "PLAYER WITH THIS NAME ALREADY EXISTS", "ИГРОК С ЭТИМ ИМЕНЕМ УЖЕ СУЩЕСТВУЕТ"},
        {507, 400, "SERVER IS BUSY", "СЕРВЕР ЗАНЯТ"},
        {508, 400, "SERVER WAS CREATED EARLIER", "СЕРВЕР БЫЛ СОЗДАН РАНЕЕ"},
        {509, 400, "COMPETITIONS NOT FOUND", "СОРЕВНОВАНИЯ НЕ НАЙДЕНЫ"},
        {510, 400, "MESSAGE NOT SENT", "СООБЩЕНИЕ НЕ ОТПРАВЛЕНО"},
        {511, 400, "NO NEW MESSAGES", "НЕТ НОВЫХ СООБЩЕНИЙ"},
        {512, 400, "NEED SIGNING PROFILE TO NEW DEVICE. INSTRUCTION SENT VIA EMAIL",
         "ПИСЬМО ДЛЯ АКТИВАЦИИ ДОСТУПА С НОВОГО УСТРОЙСТВА ОТПРАВЛЕНО НА EMAIL"},
        {701, 777, "REGISTRATION REQUEST ACCEPTED", "ЗАЯВКА НА РЕГИСТРАЦИЮ ПРИНЯТА"},
        {702, 7, "PROFILE FOUND", "ПРОФИЛЬ НАЙДЕН"},
        {703, 777, "DATA IS SENT", "ДАННЫЕ ОТПРАВЛЕНЫ"},
        {704, 777, "PROFILE IS DELETED", "ПРОФИЛЬ УДАЛЕН"},
        {705, 777, "PROFILE IS CHANGED", "ПРОФИЛЬ ИЗМЕНЕН"},
        {706, 7, "PROFILE FOUND", "ПРОФИЛЬ НАЙДЕН"},
        {710, 777, "COMPETITIONS FOUND", "СОРЕВНОВАНИЯ НАЙДЕНЫ"},
        {711, 777, "COMPETITION CREATED", "СОРЕВНОВАНИЕ СОЗДАНО"},
        {712, 777, "COMPETITION DELETED", "СОРЕВНОВАНИЕ УДАЛЕНО"},
        {715, 300, "CONFIRM THE TRANSACTION", "ПОДТВЕРДИТЕ ПЛАТЕЖ"},
        {716, 777, "SUCCESSFUL TRANSACTION", "УСПЕШНЫЙ ПЛАТЕЖ"},
        {720, 40, "COMPETITORS FOUND", "СОПЕРНИКИ НАЙДЕНЫ"},
        {721, 777, "YOU ARE THE FIRST PARTICIPANT", "ВЫ ПЕРВЫЙ УЧАСТНИК СОРЕВНОВАНИЯ"},
        {731, 777, "CAR ADDED FOR SALE", "МАШИНА ВЫСТАВЛЕНА НА ПРОДАЖУ"},
        {740, 777, "MESSAGE SENT", "СООБЩЕНИЕ ОТПРАВЛЕНО"},
        {741, 777, "MESSAGES DELIVERED", "СООБЩЕНИЯ ДОСТАВЛЕНЫ"},
        {750, 777, "EVENT FOUND", "ИВЕНТ НАЙДЕН"},
        {751, 777, "RECORD ADDED TO SERVER", "РЕКОРД ДОБАВЛЕН НА СЕРВЕР"},
        {755, 777, "CHAMPIONSHIP FOUND", "ЧЕМПИОНАТ НАЙДЕН"},
        {-1, 200, "SERVER IS NOT RESPONDING. CODE -1", "СЕРВЕР НЕ ОТВЕЧАЕТ. КОД -1"},
        {0, 200, "SERVER IS NOT RESPONDING", "СЕРВЕР НЕ ОТВЕЧАЕТ"},
        {600, 200, "SERVER IS NOT RESPONDING", "СЕРВЕР НЕ ОТВЕЧАЕТ"},
        {756, 200, "SERVER IS NOT RESPONDING", "СЕРВЕР НЕ ОТВЕЧАЕТ"},
        {500, 200, "SERVER IS NOT RESPONDING", "СЕРВЕР НЕ ОТВЕЧАЕТ"},
    };
    for (const auto& row : rows) {
        for (int32_t language : {1, 0}) {
            Language = language;
            EXPECT_EQ(Handle(SignedWebAnswer({std::to_string(row.code)}, kSalt)), row.state) << row.code;
            // The Russian texts in this table are converted to code page 1251 before comparing,
            // since the status is held in that encoding.
            EXPECT_EQ(Status(), language == 1 ? row.english : Cp1251Text(row.russian)) << row.code;
        }
    }
    EXPECT_EQ(MessageBoxRequest, 11);   // 504 asks for the new version notice
}

// The signature is the lower-case MD5 of the tokens joined without separators, followed by the
// salt, so "&701&" is signed as "701" + kSalt. It has to be the last token exactly: upper case or
// a trailing line break fails, and without a separator it merges with the code.
TEST_F(WebAnswerTest, OnlyAnAnswerSignedByteForByteIsProven)
{
    const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
    const std::string digest = ComputeMd5Hex("701" + kSalt);
    std::string upper = digest;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        std::string answer;
        int32_t state;
    } cases[] = {
        {head + "&701&" + digest, 777},
        {head + "&&701&&&" + digest + "&", 777},   // runs of separators cut once
        {head + "&701&" + upper, kWebFailSignature},
        {head + "&701&" + digest + "\r\n", kWebFailSignature},
        {head + "701" + digest, kWebFailSignature},
        {"", kWebFailSignature},
        {head + std::string(1200, '&') + "&701&" + digest, 777},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Handle(c.answer), c.state) << c.answer;

    std::string many = head;   // more tokens than the table holds: not proven
    std::string signedText;
    for (int i = 0; i < 1000; ++i) {
        many += "&7";
        signedText += "7";
    }
    // The digest is correct for all 1000 tokens, so only their number can make this answer fail.
    EXPECT_EQ(Handle(many + "&" + ComputeMd5Hex(signedText + kSalt)), kWebFailSignature);
}

// Leading blanks are skipped and trailing letters ignored. Text without a number gives 0, and so
// does 99999999999, which is beyond the int32_t maximum of 2147483647 and is neither wrapped nor
// clamped.
TEST_F(WebAnswerTest, TheCodeIsTheNumberAtTheStartOfTheFirstToken)
{
    const struct {
        const char* token;
        int32_t code;
    } cases[] = {{"702abc", 702}, {"-1", -1}, {"600", 600}, {"abc", 0}, {" 701", 701}, {"99999999999", 0}};
    for (const auto& c : cases) {
        Handle(SignedWebAnswer({c.token, "5"}, kSalt));
        EXPECT_EQ(WebResultCode, c.code) << c.token;
    }
    Handle(SignedWebAnswer({"705"}, kSalt));
    EXPECT_STREQ(WebToken(2), "");   // the signature is no data: absent, never a null pointer
    EXPECT_STREQ(WebToken(999), "");
    EXPECT_STREQ(WebToken(-1), "");
}

// An empty body and a missing header end are different results: the first gives a non-null pointer
// with length 0, the second a null pointer, which the check turns into -1.
TEST(WebAnswerBody, TheBodyFollowsTheFirstBlankLineBeforeAnyZeroByte)
{
    const struct {
        std::string bytes;
        long body;   // −1: no header end
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\nabc", 3},
        {"HTTP/1.0 200 OK\r\n\r\n", 0},
        {"HTTP/1.0 200 OK\r\n\r", -1},
        {std::string("HTTP\0\r\n\r\nabc", 11), -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        size_t length = 0;
        const uint8_t* body = WebAnswerBody(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &length);
        EXPECT_EQ(body == nullptr ? -1 : static_cast<long>(length), c.body) << c.bytes;
    }
}
