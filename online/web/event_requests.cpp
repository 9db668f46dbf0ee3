/*
 * Builds the queries for events, championships and reference-line searches, and unpacks the
 * standings into two fixed tables. Both tables are filled the same way: the announced lines are
 * limited to what the answer carries, the unused lines are cleared, and the player is appended
 * when absent. Championship and competitor answers may also lower the session's opponent count,
 * which in these answers is never raised.
 */
#include "online/web/event_requests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/run_state.h"
#include "career/profile_file.h"
#include "online/web/account_requests.h"
#include "online/web/web_answers.h"
#include "race/race_records.h"

EventStanding EventTable[kStandingLines] = {};
int32_t EventCount = 0;
int32_t EventNumber = 0;
ChampionshipStanding ChampionshipTable[kStandingLines] = {};
int32_t ChampionshipCount = 0;
int32_t ChampionshipStage = 0;

namespace {




// The answer's line count, within the 100 answer lines and the lines the answer carries whole.
int32_t LineCount(int tokensPerLine)
{
    // Tokens before 5 are the header. With WebTokenLast at 25 and 4 tokens a line, 5 lines are
    // carried, so an announced 8 becomes 5. A negative difference counts as no lines, which keeps
    // the clamp's bounds in order.
    const int carried = std::max(0, (WebTokenLast - 5) / tokensPerLine);
    return std::clamp(WebTokenNumber(4), 0, std::min(kAnswerStandingLines, carried));
}

// The player's own line: the server names the player by the web account id.
int64_t PlayerLineId()
{
    return static_cast<int64_t>(WebAccountId);
}

// Reads the four tokens that both kinds of standing begin with; a championship line's two extra
// ones are read by its caller.
template <typename Line>
void ReadLine(Line& line, int b)
{
    line.Id = static_cast<int64_t>(WebTokenNumber(b));
    CopyWebToken(line.Nickname, b + 1);
    line.Pic = WebTokenNumber(b + 2);
    SetMaskedInt2(&line.Points, WebTokenNumber(b + 3));
}

template <typename Line>
void AddPlayerLineWhenMissing(Line* table, int32_t& count)
{
    for (int i = 0; i < count; ++i)
        if (table[i].Id == PlayerLineId())
            return;
    // The table needs room for one line beyond the answer's maximum, since a full answer of 100
    // lines without the player makes the count 101.
    Line& line = table[count++];
    line.Id = PlayerLineId();
    std::memset(line.Nickname, 0, sizeof(line.Nickname));
    // One byte less than the field is copied, so the zero from the memset always ends the name.
    std::memcpy(line.Nickname, PlayerProfile.PlayerNickname, sizeof(line.Nickname) - 1);
    line.Pic = PlayerProfile.ProfileAvatar;
    SetMaskedInt2(&line.Points, 0);
}

void LimitOpponents(int32_t available)
{
    if (CurrentSession.OpponentCount > available) {
        CurrentSession.OpponentCount = available;
        // Racers are the opponents plus the player: with 5 opponents and 3 available the session
        // gets 3 and 4.
        CurrentSession.RacerCount = available + 1;
    }
}

} // namespace

bool BuildEventRequest(int32_t kind, WebRequest& request)
{
    const std::string version = std::to_string(GetMaskedInt(&VersionMajor));
    const std::string account = std::to_string(WebAccountId);
    switch (kind) {
    case 17:
    case 22: {
        const WebQueryParam params[] = {{"version", version, true}, {"steamid", SteamIdText, true}};
        request.Text = SignedQueryRequest(kind == 17 ? "event_search.php" : "championship_search.php", params, 2);
        break;
    }
    case 18: {
        const RacerRecord& racer = CurrentSession.Racers[0];
        const WebQueryParam params[] = {
            {"version", version, true},
            {"event_num", std::to_string(EventNumber), true},
            {"id", account, true},
            {"nickname", PlayerNicknameText(), true},
            {"pic", std::to_string(PlayerProfile.ProfileAvatar), true},
            {"pts", std::to_string(GetMaskedInt2(&racer.TotalPoints)), true}};
        request.Text = SignedQueryRequest("event_addpts.php", params, 6);
        break;
    }
    case 20: {
        const WebQueryParam params[] = {{"version", version, true},
                                        {"id", account, true},
                                        {"nickname", PlayerNicknameText(), true},
                                        {"comp_type", "", false},
                                        {"comp_value", "", false},
                                        {"world", std::to_string(CurrentSession.WorldIndex), true},
                                        {"track", std::to_string(CurrentSession.TrackIndex), true},
                                        {"point", std::to_string(CurrentSession.Racers[0].StartSlot), true}};
        request.Text = SignedQueryRequest("realline_search.php", params, 8);
        break;
    }
    default: return false;
    }
    request.Unsafe = request.Text.empty();
    return !request.Unsafe;
}

void TakeEventStandings()
{
    EventNumber = WebTokenNumber(3);
    EventCount = LineCount(4);
    for (int i = 0; i < EventCount; ++i)
        ReadLine(EventTable[i], 5 + 4 * i);
    for (int i = EventCount; i < kStandingLines; ++i) {
        EventTable[i] = EventStanding{};
        // Points is held in masked form, so its zero is written through the setter and not left to
        // the initialiser.
        SetMaskedInt2(&EventTable[i].Points, 0);
    }
    AddPlayerLineWhenMissing(EventTable, EventCount);
}

void TakeChampionshipStandings()
{
    ChampionshipStage = WebTokenNumber(3);
    ChampionshipCount = LineCount(6);
    for (int i = 0; i < ChampionshipCount; ++i) {
        const int b = 5 + 6 * i;
        ReadLine(ChampionshipTable[i], b);
        ChampionshipTable[i].Value = WebTokenNumber(b + 4);
        CopyWebToken(ChampionshipTable[i].Text, b + 5);
    }
    for (int i = ChampionshipCount; i < kStandingLines; ++i) {
        ChampionshipTable[i] = ChampionshipStanding{};
        SetMaskedInt2(&ChampionshipTable[i].Points, 0);
    }
    AddPlayerLineWhenMissing(ChampionshipTable, ChampionshipCount);
    int32_t others = 0;
    // Counting stops one past OpponentCount, as more would change nothing. With 3 opponents, two
    // other lines cut the session to 2, while ten lines count to 4 and leave it alone.
    for (int i = 0; i < ChampionshipCount && others <= CurrentSession.OpponentCount; ++i)
        if (ChampionshipTable[i].Id != PlayerLineId())
            ++others;
    LimitOpponents(others);
}

void TakeCompetitorCount()
{
    // A negative number is treated as 0, which still leaves the player as the one racer.
    LimitOpponents(std::max(0, WebTokenNumber(3)));
}

// The first one in has nobody to race, so the session is set to the player alone.
void TakeFirstParticipant()
{
    CurrentSession.OpponentCount = 0;
    CurrentSession.RacerCount = 1;
}
