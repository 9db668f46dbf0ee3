/*
 * Prepares a race against recorded opponents, and handles a connect screen that waits for a web
 * answer. On the match screen the keys only change CurrentSession and mark the track's board as
 * wanted. The board steps then advance a little each frame: they ask for the entries, cut the
 * opponent count to what the board offers, fetch one recording at a time and request the race once
 * none is missing. The connect screen polls WebRequestState in the same manner and turns a
 * finished request into a track and a set of ghost racers. The board's state and GhostSlot are
 * what keep a step from being started twice.
 */
#include "screens/ghost_match.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "app/run_state.h"
#include "foundation/game_random.h"
#include "online/platform/platform_objects.h"
#include "online/web/event_requests.h"
#include "online/web/web_client.h"
#include "race/sample_car.h"
#include "screens/competitions.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

// Runs only once a request has ended, whether well or badly, and goes back to 0 when the wait is
// over.
float GhostConnectTimer = 0.0f;

namespace {

constexpr int32_t kWebRequestChampionshipSearch = 22;

// Null for a track index outside the board table or a board that is not there; both callers then
// leave the board alone.
CSteamLeaderboards* TrackBoard()
{
    const int t = CurrentSession.TrackIndex;
    return t >= 0 && t < kTrackBoardCount ? Leaderboards[t] : nullptr;
}

void ShowStatus(const char* russian, const char* english)
{
    // The board steps call this on each frame while a state lasts, which keeps the message's timer
    // at zero until the state changes.
    StatusTextTimer = 0.0f;
    StatusText = InLanguage(Cp1251Text(russian), english);
}

bool Settled(uint8_t key, uint32_t terms)
{
    return KeyAccepted(key, kNeedNoBox | terms);
}

// The entries an opponent may still come from: not the player's own, not drawn before, and
// carrying a recording.
int GhostCandidates(const CSteamLeaderboards& board, int* candidates)
{
    int count = 0;
    // Stores indices into BoardEntries, not entries. The clamp keeps the count within
    // kBoardEntryCapacity, which is the room the caller's array must have.
    for (int e = 0; e < std::clamp(board.EntryCount, 0, kBoardEntryCapacity); ++e) {
        const LeaderboardEntry_t& entry = board.BoardEntries[e];
        if (entry.User.ConvertToUint64() != SteamId64 && !board.EntryTaken[e] && entry.Ugc != 0)
            candidates[count++] = e;
    }
    return count;
}

// Racer 0 is the player and has nothing to download, so the search starts at 1. The result -1
// means that every opponent is in.
int FirstMissingOpponent(const RaceSession& session)
{
    for (int k = 1; k < std::min(session.RacerCount, kMaxRacers); ++k)
        if (!session.Racers[k].Downloaded)
            return k;
    return -1;
}

// One ghost download at a time; with no entry left to draw from, the match goes on with the
// opponents already in.
void DownloadNextGhost(CSteamLeaderboards& board, RaceSession& session)
{
    // GhostSlot names the racer whose recording is on its way, and -1 means none. It has to return
    // to -1 before the next download can start.
    if (board.GhostSlot != -1)
        return;
    const int k = FirstMissingOpponent(session);
    if (k < 0)
        return;
    int candidates[kBoardEntryCapacity];
    const int count = GhostCandidates(board, candidates);
    // The race shrinks to the opponents already in. If racer 1 is in and racer 2 has no entry
    // left, k is 2, which gives one opponent and two racers; nothing is missing any more and the
    // match can start in this same frame.
    if (count == 0) {
        session.OpponentCount = k - 1;
        session.RacerCount = k;
        return;
    }
    // The return above guarantees that count is not 0 for the modulo.
    const int e = candidates[GameRand() % count];
    // Marked when drawn, not when the download ends, so the next draw cannot pick the same
    // recording again.
    board.EntryTaken[e] = 1;
    board.GhostSlot = k;
    board.DownloadGhost(board.BoardEntries[e].Ugc);
}

// Call it only when no opponent is missing and the loader is ready; it makes neither check itself.
void StartGhostMatch(CSteamLeaderboards& board, RaceSession& session)
{
    // With nobody else on the board, the player keeps the news of being the first participant.
    if (board.EntryCount > 1)
        ShowStatus("ВСЕ ДАННЫЕ ЗАГРУЖЕНЫ", "ALL DATA DOWNLOADED");
    MarkGhostOpponents(session);
    RacerRecord& player = session.Racers[0];
    bool taken = true;
    // The player's slot is drawn again until no opponent has the same one. With three opponents at
    // least seven of the ten slots are free, so a draw soon succeeds.
    while (taken) {
        player.StartSlot = GameRand() % 10;
        taken = false;
        for (int k = 1; k <= session.OpponentCount && k < kMaxRacers; ++k)
            taken = taken || session.Racers[k].StartSlot == player.StartSlot;
    }
    // Leaving the ready state makes this a single start; otherwise RunGhostMatchBoardSteps would
    // request the race again on the next frame.
    board.BoardState = kBoardStateIdle;
    board.EntryCount = 0;
    board.TraceChange();
    RequestRaceLoad();
    PlayNavigationSound(4);
}

// Used both for ESCAPE and for a failed request; the caller picks the sound.
void LeaveGhostConnect(int sound)
{
    RequestScreenAt(ScreenCompetitions, 0, 1);
    LobbySearchCooldown = 0.0f;
    PlayNavigationSound(sound);
}

// Stages 0..7 of the championship, as (world, track).
constexpr int32_t kStageTracks[kChampionshipStageCount][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0},
                                                              {1, 1}, {2, 0}, {2, 1}, {2, 2}};

} // namespace

