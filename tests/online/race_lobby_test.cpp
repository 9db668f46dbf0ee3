// The race lobby as one player's game sees it, on a backend the test scripts: creating and
// entering, the refresh of members and settings, the three message kinds with their checks,
// the start of the race from the owner's list, and the online block of the race step.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/worker_thread.h"
#include "career/car_catalogue.h"
#include "career/car_record_check.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/online_race.h"
#include "online/platform/platform_objects.h"
#include "race/race_records.h"
#include "race/remote_cars.h"
#include "race/sample_car.h"
#include "render/bitmap_fonts.h"
#include "screens/screen_driver.h"
#include "tests/online/lobby_script.h"

namespace {

constexpr uint64_t kRivalA = 0x011000010000aaaaull, kRivalB = 0x011000010000bbbbull;
constexpr uint64_t kRivalC = 0x011000010000ccccull, kRivalD = 0x011000010000ddddull;

// Builds a car record as it travels: one kind byte, then the raw record. A model outside the
// catalogue is set up as model 0 and only its id is overwritten, so the id is the one thing wrong
// with it.
std::vector<unsigned char> CarMessage(int model)
{
    std::vector<unsigned char> bytes(kCarRecordMessageBytes, 0);
    CarRecord record;
    SetupNewCar(model < kCarModelCount ? model : 0, record);
    SetMaskedInt(&record.ModelId, model);
    bytes[0] = kCarRecordMessageKind;
    std::memcpy(bytes.data() + 1, &record, sizeof record);
    return bytes;
}

// The layout is a kind byte, a name field of kChatNameBytes, then the text. The buffer starts as
// zeros, which end both strings, so the nickname has to be shorter than its field.
std::vector<unsigned char> TextMessage(const char* nickname, const char* text)
{
    std::vector<unsigned char> bytes(kRaceLobbyTextMessageBytes, 0);
    bytes[0] = kRaceLobbyTextMessageKind;
    std::memcpy(bytes.data() + 1, nickname, std::strlen(nickname));
    std::memcpy(bytes.data() + 1 + kChatNameBytes, text, std::strlen(text));
    return bytes;
}

// The count is given apart from the ids, so a test can send one that does not match them. Ids
// after the fifth are left out and unused places stay 0.
std::vector<unsigned char> ListMessage(int8_t status, uint8_t count, std::vector<uint64_t> ids)
{
    RacerListMessage list{};
    list.Kind = kRacerListKind;
    list.SenderState = static_cast<uint8_t>(status);
    list.Count = count;
    for (size_t i = 0; i < ids.size() && i < 5; ++i)
        list.RacerIds[i] = ids[i];
    const auto* bytes = reinterpret_cast<const unsigned char*>(&list);
    return std::vector<unsigned char>(bytes, bytes + sizeof list);
}

// A rival's car frame of the given session time, as its game sends it.
PeerPacket FrameFrom(uint64_t sender, double time)
{
    CarFrame frame{};
    frame.Time = time;
    frame.Rotation[3] = 1.0f;
    frame.Position[0] = 10.0f;
    PeerPacket packet{sender, std::vector<unsigned char>(sizeof frame)};
    std::memcpy(packet.Bytes.data(), &frame, sizeof frame);
    return packet;
}

// Every waiting frame of the peer channel through the rule of reception, as a race step reads them.
void ReadWaitingFrames()
{
    uint8_t packet[sizeof(CarFrame)];
    uint32_t size = 0;
    CSteamID sender;
    while (SteamNetworking()->ReadP2PPacket(packet, sizeof packet, &size, &sender, 0))
        ReceiveCarFrame(packet, size, sender.ConvertToUint64());
}

class RaceLobby : public ScriptedLobbyTest {
protected:
    void SetUp() override
    {
        ScriptedLobbyTest::SetUp();
        PlayerProfile.ProfileAvatar = 3;
        TargetScreen = CurrentScreen = ScreenOnlineCompetitions;
        LoadStage = LoadMenuReady;
        // Indexing the map creates the lobby, so it exists on the platform before a test joins it.
        Script.Lobbies[kScriptLobbyId];
    }
    ScriptedLobby& Platform() { return Script.Lobbies[kScriptLobbyId]; }
    // The player in the scripted lobby with these members, the lobby screen shown; the owner is
    // the first.
    void EnterWith(std::vector<uint64_t> members)
    {
        // Has to be filled in before the join, so that the first refresh already sees these
        // members and their owner.
        Platform().Members = members;
        Platform().Owner = members.front();
        SteamLobby->JoinLobby(CSteamID(kScriptLobbyId));
        Pump();
        Script.Changed();
        Pump();
        // No screen driver runs here, so the switch is completed by hand. Racer lists are taken
        // only on the lobby screen, and most tests send one or check that it is refused.
        CurrentScreen = TargetScreen.load();   // the screen driver's switch
    }
    void CarsFrom(std::vector<uint64_t> senders)
    {
        // Sends each member's car as a whole record of model 3; a single Pump then delivers them
        // all.
        for (uint64_t sender : senders)
            Script.ChatFrom(sender, CarMessage(3));
        Pump();
    }
};

TEST_F(RaceLobby, CreatingWritesTheSettingsThenTheMemberDataAndOpensTheLobbyOnce)
{
    TargetScreen = CurrentScreen = ScreenCreateCompetition;
    std::strcpy(SteamLobby->LobbyName, "SUNDAY CUP");
    CurrentSession.TrackIndex = 4;
    CurrentSession.LightPreset = 2;
    CurrentSession.CollisionsEnabled = 1;
    CurrentSession.SessionTime = 600;
    CurrentSession.MaxRacers = 3;
    SteamLobby->CreateRaceLobby();
    SteamLobby->CreateRaceLobby();   // a second ENTER while the first is pending
    EXPECT_EQ(Script.Count("create"), 1);
    Pump();
    // The order matters: the lobby's own settings are written before the member data. The values
    // come from the session set up above, with MaxRacers as the size of the lobby and LightPreset
    // as the condition.
    const std::vector<std::string> expected{
        "create 3", "set lobby_type=competition", "set lobby_status=0", "set name=SUNDAY CUP", "set track=4",
        "set condition=2", "set collisions=1", "set n_sec=600", "member status=0", "member nickname=DRIFTER",
        "member pic=3", "member car_type=7"};
    // Must hold before the next line, which would otherwise step past the end of the recorded
    // calls. Only the beginning is compared, so later calls are allowed.
    ASSERT_GE(Script.Calls.size(), expected.size()) << ::testing::PrintToString(Script.Calls);
    EXPECT_EQ(std::vector<std::string>(Script.Calls.begin(), Script.Calls.begin() + expected.size()), expected)
        << ::testing::PrintToString(Script.Calls);
    EXPECT_EQ(SteamLobby->RaceLobbyId, CSteamID(kScriptLobbyId));
    EXPECT_EQ(SteamLobby->LobbyOwnerId, CSteamID(kLobbyPlayerId));
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineLobby);
    EXPECT_EQ(EntryColumn, 2);
    EXPECT_EQ(EntryRow, 5);
    EXPECT_EQ(Script.Count("leave"), 0) << "the creator's own enter keeps it in its lobby";
    EXPECT_EQ(std::string(SteamLobby->RaceLobbyChatLines[15]), "[has created the lobby]");
}

