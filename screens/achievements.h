// The achievements list (screen 73): the career tasks with their goals and rewards, completed
// ones first. No screen opens it.
#pragma once
#include <cstdint>

#include "career/career_tasks.h"

struct AchievementEntry {
    int32_t Type;
    int32_t Target;
    int32_t Reward;
    int32_t State;
};

// Every state 1 among the first TaskCount becomes 2 (the player has now seen it).
void AcknowledgeCompletedTasks(int32_t states[kTaskStateCount]);
// Completed tasks in table order, then open ones; hidden ones are left out. Returns the count.
int BuildAchievementList(const int32_t states[kTaskStateCount], AchievementEntry entries[kTaskTableSize]);
// The title of a drift-score goal; null for a target without one.
const char* DriftScoreTitle(int32_t target);

void RunAchievementsKeys();
void DrawAchievements();
