// Events, championships and the search for recorded opponents on the web server: kinds 17
// (event search), 18 (the event race's points), 20 (how many recorded competitors there are)
// and 22 (championship search), and the standings and counts their answers give.
#pragma once
#include <cstdint>

#include "foundation/masked_int.h"
#include "online/web/web_client.h"

constexpr int kStandingLines = 101;       // 100 lines of an answer and the player's own
constexpr int kAnswerStandingLines = 100;

struct EventStanding {
    int64_t Id;                // the racer's web account id
    char Nickname[13];
    int32_t Pic;
    MaskedInt Points;
};

struct ChampionshipStanding {
    int64_t Id;
    char Nickname[13];
    int32_t Pic;
    MaskedInt Points;
    int32_t Value;
    char Text[15];
};

extern EventStanding EventTable[kStandingLines];
extern int32_t EventCount;
extern int32_t EventNumber;
extern ChampionshipStanding ChampionshipTable[kStandingLines];
extern int32_t ChampionshipCount;
extern int32_t ChampionshipStage;

bool BuildEventRequest(int32_t kind, WebRequest& request);
void TakeEventStandings();          // answer 750
void TakeChampionshipStandings();   // answer 755
void TakeCompetitorCount();         // answer 720
void TakeFirstParticipant();        // answer 721