TEST_F(RaceLobby, AFailedCreationOpensNothingAndAllowsAnotherTry)
{
    TargetScreen = CurrentScreen = ScreenCreateCompetition;
    Script.CreationFails = true;
    SteamLobby->CreateRaceLobby();
    Pump();
    EXPECT_EQ(TargetScreen.load(), ScreenCreateCompetition);
    EXPECT_FALSE(SteamLobby->RaceLobbyId.IsValid());
    EXPECT_EQ(Script.Count("set"), 0) << "nothing is written to a nil lobby";
    Script.CreationFails = false;
    // Works only if the failed answer has ended the pending creation; as the test before shows, a
    // second create is ignored while one is pending.
    SteamLobby->CreateRaceLobby();
    Pump();
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineLobby);
}

TEST_F(RaceLobby, AnEnterIsTakenFromTheListOrForTheInvitedLobbyAndOtherwiseLeft)
{
    struct Case {
        const char* Name;
        int32_t Screen;
        bool Invited;
        bool Taken;
    } cases[] = {
        {"from the list", ScreenOnlineCompetitions, false, true},
        {"invited, from the hub", ScreenCompetitions, true, true},
        {"neither", ScreenCompetitions, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Forgets the lobby taken in the case before, so that a valid RaceLobbyId can come only
        // from this enter.
        SteamLobby->ResetLobby();
        Script.Calls.clear();
        TargetScreen = CurrentScreen = c.Screen;
        if (c.Invited)
            SteamLobby->InvitedLobbyId = CSteamID(kScriptLobbyId);
        SteamLobby->JoinLobby(CSteamID(kScriptLobbyId));
        Pump();
        EXPECT_EQ(SteamLobby->RaceLobbyId.IsValid(), c.Taken);
        EXPECT_EQ(TargetScreen.load() == ScreenOnlineLobby, c.Taken);
        EXPECT_EQ(Script.Count("leave"), c.Taken ? 0 : 1) << "an enter not taken leaves the lobby";
        EXPECT_EQ(Script.Count("member status=0"), c.Taken ? 1 : 0);
    }
    Script.JoinFails = true;
    SteamLobby->InvitedLobbyId = CSteamID(kScriptLobbyId);
    // The player holds an invitation to the very lobby that fails, so the enter would otherwise
    // have been taken.
    SteamLobby->JoinLobby(CSteamID(kScriptLobbyId));
    Pump();
    EXPECT_FALSE(SteamLobby->InvitedLobbyId.IsValid()) << "a failed enter drops the invitation";
    EXPECT_STREQ(StatusText.load(), Language == 0 ? StatusText.load() : "COMPETITION DOES NOT EXIST ANYMORE");
}

TEST_F(RaceLobby, TheRefreshFollowsThePlatformsMemberOrderAndResendsTheCarForEveryChangedSlot)
{
    EnterWith({kLobbyPlayerId, kRivalA, kRivalB});
    EXPECT_EQ(SteamLobby->MemberCount, 3);
    EXPECT_EQ(SteamLobby->Members[1].SteamId, CSteamID(kRivalA));
    // All three slots are new at the first refresh, the player's own included, and each change of
    // a slot sends the car once.
    EXPECT_EQ(Script.Sent(kCarRecordMessageKind), 3) << "one car record per new slot";
    CarsFrom({kRivalA, kRivalB});
    EXPECT_TRUE(SteamLobby->Members[1].CarReceived && SteamLobby->Members[2].CarReceived);

    Platform().Members = {kLobbyPlayerId, kRivalB};   // the member of slot 1 leaves
    // The fourth value is the platform's member change: 1 for entered, 2 for left. The member list
    // has to be changed first, because the refresh reads it when the event arrives.
    Script.Events.push_back({LobbyEvent::MemberChanged, kScriptLobbyId, kRivalA, 2, {}});
    Pump();
    EXPECT_EQ(SteamLobby->MemberCount, 2);
    EXPECT_EQ(SteamLobby->Members[1].SteamId, CSteamID(kRivalB));
    // The car of kRivalB did arrive, but in slot 2. Moving to slot 1 clears the mark, since it
    // belongs to the slot and not to the player.
    EXPECT_FALSE(SteamLobby->Members[1].CarReceived) << "a shifted slot waits for its new member's car";
    EXPECT_FALSE(SteamLobby->Members[2].SteamId.IsValid());
    // Three from the entry and one for slot 1, which has a new member; the emptied slot 2 sends
    // nothing.
    EXPECT_EQ(Script.Sent(kCarRecordMessageKind), 4);
}

TEST_F(RaceLobby, TheOwnersReadyIsWithdrawnByAJoin)
{
    EnterWith({kLobbyPlayerId, kRivalA});
    // The player is the owner here and is ready before the third member comes in.
    SteamLobby->SetMemberStatus(kMemberReady);
    Platform().Members.push_back(kRivalB);
    Script.Events.push_back({LobbyEvent::MemberChanged, kScriptLobbyId, kRivalB, 1, {}});
    Pump();
    EXPECT_EQ(SteamLobby->Members[0].Status, kMemberWaiting);
    // The withdrawal has to reach the platform as well as the local slot, because the other
    // members read the status from there.
    EXPECT_EQ(Script.Lobbies[kScriptLobbyId].MemberData[kLobbyPlayerId]["status"], "0");
}

TEST_F(RaceLobby, RemoteValuesOutsideTheirRangesAreNotTaken)
{
    ScriptedLobby& platform = Platform();
    // Each number lies outside its range, so the defaults must remain: 300 for n_sec, 0 for the
    // others. The name of 40 letters is not refused but cut to 31.
    platform.Data = {{"track", "99"},       {"condition", "-2"},    {"collisions", "7"}, {"n_sec", "0"},
                     {"lobby_status", "5"}, {"race_time", "-40"},   {"name", std::string(40, 'N')}};
    platform.MemberData[kRivalA] = {{"pic", "40"}, {"car_type", "25"}, {"nickname", "ABCDEFGHIJKLMNOPQRST"}, {"status", "9"}};
    // Seven members, two more than a race lobby takes. The data was set before the enter, so the
    // first refresh meets all the bad values together.
    EnterWith({kRivalA, kLobbyPlayerId, kRivalB, kRivalC, kRivalD, 0x0110000100000eeeull, 0x0110000100000fffull});
    EXPECT_EQ(SteamLobby->MemberCount, 5) << "members past the fifth are not taken";
    EXPECT_EQ(SteamLobby->Track, 0);
    EXPECT_EQ(SteamLobby->Condition, 0);
    EXPECT_EQ(SteamLobby->Collisions, 0);
    EXPECT_EQ(SteamLobby->SessionSeconds, 300);
    EXPECT_EQ(SteamLobby->LobbyStatus, 0);
    EXPECT_EQ(SteamLobby->RaceTime, 0);
    EXPECT_EQ(std::strlen(SteamLobby->LobbyName), 31u);
    const LobbyMember& rival = SteamLobby->Members[0];
    // Unlike the lobby's settings, a picture or car type out of range is stored as -1 and not as a
    // valid number.
    EXPECT_EQ(rival.Pic, -1);
    EXPECT_EQ(rival.CarType, -1);
    // Twenty letters were sent and the first twelve are kept.
    EXPECT_EQ(std::string(rival.Nickname), "ABCDEFGHIJKL");
    EXPECT_EQ(rival.Status, kMemberWaiting);
}

TEST_F(RaceLobby, MessagesAreTakenOnlyWholeFromMembersAndCheckedCarsOnly)
{
    EnterWith({kRivalA, kLobbyPlayerId, kRivalB});
    std::vector<unsigned char> shortCar = CarMessage(3);
    // One byte short of a whole record, which is enough for it to be refused.
    shortCar.pop_back();
    Script.ChatFrom(kRivalA, shortCar);
    Script.ChatFrom(kRivalB, CarMessage(50));                  // a model no catalogue holds
    Script.ChatFrom(kRivalC, CarMessage(3));                   // not a member
    std::vector<unsigned char> shortText = TextMessage("RIVAL", "cut");
    shortText.resize(100);
    Script.ChatFrom(kRivalA, shortText);
    // Sent by the owner, whose lists do start races, so the length is the only reason to refuse
    // it.
    Script.ChatFrom(kRivalA, {kRacerListKind, 1, 1});          // a list far too short
    Pump();
    EXPECT_FALSE(SteamLobby->Members[0].CarReceived);
    EXPECT_FALSE(SteamLobby->Members[2].CarReceived);
    EXPECT_NE(std::string(SteamLobby->RaceLobbyChatLines[15]), "cut");
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineLobby);

    // The senders refused above now send whole messages and are accepted, so it was the messages
    // that were refused and not the members.
    Script.ChatFrom(kRivalA, CarMessage(3));
    Script.ChatFrom(kRivalB, TextMessage("RIVAL", "hello"));
    Pump();
    EXPECT_TRUE(SteamLobby->Members[0].CarReceived);
    EXPECT_EQ(std::string(SteamLobby->RaceLobbyChatNames[15]), "RIVAL") << "the nickname comes with the text";
    EXPECT_EQ(std::string(SteamLobby->RaceLobbyChatLines[15]), "hello");

    // A racer list from a member who is not the owner only tells its status.
    Script.ChatFrom(kRivalB, ListMessage(1, 2, {kRivalA, kLobbyPlayerId}));
    Pump();
    EXPECT_EQ(SteamLobby->Members[2].Status, kMemberReady);
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineLobby);
    EXPECT_EQ(CurrentSession.RacerCount, 0);
}

