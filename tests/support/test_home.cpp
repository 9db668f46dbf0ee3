/*
 * Saves the two environment variables, points them at a fresh folder, and restores them before
 * deleting that folder.
 */
#include "tests/support/test_home.h"

#include <cstdlib>
#include <filesystem>

void TempHomeTest::SetUp()
{
    if (const char* home = std::getenv("HOME"); home) {
        HadHome = true;
        OldHome = home;
    }
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents) {
        HadDocuments = true;
        OldDocuments = documents;
    }
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/kestravin-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Home = pattern;
    Documents = Home + "/Documents";
    std::filesystem::create_directories(Documents);
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", Documents.c_str(), 1);
}

void TempHomeTest::TearDown()
{
    // The flag tells a variable that was unset from one that was empty.
    if (HadHome)
        setenv("HOME", OldHome.c_str(), 1);
    else
        unsetenv("HOME");
    if (HadDocuments)
        setenv("XDG_DOCUMENTS_DIR", OldDocuments.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
    std::error_code ignored;
    // Home is still empty if mkdtemp failed.
    if (!Home.empty())
        std::filesystem::remove_all(Home, ignored);
}
