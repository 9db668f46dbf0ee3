/*
 * Builds the task table and chooses which locked tasks to open. InitTaskTable must run before
 * ActivateTasks: in a table still zeroed each task has kind 0, so a new career would open just
 * one.
 */
#include "career/career_tasks.h"

CareerTask TaskTable[kTaskTableSize];
int TaskCount = kTaskTableSize;

namespace {

constexpr int kTaskKindFlags = 20;

struct TaskRow {
    int32_t Type, Target, Reward;
};

// Indices 0..24 run through the kinds 4, 0, 2, 1, 3; then 0, 2, 1, 3 until 48; then 0, 2, 3.
const TaskRow kTasks[kTaskTableSize] = {
    {4, 20, 20000},      {0, 120, 25000},     {2, 10, 25000},  {1, 5000, 25000},   {3, 10, 25000},
    {4, 50, 40000},      {0, 130, 30000},     {2, 20, 25000},  {1, 10000, 30000},  {3, 20, 25000},
    {4, 100, 60000},     {0, 140, 35000},     {2, 40, 25000},  {1, 25000, 35000},  {3, 40, 25000},
    {4, 400, 80000},     {0, 150, 40000},     {2, 60, 25000},  {1, 50000, 40000},  {3, 60, 25000},
    {4, 1000, 100000},   {0, 160, 45000},     {2, 90, 25000},  {1, 75000, 45000},  {3, 80, 25000},
    {0, 180, 50000},     {2, 120, 25000},     {1, 100000, 50000}, {3, 110, 25000},
    {0, 200, 55000},     {2, 150, 25000},     {1, 125000, 55000}, {3, 140, 25000},
    {0, 220, 60000},     {2, 180, 25000},     {1, 150000, 60000}, {3, 170, 25000},
    {0, 240, 65000},     {2, 210, 25000},     {1, 175000, 65000}, {3, 200, 25000},
    {0, 260, 70000},     {2, 240, 25000},     {1, 200000, 70000}, {3, 230, 25000},
    {0, 280, 75000},     {2, 270, 25000},     {1, 250000, 75000}, {3, 260, 25000},
    {0, 300, 80000},     {2, 300, 25000},     {3, 290, 25000},
};

// The kind indexes kindUsed in ActivateTasks, so a value outside the array must be turned away
// first.
bool IsKnownKind(int32_t type)
{
    return type >= 0 && type < kTaskKindFlags;
}

}  // namespace

void InitTaskTable()
{
    for (int index = 0; index < kTaskTableSize; ++index) {
        TaskTable[index].TaskType = kTasks[index].Type;
        SetMaskedInt(&TaskTable[index].TaskTarget, kTasks[index].Target);
        SetMaskedInt(&TaskTable[index].TaskReward, kTasks[index].Reward);
    }
}

void ActivateTasks(int32_t states[kTaskStateCount])
{
    // States from this index on belong to no task and are left alone.
    const int count = TaskCount < kTaskTableSize ? TaskCount : kTaskTableSize;
    bool kindUsed[kTaskKindFlags] = {};
    int open = 0;
    // The open tasks are gathered over the whole table before any is opened, because an open task
    // may stand after a locked one of its kind.
    for (int index = 0; index < count; ++index) {
        if (states[index] != TaskOpen)
            continue;
        ++open;
        if (IsKnownKind(TaskTable[index].TaskType))
            kindUsed[TaskTable[index].TaskType] = true;
    }
    // In a new career the kinds 4, 0 and 2 open. Once task 0 is completed, two tasks remain open
    // and task 3, of the unused kind 1, is opened next. If three or more are already open, nothing
    // changes.
    for (int index = 0; index < count && open < kMaxOpenTasks; ++index) {
        const int32_t type = TaskTable[index].TaskType;
        if (states[index] != TaskLocked || !IsKnownKind(type) || kindUsed[type])
            continue;
        states[index] = TaskOpen;
        kindUsed[type] = true;
        ++open;
    }
}