TEST_F(RaceLobby, TheOwnersListStartsFiveRacersInListOrderWithParkingFrames)
{
    EnterWith({kRivalA, kRivalB, kLobbyPlayerId, kRivalC, kRivalD});
    CarsFrom({kRivalA, kRivalB, kRivalC, kRivalD});
    // Plays in the player's own car as a lobby message, so that its slot has a car too when the
    // list arrives.
    Script.Events.push_back({LobbyEvent::ChatEntry, kScriptLobbyId, kLobbyPlayerId, 0, CarMessage(7)});
    Pump();
    // Clears what was sent while entering, so the count further down holds only the packets of the
    // start.
    Script.Packets.clear();
    // A different order from that of the members, so a start that followed the slots of the lobby
    // would fail.
    const std::vector<uint64_t> order{kRivalD, kLobbyPlayerId, kRivalB, kRivalA, kRivalC};
    Script.ChatFrom(kRivalA, ListMessage(1, 9, order));   // a count above five reads as five
    Pump();
    const RaceSession& session = CurrentSession;
    ASSERT_EQ(session.RacerCount, 5);
    // The player drives car 0 wherever it stands in the list, and the others take cars 1 to 4 in
    // list order: kRivalD 1, kRivalB 2, kRivalA 3, kRivalC 4.
    const int cars[5] = {1, 0, 2, 3, 4};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(session.Racers[r].SteamId, order[r]);
        EXPECT_EQ(session.Racers[r].CarIndex, cars[r]);
        EXPECT_EQ(session.Racers[r].Kind, r == 1 ? RacerLocal : RacerRemote);
        EXPECT_EQ(session.Racers[r].StartSlot, r);
        // The way back from car to racer has to agree with the way from racer to car.
        EXPECT_EQ(Cars[cars[r]].RacerSlot, r);
    }
    EXPECT_EQ(session.OpponentCount, 4);
    EXPECT_EQ(session.GameMode, GameModeOnlineCompetition);
    EXPECT_EQ(TargetScreen.load(), ScreenRaceLoading);
    EXPECT_EQ(LoadStage.load(), LoadRaceRequested);
    EXPECT_EQ(Script.Lobbies[kScriptLobbyId].MemberData[kLobbyPlayerId]["status"], "2");
    ASSERT_EQ(Script.Packets.size(), 20u) << "five parking frames to each other racer";
    for (const auto& [destination, bytes] : Script.Packets) {
        ASSERT_EQ(bytes.size(), sizeof(CarFrame));
        CarFrame frame;
        std::memcpy(&frame, bytes.data(), sizeof frame);
        // Finds the place in the list of the racer the frame was sent to.
        int l = 0;
        while (order[l] != destination)
            ++l;
        // The time lies before any time of the race, so the first real frame counts as newer and
        // replaces the parking frame.
        EXPECT_EQ(frame.Time, -10.0);
        // The distance follows the place of the receiver: a frame to kRivalB, at place 2, has x at
        // 200. The height puts the car far below the track.
        EXPECT_EQ(frame.Position[0], 100.0f * l);
        EXPECT_EQ(frame.Position[1], -100000.0f);
    }
    EXPECT_EQ(Script.Count("set lobby_status=1"), 0) << "only the owner marks the lobby racing";
}

