/*
 * Checks the competition requests as exact texts and the server's answers as token lists, with no
 * network in between. Requests are built from the global profile, account id and session; answers
 * go through HandleSignedWebAnswer into the global CompetitionList, CompetitionCount and id
 * fields. Those globals keep their contents from one answer to the next, and the tests rely on it
 * to see which entries an answer leaves alone.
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
#include "online/web/competition_requests.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"
#include "race/race_records.h"
#include "tests/support/web_test_server.h"

namespace {

const std::string kSalt = "CompetitionSalt0123456789abcdefgh";
const std::string kTail = "& HTTP/1.0\r\nHost: game.example\r\n\r\n";

class CompetitionRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseWebTestServer(0, kSalt);
        WebAccountId = 12345;
        std::strcpy(PlayerProfile.PlayerNickname, "DRIFTER");
    }
    void TearDown() override { ForgetWebTestServer(); }

    static std::string Built(int32_t kind)
    {
        WebRequest request;
        return BuildWebRequest(kind, request) ? request.Text : "(none)";
    }

    static int32_t Answer(const std::vector<std::string>& fields) { return HandleSignedWebAnswer(fields, kSalt); }

    static std::vector<std::string> Competition(int id)
    {
        // Twelve tokens make one competition. The texts contain the id, so a list read out of step
        // would show at once; "4x" and "abc" try the number parsing.
        const std::string n = std::to_string(id);
        return {n, "NICK" + n, "ID" + n, "TEXT" + n, "TEAM" + n, "7", "1", "2", "3", "4x", "abc", "WORD" + n};
    }
};

} // namespace

TEST_F(CompetitionRequestsTest, RequestsGoOutAsTheirExactTexts)
{
    const std::string search = "GET /programs/competition_search.php?command=search&version=141&id=12345"
                               "&nickname=DRIFTER&league=0&car_perf=0&md5=" +
                               ComputeMd5Hex("search14112345DRIFTER00" + kSalt) + kTail;
    EXPECT_EQ(Built(10), search);

    // An empty nickname adds nothing to the signed text and a negative id keeps its sign: search,
    // 141, −7, nothing, 0, 0 gives search141-700.
    PlayerProfile.PlayerNickname[0] = 0;
    WebAccountId = -7;
    EXPECT_EQ(Built(10), "GET /programs/competition_search.php?command=search&version=141&id=-7"
                         "&nickname=&league=0&car_perf=0&md5=" +
                             ComputeMd5Hex("search141-700" + kSalt) + kTail);
    EXPECT_EQ(Built(13), "GET /programs/competition_delete.php?command=delete&version=141&id=-7&nickname="
                         "&Sword1=&md5=" +
                             ComputeMd5Hex("delete141-7" + kSalt) + kTail);

    RacerRecord& racer = CurrentSession.Racers[0];
    // Creation identifies the player by the low 32 bits of the racer's SteamId, read as signed,
    // not by WebAccountId, which is still −7.
    racer.SteamId = 0x00000001FFFFFFFEull;   // low half −2
    std::strcpy(racer.Nickname, "ME");
    std::strcpy(racer.TeamName, "TEAM_1");
    racer.AvatarIndex = 4;
    CurrentSession.SessionTime = 300;
    CurrentSession.WorldIndex = 1;
    CurrentSession.TrackIndex = 11;
    // The signed text runs create, 141, −2, ME, TEAM_1, 4, 300, 1 and 11 together, in the order of
    // the request; the empty parameters leave no trace in it.
    EXPECT_EQ(Built(11), "GET /programs/competition_create_2.php?command=create&version=141&id=-2&nickname=ME"
                         "&teamnickname=TEAM_1&pic=4&comp_type=&comp_value=&n_sec=300&world=1&track=11&Sword1="
                         "&md5=" +
                             ComputeMd5Hex("create141-2METEAM_14300111" + kSalt) + kTail);

    std::strcpy(racer.Nickname, "A&B");       // would change the request line
    // Built returns only the text, so the request is built here directly to read its Unsafe flag.
    WebRequest request;
    EXPECT_FALSE(BuildWebRequest(11, request));
    EXPECT_TRUE(request.Unsafe);
}

TEST_F(CompetitionRequestsTest, TheListTakesTheAnnouncedCompetitionsThatArrived)
{
    std::vector<std::string> seven = {"710", "x", "7"};
    for (int i = 0; i < 7; ++i)
        for (const std::string& token : Competition(100 + i))
            seven.push_back(token);
    EXPECT_EQ(Answer(seven), kWebRequestDone);
    EXPECT_EQ(CompetitionCount, 7);
    EXPECT_EQ(CompetitionList[6].Id, 106);
    EXPECT_STREQ(CompetitionList[6].Word, "WORD106");
    EXPECT_EQ(CompetitionList[6].Values[3], 4);   // "4x": the leading digits
    EXPECT_EQ(CompetitionList[6].Values[4], 0);   // "abc": none

    std::vector<std::string> three = {"710", "x", "3"};
    for (int i = 0; i < 3; ++i)
        for (const std::string& token : Competition(200 + i))
            three.push_back(token);
    // Only entries 0 to 2 are overwritten; entry 3 still holds 103 from the longer list, so
    // CompetitionCount is what says how many are current.
    Answer(three);
    EXPECT_EQ(CompetitionCount, 3);
    EXPECT_STREQ(CompetitionList[2].Nickname, "NICK202");
    EXPECT_STREQ(CompetitionList[3].Nickname, "NICK103");   // older entries stay

    // The count follows the entries that came, not the number announced: 50 with no tokens behind
    // it gives 0, and so does a missing number. None of these answers counts as a failure.
    const struct {
        std::vector<std::string> answer;
        int32_t count;
    } cases[] = {
        {{"710", "x", "0"}, 0},
        {{"710", "x", "-5"}, 0},
        {{"710", "x", "50"}, 0},   // announced, never carried
        {{"710"}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Answer(c.answer), kWebRequestDone);
        EXPECT_EQ(CompetitionCount, c.count);
    }
    EXPECT_EQ(Answer({"509"}), kWebRequestFailed);
    EXPECT_STREQ(CompetitionList[0].Nickname, "NICK200");
}

TEST_F(CompetitionRequestsTest, ACreatedCompetitionsIdIsCutToItsFields)
{
    // One 40-character id goes into two fields, cut to 28 characters in one and 15 in the other,
    // each still terminated.
    Answer({"711", std::string(40, '9')});
    EXPECT_EQ(std::string(CompetitionIdText), std::string(28, '9'));
    EXPECT_EQ(std::string(CurrentSession.Racers[0].CompetitionId), std::string(15, '9'));
    Answer({"711"});   // only the signature: nothing to take
    EXPECT_EQ(std::string(CompetitionIdText), std::string(28, '9'));
}