void MarkGhostOpponents(RaceSession& session)
{
    for (int k = 1; k <= session.OpponentCount && k < kMaxRacers; ++k) {
        RacerRecord& racer = session.Racers[k];
        racer.MemberState = 3;
        // CarIndex here and RacerSlot below are the two directions of one link and must be set
        // together.
        racer.CarIndex = k;
        racer.Kind = RacerGhost;
        // The array is zeroed and at most its size less one is copied, so the text always ends in
        // a zero byte.
        std::memset(racer.CompetitionId, 0, sizeof racer.CompetitionId);
        std::strncpy(racer.CompetitionId, kGhostRacerIdText, sizeof racer.CompetitionId - 1);
        Cars[k].RacerSlot = k;
    }
}

// ---- 48: the ghost-cars match ----

void RunGhostMatchKeys()
{
    RaceSession& session = CurrentSession;
    RunSetupRowSteps();
    for (const int step : {-1, 1}) {
        // Row 2 is the start item and has no value to step.
        if (SelectedRow >= 2 || !Settled(step < 0 ? kKeyLeft : kKeyRight, kNeedNoWebRequest))
            continue;
        // The light stops at its ends, 0 and 4, while the competitor filter has two values and
        // flips for either direction.
        if (SelectedRow == 0)
            session.LightPreset = std::clamp(session.LightPreset + step, 0, 4);
        else
            session.CompetitorFilter = session.CompetitorFilter == 0 ? 1 : 0;
        PlayNavigationSound(1);
    }
    if (Settled(kKeyEnter, kNeedLoaded)) {
        // ENTER on a setting row only moves to the start row, so a second press is needed to
        // begin.
        if (SelectedRow < 2) {
            SelectedRow = 2;
        } else if (CSteamLeaderboards* board = TrackBoard()) {
            // This only marks the wish. RunGhostMatchBoardSteps, called next in the same frame,
            // acts on it once the board has been found.
            board->BoardState = kBoardStateWanted;
            board->TraceChange();
        }
        PlayNavigationSound(2);
    }
    if (Settled(kKeyEscape, kNeedLoaded))
        BackToHubCard(1);
}

void RunGhostMatchBoardSteps()
{
    CSteamLeaderboards* board = TrackBoard();
    if (!board || !board->BoardFound)
        return;
    RaceSession& session = CurrentSession;
    if (board->BoardState == kBoardStateWanted || board->BoardState == kBoardStateDownloading)
        ShowStatus("ПОДКЛЮЧЕНИЕ К СЕРВЕРУ...", "CONNECTION TO SERVER...");
    // Filter 0 asks for entries around the player, anything else for friends' entries.
    if (board->BoardState == kBoardStateWanted)
        board->DownloadScores(session.CompetitorFilter == 0 ? BoardAroundPlayer : BoardFriends);
    if (board->BoardState != kBoardStateReady)
        return;
    // One entry is counted as the player's own: three entries leave two opponents.
    const int available = std::max(board->EntryCount - 1, 0);
    // The count is only ever lowered. Three wanted opponents on a board with two entries become
    // one, with RacerCount 2.
    if (session.OpponentCount > available) {
        session.OpponentCount = available;
        session.RacerCount = available + 1;
    }
    // With nobody available there is no opponent to wait for, so the match goes on with the player
    // alone.
    if (available == 0)
        ShowStatus("ВЫ ПЕРВЫЙ УЧАСТНИК СОРЕВНОВАНИЯ", "YOU ARE THE FIRST PARTICIPANT");
    else
        ShowStatus("СОПЕРНИКИ НАЙДЕНЫ... ЗАГРУЗКА", "COMPETITORS FOUND... LOADING");
    DownloadNextGhost(*board, session);
    // Checked after the draw above, which may just have dropped the missing opponents. The start
    // also waits until the loader has finished its menu work.
    if (FirstMissingOpponent(session) < 0 && LoadStage.load(std::memory_order_acquire) == LoadMenuReady)
        StartGhostMatch(*board, session);
}