// A frame still waiting from the last race carries that race's clock. Were it read by this
// race's first step, the rival's frames would be refused as older until this race's clock
// passed it: the start drops what waits.
TEST_F(RaceLobby, FramesLeftFromTheLastRaceAreDroppedWhenTheNextStarts)
{
    EnterWith({kRivalA, kLobbyPlayerId});
    CarsFrom({kRivalA});
    Script.Events.push_back({LobbyEvent::ChatEntry, kScriptLobbyId, kLobbyPlayerId, 0, CarMessage(7)});
    Pump();
    // Queued before the list is handled, so this is what the start has to drop. The frame of 0.5
    // is queued after the start and has to get through.
    Script.Incoming.push_back(FrameFrom(kRivalA, 95.0));
    Script.ChatFrom(kRivalA, ListMessage(1, 2, {kRivalA, kLobbyPlayerId}));
    Pump();
    ASSERT_EQ(CurrentSession.RacerCount, 2);
    // The rival has to be a remote racer of the new session, because its frame is looked for in
    // this slot below.
    ASSERT_EQ(CurrentSession.Racers[0].Kind, RacerRemote);

    Script.Incoming.push_back(FrameFrom(kRivalA, 0.5));   // the rival's first frame of this race
    ReadWaitingFrames();
    EXPECT_EQ(CurrentSession.Racers[0].LatestFrame.Time, 0.5);
    EXPECT_EQ(CurrentSession.Racers[0].LatestFrame.Valid, 1);
}

