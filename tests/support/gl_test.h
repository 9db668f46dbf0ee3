// Fixture for suites that draw: one hidden GL window per test program, opened on first use
// and current on the test thread.
#pragma once
#include <gtest/gtest.h>

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};
