// The driving achievements of the career and the rule that opens them. The table is fixed game
// data; each task's progress is one state in the profile.
#pragma once
#include <cstdint>

#include "foundation/masked_int.h"

constexpr int kTaskTableSize = 52;
constexpr int kTaskStateCount = 500;   // states kept in the profile; past TaskCount they belong to no task
constexpr int kMaxOpenTasks = 3;

enum TaskKind { TaskDriftSpeed = 0, TaskDriftScore = 1, TaskMarkerBonus = 2, TaskLongDrift = 3, TaskCertificate = 4 };

enum TaskState { TaskLocked = -1, TaskOpen = 0, TaskCompleted = 1, TaskAcknowledged = 2 };

struct CareerTask {
    int32_t TaskType;
    MaskedInt TaskTarget;   // in the kind's unit: km/h, points, multiplier, seconds
    MaskedInt TaskReward;   // dollars
};

extern CareerTask TaskTable[kTaskTableSize];
extern int TaskCount;

void InitTaskTable();

// Opens locked tasks in table order, one per kind without an open task, while fewer than three
// are open. A new career (all locked) opens tasks 0, 1 and 2.
void ActivateTasks(int32_t states[kTaskStateCount]);