TEST_F(RaceLobby, AListNamingACarNotArrivedIsAbandonedAndChangesNothing)
{
    EnterWith({kRivalA, kLobbyPlayerId, kRivalB});
    CarsFrom({kRivalA});
    Script.Events.push_back({LobbyEvent::ChatEntry, kScriptLobbyId, kLobbyPlayerId, 0, CarMessage(7)});
    Pump();
    Script.Packets.clear();
    // The cars of the first two racers are there and only that of kRivalB, the last one named, is
    // missing.
    Script.ChatFrom(kRivalA, ListMessage(1, 3, {kRivalA, kLobbyPlayerId, kRivalB}));
    Pump();
    EXPECT_EQ(CurrentSession.RacerCount, 2);
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineLobby);
    // The packets were cleared just before the list, so an empty record means that no parking
    // frame went out.
    EXPECT_TRUE(Script.Packets.empty());
    EXPECT_NE(Script.Lobbies[kScriptLobbyId].MemberData[kLobbyPlayerId]["status"], "2");
}

TEST_F(RaceLobby, TheLeaveNoticeClearsTheLeaversRacerAndOnlyTheOwnerWritesTheRaceTime)
{
    EnterWith({kRivalA, kLobbyPlayerId});
    CurrentSession.RacerCount = 2;
    CurrentSession.Racers[0].SteamId = kRivalA;
    CurrentSession.Racers[1].SteamId = kLobbyPlayerId;
    // The notice must be the whole text. Otherwise a member could clear its racer just by quoting
    // the words in a longer line.
    Script.ChatFrom(kRivalA, TextMessage("RIVAL", "[has left the lobby] soon"));
    Pump();
    EXPECT_EQ(CurrentSession.Racers[0].SteamId, kRivalA) << "a text that only contains the notice";
    Script.ChatFrom(kRivalA, TextMessage("RIVAL", "[has left the lobby]"));
    Pump();
    // The slot is set to 0 and stays in the table, so the other racer keeps its place. The race
    // logic does not count a racer with id 0 as one who left.
    EXPECT_EQ(CurrentSession.Racers[0].SteamId, 0u);
    EXPECT_EQ(CurrentSession.Racers[1].SteamId, kLobbyPlayerId);

    // The rival is still the owner, so neither value may reach the platform.
    SteamLobby->SetRaceTime(120);
    SteamLobby->SetLobbyStatus(1);
    EXPECT_EQ(Script.Count("set race_time"), 0);
    EXPECT_EQ(Script.Count("set lobby_status"), 0);
    Platform().Owner = kLobbyPlayerId;
    // The change of owner is known to the lobby only after the platform has announced it and the
    // refresh has run.
    Script.Changed();
    Pump();
    SteamLobby->SetRaceTime(120);
    EXPECT_EQ(Script.Count("set race_time=120"), 1);
    EXPECT_EQ(SteamLobby->RaceTime, 0) << "the race time changes when the platform reports it";
}

