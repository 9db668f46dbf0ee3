// The test trace: with KESTRAVIN_TRACE set, the game writes one line per event to stderr
// ("screen <id>", "box <id>", "chat <name>: <text>", "saved <file> <bytes>", "slow frame <ms>",
// "status <text>", "lobby <members> <cars received>", "lobby chat <name>: <text>",
// "racers <nickname>/<kind> ...", "start abandoned", "ready <id>" once the shown screen takes
// keys, "busy <id>" once it stops, "loading startup" as the worker starts on the menus).
// A test aid only; players never need it. Any thread may trace: each line is one write.
#pragma once

bool TraceEnabled();
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
