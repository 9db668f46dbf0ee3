// A private documents folder for one test: HOME and XDG_DOCUMENTS_DIR point into a fresh
// temporary folder for the fixture's lifetime.
#pragma once
#include <gtest/gtest.h>
#include <string>

class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Home;        // the temporary HOME
    std::string Documents;   // Home + "/Documents", created

private:
    std::string OldHome, OldDocuments;
    bool HadHome = false, HadDocuments = false;
};
