/*
 * Checks the task table, the rule by which ActivateTasks unlocks tasks, and the career event
 * table. The task tests share an array of states that the fixture sets to locked, so each test
 * marks just the tasks it needs before activating. The event test stands outside the fixture and
 * builds its own table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "career/career_events.h"
#include "career/career_tasks.h"

class CareerTasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitTaskTable();
        for (int32_t& state : States)
            state = TaskLocked;
    }
    int32_t States[kTaskStateCount];
};

TEST_F(CareerTasksTest, TableRowsInTheirKinds)
{
    EXPECT_EQ(TaskCount, 52);
    struct Row {
        int Index, Type, Target, Reward;
    };
    for (const Row& row : {Row{0, 4, 20, 20000}, Row{1, 0, 120, 25000}, Row{3, 1, 5000, 25000}, Row{20, 4, 1000, 100000},
                           Row{27, 1, 100000, 50000}, Row{47, 1, 250000, 75000}, Row{49, 0, 300, 80000},
                           Row{51, 3, 290, 25000}}) {
        SCOPED_TRACE(row.Index);
        EXPECT_EQ(TaskTable[row.Index].TaskType, row.Type);
        EXPECT_EQ(GetMaskedInt(&TaskTable[row.Index].TaskTarget), row.Target);
        EXPECT_EQ(GetMaskedInt(&TaskTable[row.Index].TaskReward), row.Reward);
    }
    // The five counts below add up to 52, so no task has a kind outside 0 to 4.
    int perKind[5] = {};
    for (int index = 0; index < TaskCount; ++index)
        ++perKind[TaskTable[index].TaskType];
    EXPECT_EQ(perKind[0], 12);
    EXPECT_EQ(perKind[1], 11);
    EXPECT_EQ(perKind[2], 12);
    EXPECT_EQ(perKind[3], 12);
    EXPECT_EQ(perKind[4], 5);
}

TEST_F(CareerTasksTest, NewCareerOpensTheFirstThreeKinds)
{
    ActivateTasks(States);
    for (int index = 0; index < kTaskStateCount; ++index)
        EXPECT_EQ(States[index], index < 3 ? TaskOpen : TaskLocked) << index;
}

TEST_F(CareerTasksTest, OpensFreeKindsInTableOrder)
{
    // Task 0 is of kind 4 and still open, so task 5, also of kind 4, stays locked. The
    // acknowledged tasks 1 and 2 no longer hold their kinds back, and tasks 3 and 4 open, which
    // makes three open tasks again.
    States[0] = TaskOpen;
    States[1] = TaskAcknowledged;
    States[2] = TaskAcknowledged;
    ActivateTasks(States);
    EXPECT_EQ(States[3], TaskOpen);
    EXPECT_EQ(States[4], TaskOpen);
    EXPECT_EQ(States[5], TaskLocked);
    EXPECT_EQ(States[6], TaskLocked);
}

TEST_F(CareerTasksTest, KindWithAnOpenTaskGetsNoSecond)
{
    // Only kind 4 tasks are left locked, and a kind 4 task is open.
    for (int index = 0; index < TaskCount; ++index)
        States[index] = TaskTable[index].TaskType == TaskCertificate ? TaskLocked : TaskAcknowledged;
    States[5] = TaskOpen;
    ActivateTasks(States);
    int open = 0;
    for (int index = 0; index < TaskCount; ++index)
        open += States[index] == TaskOpen;
    // The one counted is task 5 itself; a second open task of its kind would make 2.
    EXPECT_EQ(open, 1);
}

TEST(CareerEventsTest, EveryRowHoldsTheSameEvents)
{
    InitCareerEvents();
    EXPECT_EQ(std::memcmp(CareerEvents[0], CareerEvents[99], sizeof CareerEvents[0]), 0);
    // Slot 21 holds no event: -1 marks the kind, level and requirement as unset.
    const CareerEvent& empty = CareerEvents[42][21];
    EXPECT_EQ(GetMaskedInt(&empty.EventKind), -1);
    EXPECT_EQ(GetMaskedInt(&empty.EventLevel), -1);
    EXPECT_EQ(GetMaskedInt(&empty.EventGoal), 0);
    EXPECT_EQ(empty.EventRequires, -1);
    const CareerEvent& last = CareerEvents[7][20];
    EXPECT_EQ(GetMaskedInt(&last.EventKind), 2);
    EXPECT_EQ(GetMaskedInt(&last.EventPrize), 450000);
    EXPECT_EQ(last.EventTier, 5);
    EXPECT_EQ(last.EventRequires, 11);
    // A requirement points to an earlier slot or is -1, as slot 20 requires 11, so events cannot
    // wait on each other in a circle.
    for (int slot = 0; slot < kCareerEventsUsed; ++slot)
        EXPECT_LT(CareerEvents[3][slot].EventRequires, slot) << slot;
}
