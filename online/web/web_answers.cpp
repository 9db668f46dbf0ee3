/*
 * Turns the bytes of a finished exchange into game data and a new WebRequestState. A text answer
 * is cut in place into WebTokens, proven against its signature, and looked up by its code in
 * kWebResults. The main thread then takes the data, and only after that are the row's state, text
 * and sound published. Downloads and uploads skip the tokens and the signature: their body is
 * located behind the HTTP header and handled by request kind.
 */
#include "online/web/web_answers.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/run_state.h"
#include "foundation/md5.h"
#include "online/web/account_requests.h"
#include "online/web/car_market_requests.h"
#include "online/web/competition_requests.h"
#include "online/web/credit_purchase.h"
#include "online/web/event_requests.h"
#include "online/web/record_transfers.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "audio/interface_sounds.h"
#include "online/web/web_client.h"
#include "ui/message_box.h"

const char* WebTokens[kWebTokenCapacity] = {};
int32_t WebTokenLast = 0;
int32_t WebResultCode = 0;

namespace {

// One outcome: State goes into WebRequestState, where a value in the range of request kinds starts
// the next request. So 702 leads to kind 7, and 720 to the record downloads of kind 40.
struct WebResultRow {
    int32_t Code;
    int32_t State;
    const char* English;
    const char* Russian;
    int Sound;
};

const WebResultRow kWebResults[] = {
    {501, 400, "EMAIL PROBLEM", "ПРОБЛЕМА С EMAIL", WebSoundError},
    {502, 400, "USER ALREADY EXIST", "ПОЛЬЗОВАТЕЛЬ УЖЕ СУЩЕСТВУЕТ", WebSoundError},
    {503, 400, "REQUEST FORMAT PROBLEM", "НЕПРАВИЛЬНЫЙ ФОРМАТ ЗАПРОСА", WebSoundError},
    {504, 400, "UPDATE VERSION OF THE GAME", "ОБНОВИТЕ ВЕРСИЮ ИГРЫ", WebSoundError},
    {505, 400, "INCORRECT PLAYER", "НЕВЕРНЫЙ ИГРОК", WebSoundError},
    {506, 400, "PLAYER WITH THIS NAME ALREADY EXISTS", "ИГРОК С ЭТИМ ИМЕНЕМ УЖЕ СУЩЕСТВУЕТ", WebSoundError},
    {507, 400, "SERVER IS BUSY", "СЕРВЕР ЗАНЯТ", WebSoundError},
    {508, 400, "SERVER WAS CREATED EARLIER", "СЕРВЕР БЫЛ СОЗДАН РАНЕЕ", WebSoundError},
    {509, 400, "COMPETITIONS NOT FOUND", "СОРЕВНОВАНИЯ НЕ НАЙДЕНЫ", WebSoundError},
    {510, 400, "MESSAGE NOT SENT", "СООБЩЕНИЕ НЕ ОТПРАВЛЕНО", WebSoundError},
    {511, 400, "NO NEW MESSAGES", "НЕТ НОВЫХ СООБЩЕНИЙ", WebSoundError},
    {512, 400, "NEED SIGNING PROFILE TO NEW DEVICE. INSTRUCTION SENT VIA EMAIL",
     "ПИСЬМО ДЛЯ АКТИВАЦИИ ДОСТУПА С НОВОГО УСТРОЙСТВА ОТПРАВЛЕНО НА EMAIL", WebSoundError},
    {701, 777, "REGISTRATION REQUEST ACCEPTED", "ЗАЯВКА НА РЕГИСТРАЦИЮ ПРИНЯТА", WebSoundNone},
    {702, 7, "PROFILE FOUND", "ПРОФИЛЬ НАЙДЕН", WebSoundNone},
    {703, 777, "DATA IS SENT", "ДАННЫЕ ОТПРАВЛЕНЫ", WebSoundNone},
    {704, 777, "PROFILE IS DELETED", "ПРОФИЛЬ УДАЛЕН", WebSoundNone},
    {705, 777, "PROFILE IS CHANGED", "ПРОФИЛЬ ИЗМЕНЕН", WebSoundNone},
    {706, 7, "PROFILE FOUND", "ПРОФИЛЬ НАЙДЕН", WebSoundNone},
    {710, 777, "COMPETITIONS FOUND", "СОРЕВНОВАНИЯ НАЙДЕНЫ", WebSoundNone},
    {711, 777, "COMPETITION CREATED", "СОРЕВНОВАНИЕ СОЗДАНО", WebSoundNone},
    {712, 777, "COMPETITION DELETED", "СОРЕВНОВАНИЕ УДАЛЕНО", WebSoundNone},
    {715, 300, "CONFIRM THE TRANSACTION", "ПОДТВЕРДИТЕ ПЛАТЕЖ", WebSoundMoney},
    {716, 777, "SUCCESSFUL TRANSACTION", "УСПЕШНЫЙ ПЛАТЕЖ", WebSoundNone},
    {720, 40, "COMPETITORS FOUND", "СОПЕРНИКИ НАЙДЕНЫ", WebSoundNone},
    {721, 777, "YOU ARE THE FIRST PARTICIPANT", "ВЫ ПЕРВЫЙ УЧАСТНИК СОРЕВНОВАНИЯ", WebSoundNone},
    {731, 777, "CAR ADDED FOR SALE", "МАШИНА ВЫСТАВЛЕНА НА ПРОДАЖУ", WebSoundNone},
    {740, 777, "MESSAGE SENT", "СООБЩЕНИЕ ОТПРАВЛЕНО", WebSoundNone},
    {741, 777, "MESSAGES DELIVERED", "СООБЩЕНИЯ ДОСТАВЛЕНЫ", WebSoundNone},
    {750, 777, "EVENT FOUND", "ИВЕНТ НАЙДЕН", WebSoundNone},
    {751, 777, "RECORD ADDED TO SERVER", "РЕКОРД ДОБАВЛЕН НА СЕРВЕР", WebSoundNone},
    {755, 777, "CHAMPIONSHIP FOUND", "ЧЕМПИОНАТ НАЙДЕН", WebSoundNone},
    {-1, 200, "SERVER IS NOT RESPONDING. CODE -1", "СЕРВЕР НЕ ОТВЕЧАЕТ. КОД -1", WebSoundError},
};
const WebResultRow kAnyOtherCode = {0, 200, "SERVER IS NOT RESPONDING", "СЕРВЕР НЕ ОТВЕЧАЕТ", WebSoundError};

// Returns the catch-all row instead of null, so a code the table lacks still ends the request with
// an error text.
const WebResultRow& RowOfCode(int32_t code)
{
    for (const WebResultRow& row : kWebResults)
        if (row.Code == code)
            return row;
    return kAnyOtherCode;
}

// The data a code's row takes before its state is published.
void TakeResultData(int32_t code)
{
    switch (code) {
    case 702:
    case 706: TakeWebAccountId(); break;
    case 705: TakeRenamedProfile(); break;
    case 710: TakeCompetitionList(); break;
    case 711: TakeCreatedCompetition(); break;
    case 715: TakePurchaseConfirmation(); break;
    case 716: TakePurchaseTotal(); break;
    case 720: TakeCompetitorCount(); break;
    case 721: TakeFirstParticipant(); break;
    case 731: TakeCarOffered(); break;
    case 750: TakeEventStandings(); break;
    case 755: TakeChampionshipStandings(); break;
    default: break;
    }
}

// The code whose data the main thread takes (see RunOnMainThread).
int32_t HandedOverCode = 0;

void TakeHandedOverData()
{
    TakeResultData(HandedOverCode);
    if (HandedOverCode == 504) {   // the notice of a newer game version
        MessageBoxHover = 0;
        MessageBoxRequest = 11;
    }
}

} // namespace

