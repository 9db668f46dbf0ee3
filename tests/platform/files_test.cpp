/*
 * Checks the platform's file helpers on real files under the Documents path that the fixture
 * supplies: finding the documents folder, creating folders, whole-file writes, exclusive creation
 * and bounded reads. The tests that write read the result back through TextOf, so they rely on
 * PlatformReadFile as well. OnlyFileIn then lists the folder to catch a temporary file left beside
 * the target.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "tests/support/test_home.h"

using FilesTest = TempHomeTest;

namespace {

// Nothing but path is in folder: no temporary file was left beside it.
bool OnlyFileIn(const std::string& folder, const std::string& path)
{
    // An empty folder passes too, so callers check the target's text as well.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path() != path)
            return false;
    return true;
}

// The file's text, "<unreadable>" when it cannot be read.
std::string TextOf(const std::string& path)
{
    std::vector<unsigned char> bytes;
    // A file over 4096 bytes also counts as unreadable; the longest text written in these tests
    // has 1003.
    return PlatformReadFile(path, &bytes, 4096) ? std::string(bytes.begin(), bytes.end()) : "<unreadable>";
}

}  // namespace

TEST_F(FilesTest, DocumentsFolderPrefersXdgThenHome)
{
    EXPECT_EQ(PlatformDocumentsFolder(), Documents);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(PlatformDocumentsFolder(), Home + "/Documents");
    // A variable that is set but empty counts as not set.
    setenv("XDG_DOCUMENTS_DIR", "", 1);
    EXPECT_EQ(PlatformDocumentsFolder(), Home + "/Documents");
}

TEST_F(FilesTest, CreateFolderMakesParents)
{
    const std::string deep = Documents + "/KESTRAVIN/a/b";
    EXPECT_TRUE(PlatformCreateFolder(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // A folder that already exists is a success.
    EXPECT_TRUE(PlatformCreateFolder(deep));
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    const std::string path = Documents + "/save.bin";
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "first version", 13));
    // Shorter than the first text, so bytes left over from it would show.
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "second", 6));
    EXPECT_EQ(TextOf(path), "second");
    EXPECT_TRUE(OnlyFileIn(Documents, path));   // nothing beside the target
}

// Two games saving one file at once: every write lands whole, none fails on the other's
// temporary file.
TEST_F(FilesTest, WritersOfOneFileAtOnceAllSucceed)
{
    const std::string path = Documents + "/user.id";
    std::vector<std::thread> writers;
    // Each thread touches only its own element, and the counts are read after the joins, so no
    // lock is needed.
    std::vector<int> failures(4, 0);
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            // Letter and length differ by writer, from 1000 times 'a' to 1003 times 'd', so a mix
            // of two writes shows.
            const std::string text(1000 + w, static_cast<char>('a' + w));
            for (int i = 0; i < 200; ++i)
                failures[w] += PlatformWriteFileAtomically(path, text.data(), text.size()) ? 0 : 1;
        });
    for (std::thread& writer : writers)
        writer.join();
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(failures[w], 0) << "writer " << w;
    const std::string text = TextOf(path);
    // Also stops "<unreadable>", 12 characters long, before text[0] is used.
    ASSERT_GE(text.size(), 1000u);
    EXPECT_EQ(text, std::string(text.size(), text[0]));   // one writer's whole text
}

TEST_F(FilesTest, AnExclusiveCreateNeverReplacesAFile)
{
    const std::string path = Documents + "/user.id";
    EXPECT_TRUE(PlatformCreateFileExclusively(path, "first", 5));
    EXPECT_FALSE(PlatformCreateFileExclusively(path, "second", 6));
    EXPECT_EQ(TextOf(path), "first");
    EXPECT_TRUE(OnlyFileIn(Documents, path));
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = Documents + "/save.bin";
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "old", 3));
    // A folder in the temporary file's place makes the rename fail.
    AtomicWriteSeam = [](const std::string& temporary) {
        std::filesystem::remove(temporary);
        std::filesystem::create_directory(temporary);
    };
    EXPECT_FALSE(PlatformWriteFileAtomically(path, "new", 3));
    AtomicWriteSeam = nullptr;
    EXPECT_EQ(TextOf(path), "old");
    EXPECT_TRUE(OnlyFileIn(Documents, path));   // the failed temporary is gone
}

TEST_F(FilesTest, ReadRefusesMissingAndOversizedFiles)
{
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(PlatformReadFile(Documents + "/missing", &bytes, 1024));
    const std::string path = Documents + "/big.bin";
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "0123456789", 10));
    // The limit is inclusive: ten bytes are refused at 9 and read at 10.
    EXPECT_FALSE(PlatformReadFile(path, &bytes, 9));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(PlatformReadFile(path, &bytes, 10));
    EXPECT_EQ(bytes.size(), 10u);
}
