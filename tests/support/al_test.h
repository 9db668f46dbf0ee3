// Fixture for suites that play sound: the game's sound device (OpenAL Soft's null output
// under the test run), opened once per test program and current on the test thread.
#pragma once
#include <gtest/gtest.h>

// Opens the device on the first call and keeps it to the program's end; whether it is open.
bool OpenTestSoundDevice();

class AlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};