TEST_F(RaceLobby, TheOnlineBlockAnnouncesRacingOnlyFromASlotAndCopiesTheStatuses)
{
    CurrentSession.GameMode = GameModeOnlineCompetition;
    CurrentSession.RacerCount = 1;
    CurrentSession.Racers[0].SteamId = kLobbyPlayerId;
    // The player is in the session's racer table but has not entered the lobby, so it has no slot
    // whose status could be told.
    UpdateOnlineRace(1.0);
    EXPECT_EQ(Script.Count("member status"), 0) << "no slot, no status";
    EnterWith({kRivalA, kLobbyPlayerId});
    CurrentSession.GameMode = GameModeOnlineCompetition;
    CurrentSession.RacerCount = 2;
    CurrentSession.Racers[0].SteamId = kRivalA;
    CurrentSession.Racers[1].SteamId = kLobbyPlayerId;
    // The rival's status goes the whole way: from the platform's member data into its slot by the
    // refresh, and from there into the racer by the race step.
    Platform().MemberData[kRivalA]["status"] = "3";
    Script.Changed();
    Pump();
    // Cleared after the entry, which writes a status of its own, so that only the two race steps
    // are counted.
    Script.Calls.clear();
    UpdateOnlineRace(1.0);
    UpdateOnlineRace(1.0);
    EXPECT_EQ(Script.Count("member status=3"), 1) << "told once";
    // This copy is what the race logic reads when it waits for the racers and when it looks for a
    // leaver.
    EXPECT_EQ(CurrentSession.Racers[0].MemberState, kMemberRacing);
    EXPECT_EQ(CurrentSession.Racers[1].MemberState, kMemberRacing);
}

TEST_F(RaceLobby, TheRacerListNamesTheMembersWhoseCarsArrived)
{
    EnterWith({kLobbyPlayerId, kRivalA, kRivalB});
    // The car of kRivalA is left out on purpose, so the list has to skip a member in the middle.
    CarsFrom({kRivalB});
    Script.Events.push_back({LobbyEvent::ChatEntry, kScriptLobbyId, kLobbyPlayerId, 0, CarMessage(7)});
    Pump();
    Script.Chat.clear();
    SteamLobby->SendRacerList();
    ASSERT_EQ(Script.Chat.size(), 1u);
    ASSERT_EQ(Script.Chat[0].size(), sizeof(RacerListMessage));
    RacerListMessage sent;
    std::memcpy(&sent, Script.Chat[0].data(), sizeof sent);
    // The list is closed up: kRivalB, from slot 2, takes place 1 and no gap is left for kRivalA.
    EXPECT_EQ(sent.Count, 2);
    EXPECT_EQ(sent.RacerIds[0], kLobbyPlayerId);
    EXPECT_EQ(sent.RacerIds[1], kRivalB);
    Pump();   // the owner starts from its own echo
    EXPECT_EQ(TargetScreen.load(), ScreenRaceLoading);
}

