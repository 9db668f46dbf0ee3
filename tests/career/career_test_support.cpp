#include "tests/career/career_test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "career/car_catalogue.h"
#include "career/career_events.h"
#include "career/career_tasks.h"
#include "career/save_files.h"
#include "career/settings_file.h"
#include "app/platform_identity.h"
#include "platform/files.h"

void CareerTest::SetUp()
{
    TempHomeTest::SetUp();
    InitTaskTable();
    InitCarCatalogue();
    InitCareerEvents();
    SetSteamIdentity(kTestPlayerId);
    DefaultSettings = 0;
    GraphicsApplied = 0;
    SaveFileWriter = PlatformWriteFileAtomically;
}

void CareerTest::TearDown()
{
    SaveFileWriter = PlatformWriteFileAtomically;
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
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

void CareerTest::WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