void DrawGhostMatchScreen()
{
    RunGhostMatchKeys();
    RunGhostMatchBoardSteps();
    const RaceSession& session = CurrentSession;
    glEnable(GL_BLEND);
    DrawScreenHeader("GHOST CARS MATCH", Cp1251Text("СОСТЯЗАНИЕ С ЗАПИСЯМИ"), Cp1251Text("ДРУГИХ ИГРОКОВ"),
                     "GHOST CARS MATCH", "CONTEST WITH RECORDINGS", "OF OTHER PLAYERS");
    glEnable(GL_DEPTH_TEST);
    DrawTrackCard(session.TrackIndex);
    DrawSetupRowCards(session.LightPreset);
    const float highlight = ItemHighlight[1][0];
    if (session.CompetitorFilter == 0)
        DrawPictureCard(200.0f, 0.0f, 200.0f, 66.666f, Cp1251Text("< > ВСЕ ИГРОКИ"), Cp1251Text("СОПЕРНИКИ"),
                        "< > ALL PLAYERS", "COMPETITORS", highlight, -1);
    else
        DrawPictureCard(200.0f, 0.0f, 200.0f, 66.666f, Cp1251Text("< > ТОЛЬКО ДРУЗЬЯ STEAM"),
                        Cp1251Text("СОПЕРНИКИ"), "< > ONLY STEAM FRIENDS", "COMPETITORS", highlight, -1);
    glDisable(GL_DEPTH_TEST);
}

// ---- 49: the ghost-match connect screen ----

void RunGhostConnectKeys()
{
    // The map has no live item, so the arrow keys find nowhere to go.
    const ItemMap none;
    if (KeyAccepted(kKeyLeft, 0))
        StepLeft(none);
    if (KeyAccepted(kKeyRight, 0))
        StepRight(none);
    if (KeyAccepted(kKeyUp, 0))
        StepUp(none);
    if (KeyAccepted(kKeyDown, 0))
        Drop(none, true);
    KeyAccepted(kKeyEnter, kNeedLoaded);   // only latches
    if (KeyAccepted(kKeyEscape, kNeedLoaded))
        LeaveGhostConnect(4);
}

void RunGhostConnectSteps()
{
    const int32_t screen = CurrentScreen.load(std::memory_order_relaxed);
    const int32_t state = WebRequestState.load(std::memory_order_acquire);
    // The request waits until the screen is nearly faded in, the screen change is over and the
    // loader is ready.
    if (state == kWebRequestIdle && ScreenFade.load(std::memory_order_relaxed) >= 0.95f &&
        screen == TargetScreen.load(std::memory_order_relaxed) &&
        LoadStage.load(std::memory_order_acquire) == LoadMenuReady) {
        // Writing the request number also takes the state out of idle, so the request is posted
        // once.
        WebRequestState.store(kWebRequestChampionshipSearch, std::memory_order_release);
        return;
    }
    const bool failed = state == kWebRequestFailed || state == kWebRequestNoCode;
    if (!failed && state != kWebRequestDone)
        return;
    // The result is held for a while before acting: at 0.01 per FrameTime unit, a little over 300
    // units after a failure and 100 after success.
    GhostConnectTimer += 0.01f * static_cast<float>(FrameTime);
    if (GhostConnectTimer <= (failed ? 3.0f : 1.0f))
        return;
    GhostConnectTimer = 0.0f;
    StatusText = nullptr;
    WebRequestState.store(kWebRequestIdle, std::memory_order_release);
    if (failed) {
        LeaveGhostConnect(2);
        return;
    }
    RaceSession& session = CurrentSession;
    // Higher stages start over: stage 11 gives 3, which is world 1, track 0. In C++ the remainder
    // of a negative number is not positive, so the test below keeps such a stage from indexing the
    // table and the session's track stays as it was.
    const int32_t stage = ChampionshipStage % kChampionshipStageCount;
    if (stage >= 0) {
        session.WorldIndex = kStageTracks[stage][0];
        session.TrackIndex = kStageTracks[stage][1];
    }
    MarkGhostOpponents(session);
    PlayNavigationSound(4);
    // With the target now different from the current screen, the idle state set above does not
    // post a new request on the next frame.
    TargetScreen.store(ScreenGhostChampionship, std::memory_order_release);
}

void DrawGhostConnectScreen()
{
    RunGhostConnectKeys();
    RunGhostConnectSteps();
}
