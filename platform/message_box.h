// Owner-less message boxes. With KESTRAVIN_BOXES_TO_STDERR set (tests, CI) the text goes to
// stderr and the box counts as answered at once, so nothing waits for a click under Xvfb.
#pragma once

enum class BoxIcon { None, Error, Exclamation, Information };

// Blocks until the player closes the box. Main thread only; other threads use
// PlatformLogBox, which writes the same text to stderr.
void PlatformMessageBox(const char* text, const char* title, BoxIcon icon);
void PlatformLogBox(const char* text, const char* title);
