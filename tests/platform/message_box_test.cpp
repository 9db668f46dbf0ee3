/*
 * Checks that with KESTRAVIN_BOXES_TO_STDERR set to 1, a message box writes both strings it is
 * given to stderr, where a capture can read them.
 */
#include <cstdlib>

#include "platform/message_box.h"
#include <gtest/gtest.h>

TEST(MessageBoxTest, BoxGoesToStderrWhenAsked)
{
    setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 1);
    testing::internal::CaptureStderr();
    PlatformMessageBox("Initialization Failed.", "ERROR", BoxIcon::Exclamation);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Initialization Failed."), std::string::npos);
    EXPECT_NE(printed.find("ERROR"), std::string::npos);
}