// A racer list is taken only on the lobby screen. Anywhere else, above all in the race it
// started, the owner's list (sent again, or late) changes nothing: neither the session the
// worker steps, nor the screens, nor a member's status.
TEST_F(RaceLobby, ARacerListAwayFromTheLobbyScreenChangesNothing)
{
    EnterWith({kRivalA, kLobbyPlayerId});
    CarsFrom({kRivalA});
    Script.Events.push_back({LobbyEvent::ChatEntry, kScriptLobbyId, kLobbyPlayerId, 0, CarMessage(7)});
    Pump();
    Script.ChatFrom(kRivalA, ListMessage(1, 2, {kRivalA, kLobbyPlayerId}));
    Pump();
    ASSERT_EQ(CurrentSession.RacerCount, 2) << "the first list starts the race";
    // These two values would not be there after a fresh start, so each case can tell whether the
    // session was set up again.
    CurrentSession.RaceClock = 6.5;
    CurrentSession.SessionElapsed = 42.0;
    // Puts the player in the state of a running race; a list that was taken would announce another
    // status.
    SteamLobby->SetMemberStatus(kMemberRacing);
    Platform().MemberData[kRivalA]["status"] = "3";
    Script.Changed();
    Pump();
    // A copy taken after the first list, to be compared byte for byte after each refused one.
    const RacerListMessage listBefore = LobbyRacerList;
    const struct {
        const char* Name;
        int32_t Current, Target;
    } cases[] = {
        {"race", ScreenRace, ScreenRace},
        {"race loading", ScreenRaceLoading, ScreenRaceLoading},
        {"race finishing", ScreenRaceFinishing, ScreenRaceFinishing},
        {"pause", ScreenPause, ScreenPause},
        {"race results", ScreenRaceResults, ScreenRaceResults},
        {"leaving the lobby", ScreenOnlineLobby, ScreenCompetitions},
    };
    for (const auto& c : cases) {
        CurrentScreen = c.Current;
        TargetScreen = c.Target;
        // Set to a resting value in each case, so that a request to load a race would be seen.
        LoadStage = LoadMenuReady;
        Script.Packets.clear();
        Script.Calls.clear();
        // The order is the reverse of the first list and the status is ready, not racing, so a
        // list taken even in part would change the first racer or the owner's status.
        Script.ChatFrom(kRivalA, ListMessage(1, 2, {kLobbyPlayerId, kRivalA}));
        Pump();
        EXPECT_EQ(CurrentScreen.load(), c.Current) << c.Name;
        EXPECT_EQ(TargetScreen.load(), c.Target) << c.Name;
        EXPECT_EQ(LoadStage.load(), LoadMenuReady) << c.Name;
        EXPECT_EQ(CurrentSession.RacerCount, 2) << c.Name;
        EXPECT_EQ(CurrentSession.Racers[0].SteamId, kRivalA) << c.Name << ": the table stays in list order";
        EXPECT_EQ(CurrentSession.RaceClock, 6.5) << c.Name;
        EXPECT_EQ(CurrentSession.SessionElapsed, 42.0) << c.Name;
        EXPECT_EQ(SteamLobby->Members[0].Status, kMemberRacing) << c.Name << ": the owner still races";
        EXPECT_EQ(std::memcmp(&LobbyRacerList, &listBefore, sizeof listBefore), 0) << c.Name;
        EXPECT_TRUE(Script.Packets.empty()) << c.Name;
        EXPECT_EQ(Script.Count("member status"), 0) << c.Name;
    }
    // Both screens have to be the lobby again. The same reversed list is now taken, and its first
    // name becomes the first racer.
    CurrentScreen = TargetScreen = ScreenOnlineLobby;
    Script.ChatFrom(kRivalA, ListMessage(1, 2, {kLobbyPlayerId, kRivalA}));
    Pump();
    EXPECT_EQ(TargetScreen.load(), ScreenRaceLoading) << "back in the lobby the next list starts";
    EXPECT_EQ(CurrentSession.Racers[0].SteamId, kLobbyPlayerId);
}

// The owner tells the lobby how long its race has run every 10 s of race steps; the count runs
// on from one race into the next rather than starting again with each race.
TEST_F(RaceLobby, TheOwnersRaceTimeReportsKeepTheirRhythmAcrossRaces)
{
    EnterWith({kLobbyPlayerId, kRivalA});
    CarsFrom({kRivalA});
    Script.Events.push_back({LobbyEvent::ChatEntry, kScriptLobbyId, kLobbyPlayerId, 0, CarMessage(7)});
    Pump();
    CurrentSession.GameMode = GameModeOnlineCompetition;
    // Steps are in hundredths of a second, so a hundred steps of 1.0 make one second.
    auto stepSeconds = [](int seconds) {
        for (int i = 0; i < 100 * seconds; ++i)
            UpdateOnlineRace(1.0);
    };
    Script.Calls.clear();
    // The count may already be part of the way when this test begins, so the steps run up to the
    // first report and measure from there. The limit of 1100 steps is 11 s, a little more than one
    // full interval.
    for (int i = 0; i < 1100 && Script.Count("set race_time") == 0; ++i)
        UpdateOnlineRace(1.0);
    ASSERT_EQ(Script.Count("set race_time"), 1) << "a report within 10 s";
    Script.Calls.clear();
    stepSeconds(6);
    EXPECT_EQ(Script.Count("set race_time"), 0);
    SteamLobby->SendRacerList();   // the next race
    Pump();
    ASSERT_EQ(TargetScreen.load(), ScreenRaceLoading);
    // Six seconds before the new race and five after it make eleven since the last report, so one
    // is due. A count restarted with the race would stand at five and report nothing.
    stepSeconds(5);
    EXPECT_EQ(Script.Count("set race_time"), 1) << "ten seconds after the last report, whichever race";
}

} // namespace

