// The competitions hub (40), the track grid (401) and the offline practice set-up (41).
#pragma once
#include <cstdint>

constexpr int kTrackCount = 15;
constexpr int kChoosableTracks = 13;   // the last two tracks of the grid select nothing

struct TrackCaption {
    const char* Name;
    const char* Region;
};
extern const TrackCaption TrackCaptions[kTrackCount];

// Seconds before the hub may search for lobbies again.
extern float LobbySearchCooldown;

// The session option texts: null when the value is outside its list.
const char* ConditionText(int32_t lightPreset);
const char* SessionTimeText(int32_t sessionTime);
// The session-time cycle: the value before / after; a value outside the cycle stays.
int32_t PreviousSessionTime(int32_t sessionTime);
int32_t NextSessionTime(int32_t sessionTime);

// The offline practice set-up of track t: the session emptied, one racer, the player.
void SetUpOfflinePractice(int32_t track);

void DrawCompetitionsHub();
void DrawTrackSelection();
void DrawOfflinePractice();
