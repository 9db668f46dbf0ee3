// Fixture for suites that play sound: the game's sound device (OpenAL Soft's null output
// under the test run), opened once per test program and current on the test thread.
#pragma once
#include <gtest/gtest.h>

class AlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};
