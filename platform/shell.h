// Opening a web page in the player's browser. The address goes to the desktop's opener as one
// argument, never through a shell.
#pragma once

bool PlatformOpenUrl(const char* url);