// The tokens point into the answer buffer, so they must be cleared before that buffer goes away.
void ClearWebTokens()
{
    std::memset(WebTokens, 0, sizeof(WebTokens));
    WebTokenLast = 0;
}

// Writes zeros over the separators, so the text is changed. For "head&702&15&sig" the tokens are
// head, 702, 15 and sig, and WebTokenLast is 3.
bool SplitWebAnswer(char* text)
{
    ClearWebTokens();
    int count = 0;
    char* p = text;
    while (*p != 0) {
        while (*p == '&')
            ++p;
        if (*p == 0)
            break;
        // Tested before the store, so a token past the capacity refuses the whole answer instead
        // of overrunning the array.
        if (count == kWebTokenCapacity)
            return false;
        WebTokens[count++] = p;
        while (*p != 0 && *p != '&')
            ++p;
        if (*p == '&')
            *p++ = 0;
    }
    // An empty text also gives 0, the same as a single token; WebAnswerProven tells the two apart
    // by the null first token.
    WebTokenLast = count > 0 ? count - 1 : 0;
    return true;
}

// Token 0 holds the HTTP header and is not part of the digest. For head, 702, 15 and sig the
// digest covers "702", "15" and the salt, joined without separators.
bool WebAnswerProven()
{
    if (WebTokens[0] == nullptr)
        return false;
    MD5 digest;
    for (int i = 1; i < WebTokenLast; ++i)
        digest.Update(WebTokens[i], static_cast<uint32_t>(std::strlen(WebTokens[i])));
    digest.Update(WebSigningSalt.data(), static_cast<uint32_t>(WebSigningSalt.size()));
    digest.Finalize();
    return digest.HexDigest() == WebTokens[WebTokenLast];
}

