// Any bytes as the web server's answer: split, proven and dispatched as a text answer, and read
// as the answer of an upload. Tokens stay within their table and every list within its fields.
#include <cstring>
#include <vector>

#include "app/service_settings.h"
#include "fuzz/fuzz_folder.h"
#include "online/web/competition_requests.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ByteBuffer download(kWebBufferBytes);
    if (size >= static_cast<size_t>(kWebBufferBytes))
        return 0;
    WebSigningSalt = kFuzzWebSalt;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    WebRequestState = kWebRequestBusy;
    HandleWebTextAnswer(1, text.data());
    FuzzCheck(WebTokenLast >= 0 && WebTokenLast < kWebTokenCapacity, "the tokens stay within their table");
    FuzzCheck(CompetitionCount >= 0 && CompetitionCount <= kCompetitionListSize, "the list stays within its entries");
    FuzzCheck(CompetitionIdText[sizeof(CompetitionIdText) - 1] == 0, "the id text ends within its field");

    WebDownloadAnswer = &download;
    download.Reset();
    download.Append(data, static_cast<int32_t>(size));
    download.Data[size] = 0;
    WebRequestState = kWebRequestBusy;
    HandleWebDownloadAnswer(6);
    const int32_t state = WebRequestState.load();
    FuzzCheck(state == kWebRequestBusy || state == kWebRequestDone, "an upload is saved or stays a problem");
    return 0;
}
