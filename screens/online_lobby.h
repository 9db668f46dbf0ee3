// The screens of online competitions: the lobby (46) where the racers wait, chat and the owner
// sets the race up; the list of competitions found (43); and the creation of a competition (45).
// Each screen's keys run apart from its drawing, so they can be driven without GL.
#pragma once
#include <cstdint>

extern float LobbyCaretClock;
extern float NameCursorPhase;

// 46: the owner reset, the keys, the chat line typing.
void RunOnlineLobbyKeys();
// The ready card: toggles the local member between waiting and ready when the lobby has more
// than one member, none of them racing and every car arrived; the owner's ready sends the list.
void ToggleLobbyReady();
void DrawOnlineLobby();

// 43: the time-left countdown, the scrolling and the join.
void RunCompetitionListKeys();
void DrawCompetitionList();

// 45: the name field, the settings rows and CREATE.
void RunCreateCompetitionKeys();
void DrawCreateCompetition();
