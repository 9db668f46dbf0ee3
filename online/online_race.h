// The session logic every race runs, online or not: the wait for every racer, the countdown,
// the session clock, the finish with its last drifts banked, and the hand-over to the
// finishing screen.
#pragma once

// The session and its five racers in their empty state, and the player's race inputs cleared.
void ResetOnlineRace();
// One world step of the session logic; frameTime in hundredths of a second.
void UpdateOnlineRace(double frameTime);
// The owner's racer list has arrived: builds the racers table from it in list order, announces
// the start and asks for the race load. A list this machine cannot build whole (a racer missing,
// a car not arrived, the player not on it) is abandoned and changes nothing further.
void StartLobbyRace();
