// Shared by the career tests: the tables built, a private documents folder, a known player id,
// and a way to run from a folder of the test's own when a test reads or writes base/.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_home.h"

constexpr uint64_t kTestPlayerId = 76561198000000001ull;

// The temporary files saves left beside path: every other name that starts with path and a dot.
int TemporariesBeside(const std::string& path);

// A crash in the middle of a save: save runs in a child whose real writer stops half-way through
// its temporary file, and the child is killed there. False when the save never got that far.
bool KillInTheMiddleOfASave(void (*save)());

class CareerTest : public TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the rest of the test from Home/run; with base it holds an empty base/ folder.
    void EnterOwnWorkingFolder(bool withBase);

    static std::vector<unsigned char> ReadBytes(const std::string& path);
    static void WriteBytes(const std::string& path, const void* data, size_t size);

private:
    std::string OldWorkingFolder;
};
