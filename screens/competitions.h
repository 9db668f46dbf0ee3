// The competitions hub (40), the track grid (401), the lobby owner's track grid (402) and the
// offline practice set-up (41).
#pragma once
#include <cstdint>

#include "screens/navigation.h"

constexpr int kTrackCount = 15;
constexpr int kChoosableTracks = 13;   // the last two tracks of the grid select nothing

struct TrackCaption {
    const char* Name;
    const char* Region;
};
extern const TrackCaption TrackCaptions[kTrackCount];

// Seconds before the hub may search for lobbies again.
extern float LobbySearchCooldown;

// Back to the hub (40), selecting the card of column in its second row; the money sound.
void BackToHubCard(int column);
// A map whose first rows × columns cells are live.
ItemMap GridMap(int rows, int columns);
// The card of track t (clamped to the tracks) left of the set-up rows of 41, 45 and 48.
void DrawTrackCard(int32_t track);

// The three rows of a race set-up (41, 48): UP a step, DOWN a loud drop.
void RunSetupRowSteps();
// A set-up's start: the race loading screen (32) and the race load asked of the worker.
void RequestRaceLoad();
// The CONDITION card (row 0) and the START SESSION card (row 2) of a set-up.
void DrawSetupRowCards(int32_t lightPreset);

// The session option texts: null when the value is outside its list.
const char* ConditionText(int32_t lightPreset);
const char* SessionTimeText(int32_t sessionTime);
// The session-time cycle: the value before / after; a value outside the cycle stays.
int32_t PreviousSessionTime(int32_t sessionTime);
int32_t NextSessionTime(int32_t sessionTime);

// The set-ups of track t, each on an emptied session. Offline practice: the player alone.
// Ghost-cars match: the player and three opponents with distinct start slots, ready, whose
// records the match screen downloads. Online competition: no racer yet, collisions on, the
// lobby emptied and named "NO NAME " and a number below 1000.
void SetUpOfflinePractice(int32_t track);
void SetUpGhostMatch(int32_t track);
void SetUpOnlineCompetition(int32_t track);
// The hub's lobby search: false (nothing started) while the last one's 5 s have not run out.
bool StartLobbySearch();
// An accepted invitation waits to be joined.
bool InvitationPending();

void DrawCompetitionsHub();
// The lobby owner's new track t: the session's, the lobby data "track", then back to the lobby.
void ChooseLobbyTrack(int32_t track);

void DrawTrackSelection();
void DrawLobbyTrackSelection();
void DrawOfflinePractice();
