/*
 * Gives career tests a common start and end, file helpers, and a simulated crash during a save.
 * SetUp builds the tables and resets the globals that outlive a test; TearDown restores the writer
 * and working folder before the base class finishes. For the crash, a forked child pauses inside
 * its save, reports through a pipe and is killed by the parent.
 */
#include "tests/career/career_test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "career/car_catalogue.h"
#include "career/career_events.h"
#include "career/career_tasks.h"
#include "career/save_files.h"
#include "career/settings_file.h"
#include "app/platform_identity.h"
#include "platform/files.h"

namespace {

int PausedWriterSignal = -1;   // the child's end of the pipe that tells the parent it stopped

// Stops the game's own writer half-way through its temporary file, until it is killed.
void PauseInsideTheSave(const std::string&)
{
    const char ready = 1;
    if (write(PausedWriterSignal, &ready, 1) != 1)
        _exit(3);
    for (;;)
        pause();
}

}  // namespace

int TemporariesBeside(const std::string& path)
{
    int count = 0;
    const std::filesystem::path target(path);
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        if (entry.path() != target && entry.path().string().rfind(path + ".", 0) == 0)
            ++count;
    return count;
}

bool KillInTheMiddleOfASave(void (*save)())
{
    int signal[2];
    if (pipe(signal) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(signal[0]);
        PausedWriterSignal = signal[1];
        AtomicWriteSeam = PauseInsideTheSave;
        save();
        // Reached when the save never hit the pause; the pipe then closes without a byte and the
        // parent returns false.
        _exit(0);
    }
    // The parent must drop its own write end, or the read below would wait forever for a child
    // that exited without writing.
    close(signal[1]);
    char ready = 0;
    const bool stopped = read(signal[0], &ready, 1) == 1;
    close(signal[0]);
    // SIGKILL cannot be caught, so the child gets no chance to tidy up its temporary file.
    kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child && stopped && WIFSIGNALED(status);
}

void CareerTest::SetUp()
{
    TempHomeTest::SetUp();
    InitTaskTable();
    InitCarCatalogue();
    InitCareerEvents();
    SetSteamIdentity(kTestPlayerId);
    // Globals keep their values between tests in one process.
    DefaultSettings = 0;
    GraphicsApplied = 0;
    SaveFileWriter = PlatformWriteFileAtomically;
}

void CareerTest::TearDown()
{
    SaveFileWriter = PlatformWriteFileAtomically;
    // Empty unless the test called EnterOwnWorkingFolder.
    if (!OldWorkingFolder.empty())
        std::filesystem::current_path(OldWorkingFolder);
    TempHomeTest::TearDown();
}

void CareerTest::EnterOwnWorkingFolder(bool withBase)
{
    OldWorkingFolder = std::filesystem::current_path().string();
    const std::string folder = Home + "/run";
    std::filesystem::create_directories(withBase ? folder + "/base" : folder);
    std::filesystem::current_path(folder);
}

std::vector<unsigned char> CareerTest::ReadBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, not an error.
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

void CareerTest::WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
