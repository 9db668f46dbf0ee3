// The competitions kept on the web server: search (kind 10), create with the race session's
// settings (kind 11), delete the player's own (kind 13), and the list and id their answers give.
#pragma once
#include <cstdint>

#include "online/web/web_client.h"

constexpr int kCompetitionListSize = 10;

struct CompetitionEntry {
    int32_t Id;
    char Nickname[13];
    char TeamNickname[13];
    int32_t Pic;
    char IdText[16];
    char Text[128];
    int32_t Values[5];
    char Word[33];
};

extern CompetitionEntry CompetitionList[kCompetitionListSize];
extern int32_t CompetitionCount;         // as the last 710 announced it, clamped to the list
extern char CompetitionIdText[29];

bool BuildCompetitionRequest(int32_t kind, WebRequest& request);
void TakeCompetitionList();              // answer 710
void TakeCreatedCompetition();           // answer 711
