/*
 * Checks the event and championship requests as text and the answers as lists of fields, without a
 * connection. BuildWebRequest fills a request from the global session, profile and account, and
 * HandleSignedWebAnswer writes an answer's fields into the global standings tables and the
 * session. Both need the salt, which SetUp puts in place before either is called. Since this state
 * is global and outlives a step, each test sets what its request reads, and several send a second
 * answer to see what the first one left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/profile_file.h"
#include "foundation/md5.h"
#include "online/web/account_requests.h"
#include "online/web/event_requests.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"
#include "race/race_records.h"
#include "tests/support/web_test_server.h"

namespace {

const std::string kSalt = "EventSalt0123456789abcdefghijklmn";

class EventRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 will do, because no test here opens a connection; the salt and the settings are
        // what the texts need.
        UseWebTestServer(0, kSalt);
        WebAccountId = 1234;
        std::strcpy(PlayerProfile.PlayerNickname, "Ace");
        PlayerProfile.ProfileAvatar = 9;
    }
    void TearDown() override { ForgetWebTestServer(); }

    // The result is the request state that follows the answer: kWebRequestDone for 750, 755 and
    // 721, and 40 for 720.
    static int32_t Answer(const std::vector<std::string>& fields) { return HandleSignedWebAnswer(fields, kSalt); }

    // Answer 750 (4 tokens a line) or 755 (6) with the given line count and lines.
    static std::vector<std::string> Standings(const char* code, const std::string& count, std::vector<int> ids,
                                              int tokensPerLine)
    {
        // The third field, 3, ends up as EventNumber or ChampionshipStage. The count is passed
        // apart from the ids, so an answer can claim more or fewer lines than it carries. Id 7
        // gives the tokens 7, N7, 2, 50, and with six a line also 8 and T7.
        std::vector<std::string> fields = {code, "x", "3", count};
        for (int id : ids) {
            for (const std::string& t : std::vector<std::string>{std::to_string(id), "N" + std::to_string(id), "2", "50"})
                fields.push_back(t);
            if (tokensPerLine == 6) {
                fields.push_back("8");
                fields.push_back("T" + std::to_string(id));
            }
        }
        return fields;
    }
};

} // namespace

TEST_F(EventRequestsTest, TheCompetitorSearchGoesOutAsItsExactText)
{
    CurrentSession.WorldIndex = 1;
    CurrentSession.TrackIndex = 2;
    CurrentSession.Racers[0].StartSlot = 7;
    WebRequest request;
    ASSERT_TRUE(BuildWebRequest(20, request));
    // Hashed are version 141, id 1234, Ace, world 1, track 2 and start slot 7, run together as
    // 1411234Ace127; the two empty comp_ parameters add nothing.
    EXPECT_EQ(request.Text, "GET /programs/realline_search.php?version=141&id=1234&nickname=Ace&comp_type=&comp_value="
                            "&world=1&track=2&point=7&md5=" +
                                ComputeMd5Hex("1411234Ace127" + kSalt) + "& HTTP/1.0\r\nHost: game.example\r\n\r\n");
}

TEST_F(EventRequestsTest, EventAndChampionshipRequestsGoOutAsTheirExactTexts)
{
    SetSteamIdentity(76561198000000042ull);
    EventNumber = -4;
    SetMaskedInt2(&CurrentSession.Racers[0].TotalPoints, 65000);
    const std::string tail = "& HTTP/1.0\r\nHost: game.example\r\n\r\n";
    // Kinds 17 and 22 hash the same text and differ only in the page. Kind 18 hashes 141, -4,
    // 1234, Ace, 9 and 65000 in the order of its parameters, so moving one of them changes the
    // hash too.
    const struct {
        int32_t kind;
        std::string text;
    } cases[] = {
        {17, "GET /programs/event_search.php?version=141&steamid=76561198000000042&md5=" +
                 ComputeMd5Hex("14176561198000000042" + kSalt) + tail},
        {22, "GET /programs/championship_search.php?version=141&steamid=76561198000000042&md5=" +
                 ComputeMd5Hex("14176561198000000042" + kSalt) + tail},
        {18, "GET /programs/event_addpts.php?version=141&event_num=-4&id=1234&nickname=Ace&pic=9&pts=65000&md5=" +
                 ComputeMd5Hex("141-41234Ace965000" + kSalt) + tail},
    };
    for (const auto& c : cases) {
        WebRequest request;
        ASSERT_TRUE(BuildWebRequest(c.kind, request)) << c.kind;
        EXPECT_EQ(request.Text, c.text) << c.kind;
    }
}

TEST_F(EventRequestsTest, EventStandingsKeepTheirTableAndAddThePlayer)
{
    // An answer without lines still gives a table of one, the player's own line with 0 points.
    EXPECT_EQ(Answer(Standings("750", "0", {}, 4)), kWebRequestDone);
    EXPECT_EQ(EventCount, 1);
    EXPECT_EQ(EventTable[0].Id, 1234);
    EXPECT_STREQ(EventTable[0].Nickname, "Ace");
    EXPECT_EQ(EventTable[0].Pic, 9);
    EXPECT_EQ(GetMaskedInt2(&EventTable[0].Points), 0u);

    std::vector<int> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(100 + i);
    // 30 lines and the player's make 31, which fills the table far enough for the next, shorter
    // answer to show whether old lines are cleared.
    Answer(Standings("750", "30", thirty, 4));
    EXPECT_EQ(EventCount, 31);
    Answer(Standings("750", "2", {-5, 1234}, 4));   // the player is listed: no line added
    EXPECT_EQ(EventNumber, 3);
    EXPECT_EQ(EventCount, 2);
    EXPECT_EQ(EventTable[0].Id, -5);
    EXPECT_EQ(GetMaskedInt2(&EventTable[1].Points), 50u);
    // The answer before this one filled 31 lines, so each line from the third on must have been
    // emptied.
    for (int i = 2; i < kStandingLines; ++i)
        EXPECT_EQ(EventTable[i].Id, 0) << i;

    // The smaller of the claimed and the carried number counts: 200 claimed with 3 carried gives 3
    // lines, and the player's makes 4. A negative or unreadable count is taken as 0, which leaves
    // the player's line alone.
    const struct {
        std::string count;
        int carried;
        int32_t lines;   // with the player's
    } cases[] = {{"-7", 3, 1}, {"200", 3, 4}, {"5", 2, 3}, {"abc", 2, 1}};
    for (const auto& c : cases) {
        std::vector<int> ids;
        for (int i = 0; i < c.carried; ++i)
            ids.push_back(10 + i);
        Answer(Standings("750", c.count, ids, 4));
        EXPECT_EQ(EventCount, c.lines) << c.count;
        EXPECT_EQ(EventTable[c.lines - 1].Id, 1234) << c.count;
    }

    Answer({"750", "x", "1", "1", "77", std::string(20, 'N'), "1", "1"});
    // A nickname of 20 letters is cut to 12 and still ends properly, or the comparison would run
    // on into the fields behind it.
    EXPECT_EQ(std::string(EventTable[0].Nickname), std::string(12, 'N'));
}

TEST_F(EventRequestsTest, ChampionshipsAndCompetitorsSetTheOpponentsOfTheComingRace)
{
    // The answer lists four entrants, one of them the player, so there are 3 opponents at most. A
    // session set to 4 is lowered to 3 opponents and 4 racers; one set to 2 or 3 is left as it
    // was.
    const struct {
        int32_t opponents;
        int32_t expected, racers;
    } cases[] = {{4, 3, 4}, {2, 2, 9}, {3, 3, 9}};
    for (const auto& c : cases) {
        CurrentSession.OpponentCount = c.opponents;
        // A value that fits none of the opponent counts, so a 9 afterwards proves that the racer
        // count was not written.
        CurrentSession.RacerCount = 9;
        EXPECT_EQ(Answer(Standings("755", "4", {1, 1234, 2, 3}, 6)), kWebRequestDone);
        EXPECT_EQ(CurrentSession.OpponentCount, c.expected) << c.opponents;
        EXPECT_EQ(CurrentSession.RacerCount, c.racers) << c.opponents;
    }
    EXPECT_EQ(ChampionshipStage, 3);
    EXPECT_STREQ(ChampionshipTable[3].Text, "T3");
    EXPECT_EQ(ChampionshipTable[3].Value, 8);

    CurrentSession.OpponentCount = 3;
    CurrentSession.RacerCount = 4;
    // 5 competitors do not raise the 3 opponents already chosen, but 2 lower them, and the racer
    // count follows as opponents plus the player. Answer 721 leaves the player alone.
    EXPECT_EQ(Answer({"720", "x", "5"}), 40);
    EXPECT_EQ(CurrentSession.OpponentCount, 3);
    EXPECT_EQ(Answer({"720", "x", "2"}), 40);
    EXPECT_EQ(CurrentSession.OpponentCount, 2);
    EXPECT_EQ(CurrentSession.RacerCount, 3);
    EXPECT_EQ(Answer({"721"}), kWebRequestDone);
    EXPECT_EQ(CurrentSession.OpponentCount, 0);
    EXPECT_EQ(CurrentSession.RacerCount, 1);
}
