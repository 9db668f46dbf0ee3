#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "tests/support/test_home.h"

using FilesTest = TempHomeTest;

TEST_F(FilesTest, DocumentsFolderPrefersXdgThenHome)
{
    EXPECT_EQ(PlatformDocumentsFolder(), Documents);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(PlatformDocumentsFolder(), Home + "/Documents");
    setenv("XDG_DOCUMENTS_DIR", "", 1);
    EXPECT_EQ(PlatformDocumentsFolder(), Home + "/Documents");
}

TEST_F(FilesTest, CreateFolderMakesParents)
{
    const std::string deep = Documents + "/KESTRAVIN/a/b";
    EXPECT_TRUE(PlatformCreateFolder(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(PlatformCreateFolder(deep));
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    const std::string path = Documents + "/save.bin";
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "first version", 13));
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "second", 6));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(PlatformReadFile(path, &bytes, 1024));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = Documents + "/save.bin";
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "old", 3));
    // A folder in the temporary file's place makes the write fail before the rename.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(PlatformWriteFileAtomically(path, "new", 3));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(PlatformReadFile(path, &bytes, 1024));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

TEST_F(FilesTest, ReadRefusesMissingAndOversizedFiles)
{
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(PlatformReadFile(Documents + "/missing", &bytes, 1024));
    const std::string path = Documents + "/big.bin";
    ASSERT_TRUE(PlatformWriteFileAtomically(path, "0123456789", 10));
    EXPECT_FALSE(PlatformReadFile(path, &bytes, 9));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(PlatformReadFile(path, &bytes, 10));
    EXPECT_EQ(bytes.size(), 10u);
}