int32_t WebCodeOfAnswer()
{
    if (WebTokens[1] == nullptr)
        return -1;
    errno = 0;
    const long code = std::strtol(WebTokens[1], nullptr, 10);
    // Where long is 64 bits wide, a number can pass strtol and still not fit the result. Both
    // cases give 0, which RowOfCode maps to the catch-all row.
    if (errno == ERANGE || code > INT32_MAX || code < INT32_MIN)
        return 0;   // no code of the table, as any other
    return static_cast<int32_t>(code);
}

const char* WebToken(int i)
{
    // The bounds shut out the header at 0 and the signature at WebTokenLast, so a short answer
    // yields empty fields and neither of those is read as data.
    return i >= 1 && i < WebTokenLast && WebTokens[i] != nullptr ? WebTokens[i] : "";
}

// The server reports a running total, not an increment, so the same answer taken twice adds
// nothing. With 500 stored and 800 reported, 300 goes to Money and 800 becomes the stored total.
void CreditTotalUpdate(uint32_t total)
{
    const uint32_t stored = GetMaskedInt2(&PlayerProfile.CreditsTotal);
    if (total <= stored)
        return;
    const uint32_t added = total - stored;
    const uint32_t money = GetMaskedInt2(&PlayerProfile.Money);
    // Compares before adding, because an unsigned sum would wrap round to a small amount.
    const uint32_t grown = money > UINT32_MAX - added ? UINT32_MAX : money + added;
    CreditsReceived = static_cast<int32_t>(added);
    SetMaskedInt(&PlayerProfile.Money, static_cast<int32_t>(grown));
    SetMaskedInt(&PlayerProfile.CreditsTotal, static_cast<int32_t>(total));
    MessageBoxHover = 0;
    MessageBoxRequest = 13;
    if (SoundVolume > 0.0f)
        UiSoundClick.Play();
}

int32_t WebTokenNumber(int i)
{
    return static_cast<int32_t>(std::strtol(WebToken(i), nullptr, 10));
}

void CopyWebToken(char* field, size_t size, int i)
{
    std::memset(field, 0, size);
    // Copies at most size − 1 characters; the cleared field supplies the terminator. The size must
    // be at least 1.
    std::strncpy(field, WebToken(i), size - 1);
}

void DispatchWebResult(int32_t code)
{
    const WebResultRow& row = RowOfCode(code);
    HandedOverCode = code;
    // The data is taken before the state is published, so a screen that sees the new state finds
    // its data in place.
    RunOnMainThread(TakeHandedOverData);
    PublishWebOutcome(row.State, row.English, row.Russian, row.Sound);
}

void HandleWebTextAnswer(int32_t kind, char* text)
{
    (void)kind;   // a code has the same effect whatever request it answers
    // A failed split leaves only part of the answer in the tokens, so the signature is not even
    // tried then.
    if (!SplitWebAnswer(text) || !WebAnswerProven()) {
        WebRequestState.store(kWebFailSignature, std::memory_order_release);
        return;
    }
    WebResultCode = WebCodeOfAnswer();
    DispatchWebResult(WebResultCode);
}

const uint8_t* WebAnswerBody(const uint8_t* bytes, size_t length, size_t* bodyLength)
{
    // The sum on the left avoids the wrap that length − 4 would suffer on an answer shorter than
    // four bytes.
    for (size_t i = 0; i + 4 <= length; ++i) {
        if (bytes[i] == 0 || bytes[i + 1] == 0 || bytes[i + 2] == 0 || bytes[i + 3] == 0)
            return nullptr;
        if (std::memcmp(bytes + i, "\r\n\r\n", 4) == 0) {
            *bodyLength = length - i - 4;
            return bytes + i + 4;
        }
    }
    return nullptr;
}

void HandleWebDownloadAnswer(int32_t kind)
{
    size_t bodyLength = 0;
    const uint8_t* body =
        WebAnswerBody(WebDownloadAnswer->Data, static_cast<size_t>(WebDownloadAnswer->Length), &bodyLength);
    // The state is still busy here, and RunWebClientPass turns that into the connection message
    // through ConvertFailure.
    if (body == nullptr)
        return;   // stays busy: a connection problem
    switch (kind) {
    case 6: PublishWebOutcome(kWebRequestDone, "PROFILE SAVED", "ПРОФИЛЬ СОХРАНЕН", WebSoundNone); break;
    case 41:
    case 43: PublishWebOutcome(kWebRequestDone, "RECORD UPLOADED", "ЗАПИСЬ ЗАГРУЖЕНА", WebSoundNone); break;
    case 40:
    case 42: StoreDownloadedRecord(kind, body, bodyLength); break;
    case 7:
    case 8:
        // The profile handler gets the whole answer as well as the body inside it; both point into
        // WebDownloadAnswer, which the next exchange overwrites.
        TakeDownloadedProfile(WebDownloadAnswer->Data, static_cast<size_t>(WebDownloadAnswer->Length), body,
                              bodyLength);
        break;
    default: break;
    }
}
