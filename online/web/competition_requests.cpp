/*
 * Builds the signed queries for searching, creating and deleting competitions and stores what the
 * answers bring. A search answer is unpacked from the shared web tokens into CompetitionList, with
 * CompetitionCount telling how many entries are valid. A creation answer leaves its id both with
 * the session's first racer and in CompetitionIdText.
 */
#include "online/web/competition_requests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/run_state.h"
#include "career/profile_file.h"
#include "online/web/account_requests.h"
#include "online/web/web_answers.h"
#include "race/race_records.h"

// Entries from CompetitionCount upwards may still hold an earlier answer, so readers must stop at
// the count.
CompetitionEntry CompetitionList[kCompetitionListSize] = {};
int32_t CompetitionCount = 0;
char CompetitionIdText[29] = {};

namespace {

constexpr int kTokensPerCompetition = 12;

std::string Decimal(int64_t value)
{
    return std::to_string(value);
}




} // namespace

bool BuildCompetitionRequest(int32_t kind, WebRequest& request)
{
    const std::string version = Decimal(GetMaskedInt(&VersionMajor));
    const std::string account = Decimal(WebAccountId);
    const std::string nickname = PlayerNicknameText();
    switch (kind) {
    case 10: {
        const WebQueryParam params[] = {{"command", "search", true}, {"version", version, true},
                                        {"id", account, true},       {"nickname", nickname, true},
                                        {"league", "0", true},       {"car_perf", "0", true}};
        request.Text = SignedQueryRequest("competition_search.php", params, 6);
        break;
    }
    case 11: {
        // Creation describes the race session, so its player data comes from racer 0 and not from
        // the profile as in the other two kinds.
        const RacerRecord& racer = CurrentSession.Racers[0];
        // The id here is the low 32 bits of the racer's platform id printed as a signed number, so
        // low bits of 0xFFFFFFFF are sent as "-1". Search and delete send WebAccountId instead.
        // The literal count passed below must match this array.
        const WebQueryParam params[] = {
            {"command", "create", true},
            {"version", version, true},
            {"id", Decimal(static_cast<int32_t>(static_cast<uint32_t>(racer.SteamId))), true},
            {"nickname", WebFieldText(racer.Nickname, sizeof(racer.Nickname)), true},
            {"teamnickname", WebFieldText(racer.TeamName, sizeof(racer.TeamName)), true},
            {"pic", Decimal(racer.AvatarIndex), true},
            {"comp_type", "", false},
            {"comp_value", "", false},
            {"n_sec", Decimal(CurrentSession.SessionTime), true},
            {"world", Decimal(CurrentSession.WorldIndex), true},
            {"track", Decimal(CurrentSession.TrackIndex), true},
            {"Sword1", "", false}};
        request.Text = SignedQueryRequest("competition_create_2.php", params, 12);
        break;
    }
    case 13: {
        const WebQueryParam params[] = {{"command", "delete", true},
                                        {"version", version, true},
                                        {"id", account, true},
                                        {"nickname", nickname, true},
                                        {"Sword1", "", false}};
        request.Text = SignedQueryRequest("competition_delete.php", params, 5);
        break;
    }
    default: return false;
    }
    request.Unsafe = request.Text.empty();
    return !request.Unsafe;
}

void TakeCompetitionList()
{
    // The count is the server's; the list holds ten, and only entries the answer carries whole
    // are read.
    const int carried = std::max(0, (WebTokenLast - 4) / kTokensPerCompetition);
    // With WebTokenLast at 28, two entries of 12 tokens are carried, so an announced 5 becomes 2
    // and a negative count becomes 0. The carried number is kept from going below zero because
    // clamp needs an upper bound that is not under the lower one.
    CompetitionCount = std::clamp(WebTokenNumber(3), 0, std::min(kCompetitionListSize, carried));
    for (int i = 0; i < CompetitionCount; ++i) {
        // Entry 0 starts at token 4 and entry 1 at token 16, which then ends with its Word at
        // token 27. The answer's order differs from the struct's: IdText and Text come before
        // TeamNickname.
        const int b = 4 + kTokensPerCompetition * i;
        CompetitionEntry& entry = CompetitionList[i];
        entry.Id = WebTokenNumber(b);
        CopyWebToken(entry.Nickname, b + 1);
        CopyWebToken(entry.IdText, b + 2);
        CopyWebToken(entry.Text, b + 3);
        CopyWebToken(entry.TeamNickname, b + 4);
        entry.Pic = WebTokenNumber(b + 5);
        for (int v = 0; v < 5; ++v)
            entry.Values[v] = WebTokenNumber(b + 6 + v);
        CopyWebToken(entry.Word, b + 11);
    }
}

void TakeCreatedCompetition()
{
    // An answer without an id leaves both stored ids as they were.
    if (*WebToken(2) == 0)
        return;
    CopyWebToken(CurrentSession.Racers[0].CompetitionId, 2);
    CopyWebToken(CompetitionIdText, 2);
}