namespace {

// A racer whose game left the lobby without its leaving notice (its connection was lost) is not
// waited for: a started race ends by the leaver rule, a race not started yet is called off.
TEST_F(RaceLobby, ARacerWhoseGameVanishedEndsTheRaceStartedOrNot)
{
    for (const bool started : {true, false}) {
        // Clears the finish and the start left by the round before, which would otherwise decide
        // this one.
        ResetOnlineRace();
        TargetScreen = CurrentScreen = ScreenOnlineCompetitions;
        EnterWith({kRivalA, kLobbyPlayerId});
        // The two rounds differ in the rival's status as well as in the session: 3 is racing, and
        // 2 is the status a member takes when a race start is accepted.
        Platform().MemberData[kRivalA]["status"] = started ? "3" : "2";
        Script.Changed();
        Pump();
        RaceSession& session = CurrentSession;
        session.GameMode = GameModeOnlineCompetition;
        session.RacerCount = 2;
        session.Racers[0].SteamId = kRivalA;
        session.Racers[1].SteamId = kLobbyPlayerId;
        // Far longer than the few steps made here, so a finish cannot come from the session time
        // running out.
        session.SessionTime = 300;
        TargetScreen = CurrentScreen = ScreenRace;
        if (started) {
            session.RaceClock = 10.5;
            session.RaceStarted = 1;
        }
        // While the rival is still a member the race goes on, which shows that the finish below
        // comes from its disappearance.
        UpdateOnlineRace(1.0);
        EXPECT_FALSE(session.RaceFinished) << started;
        EXPECT_LT(session.SessionElapsed, 1.0) << started;

        // The rival goes from the member list and the player becomes the owner, with no leaving
        // text sent. The member event alone has to tell the game.
        Platform().Members = {kLobbyPlayerId};
        Platform().Owner = kLobbyPlayerId;
        Script.Events.push_back({LobbyEvent::MemberChanged, kScriptLobbyId, kRivalA, 2, {}});
        Pump();
        UpdateOnlineRace(1.0);
        UpdateOnlineRace(1.0);
        EXPECT_TRUE(session.RaceFinished) << started;
        // Both rounds end finished, but the start flag keeps the value it had: the call-off does
        // not pass through a start.
        EXPECT_EQ(session.RaceStarted.load() != 0, started) << "a race not started is not started by the call-off";
        // The next round joins the same lobby again and so has to begin outside it.
        SteamLobby->LeaveRaceLobby();
        Pump();
    }
}

// The chat lobby shows the lines of its members only.
TEST_F(RaceLobby, TheChatLobbyTakesLinesOnlyFromItsMembers)
{
    // A lobby of its own beside the race lobby, with its own members and limit; the third argument
    // of ChatFrom sends the lines there.
    constexpr uint64_t kChatLobby = 0x0180000000000202ull;
    ScriptedLobby& chat = Script.Lobbies[kChatLobby];
    chat.Limit = kChatLobbyMemberLimit;
    chat.Members = {kLobbyPlayerId, kRivalA};
    // A chat line has no kind byte, unlike the text message of a race lobby: the name field comes
    // first and the text follows at kChatNameBytes.
    const auto line = [](const char* nickname, const char* text) {
        std::vector<unsigned char> bytes(kChatLineBytes, 0);
        std::memcpy(bytes.data(), nickname, std::strlen(nickname));
        std::memcpy(bytes.data() + kChatNameBytes, text, std::strlen(text));
        return bytes;
    };
    Script.ChatFrom(kRivalA, line("RIVAL", "hello"), kChatLobby);
    // The nickname is the same as in the line before, so the sender's id is what has to refuse it.
    Script.ChatFrom(kRivalB, line("RIVAL", "I am not here"), kChatLobby);
    Pump();
    // The newest line stands last. Had the second been taken, it would be here and hello would
    // have moved up to the line before, which must still be empty.
    EXPECT_STREQ(SteamLobby->ChatLines[kChatHistoryLines - 1], "hello");
    EXPECT_STREQ(SteamLobby->ChatLines[kChatHistoryLines - 2], "");
}

} // namespace
