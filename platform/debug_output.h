// The debugger's output channel: notes for whoever runs the game from a terminal or debugger,
// never shown to the player. Here it is stderr.
#pragma once

void PlatformDebugOutput(const char* text);   // written as it stands; the caller ends its lines
